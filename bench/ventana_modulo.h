#pragma once
// The survey window as the module creates it (data module, general library,
// window) on a payroll database file, for the benchmarks that drive it. Its
// server is kept here to count requests; messages the application would show
// are recorded and printed when it goes.
#include <cstdio>
#include <memory>
#include <string>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "platform/tarvelproc/session.h"
#include "platform/ui/messages.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"

namespace bench_support {

class VentanaModulo {
public:
    explicit VentanaModulo(const std::string& dbPath) {
        using namespace tarvelproc;
        gStProtocolo = "sqlite";
        gStAliasCnx = dbPath;
        gStParUsu = "ADMIN";
        gStParEmp = "1";
        TApplication& a = Application();
        a.CreateForm(DtmNmRuvex);
        a.CreateForm(DtmGnLibre);
        a.CreateForm(FrmNmRuvex);
        servidor_ = ConnectSession(gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas);
        FrmNmRuvex->DCOMCnction.SetServer(servidor_);
        FrmNmRuvex->show();
        QApplication::processEvents();
    }
    ~VentanaModulo() {
        for (const auto& m : mensajes_.Messages())
            std::fprintf(stderr, "message: %s\n", m.text.c_str());
        tarvelproc::TApplication& a = tarvelproc::Application();
        a.Free(FrmNmRuvex);
        FrmNmRuvex = nullptr;
        a.Free(DtmGnLibre);
        DtmGnLibre = nullptr;
        a.Free(DtmNmRuvex);
        DtmNmRuvex = nullptr;
    }
    VentanaModulo(const VentanaModulo&) = delete;
    VentanaModulo& operator=(const VentanaModulo&) = delete;

    uint64_t Peticiones() const { return servidor_->RequestCount(); }
    // No message shown: the exit status of a benchmark that drives the window.
    bool SinMensajes() const { return mensajes_.Messages().empty(); }

private:
    ui::MessageRecorder mensajes_;
    std::shared_ptr<appserver::AppServer> servidor_;
};

} // namespace bench_support
