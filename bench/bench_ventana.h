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

namespace bench_support {

// The window shows and chooses company 1, as the user sees it first.
inline std::shared_ptr<appserver::AppServer> CrearVentana(const std::string& db) {
    using namespace tarvelproc;
    gStProtocolo = "sqlite";
    gStAliasCnx = db;
    gStParUsu = "ADMIN";
    gStParEmp = "1";
    TApplication& a = Application();
    a.CreateForm(DtmNmRuvex);
    a.CreateForm(DtmGnLibre);
    a.CreateForm(FrmNmRuvex);
    // The window reaches its server through the remote interface only.
    auto servidor = ConnectSession(gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas);
    FrmNmRuvex->DCOMCnction.SetServer(servidor);
    FrmNmRuvex->show();
    QApplication::processEvents();
    return servidor;
}

inline void LiberarVentana() {
    tarvelproc::TApplication& a = tarvelproc::Application();
    a.Free(FrmNmRuvex);
    FrmNmRuvex = nullptr;
    a.Free(DtmGnLibre);
    DtmGnLibre = nullptr;
    a.Free(DtmNmRuvex);
    DtmNmRuvex = nullptr;
}

} // namespace bench_support
