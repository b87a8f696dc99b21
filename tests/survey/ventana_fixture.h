#pragma once
// The survey window as the module creates it (data module, general library,
// window), on a payroll database with a few catalogue rows, with company 1
// chosen as the user would choose it. Messages that the application would
// show are recorded instead of shown.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/tarvelctl/Xscmcod.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "platform/tarvelproc/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"
#include "tests/support/modulo_encuesta.h"
#include "tests/support/schemadb.h"

namespace testing_support {

inline const std::vector<std::string>& FilasVentana() {
    static const std::vector<std::string> rows = {
        "INSERT INTO gn_empre (cod_empr, nom_empr, dir_empr, tel_empr, nit_empr) VALUES "
        "(1, 'Manufacturas Andinas', 'Calle 1', '555', 900123456), "
        "(2, 'Químicos del Valle', 'Calle 2', '556', 800123456)",
        "INSERT INTO gn_progr (COD_PROG, RUT_PROG) VALUES "
        "('XNmCarel', '/opt/tarvel/Cargos, relacionados'), ('XNmTprot', '/opt/tarvel/mis "
        "prototipos'), "
        "('XGnCcost', '/opt/tarvel/XGnCcost'), ('XBiModac', '/opt/tarvel/XBiModac')",
        "INSERT INTO nm_carel (COD_EMPR, COD_CARE, NOM_CARE) VALUES "
        "(1, 'DIR01', 'Dirección General'), (1, 'ADM01', 'Administración'), "
        "(2, 'OTR01', 'Otra empresa')",
        "INSERT INTO nm_tprot (cod_empr, cod_prot, nom_prot) VALUES "
        "(1, 7, 'Horas ordinarias'), (1, 2, 'Salario integral'), (2, 3, 'Otra empresa')",
        "INSERT INTO gn_ccost (cod_empr, cod_ccos, nom_ccos, ind_acti) VALUES "
        "(1, 510, 'Investigación', 'A'), (1, 11, 'Cerrado', 'I')",
        "INSERT INTO bi_modac (COD_EMPR, TIP_EDUC, COD_MODI, NOM_MODI) VALUES "
        "(1, 'F', 'PR', 'Profesional'), (1, 'N', 'CU', 'Curso corto')",
    };
    return rows;
}

// The session the tests open: the user USR of company 1 on this SQLite file.
inline void SesionDePrueba(const std::string& archivo) {
    using namespace tarvelproc;
    gStProtocolo = "sqlite";
    gStAliasCnx = archivo;
    gStParUsu = "USR";
    gStParPas = "clave";
    gStParEmp = "1";
}

class VentanaTest : public ::testing::Test {
protected:
    VentanaTest() : db_(FilasVentana()), mensajes_(ui::mrOk) {}

    void SetUp() override {
        using namespace tarvelproc;
        ResetSessionGlobals();
        SesionDePrueba(db_.path());
        f = CrearModuloEncuesta();
        // The form reaches its server through the remote interface only; the
        // test keeps a server of the same session of its own, to count the
        // requests and to stand in for server methods.
        servidor_ = ConnectSession(gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas);
        f->DCOMCnction.SetServer(servidor_);
        f->show();
        // The window chooses the session's company when it first shows.
        QApplication::processEvents();
    }

    void TearDown() override {
        using namespace tarvelproc;
        TFrmNmRuvex::Capturador = capturadorOriginal_;
        LiberarModuloEncuesta();
        ResetSessionGlobals();
    }

    appserver::AppServer& Servidor() { return *servidor_; }
    uint64_t Peticiones() { return Servidor().RequestCount(); }

    // The user types the whole text into the edit (one change).
    static void Teclear(ui::TEdit* e, const std::string& t) {
        ASSERT_TRUE(e->userSetText(QString::fromStdString(t))) << e->objectName().toStdString();
    }
    static std::string Texto(const ui::TEdit* e) { return e->text().toStdString(); }
    const std::vector<ui::MessageRequest>& Mensajes() const { return mensajes_.Messages(); }

    SchemaDb db_;
    std::shared_ptr<appserver::AppServer> servidor_;
    ui::MessageRecorder mensajes_;
    TFrmNmRuvex* f = nullptr;

private:
    TFrmNmRuvex::TCapturador capturadorOriginal_ = TFrmNmRuvex::Capturador;
};

} // namespace testing_support
