#pragma once
// The module's objects as the load export creates them (data module, general
// library, survey window) on a payroll database file, with a server of the
// same session kept to count the window's requests; and their release.
#include <QApplication>

#include <memory>
#include <string>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "platform/tarvelproc/session.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"
#include "tests/support/modulo_encuesta.h"

namespace bench_support {

// The window shows and chooses company 1, as the user sees it first.
inline std::shared_ptr<appserver::AppServer> CrearVentana(const std::string& db) {
    using namespace tarvelproc;
    gStProtocolo = "sqlite";
    gStAliasCnx = db;
    gStParUsu = "ADMIN";
    gStParEmp = "1";
    testing_support::CrearModuloEncuesta();
    // The window reaches its server through the remote interface only.
    auto servidor = ConnectSession(gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas);
    FrmNmRuvex->DCOMCnction.SetServer(servidor);
    FrmNmRuvex->show();
    QApplication::processEvents();
    return servidor;
}

inline void LiberarVentana() {
    testing_support::LiberarModuloEncuesta();
}

} // namespace bench_support
