// The OK button of the survey window, through the real window over a small
// payroll database: the period windows of a run, the checks of each report
// kind in their order, the datasets a report needs, and what reaches the
// application's default handling when a run fails.
#include <QCryptographicHash>
#include <QFile>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/report/preview_dialog.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/combobox.h"
#include "platform/ui/radiogroup.h"
#include "tests/survey/ventana_fixture.h"

using rtl::EncodeDate;
using testing_support::VentanaTest;

namespace {

// The order is the one in which the window checks the areas, and it matches Areas() index by
// index: kAreas[3] belongs to EdtProfe and kAreas[4] to EdtConta. Change both lists together, or
// the tests will expect another area's message.
const char* const kAreas[] = {
    "Ingrese parametro para Área funcional - Dirección General",
    "Ingrese parametro para Área funcional - Administración",
    "Ingrese parametro para Área funcional - Mercadeo y Ventas",
    "Ingrese parametro para Área funcional - Producción Profesionales",
    "Ingrese parametro para Área funcional - Contable y Financiera",
    "Ingrese parametro para Área funcional - Producción Operarios",
};

// What one click of the OK button did.
struct Ejecucion {
    std::vector<std::string> mensajes; // shown by the default handling
    // Window titles in the order shown. Titles are appended, so a run that opened two previews
    // would yield two entries and fail the one-element comparisons.
    std::vector<std::string> previas;  // reports shown in the preview
    // Stays 0 when no preview was shown.
    int paginas = 0;                   // of the last preview
    // Gives only the last message, or "" when there was none. Tests that must prove there was
    // exactly one message compare the whole vector instead.
    std::string Mensaje() const { return mensajes.empty() ? "" : mensajes.back(); }
};

// Drives the window by clicking its OK button and gathers the outcome in ultima_. The preview hook
// writes to it while the click is being handled, and Aceptar() adds the new messages afterwards.
class EjecucionTest : public VentanaTest {
protected:
    void SetUp() override {
        // The row goes in before the base SetUp() runs. Its fax number is what the location query
        // is later expected to return.
        db_.Exec({"INSERT INTO nm_parss (COD_EMPR, fax_empr, cod_pais, cod_dpto, cod_mpio, "
                  "COD_LOCA) VALUES (1, '601 555', 169, 11, 1, 0)"});
        VentanaTest::SetUp();
        // The preview is handed over instead of running its modal loop.
        report::Report::setPreviewHook([this](report::PreviewDialog& d) {
            // Runs inside the click in Aceptar(), after ultima_ was reset, so what it stores
            // belongs to the current run.
            ultima_.previas.push_back(d.windowTitle().toStdString());
            ultima_.paginas = d.pageCount();
        });
    }
    void TearDown() override {
        // The hook is static and captures this fixture. Left in place, it would outlive the object
        // and a later preview would call into a destroyed test.
        report::Report::setPreviewHook({});
        VentanaTest::TearDown();
    }

    // The area edits in the order of their check.
    std::array<ui::TEdit*, 6> Areas() const {
        return {f->EdtDirec, f->EdtAdmon, f->EdtMcdo, f->EdtProfe, f->EdtConta, f->EdtOpera};
    }
    // Clicks the radio button as a user would. The index is 0 for the annual survey, 1 for the
    // monthly sample and 2 for the comparison.
    void Reporte(int k) { f->RdGReporte->Button(k)->click(); }
    void LlenarAreas() {
        for (int i = 0; i < 6; ++i)
            Areas()[i]->SetText("ADM01");
    }
    // Every input of every report kind, as the payroll clerk fills them.
    void LlenarTodo() {
        // Year, months, cause and its specification are not touched by this helper, so a test that
        // changed them must put them back itself.
        LlenarAreas();
        f->EdtEmail->SetText("dane@empresa.example");
        f->EdtAnoIniciaO->SetText("1990");
        // The text has to be a whole number at least for EdtSalI and EdtHrExtra, which are
        // converted to integers while the report is laid out. Other text passes the checks and
        // fails only there.
        for (ui::TEdit* e : {f->EdtSalI, f->EdSueySal, f->EdtPresS, f->EdtSuelTmp, f->EdtVlrSena,
                             f->EdtOtroGto, f->EdtHrOrdi, f->EdtHrExtra})
            e->SetText("2");
        f->EdtCosto1->SetText("510");
        f->EdtCosto2->SetText("520");
        for (ui::TEdit* e : {f->EdtModa, f->EdtMaster, f->EdtEspec, f->EdtDoctor})
            e->SetText("PR");
    }
    Ejecucion Aceptar() {
        ultima_ = {};
        // Mensajes() keeps growing during a test, so the size before the click marks where this
        // run's messages begin. With 3 messages already there, copying starts at index 3.
        const size_t antes = Mensajes().size();
        f->BitBtnAcepta->click();
        for (size_t i = antes; i < Mensajes().size(); ++i)
            ultima_.mensajes.push_back(Mensajes()[i].text);
        // Returned as a copy, so a result held by a test survives the reset at the next call.
        return ultima_;
    }

    // A member and not a local of Aceptar(), because the hook installed in SetUp() needs a place
    // to write that lives as long as the fixture.
    Ejecucion ultima_;
};

TEST_F(EjecucionTest, AnEmptyAreaFailsEveryReportKindFirstInTheChecksOrder) {
    for (int k = 0; k < 3; ++k) {
        Reporte(k);
        // Nothing of the report's own is filled: only the areas can fail first.
        for (int vacia = 0; vacia < 6; ++vacia) {
            // Fills the areas before the chosen one and empties the rest. With vacia = 2, areas 0
            // and 1 hold a code and 2 to 5 are empty, so the single expected message is kAreas[2],
            // which also shows that checking stops at the first failure.
            for (int i = 0; i < 6; ++i)
                Areas()[i]->SetText(i < vacia ? "ADM01" : "");
            const Ejecucion e = Aceptar();
            EXPECT_EQ(e.mensajes, std::vector<std::string>{kAreas[vacia]})
                << "report " << k << ", first empty area " << vacia;
            EXPECT_TRUE(e.previas.empty());
        }
    }
    // Producción Profesionales is checked before Contable y Financiera.
    Reporte(1);
    LlenarAreas();
    f->EdtConta->SetText("");
    f->EdtProfe->SetText("");
    EXPECT_EQ(Aceptar().Mensaje(), kAreas[3]);
    // A code of blanks is a code.
    f->EdtProfe->SetText(" ");
    // The blank gets EdtProfe past its check, so the failure moves on to EdtConta, which is still
    // empty. The text is compared without trimming.
    EXPECT_EQ(Aceptar().Mensaje(), kAreas[4]);
}

TEST_F(EjecucionTest, EachReportsOwnChecksInTheirOrderWithTheirExactMessages) {
    struct Caso {
        int reporte;
        std::vector<ui::TEdit*> vacias; // emptied, after every input is filled
        const char* mensaje;
    };
    // Most rows also empty a field that is checked later, so the message proves the order and not
    // just the check. The first row empties the e-mail, the starting year and EdtSalI and expects
    // the e-mail message. EdtSalI has a different message in kinds 0 and 1.
    const Caso casos[] = {
        {0, {f->EdtEmail, f->EdtAnoIniciaO, f->EdtSalI}, "Ingrese correo electrónico empresarial"},
        {0,
         {f->EdtAnoIniciaO, f->EdtSalI},
         "Ingrese Año Inicia Operaciones en la carpeta Generales"},
        {0, {f->EdtSalI, f->EdSueySal}, "Ingrese Prototipo Salario Integral"},
        {0, {f->EdSueySal, f->EdtOtroGto}, "Ingrese Prototipo Sueldos y Salarios"},
        {0, {f->EdtPresS, f->EdtOtroGto}, "Ingrese Prototipo Prestaciones Sociales"},
        {0, {f->EdtSuelTmp}, "Ingrese Prototipo Sueldos, Salarios y Prestaciones Sociales"},
        {0,
         {f->EdtVlrSena, f->EdtOtroGto},
         "Ingrese Prototipo Valor del Apoyo causado por Aprendices y Pasantes"},
        {0, {f->EdtOtroGto}, "Ingrese Prototipo Otros Gastos de personal no incluidos"},
        {1,
         {f->EdtSalI, f->EdtHrOrdi, f->EdtHrExtra},
         "Ingrese Prototipo Sueldos, Salarios y Aprendizaje para Personal Ocupado Promedio"},
        {1, {f->EdtHrOrdi, f->EdtHrExtra}, "Ingrese Prototipo Horas Ordinarias "},
        {1, {f->EdtHrExtra}, "Ingrese Prototipo Horas Extras "},
        {2, {f->EdtCosto1, f->EdtCosto2}, "Ingrese el Centro de Costo 1 en la carpeta Generales"},
        {2, {f->EdtCosto2, f->EdtModa}, "Ingrese el Centro de Costo 2 en la carpeta Generales"},
        {2,
         {f->EdtModa, f->EdtMaster},
         "Ingrese Modalidad Académica para Profesional en la carpeta Modalidades"},
        {2,
         {f->EdtMaster, f->EdtEspec},
         "Ingrese la Modalidad Académica para Maestría en la carpeta Modalidades"},
        {2,
         {f->EdtEspec, f->EdtDoctor},
         "Ingrese la Modalidad Académica para Capacitación Especializada en la carpeta "
         "Modalidades"},
        {2,
         {f->EdtDoctor},
         "Ingrese la Modalidad Académica para Doctorado en la carpeta Modalidades"},
    };
    for (const Caso& c : casos) {
        // Refills what the previous row emptied, so that only this row's fields can fail.
        LlenarTodo();
        Reporte(c.reporte);
        for (ui::TEdit* e : c.vacias)
            e->SetText("");
        const Ejecucion e = Aceptar();
        EXPECT_EQ(e.mensajes, std::vector<std::string>{c.mensaje}) << c.mensaje;
        EXPECT_TRUE(e.previas.empty()) << c.mensaje;
    }
}

TEST_F(EjecucionTest, TheCauseIsCheckedOnlyForTenMonthsOrFewer) {
    struct Caso {
        const char* meses;
        int causa;
        const char* otra;
        const char* email;
        const char* mensaje; // the first check that fails
    };
    const char* const causa = "La causa exige especificación en la carpeta Generales";
    const char* const inicio = "Ingrese Año Inicia Operaciones en la carpeta Generales";
    // The starting year is left empty in every row, so a cause check that passes or is skipped
    // shows up as the next failure, inicio. The rows place the limit between 10 and 11 months, and
    // show that cause 5 demands a specification while 4 does not. A blank counts as a
    // specification.
    const Caso casos[] = {
        {"11", 5, "", "a@b.co", inicio},  {"12", 5, "", "a@b.co", inicio},
        {"10", 5, "", "a@b.co", causa},   {"1", 5, "", "a@b.co", causa},
        {"10", 5, " ", "a@b.co", inicio}, {"10", 4, "", "a@b.co", inicio},
        {"10", 5, "", " ", causa}, // an e-mail of one blank passes
    };
    LlenarAreas();
    Reporte(0);
    for (const Caso& c : casos) {
        f->CmbBoxMes->SetText(c.meses);
        f->RdGCausa->SetItemIndex(c.causa);
        f->EdtOtra->SetText(c.otra);
        f->EdtEmail->SetText(c.email);
        f->EdtAnoIniciaO->SetText("");
        EXPECT_EQ(Aceptar().Mensaje(), c.mensaje) << c.meses << " months, cause " << c.causa;
    }
}

TEST_F(EjecucionTest, AMissingCostPrototypeIsRaisedAfterTheLocationRowWasQueried) {
    LlenarTodo();
    Reporte(0);
    f->EdtPresS->SetText("");
    // Guards the later check: the query must be closed now, so that finding it open proves this
    // run opened it.
    ASSERT_FALSE(DtmNmRuvex->QryNmParss.Active());
    EXPECT_EQ(Aceptar().Mensaje(), "Ingrese Prototipo Prestaciones Sociales");
    ASSERT_TRUE(DtmNmRuvex->QryNmParss.Active());
    // Compares just the seven characters that were inserted, whatever may follow them in the
    // field.
    EXPECT_EQ(DtmNmRuvex->QryNmParss.FieldByName("fax_empr").AsString().substr(0, 7), "601 555");
}

TEST_F(EjecucionTest, TheMonthlySampleNeedsOnlyTheAreasAndItsThreePrototypes) {
    // Everything the monthly sample does not check, such as the e-mail and the cost centres, is
    // deliberately not filled in here.
    Reporte(1);
    LlenarAreas();
    f->EdtSalI->SetText("2");
    f->EdtHrOrdi->SetText("7");
    f->EdtHrExtra->SetText("7");
    const Ejecucion e = Aceptar();
    EXPECT_TRUE(e.mensajes.empty()) << e.Mensaje();
    EXPECT_EQ(e.previas, std::vector<std::string>{"Muestra Mensual Manufacturera"});
    EXPECT_EQ(e.paginas, 1);
}

TEST_F(EjecucionTest, EveryKindShowsItsReportAndNothingIsWrittenToThePayroll) {
    auto huella = [this] {
        QFile db(QString::fromStdString(db_.path()));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // returns the hash.
        EXPECT_TRUE(db.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(db.readAll(), QCryptographicHash::Sha256);
    };
    // Taken after the fixture has inserted its row, so the hash covers only what the runs do to
    // the database file.
    const QByteArray antes = huella();
    LlenarTodo();
    const char* const nombres[] = {"Encuesta Anual Manufacturera", "Muestra Mensual Manufacturera",
                                   "Personal Ocupado Promedio Comparativo"};
    for (int k = 0; k < 3; ++k) {
        Reporte(k);
        const Ejecucion e = Aceptar();
        EXPECT_TRUE(e.mensajes.empty()) << e.Mensaje();
        EXPECT_EQ(e.previas, std::vector<std::string>{nombres[k]});
        EXPECT_EQ(e.paginas, 1) << nombres[k];
    }
    // A report kind outside the three runs nothing after the common checks.
    f->RdGReporte->SetItemIndex(-1);
    const Ejecucion e = Aceptar();
    EXPECT_TRUE(e.mensajes.empty() && e.previas.empty());
    EXPECT_EQ(huella(), antes);
}

TEST_F(EjecucionTest, TheComparisonWindowFollowsEdtAnoCAndTheOthersTheProcessedYear) {
    LlenarTodo();
    // The quote tests the escaping: P'R must appear in the statement as 'P''R'.
    f->EdtModa->SetText("P'R");
    ASSERT_TRUE(f->EdtAnoP->userSetText("2024")); // the comparison year follows: 2025
    ASSERT_EQ(f->EdtAnoC->Text(), "2025");
    f->CmbBoxMes->SetText("2");
    Reporte(2);
    EXPECT_TRUE(Aceptar().mensajes.empty());
    EXPECT_EQ(f->gDtFechaIP, EncodeDate(2024, 1, 1));
    EXPECT_EQ(f->gDtFechaFP, EncodeDate(2024, 12, 31));
    EXPECT_EQ(f->gDtFecProcI, EncodeDate(2024, 2, 1));
    // The month's last day is worked out from the year: 2024 is a leap year, so February ends on
    // the 29th.
    EXPECT_EQ(f->gDtFecProcF, EncodeDate(2024, 2, 29));
    // Taken from EdtAnoC, 2025, and not from the processed year 2024. The same dates bound the
    // hiring and leaving conditions in the statement below.
    EXPECT_EQ(f->gDtFecCompaI, EncodeDate(2025, 1, 1));
    EXPECT_EQ(f->gDtFecCompaF, EncodeDate(2025, 12, 31));
    // The professions statement, with its values as literals.
    EXPECT_EQ(
        DtmNmRuvex->QryFormacion.CommandText(),
        " select DISTINCT e.mod_acad, e.COD_PROF,b.sex_empl, COUNT(c.cod_empl) AS COD_EMPL    from "
        "nm_contr c, bi_emple b, bi_hvext h, bi_edfor e    where b.cod_empr = c.cod_empr and "
        "b.cod_empl = c.cod_empl and h.cod_empr = b.cod_empr and h.cod_empl = b.cod_empl      and "
        "h.cod_empr = c.cod_empr and h.cod_empl = c.cod_empl and e.cod_empr = c.cod_empr and "
        "e.cod_empl = c.cod_empl      and e.cod_empr = b.cod_empr and e.cod_empl = b.cod_empl and "
        "e.cod_empr = h.cod_empr and e.cod_empl = h.cod_empl      and h.rmt_hvex in (select "
        "rmt_hvex from BI_PROYL where cod_empr = h.cod_empr and rmt_hvex = h.rmt_hvex)      and "
        "(c.tip_cont = 'I' or c.tip_cont = 'F' or c.tip_cont = 'S')      and b.for_acad in "
        "('D','M','O', 'R','G','T')      and c.cod_empr  = "
        "1"
        "     and e.mod_acad  ="
        "'P''R'"
        " AND e.COD_PROF <> '' "
        "     and c.fec_ingr <="
        "'2025-12-31'"
        "     and c.fec_deja between "
        "'2025-01-01'"
        " and "
        "'2025-12-31'"
        "   GROUP BY  e.mod_acad, e.COD_PROF,b.sex_empl ");
    // The statement was opened and not merely assembled, so the database accepted it with the
    // escaped quote.
    EXPECT_TRUE(DtmNmRuvex->QryFormacion.Active());
}

TEST_F(EjecucionTest, TheComparisonWindowIsZeroUntilAComparisonRunAndKeptByOtherRuns) {
    LlenarTodo();
    // Moves the comparison year to 2026, the year expected for the window further down.
    ASSERT_TRUE(f->EdtAnoP->userSetText("2025"));
    Reporte(1);
    EXPECT_TRUE(Aceptar().mensajes.empty());
    EXPECT_EQ(f->gDtFecCompaI, 0);
    EXPECT_EQ(f->gDtFecCompaF, 0);
    // A comparison whose own checks fail does not set it either.
    Reporte(2);
    // EdtDoctor is the last of the comparison's own checks in the order tested above, so the
    // window is still unset even after the others have passed.
    f->EdtDoctor->SetText("");
    EXPECT_FALSE(Aceptar().mensajes.empty());
    EXPECT_EQ(f->gDtFecCompaI, 0);
    f->EdtDoctor->SetText("PR");
    EXPECT_TRUE(Aceptar().mensajes.empty());
    EXPECT_EQ(f->gDtFecCompaI, EncodeDate(2026, 1, 1));
    // Runs of the other kinds, and a failed one, keep it; a failed check
    // keeps the windows of its own run.
    ASSERT_TRUE(f->EdtAnoP->userSetText("2030"));
    Reporte(0);
    f->EdtEmail->SetText("");
    EXPECT_EQ(Aceptar().Mensaje(), "Ingrese correo electrónico empresarial");
    // The annual and monthly windows already belong to 2030 although the e-mail check failed, so
    // they are set before the checks. The comparison window still holds 2026.
    EXPECT_EQ(f->gDtFechaIP, EncodeDate(2030, 1, 1));
    EXPECT_EQ(f->gDtFecProcF, EncodeDate(2030, 12, 31));
    EXPECT_EQ(f->gDtFecCompaI, EncodeDate(2026, 1, 1));
    EXPECT_EQ(f->gDtFecCompaF, EncodeDate(2026, 12, 31));
}

TEST_F(EjecucionTest, AYearOrMonthThatDoesNotConvertFailsBeforeAnyCheck) {
    struct Caso {
        int reporte;
        const char* anio;
        const char* meses;
        const char* mensaje;
        bool anual; // the year converted: the annual window is the new year's
    };
    // The year is handled first, then the month. Years 0 and 10000 are valid integers but not
    // valid date years, so they fail one step later than "abc", with the encoding message. With
    // 2031 and month 13 the annual window is already set when the month fails.
    const Caso casos[] = {
        {0, "abc", "12", "'abc' is not a valid integer value", false},
        {1, "", "12", "'' is not a valid integer value", false},
        {2, "0", "12", "Invalid argument to date encode", false},
        {1, "10000", "12", "Invalid argument to date encode", false},
        {0, "2031", "x", "'x' is not a valid integer value", true},
        {1, "2031", "0", "Invalid argument to date encode", true},
        {2, "2031", "13", "Invalid argument to date encode", true},
    };
    for (const Caso& c : casos) {
        Reporte(c.reporte);
        for (int i = 0; i < 6; ++i)
            Areas()[i]->SetText(""); // the areas would fail next
        // Zero marks a window as not set by this run; without the reset, the value from an earlier
        // row could satisfy the checks below.
        f->gDtFechaIP = f->gDtFecProcI = 0;
        f->EdtAnoP->SetText(c.anio);
        f->CmbBoxMes->SetText(c.meses);
        const Ejecucion e = Aceptar();
        EXPECT_EQ(e.mensajes, std::vector<std::string>{c.mensaje}) << c.anio << "/" << c.meses;
        EXPECT_EQ(f->gDtFechaIP, c.anual ? EncodeDate(2031, 1, 1) : 0) << c.anio;
        EXPECT_EQ(f->gDtFecProcI, 0) << c.anio << "/" << c.meses;
    }
    // The comparison year converts after the comparison's own checks.
    LlenarTodo();
    // The loop ended with month 13, so year and month are made valid again and only the comparison
    // year can fail.
    f->EdtAnoP->SetText("2025");
    f->CmbBoxMes->SetText("12");
    f->EdtAnoC->SetText("dos mil");
    Reporte(2);
    const Ejecucion e = Aceptar();
    EXPECT_EQ(e.mensajes, std::vector<std::string>{"'dos mil' is not a valid integer value"});
    EXPECT_TRUE(e.previas.empty());
    // The conversion fails before the professions query is opened.
    EXPECT_FALSE(DtmNmRuvex->QryFormacion.Active());
}

TEST_F(EjecucionTest, AServerErrorWhileTheReportsDatasetOpensStopsTheRunBeforeThePreview) {
    struct Caso {
        int reporte;
        const char* tabla;
    };
    // The drops add up: nm_parss is still missing in the second run. That run reports bi_edfor all
    // the same, so the comparison does not stumble over nm_parss first.
    for (const Caso& c : {Caso{0, "nm_parss"}, Caso{2, "bi_edfor"}}) {
        LlenarTodo();
        Reporte(c.reporte);
        db_.Exec({std::string("DROP TABLE ") + c.tabla});
        const Ejecucion e = Aceptar();
        ASSERT_EQ(e.mensajes.size(), 1u) << c.tabla;
        EXPECT_TRUE(QString::fromStdString(e.Mensaje()).contains(c.tabla, Qt::CaseInsensitive))
            << e.Mensaje();
        EXPECT_TRUE(e.previas.empty()) << c.tabla;
    }
}

TEST_F(EjecucionTest, AnErrorWhileTheReportIsLaidOutLeavesNoPreviewAndKeepsTheInputs) {
    LlenarTodo();
    Reporte(1);
    EXPECT_TRUE(Aceptar().mensajes.empty());
    // A good run leaves one prepared page, which gives the later count of 0 its meaning: the
    // failed run discarded the old page.
    ASSERT_EQ(DtmNmRuvex->frxRptPersonal.prepared().pageCount(), 1);

    struct Caso {
        ui::TEdit* edit;
        const char* texto;
        const char* mensaje;
    };
    // These texts are not empty where the monthly checks look, or sit in EdtAdmonP, which those
    // checks do not cover. The failure therefore comes only when the layout converts them, to an
    // integer in the first two rows and to a floating point number in the last.
    const Caso casos[] = {
        {f->EdtSalI, "2x", "'2x' is not a valid integer value"},
        {f->EdtHrExtra, "8.5", "'8.5' is not a valid integer value"},
        {f->EdtAdmonP, "", "'' is not a valid floating point value"},
    };
    for (const Caso& c : casos) {
        const std::string antes = c.edit->Text();
        c.edit->SetText(c.texto);
        const Ejecucion e = Aceptar();
        EXPECT_EQ(e.mensajes, std::vector<std::string>{c.mensaje});
        EXPECT_TRUE(e.previas.empty());
        EXPECT_EQ(DtmNmRuvex->frxRptPersonal.prepared().pageCount(), 0);
        EXPECT_EQ(c.edit->Text(), c.texto);
        EXPECT_EQ(f->EdtAnoP->Text(), rtl::FormatDateTime("YYYY", rtl::Now()));
        // The window goes on: put the input right and run again.
        c.edit->SetText(antes);
        // Besides showing that the window recovered, this run prepares a page again, so the next
        // row's count of 0 is once more a real change.
        EXPECT_EQ(Aceptar().previas, std::vector<std::string>{"Muestra Mensual Manufacturera"})
            << c.texto;
    }
    // A figure's query failing.
    db_.Exec({"DROP TABLE nm_acumu"});
    const Ejecucion e = Aceptar();
    ASSERT_EQ(e.mensajes.size(), 1u);
    EXPECT_NE(e.Mensaje().find("nm_acumu"), std::string::npos) << e.Mensaje();
    EXPECT_TRUE(e.previas.empty());
    EXPECT_EQ(DtmNmRuvex->frxRptPersonal.prepared().pageCount(), 0);
}

} // namespace
