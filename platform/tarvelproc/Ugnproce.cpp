/*
 * Holds the process-wide values through which a load hands its session to the base form, and the
 * routine that returns them all to their initial state.
 */
#include "platform/tarvelproc/Ugnproce.h"

namespace tarvelproc {

std::string gStProtocolo;
std::string gStAliasCnx;
std::string gStParSrv;
std::string gStParUsu;
std::string gStParPas;
std::string gStParEmp;
std::string gStParHpv;
std::string gStVersionCliente;
std::string gStFechaCliente;
std::string gStServerGUID;
std::string gStServerName;
std::string gStServerGUIDNet;
std::string gStServerNameNet;
std::string gStPublicKeyToken;
std::unique_ptr<rtl::TStringList> gSlParams;

uint8_t gByParametro = 0;
std::string gStNombProg;

std::string gStCodiUsua;
std::string gStPassUsua;
std::string gStCodiEmpr;
std::string gStTipoUsuario;

TFrmFormaProcesos* gFrmModulo = nullptr;

void ResetSessionGlobals() {
    // A session string added above belongs in this list too, or its value survives into the next
    // load.
    for (std::string* s :
         {&gStProtocolo, &gStAliasCnx, &gStParSrv, &gStParUsu, &gStParPas, &gStParEmp, &gStParHpv,
          &gStVersionCliente, &gStFechaCliente, &gStServerGUID, &gStServerName, &gStServerGUIDNet,
          &gStServerNameNet, &gStPublicKeyToken, &gStNombProg, &gStCodiUsua, &gStPassUsua,
          &gStCodiEmpr, &gStTipoUsuario})
        s->clear();
    gSlParams.reset();
    gByParametro = 0;
    // Drops the pointer without deleting the form.
    gFrmModulo = nullptr;
}

} // namespace tarvelproc
