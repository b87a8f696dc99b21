#pragma once
// The session globals of the base-form package. The load exports write the
// session into them; the base form turns them into its connection and the
// login globals; the survey form reads the login globals.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/stringlist.h"

namespace tarvelproc {

class TFrmFormaProcesos;

// Written by the load exports.
extern std::string gStProtocolo;
extern std::string gStAliasCnx;
extern std::string gStParSrv;
extern std::string gStParUsu;
extern std::string gStParPas; // never logged nor shown
extern std::string gStParEmp;
extern std::string gStParHpv;
extern std::string gStVersionCliente;
extern std::string gStFechaCliente;
extern std::string gStServerGUID;
extern std::string gStServerName;
extern std::string gStServerGUIDNet;
extern std::string gStServerNameNet;
extern std::string gStPublicKeyToken;
// The extra-parameter list; created by ProcesarParametros, null until then.
extern std::unique_ptr<rtl::TStringList> gSlParams;

// Written by the survey form before the base creation.
extern uint8_t gByParametro;
extern std::string gStNombProg;

// Filled by the base form at creation from the session (login globals).
extern std::string gStCodiUsua;
extern std::string gStPassUsua; // never logged nor shown
extern std::string gStCodiEmpr;
extern std::string gStTipoUsuario;

// The module's window as the base process form: target of the resize
// exports and source of the window handle.
extern TFrmFormaProcesos* gFrmModulo;

// Back to the state before any load (tests and repeated loads).
void ResetSessionGlobals();

} // namespace tarvelproc
