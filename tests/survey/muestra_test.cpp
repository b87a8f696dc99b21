// The monthly sample as the user gets it: the OK button on a small payroll
// whose figures are known, the preview exported to PDF (read back with
// pdftotext) and to a spreadsheet (read back with xlrd), and the cost of one
// preparation in application-server requests.
#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/report/preview_dialog.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/combobox.h"
#include "platform/ui/radiogroup.h"
#include "tests/platform/xls/readers.h"
#include "tests/survey/palabras_pdf.h"
#include "tests/survey/ventana_fixture.h"

using testing_support::VentanaTest;

namespace {

// March 2025 of company 1: administration in ADM01, production in PRO01 and
// OPE01. Every computed cell has a figure of its own.
const std::vector<std::string>& Nomina() {
    static const std::vector<std::string> rows = {
        "INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont, fec_ingr, fec_deja, "
        "COD_CARE, pen_tipo) VALUES "
        "(1, 1, '1', 'I', '2020-01-01', NULL, 'ADM01', 1), "
        "(1, 2, '2', 'I', '2020-01-01', NULL, 'ADM01', 1), "
        "(1, 3, '3', 'F', '2020-01-01', NULL, 'ADM01', 1), "
        "(1, 4, '4', 'S', '2020-01-01', NULL, 'ADM01', 19), "
        "(1, 5, '5', 'I', '2020-01-01', NULL, 'PRO01', 1), "
        "(1, 6, '6', 'I', '2020-01-01', NULL, 'OPE01', 1), "
        "(1, 7, '7', 'I', '2020-01-01', NULL, 'OPE01', 1), "
        "(1, 8, '8', 'F', '2020-01-01', NULL, 'OPE01', 1), "
        "(1, 9, '9', 'F', '2020-01-01', NULL, 'OPE01', 1), "
        "(1, 10, '10', 'S', '2020-01-01', NULL, 'OPE01', 19)",
        // Social-security lines of the month's last day: 30 days, one person each.
        "INSERT INTO nm_autol (cod_empr, cod_empl, nro_cont, fec_proc, tip_plan, dia_arps, "
        "csa_patr, cop_patr, car_patr) VALUES "
        "(1, 1, '1', '2025-03-31', 'N', 30, 0, 0, 0), (1, 2, '2', '2025-03-31', 'N', 30, 0, 0, 0), "
        "(1, 3, '3', '2025-03-31', 'N', 30, 0, 0, 0), (1, 4, '4', '2025-03-31', 'N', 30, 0, 0, 0), "
        "(1, 5, '5', '2025-03-31', 'N', 30, 0, 0, 0), (1, 6, '6', '2025-03-31', 'N', 30, 0, 0, 0), "
        "(1, 7, '7', '2025-03-31', 'N', 30, 0, 0, 0), (1, 8, '8', '2025-03-31', 'N', 30, 0, 0, 0), "
        "(1, 9, '9', '2025-03-31', 'N', 30, 0, 0, 0), "
        "(1, 10, '10', '2025-03-31', 'N', 30, 0, 0, 0)",
        "INSERT INTO nm_proto (cod_empr, cod_prot, cod_conc) VALUES (1, 9, 901), (1, 7, 701), "
        "(1, 8, 801)",
        "INSERT INTO nm_acumu (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum, val_acum, "
        "can_acum, num_dias) VALUES "
        "(1, 1, '1', 901, '2025-03-15', 1000000000, NULL, NULL), "
        "(1, 2, '2', 901, '2025-03-15', 234567890, NULL, NULL), "
        "(1, 3, '3', 901, '2025-03-15', 3500, NULL, NULL), "
        "(1, 4, '4', 901, '2025-03-15', 877000, NULL, NULL), "
        "(1, 5, '5', 901, '2025-03-15', 5000000, NULL, NULL), "
        "(1, 6, '6', 901, '2025-03-15', 6000000, NULL, NULL), "
        "(1, 7, '7', 901, '2025-03-15', 7000000, NULL, NULL), "
        "(1, 8, '8', 901, '2025-03-15', 8000000, NULL, NULL), "
        "(1, 9, '9', 901, '2025-03-15', 9000000, NULL, NULL), "
        "(1, 10, '10', 901, '2025-03-15', 1000000, NULL, NULL), "
        // Hours of production: 20 paid days and 12.5 extra hours; the
        // administration's lines stay out.
        "(1, 5, '5', 701, '2025-03-31', 0, NULL, 12), (1, 6, '6', 701, '2025-03-31', 0, NULL, 8), "
        "(1, 1, '1', 701, '2025-03-31', 0, NULL, 30), "
        "(1, 6, '6', 801, '2025-03-31', 0, 12.5, NULL), "
        "(1, 1, '1', 801, '2025-03-31', 0, 40, NULL)",
    };
    return rows;
}

// The cells as the report prints them: persons, wages (thousands of pesos).
struct Fila {
    // Not unique: each label occurs once under administration and once under production, so a row
    // is known by its label and its order together.
    const char* etiqueta;
    const char* personas;
    const char* salarios;
    // The same two figures as the spreadsheet must hold them, as numbers without the thousands
    // points.
    double nPersonas, nSalarios;
};
// In print order, four rows of administration and then four of production; the searches below move
// forward only and depend on it. The third row of each group does not come from the payroll: its
// persons and wages are what SetUp types into the window.
const Fila kFilas[] = {
    {"Personal Permanente", "2", "1.234.568", 2, 1234568},
    {"Temporales contratados directamnete por el establecimiento", "1", "4", 1, 4},
    {"Temporales contratados a través de empresas", "1.250", "98.765", 1250, 98765},
    {"Prendices y Pasantes en etapa práctica (Ley 789/02)", "1", "877", 1, 877},
    {"Personal Permanente", "3", "18.000", 3, 18000},
    {"Temporales contratados directamnete por el establecimiento", "2", "17.000", 2, 17000},
    {"Temporales contratados a través de empresas", "4", "3.210", 4, 3210},
    {"Prendices y Pasantes en etapa práctica (Ley 789/02)", "1", "1.000", 1, 1000},
};
// 2 + 1 + 1250 + 1 + 3 + 2 + 4 + 1, typed agency figures included.
const char* const kTotal = "1.264";

// Fixture that fills the survey window for March 2025 and catches the preview. A test either calls
// Aceptar, which goes through the OK button and leaves muestra.pdf and muestra.xls in dir_, or
// sets the process dates itself and prepares frxRptPersonal directly, which writes no files and
// opens no preview.
class MuestraTest : public VentanaTest {
protected:
    // The payroll rows go in before the base set-up, and the window f is used only after it.
    void SetUp() override {
        db_.Exec(Nomina());
        VentanaTest::SetUp();
        // Selects the monthly sample among the reports that the OK button can run.
        f->RdGReporte->Button(1)->click();
        // Only the year and the month are typed; the OK button works out the first and last day,
        // 2025-03-01 and 2025-03-31, that the rows print. Tests that skip the button must set
        // gDtFecProcI and gDtFecProcF themselves.
        f->EdtAnoP->SetText("2025");
        f->CmbBoxMes->SetText("3");
        // Four fields carry the same administration code on purpose: each person must still count
        // once, so the permanent staff of ADM01 is 2 and not 8.
        f->EdtDirec->SetText("ADM01");
        f->EdtAdmon->SetText("ADM01");
        f->EdtMcdo->SetText("ADM01");
        f->EdtConta->SetText("ADM01");
        f->EdtProfe->SetText("PRO01");
        f->EdtOpera->SetText("OPE01");
        // These are the cod_prot values of the nm_proto rows in Nomina: 9 leads to concept 901 for
        // the wages, 7 to 701 for the paid days and 8 to 801 for the extra hours. A number without
        // such a row would find no payroll lines.
        f->EdtSalI->SetText("9");
        f->EdtHrOrdi->SetText("7");
        f->EdtHrExtra->SetText("8");
        // Agency staff is typed by hand, and its wages are already in thousands: 98765 prints as
        // 98.765, with no division by a thousand as for the payroll's own amounts.
        f->EdtAdmonP->SetText("1250");
        f->EdtAdmonVl->SetText("98765");
        f->EdtProduP->SetText("4");
        f->EdtProduVl->SetText("3210");
        ASSERT_TRUE(dir_.isValid());
        // The preview, as the user would, exports to both formats.
        report::Report::setPreviewHook([this](report::PreviewDialog& d) {
            // Both exports come from the same prepared report, so the PDF and the spreadsheet can
            // be compared with one table of expected rows.
            d.exportTo("PDF", dir_.filePath("muestra.pdf"));
            d.exportTo("XLS", dir_.filePath("muestra.xls"));
            ++previas_;
        });
    }
    void TearDown() override {
        // The hook belongs to the Report class, not to one report, and it holds this fixture's
        // address; left in place, it would reach a destroyed fixture the next time a preview
        // opens.
        report::Report::setPreviewHook({});
        VentanaTest::TearDown();
    }
    // Presses OK and requires that no message was shown and that the preview opened once. The
    // counter is not reset, so a test can call this only once. A failed ASSERT ends this function
    // alone; the calling test goes on to its own checks.
    void Aceptar() {
        // Counted beforehand so that only messages caused by the click matter; the last one is
        // quoted when the number has changed.
        const size_t antes = Mensajes().size();
        f->BitBtnAcepta->click();
        ASSERT_EQ(Mensajes().size(), antes) << Mensajes().back().text;
        ASSERT_EQ(previas_, 1);
    }

    // Deletes itself and the exported files when the fixture is destroyed.
    QTemporaryDir dir_;
    int previas_ = 0;
};

// Text of a PDF with its columns kept side by side (-layout), which the row patterns need, since
// they expect all of a row's figures on one line. A program that does not start, takes over a
// minute or exits with an error gives an empty string, which the caller has to check.
QString Pdftotext(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a text, blanks and line breaks folded, so that a label that
// wraps in its cell still reads as one text.
QString Palabras(const QString& s) {
    return s.simplified();
}

TEST_F(MuestraTest, ThePdfShowsTheHeadingEveryRowTheTotalAndTheHours) {
    Aceptar();
    const QString texto = Pdftotext(dir_.filePath("muestra.pdf"));
    ASSERT_FALSE(texto.isEmpty()) << "pdftotext failed";
    const QStringList lineas = texto.split('\n');
    for (const char* t :
         {"Manufacturas Andinas", "NÓMINA - INFORMES DANE", "MUESTRA MENSUAL MANUFACTURERA",
          "TOTAL PERSONAS", "HORAS TRABAJADAS EN EL MES POR EL PERSONAL DE PRODUCCIÓN",
          "Ordinarias", "Extras", "Tarvel:", "XNmRuvex", "Usuario:", "USR",
          "Fecha Formato:", "DD/MM/YYYY", "Norvane"})
        EXPECT_TRUE(texto.contains(t)) << t << "\n" << texto.toStdString();

    // The period as month and year; the label and its value are two cells.
    EXPECT_TRUE(QRegularExpression("Periodo Procesado :\\s+03-2025\\s").match(texto).hasMatch());
    // The blank required after the number makes it match whole, not as the start of a longer one.
    EXPECT_TRUE(QRegularExpression("NIT:\\s+900123456\\s").match(texto).hasMatch());

    // Each row: its persons and wages, then the month's first and last day,
    // on the line where the row's figures stand.
    int desde = 0;
    for (const Fila& fila : kFilas) {
        // The figures are escaped because their thousands points would otherwise match any
        // character. The blank before the persons keeps a figure from matching the tail of
        // another, such as 4 inside 14, and the end anchor leaves no room for anything after the
        // two dates.
        const QRegularExpression re(QString("^.*\\s%1\\s+%2\\s+2025-03-01\\s+2025-03-31\\s*$")
                                        .arg(QRegularExpression::escape(fila.personas),
                                             QRegularExpression::escape(fila.salarios)));
        int en = -1;
        // Starts below the previous row's line, so the rows must come in the order of kFilas and
        // one line cannot satisfy two of them.
        for (int i = desde; i < lineas.size() && en < 0; ++i)
            if (re.match(lineas[i]).hasMatch()) en = i;
        // Still -1 when no line matched; stopping here keeps the following rows from being
        // searched from a wrong place.
        ASSERT_GE(en, 0) << fila.etiqueta << " " << fila.personas << " " << fila.salarios << "\n"
                         << texto.toStdString();
        desde = en + 1;
    }
    // Every label, wrapped or not; the labels spell as the form has them.
    const QString todo = Palabras(texto);
    // Looked up word by word, because a label that wraps has its parts on different lines, with
    // the text of other columns between them.
    for (const Fila& fila : kFilas) {
        for (const QString& palabra : QString(fila.etiqueta).split(' '))
            EXPECT_TRUE(todo.contains(palabra)) << palabra.toStdString();
    }
    EXPECT_TRUE(
        QRegularExpression("TOTAL PERSONAS\\s+" + QString(kTotal) + "\\s").match(texto).hasMatch())
        << texto.toStdString();
    // 20 paid days of eight hours, and the extra hours as the payroll holds them.
    EXPECT_TRUE(
        QRegularExpression("\\s160\\s+12,5\\s+2025-03-01\\s+2025-03-31").match(texto).hasMatch())
        << texto.toStdString();
}

// Reads the exported spreadsheet back and checks cell types as well as values: a figure written as
// text would look right on screen but would not be collected here.
TEST_F(MuestraTest, TheSpreadsheetHoldsTheFiguresAsNumbersBesideTheirLabels) {
    Aceptar();
    const xlstest::ReadBook book =
        xlstest::ReadWithXlrd(dir_.filePath("muestra.xls").toStdString());
    // Exactly one sheet, which also makes the access to the first one below valid.
    ASSERT_EQ(book.sheets.size(), 1u);
    const xlstest::ReadSheet& hoja = book.sheets[0];
    // The rows in the order of the layout: the label's row holds its figures.
    std::vector<int> filas;
    int desde = 0;
    for (const Fila& fila : kFilas) {
        // Both loops stop at the first cell equal to the label. Since the search resumes below the
        // last row found, the second "Personal Permanente" is production's and not
        // administration's again.
        int en = -1;
        for (int r = desde; r < hoja.rows && en < 0; ++r)
            for (int c = 0; c < hoja.cols && en < 0; ++c)
                if (const xlstest::ReadCell* celda = hoja.At(r, c);
                    celda && celda->kind == "text" && celda->value == fila.etiqueta)
                    en = r;
        ASSERT_GE(en, 0) << fila.etiqueta;
        // Gathers every numeric cell of the row from left to right. The comparison is with the
        // whole list, so it also fails if the row's dates are stored as numbers or if a wage keeps
        // its decimals: 1234568 is expected, not 1234567.89.
        std::vector<double> numeros;
        for (int c = 0; c < hoja.cols; ++c)
            if (const xlstest::ReadCell* celda = hoja.At(en, c); celda && celda->kind == "number")
                numeros.push_back(celda->Number());
        EXPECT_EQ(numeros, (std::vector<double>{fila.nPersonas, fila.nSalarios})) << fila.etiqueta;
        desde = en + 1;
    }
    // The total is accepted in any cell of the sheet, as long as it is a number: 1264, without the
    // point that kTotal has.
    bool total = false;
    for (const auto& [pos, celda] : hoja.cells)
        total = total || (celda.kind == "number" && celda.Number() == 1264);
    EXPECT_TRUE(total);
}

// First item with this name in page order, or nullptr if it was not printed. The pointer leads
// into the prepared report itself, so it must not be kept across another preparation.
const report::PreparedItem* Item(const report::PreparedReport& r, const char* nombre) {
    for (const auto& page : r.pages)
        for (const auto& it : page.items)
            if (it.name == nombre) return &it;
    return nullptr;
}

// Checks the body of the page against the form's measures, on a report prepared without the OK
// button; hence both process dates are set by hand.
TEST_F(MuestraTest, TheCellsStandWhereTheFormHasThemGreyRotatedAndFramed) {
    f->gDtFecProcI = rtl::EncodeDate(2025, 3, 1);
    f->gDtFecProcF = rtl::EncodeDate(2025, 3, 31);
    report::Report& rpt = DtmNmRuvex->frxRptPersonal;
    rpt.prepareReport();
    const report::PreparedReport& r = rpt.prepared();
    // The page must exist before pages[0] is read; the two sizes are those of a letter sheet in
    // millimetres.
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_DOUBLE_EQ(r.pages[0].widthMm, 215.9);
    EXPECT_DOUBLE_EQ(r.pages[0].heightMm, 279.4);
    constexpr QRgb kGris = 0xffd8d8d8;
    // Bands from the top margin: page header 31, column header 12, then the rows.
    struct Caso {
        // Positions are in millimetres from the corner of the sheet, margins included, so the
        // leftmost cells stand at 10.
        const char* nombre;
        double x, y, w, h;
        bool gris;
        int rotacion;
        report::HAlign alineado;
        double puntos;
        bool negrita;
        const char* texto;
    };
    using report::HAlign;
    // The rows are 8 mm high from 53 on: row 8 starts at 53 + 7 * 8 = 109 and the total at 117.
    // The total ends at 125, and the 4 mm band puts the hours' title at 129. The two rotated
    // titles each cover four rows, 32 mm; their width and height are those of the upright box, not
    // of the turned text.
    const Caso casos[] = {
        {"MemoCabCategoria", 10, 41, 85, 12, true, 0, HAlign::Center, 8, true,
         "Categorías de ocupación"},
        {"MemoAdministracion", 10, 53, 10, 32, true, 90, HAlign::Center, 10, false,
         "Administración"},
        {"MemoProduccion", 10, 85, 10, 32, true, 90, HAlign::Center, 10, false, "Producción"},
        {"MemoFila2", 20, 61, 75, 8, true, 0, HAlign::Left, 8, false,
         "Temporales contratados directamnete por el establecimiento"},
        {"MemoFila8", 20, 109, 75, 8, true, 0, HAlign::Left, 8, false,
         "Prendices y Pasantes en etapa práctica (Ley 789/02)"},
        {"MemoPerAdmon3", 95, 69, 30, 8, false, 0, HAlign::Center, 8, false, "1.250"},
        {"MemoSalaAdmon1", 125, 53, 40, 8, false, 0, HAlign::Right, 8, false, "1.234.568"},
        {"MemoDesde1", 165, 53, 20, 8, false, 0, HAlign::Center, 8, false, "2025-03-01"},
        {"MemoHasta8", 185, 109, 20, 8, false, 0, HAlign::Center, 8, false, "2025-03-31"},
        {"MemoTotalTit", 10, 117, 85, 8, true, 0, HAlign::Center, 8, true, "TOTAL PERSONAS"},
        {"MemoTotalPersonas", 95, 117, 30, 8, false, 0, HAlign::Center, 8, false, "1.264"},
        {"MemoTotalVacio", 125, 117, 80, 8, false, 0, HAlign::Left, 8, true, ""},
        // After the child band of 4 mm.
        {"MemoHorasTit", 10, 129, 195, 10, true, 0, HAlign::Center, 8, true,
         "HORAS TRABAJADAS EN EL MES POR EL PERSONAL DE PRODUCCIÓN"},
        {"MemoHORAOR", 95, 149, 30, 8, false, 0, HAlign::Center, 8, false, "160"},
        {"MemoHORAEX", 125, 149, 30, 8, false, 0, HAlign::Center, 8, false, "12,5"},
        {"MemoHorasHasta", 180, 149, 25, 8, false, 0, HAlign::Center, 8, false, "2025-03-31"},
    };
    for (const Caso& c : casos) {
        const report::PreparedItem* it = Item(r, c.nombre);
        ASSERT_TRUE(it) << c.nombre;
        // Compared with a tolerance because positions that are sums of band heights and offsets
        // need not be exact as doubles.
        EXPECT_NEAR(it->rect.left(), c.x, 1e-9) << c.nombre;
        EXPECT_NEAR(it->rect.top(), c.y, 1e-9) << c.nombre;
        EXPECT_NEAR(it->rect.width(), c.w, 1e-9) << c.nombre;
        EXPECT_NEAR(it->rect.height(), c.h, 1e-9) << c.nombre;
        EXPECT_EQ(it->hasFill, c.gris) << c.nombre;
        // The colour is compared only for cells expected to have a fill.
        if (c.gris) {
            EXPECT_EQ(it->fill, kGris) << c.nombre;
        }
        // Frame and vertical centring are the same for all the cells listed, including
        // MemoTotalVacio, which has no text but must still be drawn.
        EXPECT_EQ(it->frame, report::FrameAll) << c.nombre;
        EXPECT_EQ(it->rotation, c.rotacion) << c.nombre;
        EXPECT_EQ(it->halign, c.alineado) << c.nombre;
        EXPECT_EQ(it->valign, report::VAlign::Center) << c.nombre;
        EXPECT_EQ(it->font.sizePt, c.puntos) << c.nombre;
        EXPECT_EQ(it->font.bold, c.negrita) << c.nombre;
        EXPECT_EQ(it->text.toStdString(), c.texto) << c.nombre;
    }
}

TEST_F(MuestraTest, ThePageHeaderAndFooterCarryTheFormsItemsInTheirPlaces) {
    // The end date is enough here: the period is read as 03-2025 and no payroll figure is checked.
    f->gDtFecProcF = rtl::EncodeDate(2025, 3, 31);
    report::Report& rpt = DtmNmRuvex->frxRptPersonal;
    // Fixes the moment of printing, so that the date and time in the header can be compared; it
    // has to be set before the report is prepared.
    rpt.setPrintTime(rtl::EncodeDate(2026, 2, 3) + rtl::EncodeTime(14, 5, 6, 0));
    rpt.prepareReport();
    const report::PreparedReport& r = rpt.prepared();
    ASSERT_EQ(r.pageCount(), 1);
    // Page header from the top margin (10); the footer's 12 mm end at the
    // bottom margin, 279.4 - 10 - 12 = 257.4.
    struct Caso {
        const char* nombre;
        double x, y;
        double puntos;
        bool negrita, cursiva;
        const char* texto; // nullptr: the print date or time, checked below
    };
    // Offsets are added to the band's own start: the company name is 2 mm into the header, 10 + 2
    // = 12, and the footer's texts are 1 mm into the footer, 257.4 + 1 = 258.4.
    const Caso casos[] = {
        {"MemoEmpresa", 40.4, 12, 9, true, false, "Manufacturas Andinas"},
        {"MemoNomina", 40.4, 18.4, 8, true, false, "NÓMINA - INFORMES DANE"},
        {"MemoTitulo", 40.4, 23.3, 8, true, false, "MUESTRA MENSUAL MANUFACTURERA"},
        {"MemoPeriodoTit", 40.4, 29, 8, true, false, "Periodo Procesado :"},
        {"MemoPeriodo", 72, 29, 8, true, false, "03-2025"},
        {"MemoNitTit", 145.5, 17.4, 8, true, false, "NIT:"},
        {"MemoNit", 153.8, 17.4, 8, false, false, "900123456"},
        {"MemoPaginaTit", 176.5, 17.9, 7, false, false, "Página :"},
        {"MemoFechaTit", 176.5, 22.5, 7, false, false, "Fecha:"},
        {"MemoHoraTit", 176.5, 27.2, 7, false, false, "Hora:"},
        {"MemoPagina", 187.8, 17.9, 7, false, false, "1"},
        {"MemoFecha", 187.8, 22.5, 7, false, false, nullptr},
        {"MemoHora", 187.8, 27.2, 7, false, false, nullptr},
        {"MemoTarvel", 11, 258.4, 8, false, true, "Tarvel:"},
        {"MemoPrograma", 28.3, 258.4, 8, false, false, "XNmRuvex"},
        {"MemoUsuarioTit", 57.1, 258.4, 8, false, true, "Usuario:"},
        {"MemoUsuario", 72, 258.4, 8, false, false, "USR"},
        {"MemoFormatoTit", 118.7, 258.4, 8, false, true, "Fecha Formato:"},
        {"MemoFormato", 142.7, 258.4, 8, false, false, "DD/MM/YYYY"},
        {"MemoNorvane", 184.9, 258.4, 8, false, true, "Norvane"},
    };
    for (const Caso& c : casos) {
        const report::PreparedItem* it = Item(r, c.nombre);
        ASSERT_TRUE(it) << c.nombre;
        EXPECT_NEAR(it->rect.left(), c.x, 1e-9) << c.nombre;
        EXPECT_NEAR(it->rect.top(), c.y, 1e-9) << c.nombre;
        EXPECT_EQ(it->font.family.toStdString(), "Arial") << c.nombre;
        EXPECT_EQ(it->font.sizePt, c.puntos) << c.nombre;
        EXPECT_EQ(it->font.bold, c.negrita) << c.nombre;
        EXPECT_EQ(it->font.italic, c.cursiva) << c.nombre;
        if (c.texto) {
            EXPECT_EQ(it->text.toStdString(), c.texto) << c.nombre;
        }
    }
    // The expected texts are made with the same formatting functions, so the check does not depend
    // on one date or time format. The loop above has already established that both items exist.
    EXPECT_EQ(Item(r, "MemoFecha")->text.toStdString(),
              rtl::DateToStr(rtl::EncodeDate(2026, 2, 3)));
    EXPECT_EQ(Item(r, "MemoHora")->text.toStdString(),
              rtl::TimeToStr(rtl::EncodeTime(14, 5, 6, 0)));
    EXPECT_NEAR(Item(r, "MemoEmpresa")->rect.width(), 162, 1e-9);

    // The logo at 1, 2 and 28 by 19; the rule across the page at 24.9.
    const report::PreparedItem* logo = Item(r, "Picture1");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->rect, QRectF(11, 12, 28, 19));
    const report::PreparedItem* linea = Item(r, "Line1");
    ASSERT_TRUE(linea);
    // 24.9 below the top margin of 10. The width is the whole space between the margins, 215.9 - 2
    // * 10 = 195.9, slightly more than the 195 of the table.
    EXPECT_NEAR(linea->rect.top(), 34.9, 1e-9);
    EXPECT_NEAR(linea->rect.left(), 10, 1e-9);
    EXPECT_NEAR(linea->rect.width(), 195.9, 1e-9);
}

// With the company query closed, the bands with the figures do not print and their variables are
// never evaluated, so the preparation must not send a single request. The period and the user
// still appear because they do not come from the company row.
TEST_F(MuestraTest, WithoutTheCompanyRowOnlyTheHeaderAndFooterPrint) {
    f->gDtFecProcF = rtl::EncodeDate(2025, 3, 31);
    DtmNmRuvex->QryGnEmpre.Close();
    report::Report& rpt = DtmNmRuvex->frxRptPersonal;
    const uint64_t antes = Peticiones();
    rpt.prepareReport();
    EXPECT_EQ(Peticiones(), antes);
    const report::PreparedReport& r = rpt.prepared();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(Item(r, "MemoPeriodo")->text, "03-2025");
    EXPECT_EQ(Item(r, "MemoUsuario")->text, "USR");
    for (const char* nombre :
         {"MemoCabCategoria", "MemoPerAdmon1", "MemoTotalPersonas", "MemoHorasTit", "MemoHORAOR"})
        EXPECT_FALSE(Item(r, nombre)) << nombre;
}

TEST_F(MuestraTest, AMonthWithoutSocialSecurityLinesTotalsOnlyTheTypedPersons) {
    // Removes what the persons are counted from, but leaves the contracts and nm_acumu, so the
    // persons drop to zero while the wages stay as they were.
    db_.Exec({"DELETE FROM nm_autol"});
    f->gDtFecProcI = rtl::EncodeDate(2025, 3, 1);
    f->gDtFecProcF = rtl::EncodeDate(2025, 3, 31);
    report::Report& rpt = DtmNmRuvex->frxRptPersonal;
    rpt.prepareReport();
    const report::PreparedReport& r = rpt.prepared();
    // A count that finds no lines prints as a blank and a zero, not as an empty cell. The names
    // ending in 3 are left out, being the typed agency figures.
    for (const char* nombre : {"MemoPerAdmon1", "MemoPerAdmon2", "MemoPerAdmon4", "MemoPerProduc1",
                               "MemoPerProduc2", "MemoPerProduc4"})
        EXPECT_EQ(Item(r, nombre)->text, " 0") << nombre;
    EXPECT_EQ(Item(r, "MemoTotalPersonas")->text, "1.254"); // 1250 + 4, as typed
    // The wages do not depend on those lines.
    EXPECT_EQ(Item(r, "MemoSalaAdmon1")->text, "1.234.568");
}

// The variables that cost a query at every occurrence.
bool Calculada(const std::string& nombre) {
    // Six counts of persons, six wages and two figures of hours. PerAdmon3 and the other typed
    // agency figures are absent because they cost no query; a new variable that does must be added
    // here, or the expected number of requests falls short.
    static const std::set<std::string> calculadas = {
        "PerAdmon1",   "PerAdmon2",   "PerAdmon4",  "PerProduc1", "PerProduc2",
        "PerProduc4",  "SalaAdmon1",  "SalaAdmon2", "SalaAdmon4", "SalaProduc1",
        "SalaProduc2", "SalaProduc4", "HORAOR",     "HORAEX"};
    return calculadas.count(nombre) > 0;
}

// Counts how often the computed variables occur in a band's texts, going down into its header,
// footer, child and detail bands. Occurrences are counted, not distinct names: a variable used in
// its own cell and again in the total counts twice.
int Ocurrencias(const report::Band& b) {
    int n = 0;
    for (const report::ReportObject& o : b.objects)
        for (const report::TextSegment& s : o.text.segments)
            if (s.expr)
                report::forEachNode(*s.expr, [&](report::Expr& e) {
                    // The condition adds 1 when true and 0 when false; other kinds of node in the
                    // expression add nothing.
                    n += e.kind == report::Expr::Kind::Variable && Calculada(e.name);
                });
    // A band may lack any of these three, so each pointer is tested before going down.
    for (const report::Band* sub : {b.header.get(), b.footer.get(), b.child.get()})
        if (sub) n += Ocurrencias(*sub);
    for (const auto& d : b.details)
        n += Ocurrencias(*d);
    return n;
}

// Takes the number of requests from the template itself and compares it with what a preparation
// really sends, so a query repeated or added behind the report's back shows up as a difference.
TEST_F(MuestraTest, OnePreparationAsksTheServerOnceForEveryComputedCellTheTotalsToo) {
    f->gDtFecProcI = rtl::EncodeDate(2025, 3, 1);
    f->gDtFecProcF = rtl::EncodeDate(2025, 3, 31);
    report::Report& rpt = DtmNmRuvex->frxRptPersonal;
    const report::ReportTemplate& t = rpt.reportTemplate();
    int celdas = 0;
    // The page header and footer are held apart from the template's other bands and may be
    // missing; they are included so that a computed figure placed there would be counted as well.
    for (const report::Band* b : {t.pageHeader.get(), t.pageFooter.get()})
        if (b) celdas += Ocurrencias(*b);
    for (const auto& b : t.bands)
        celdas += Ocurrencias(*b);
    // Six persons cells and the total's six, six wage cells, two hours.
    EXPECT_EQ(celdas, 20);
    // The second round must cost the same 20 requests: figures are asked for again each time, not
    // kept from the previous preparation.
    for (int vez = 0; vez < 2; ++vez) {
        const uint64_t antes = Peticiones();
        rpt.prepareReport();
        EXPECT_EQ(Peticiones() - antes, static_cast<uint64_t>(celdas)) << "preparation " << vez + 1;
    }
}

// The longest company name (80 characters) and tax number (15 digits) the
// company row holds print whole, shrunk onto their line, each word inside
// its own box in the PDF's text layer and on none of another text's.
TEST_F(MuestraTest, TheLongestNameAndTaxNumberPrintWholeInsideTheirBoxes) {
    // Changes the row in the database only; the company query was already opened during set-up and
    // still holds the short name.
    db_.Exec({"UPDATE gn_empre SET nom_empr = 'MONTAJES MECANICOS DE MAQUINARIA PESADA DEL "
              "MAGDALENA MEDIO DE MOMPOS WOLFRAMIOS', nit_empr = 999999999999999 "
              "WHERE cod_empr = 1"});
    // Closed and queried again for the window's company, so that the report prints the new name
    // and number.
    DtmNmRuvex->QryGnEmpre.Close();
    DtmGnLibre->ReConsultar(DtmNmRuvex->QryGnEmpre, {rtl::Variant(f->gStCodEmpr)});
    Aceptar();
    const auto paginas = testing_support::PalabrasDelPdf(dir_.filePath("muestra.pdf"));
    ASSERT_EQ(paginas.size(), 1u);
    // The page that the OK button prepared and exported. The boxes must come from that same
    // preparation for the PDF's words to be compared with them.
    const report::PreparedPage& hoja = DtmNmRuvex->frxRptPersonal.prepared().pages.at(0);
    testing_support::CadaTextoEnSuCaja(hoja, paginas[0],
                                       {"MemoEmpresa", "MemoNit", "MemoUsuario", "MemoPeriodo"});
}

} // namespace
