#pragma once
// The survey module's objects (data module, general library, survey window)
// created in the order the module creates them, on the session the globals
// name, and their release. Which server the window reaches, and when it first
// shows, stays with each caller: that is where the fixtures differ.
#include <memory>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/data/remote.h"
#include "platform/sql/backend.h"
#include "platform/tarvelproc/application.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"

namespace testing_support {

// The window is returned not yet shown.
inline TFrmNmRuvex* CrearModuloEncuesta() {
    tarvelproc::TApplication& app = tarvelproc::Application();
    app.CreateForm(DtmNmRuvex);
    app.CreateForm(DtmGnLibre);
    app.CreateForm(FrmNmRuvex);
    return FrmNmRuvex;
}

// Window first, then the library and the data module; safe when some or all
// of them were never created.
inline void LiberarModuloEncuesta() {
    tarvelproc::TApplication& app = tarvelproc::Application();
    if (FrmNmRuvex) app.Free(FrmNmRuvex);
    FrmNmRuvex = nullptr;
    if (DtmGnLibre) app.Free(DtmGnLibre);
    DtmGnLibre = nullptr;
    if (DtmNmRuvex) app.Free(DtmNmRuvex);
    DtmNmRuvex = nullptr;
}

// The data module and the general library as plain objects, without the
// window, over a server of this backend. The library stands as the module's
// own (the data module looks places up through it) while this lives.
struct ModuloDeDatos {
    explicit ModuloDeDatos(std::shared_ptr<sql::Backend> backend)
        : server(std::make_shared<appserver::AppServer>(std::move(backend))), conn(server) {
        DtmGnLibre = &lib;
        dtm.ResolverConexion(&conn);
    }
    ~ModuloDeDatos() { DtmGnLibre = nullptr; }
    ModuloDeDatos(const ModuloDeDatos&) = delete;
    ModuloDeDatos& operator=(const ModuloDeDatos&) = delete;

    std::shared_ptr<appserver::AppServer> server;
    data::SDCOMConnection conn;
    TDtmGnLibre lib;
    TDtmNmRuvex dtm;
};

} // namespace testing_support
