// The survey's three reports as the data module holds them: each template
// loads from the module's resources, knows its datasets under the names the
// layouts use, and prepares a page over the real window and payroll
// database with its own variable callback.
#include <QAction>
#include <QToolBar>
#include <gtest/gtest.h>

#include <string>

#include "platform/report/preview_dialog.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "tests/survey/ventana_fixture.h"

using testing_support::VentanaTest;

namespace {

std::string Impreso(const report::PreparedReport& r, const char* objeto) {
    for (const auto& page : r.pages)
        for (const auto& it : page.items)
            if (it.name == objeto) return it.text.toStdString();
    return std::string("<missing ") + objeto + ">";
}

class ReportesTest : public VentanaTest {
protected:
    void SetUp() override {
        VentanaTest::SetUp();
        for (ui::TEdit* e :
             {f->EdtDirec, f->EdtAdmon, f->EdtMcdo, f->EdtProfe, f->EdtConta, f->EdtOpera})
            e->SetText("ADM01");
        for (ui::TEdit* e : {f->EdtSalI, f->EdSueySal, f->EdtPresS, f->EdtSuelTmp, f->EdtVlrSena,
                             f->EdtOtroGto, f->EdtHrOrdi, f->EdtHrExtra})
            e->SetText("2");
        // The comparison's area and role table needs its research cost centres.
        f->EdtCosto1->SetText("510");
        f->EdtCosto2->SetText("520");
        f->EdtAnoP->SetText("2025");
        f->gDtFechaIP = rtl::EncodeDate(2025, 1, 1);
        f->gDtFechaFP = rtl::EncodeDate(2025, 12, 31);
        f->gDtFecProcI = rtl::EncodeDate(2025, 3, 1);
        f->gDtFecProcF = rtl::EncodeDate(2025, 3, 31);
        f->gDtFecCompaI = rtl::EncodeDate(2026, 1, 1);
        f->gDtFecCompaF = rtl::EncodeDate(2026, 12, 31);
    }
};

TEST_F(ReportesTest, EachReportLoadsItsTemplateAndPreparesAPageWithItsOwnVariables) {
    struct Caso {
        report::Report TDtmNmRuvex::*reporte;
        const char* nombre;
        std::vector<const char*> datasets;
        const char* objeto; // prints a variable of this report's callback
        const char* esperado;
        bool usuario; // the footer names the user (the annual survey's does not)
    };
    const Caso casos[] = {
        {&TDtmNmRuvex::frxRptPersonal,
         "frxRptPersonal",
         {"QryGnEmpre"},
         "MemoPeriodo",
         "03-2025",
         true},
        {&TDtmNmRuvex::frxReportEncuesta,
         "frxReportEncuesta",
         {"QryGnEmpre", "QryNmParss"},
         "Memo203",
         "2025",
         false},
        {&TDtmNmRuvex::frxRptComparativo,
         "frxRptComparativo",
         {"QryFormacion", "QryGnEmpre"},
         "MemoAnoproC",
         "2026",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        report::Report& rpt = DtmNmRuvex->*c.reporte;
        const report::ReportTemplate& t = rpt.reportTemplate();
        EXPECT_EQ(t.file.toStdString(), std::string(":/survey/reports/") + c.nombre + ".xml");
        EXPECT_EQ(t.name, c.nombre);
        ASSERT_EQ(t.datasets.size(), c.datasets.size());
        for (size_t i = 0; i < c.datasets.size(); ++i)
            EXPECT_EQ(t.datasets[i].name, c.datasets[i]);
        EXPECT_DOUBLE_EQ(rpt.previewOptions().zoom, 1.0);
        EXPECT_FALSE(rpt.previewOptions().allowEdit);

        rpt.prepareReport();
        ASSERT_EQ(rpt.prepared().pageCount(), 1);
        EXPECT_EQ(Impreso(rpt.prepared(), "MemoEmpresa"), "Manufacturas Andinas");
        EXPECT_EQ(Impreso(rpt.prepared(), c.objeto), c.esperado);
        if (c.usuario) {
            EXPECT_NE(Impreso(rpt.prepared(), "MemoUsuario").find("USR"), std::string::npos)
                << Impreso(rpt.prepared(), "MemoUsuario");
        }
        // What the preview's Save writes its Open reads back: every page, item and band the
        // report prepares passes the checks a file gets on load.
        report::PreparedReport back;
        try {
            back.fromBytes(rpt.prepared().toBytes(), c.nombre);
        } catch (const rtl::Exception& e) {
            ADD_FAILURE() << e.Message();
        }
        EXPECT_EQ(back.pageCount(), 1);
    }
}

// Each report's preview says in its window title which report it shows, and
// offers outline, tools and edit among its buttons, edit disabled.
TEST_F(ReportesTest, EachPreviewBearsItsReportsTitleAndTheButtonsOfTheLayouts) {
    struct Caso {
        report::Report TDtmNmRuvex::*reporte;
        const char* titulo;
    };
    const Caso casos[] = {
        {&TDtmNmRuvex::frxRptPersonal, "Muestra Mensual Manufacturera"},
        {&TDtmNmRuvex::frxReportEncuesta, "Encuesta Anual Manufacturera"},
        {&TDtmNmRuvex::frxRptComparativo, "Personal Ocupado Promedio Comparativo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        int previas = 0;
        report::Report::setPreviewHook([&](report::PreviewDialog& d) {
            ++previas;
            EXPECT_EQ(d.windowTitle().toStdString(), c.titulo);
            d.show();
            auto* barra = d.findChild<QToolBar*>("PreviewToolBar");
            ASSERT_TRUE(barra);
            for (const char* boton :
                 {"PrintButton", "OpenButton", "SaveButton", "ExportButton", "Zoom100Button",
                  "FindButton", "OutlineButton", "PageSetupButton", "ToolsButton", "EditButton",
                  "NextPageButton", "QuickExportButton"}) {
                auto* a = d.findChild<QAction*>(boton);
                ASSERT_TRUE(a) << boton;
                EXPECT_TRUE(barra->widgetForAction(a)->isVisible()) << boton;
                EXPECT_EQ(a->isEnabled(), std::string(boton) != "EditButton") << boton;
            }
            d.close();
        });
        (DtmNmRuvex->*c.reporte).showReport(true, f);
        report::Report::setPreviewHook({});
        EXPECT_EQ(previas, 1);
    }
}

} // namespace
