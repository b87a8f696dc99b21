// The annual survey form as the company hands it to DANE: the template laid
// out by the report engine over the survey window and data module, on a
// payroll whose every figure the fixture knows. Measures come from the
// prepared pages; what a reader sees, from the PDF read back by pdftotext and
// the spreadsheet read back by xlrd.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/page_painter.h"
#include "platform/report/png_exporter.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/combobox.h"
#include "platform/ui/radiogroup.h"
#include "tests/platform/xls/readers.h"
#include "tests/support/paths.h"
#include "tests/survey/palabras_pdf.h"
#include "tests/survey/ventana_fixture.h"

using testing_support::VentanaTest;

namespace {

// Head counts of the computed personnel rows by column (1-2 production
// professionals of national origin, women and men; 3-4 of foreign origin;
// 5-6 workers; 7-8 administration), one contract and employee each.
struct FilaPersonal {
    int fila;
    const char* tipo;
    std::array<int, 8> cuenta;
};
const FilaPersonal kPersonal[] = {
    {2, "I", {1, 2, 0, 1, 3, 4, 2, 1}},
    {3, "F", {0, 1, 1, 0, 2, 0, 1, 1}},
    {5, "S", {1, 0, 0, 0, 1, 1, 0, 1}},
};
// The typed rows 1 and 4, column by column.
const std::array<int, 8> kTecleadas1 = {1, 0, 2, 0, 0, 1, 3, 2};
const std::array<int, 8> kTecleadas4 = {0, 4, 0, 1, 6, 5, 0, 2};

// Pesos of each computed cost row and column (production professionals,
// workers, administration); every amount is some thousands and 400 pesos, so
// that the rounding to thousands goes down.
int64_t Pesos(int fila, int col) {
    return 1000 * (fila * 1234 + col * 101) + 400;
}
// The typed cost rows 7 and 8, already in thousands.
const std::array<int, 3> kCosto7 = {1500, 0, 27350};
const std::array<int, 3> kCosto8 = {980, 12000, 4};

const char* const kAreas[] = {"PRO01", "OPE01", "ADM01"};
// Prototype of each computed cost row (rows 5 and 6 are contributions) and the
// contract type its statement selects.
const std::map<int, std::pair<int, const char*>> kPrototipos = {
    {1, {1, "I"}}, {2, {2, "I"}}, {3, {3, "I"}}, {4, {4, "F"}}, {9, {9, "S"}}, {10, {10, "I"}}};

// The payroll: employees and contracts of the personnel table, and on the
// first contract of each area and type the cost amounts of the rows that
// select that type. Contributions go on the permanent contracts.
std::vector<std::string> Nomina() {
    std::vector<std::string> sql = {
        "UPDATE gn_empre SET num_ince = 'A-77', tel_empr = '604 555 1234', "
        "dir_empr = 'Carrera 50 # 12-30' WHERE cod_empr = 1",
        "INSERT INTO gn_paise (cod_pais, nom_pais) VALUES (169, 'COLOMBIA')",
        "INSERT INTO gn_divip VALUES (169, 5, 0, 0, 'ANTIOQUIA', NULL, NULL, NULL), "
        "(169, 5, 88, 0, 'BELLO', NULL, NULL, NULL)",
        "INSERT INTO nm_parss (COD_EMPR, fax_empr, cod_pais, cod_dpto, cod_mpio, COD_LOCA) "
        "VALUES (1, '604 555 9876', 169, 5, 88, 0)",
    };
    for (const auto& [fila, prot] : kPrototipos)
        sql.push_back("INSERT INTO nm_proto (cod_empr, cod_prot, cod_conc) VALUES (1, " +
                      std::to_string(prot.first) + ", " + std::to_string(prot.first * 100 + 1) +
                      ")");
    int empl = 100;
    std::map<std::pair<std::string, std::string>, int> primero; // (area, type) -> employee
    for (const FilaPersonal& p : kPersonal)
        for (int c = 0; c < 8; ++c)
            for (int k = 0; k < p.cuenta[c]; ++k) {
                const std::string area = kAreas[c < 4 ? 0 : c < 6 ? 1 : 2];
                const char* sexo = c % 2 == 0 ? "F" : "M";
                const char* nac = (c == 2 || c == 3) ? "E" : "C";
                const std::string e = std::to_string(++empl);
                sql.push_back(
                    "INSERT INTO bi_emple (cod_empr, cod_empl, nom_empl, pri_apel, sex_empl, "
                    "nac_iona) VALUES (1, " +
                    e + ", 'N" + e + "', 'A', '" + sexo + "', '" + nac + "')");
                sql.push_back("INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont, "
                              "fec_ingr, fec_deja, COD_CARE, pen_tipo) VALUES (1, " +
                              e + ", '1', '" + p.tipo + "', '2020-01-01', '2025-06-30', '" + area +
                              "', " + (p.tipo[0] == 'S' ? "19" : "1") + ")");
                primero.emplace(std::pair{area, std::string(p.tipo)}, empl);
            }
    for (int a = 0; a < 3; ++a) {
        for (const auto& [fila, prot] : kPrototipos) {
            const int e = primero.at({kAreas[a], prot.second});
            sql.push_back("INSERT INTO nm_acumu (cod_empr, cod_empl, nro_cont, cod_conc, "
                          "fec_acum, val_acum) VALUES (1, " +
                          std::to_string(e) + ", '1', " + std::to_string(prot.first * 100 + 1) +
                          ", '2025-04-30', " + std::to_string(Pesos(fila, a + 1)) + ")");
        }
        const int e = primero.at({kAreas[a], "I"});
        sql.push_back("INSERT INTO nm_autol (cod_empr, cod_empl, nro_cont, fec_proc, tip_plan, "
                      "dia_arps, csa_patr, cop_patr, car_patr) VALUES (1, " +
                      std::to_string(e) + ", '1', '2025-03-31', 'N', 30, " +
                      std::to_string(Pesos(5, a + 1) - 1000) + ", 600, 400)");
        sql.push_back("INSERT INTO nm_propa (COD_EMPR, COD_EMPL, NRO_CONT, FEC_LIQU, COD_CONC, "
                      "IND_PROV, VAL_LIQU) VALUES (1, " +
                      std::to_string(e) + ", '1', '2025-05-31', 1, 'A', " +
                      std::to_string(Pesos(6, a + 1)) + ")");
    }
    return sql;
}

// What each cell of the two grids must print.
int Personal(int fila, int col) {
    if (fila == 1) return kTecleadas1[col - 1];
    if (fila == 4) return kTecleadas4[col - 1];
    for (const FilaPersonal& p : kPersonal)
        if (p.fila == fila) return p.cuenta[col - 1];
    return 0;
}
int PersonalCelda(int fila, int col) {
    if (fila == 6) {
        int s = 0;
        for (int r = 1; r <= 5; ++r)
            s += PersonalCelda(r, col);
        return s;
    }
    if (col <= 8) return Personal(fila, col);
    int s = 0;
    for (int c = col == 9 ? 1 : 2; c <= 8; c += 2)
        s += Personal(fila, c);
    return s;
}
int64_t Costo(int fila, int col) {
    if (fila == 7) return kCosto7[col - 1];
    if (fila == 8) return kCosto8[col - 1];
    return (Pesos(fila, col) - 400) / 1000;
}
int64_t CostoCelda(int fila, int col) {
    if (fila == 11) {
        int64_t s = 0;
        for (int r = 1; r <= 10; ++r)
            s += CostoCelda(r, col);
        return s;
    }
    if (col <= 3) return Costo(fila, col);
    return Costo(fila, 1) + Costo(fila, 2) + Costo(fila, 3);
}
// Thousands separated by ".", at least two characters, as "%2.0n" prints them.
std::string Miles(int64_t n) {
    std::string s = std::to_string(n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<size_t>(i), ".");
    return s.size() < 2 ? " " + s : s;
}

QString Ejecutar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::vector<std::string> Palabras(const std::string& linea) {
    std::istringstream in(linea);
    std::vector<std::string> v;
    for (std::string w; in >> w;)
        v.push_back(w);
    return v;
}

// Whether some line of the text ends with these words, in this order.
bool AlgunaLineaTermina(const QString& texto, const std::vector<std::string>& fin) {
    for (const QString& l : texto.split('\n')) {
        const std::vector<std::string> w = Palabras(l.toStdString());
        if (w.size() >= fin.size() && std::equal(fin.begin(), fin.end(), w.end() - fin.size()))
            return true;
    }
    return false;
}

class FormularioEncuesta : public VentanaTest {
protected:
    void SetUp() override {
        db_.Exec(Nomina());
        VentanaTest::SetUp();
        m = DtmNmRuvex;
        rpt = &m->frxReportEncuesta;
        f->EdtAnoP->SetText("2025");
        f->gDtFechaIP = rtl::EncodeDate(2025, 1, 1);
        f->gDtFechaFP = rtl::EncodeDate(2025, 12, 31);
        f->EdtAnoIniciaO->SetText("1987");
        f->EdtEmail->SetText("dane@andinas.co");
        f->CmbBoxMes->SetText("12");
        f->EdtProfe->SetText("PRO01");
        f->EdtOpera->SetText("OPE01");
        f->EdtAdmon->SetText("ADM01");
        f->EdtConta->SetText("CON01");
        f->EdtDirec->SetText("DIR01");
        f->EdtMcdo->SetText("MCD01");
        const std::pair<ui::TEdit*, int> prototipos[] = {{f->EdtSalI, 1},    {f->EdSueySal, 2},
                                                         {f->EdtPresS, 3},   {f->EdtSuelTmp, 4},
                                                         {f->EdtVlrSena, 9}, {f->EdtOtroGto, 10}};
        for (const auto& [e, p] : prototipos)
            e->SetText(std::to_string(p));
        const std::array<ui::TEdit*, 8> fila1 = {f->Edit1, f->Edit3,  f->Edit6,  f->Edit5,
                                                 f->Edit9, f->Edit12, f->Edit13, f->Edit16};
        const std::array<ui::TEdit*, 8> fila4 = {f->Edit2,  f->Edit4,  f->Edit7,  f->Edit8,
                                                 f->Edit10, f->Edit11, f->Edit14, f->Edit15};
        for (int c = 0; c < 8; ++c) {
            fila1[c]->SetText(std::to_string(kTecleadas1[c]));
            fila4[c]->SetText(std::to_string(kTecleadas4[c]));
        }
        const std::array<ui::TEdit*, 3> costo7 = {f->Edit23, f->Edit24, f->Edit17};
        const std::array<ui::TEdit*, 3> costo8 = {f->Edit26, f->Edit27, f->Edit18};
        for (int c = 0; c < 3; ++c) {
            costo7[c]->SetText(std::to_string(kCosto7[c]));
            costo8[c]->SetText(std::to_string(kCosto8[c]));
        }
        // The run re-queries the location row before each showing.
        DtmGnLibre->ReConsultar(m->QryNmParss, {rtl::Variant(f->gStCodEmpr)});
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override {
        report::Report::setPreviewHook({});
        VentanaTest::TearDown();
    }

    // The data module's report, as the run shows it: template, datasets,
    // variable callback and the script's two handlers bound.
    const report::PreparedReport& Preparar() {
        rpt->prepareReport();
        return rpt->prepared();
    }

    const report::PreparedItem* Item(const char* nombre) const {
        for (const auto& page : rpt->prepared().pages)
            for (const auto& it : page.items)
                if (it.name == nombre) return &it;
        return nullptr;
    }
    std::string Texto(const char* nombre) const {
        const report::PreparedItem* it = Item(nombre);
        return it ? it->text.toStdString() : std::string("<missing ") + nombre + ">";
    }
    std::vector<std::string> Marcadas() const {
        std::vector<std::string> v;
        for (const auto& it : rpt->prepared().pages.at(0).items)
            if (it.kind == report::ObjectKind::CheckBox && it.checked)
                v.push_back(it.name.toStdString());
        return v;
    }
    QString Pdf() {
        const QString pdf = dir.filePath("encuesta.pdf");
        rpt->exportTo("PDF", pdf);
        return Ejecutar("pdftotext", {"-layout", pdf, "-"});
    }

    TDtmNmRuvex* m = nullptr;
    report::Report* rpt = nullptr;
    QTemporaryDir dir;
};

// Letter paper less two margins of 10 mm leaves 259.4 mm, of which the bands
// take 256.5 on the one page.
TEST_F(FormularioEncuesta, BandsTakeTheirHeightsInOrderOnOnePage) {
    const report::PreparedReport& r = Preparar();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_NEAR(r.pages[0].widthMm, 215.9, 1e-9);
    EXPECT_NEAR(r.pages[0].heightMm, 279.4, 1e-9);
    struct Banda {
        const char* nombre;
        double alto;
    };
    const Banda bandas[] = {{"PageHeader1", 109.0}, {"MasterData1", 0}, {"Header1", 31.5},
                            {"DetailData1", 30.0},  {"Header2", 24.0},  {"SubdetailData1", 55.0},
                            {"PageFooter1", 7.0}};
    const auto& got = r.pages[0].bands;
    ASSERT_EQ(got.size(), std::size(bandas));
    double y = 10, total = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name.toStdString(), bandas[i].nombre);
        EXPECT_NEAR(got[i].rect.height(), bandas[i].alto, 0.1) << bandas[i].nombre;
        EXPECT_NEAR(got[i].rect.left(), 10.0, 1e-9);
        EXPECT_NEAR(got[i].rect.width(), 195.9, 0.1) << bandas[i].nombre;
        if (i + 1 < got.size()) {
            EXPECT_NEAR(got[i].rect.top(), y, 0.1) << bandas[i].nombre;
        }
        y += bandas[i].alto;
        total += got[i].rect.height();
    }
    EXPECT_NEAR(total, 256.5, 0.1);
    EXPECT_NEAR(got.back().rect.bottom(), 269.4, 0.1); // the footer at the bottom margin
}

// Rectangles on the page (mm from the paper's corner: the bands start at the
// 10 mm margins) of a representative set of objects.
TEST_F(FormularioEncuesta, ObjectsStandAtTheirMeasures) {
    const report::PreparedReport& r = Preparar();
    const auto& b = r.pages.at(0).bands;
    ASSERT_EQ(b.size(), 7u);
    const double ph = b[0].rect.top(), h1 = b[2].rect.top(), d1 = b[3].rect.top(),
                 h2 = b[4].rect.top(), s1 = b[5].rect.top();
    struct Medida {
        std::string objeto;
        double x, y, w, h; // from the band's top left corner
        double banda;
    };
    std::vector<Medida> medidas = {
        {"Picture1", 0, 0, 18.0, 14.0, ph},
        {"MemoTitulo", 37.4, 0.8, 72.0, 8.6, ph},
        {"Memo203", 37.4, 10.1, 72.0, 5.0, ph},
        {"MemoDane", 0, 17.7, 113.0, 16.0, ph},
        {"LineDane", 0, 27.0, 113.0, 0, ph},
        {"LineDane1", 47.9, 27.0, 0, 6.7, ph},
        {"LineDane2", 62.9, 27.0, 0, 6.7, ph},
        {"MemoImportante", 121.2, 2.7, 74.0, 9.0, ph},
        {"MemoAntes", 121.2, 15.5, 74.0, 9.0, ph},
        {"MemoCambios", 121.2, 24.7, 74.0, 9.0, ph},
        {"ShapeTira", 0, 35.0, 195.9, 5.0, ph},
        {"LineTira", 0, 37.9, 195.9, 0, ph},
        {"ShapeModulo1", 0, 43.6, 195.9, 64.0, ph},
        {"MemoEmpresa", 24.0, 52.9, 119.0, 6.1, ph}, // two lines of 7 pt
        {"ShapeLggr", 155.0, 54.0, 33.0, 5.0, ph},
        {"MemoCodMunicipio", 179.0, 61.0, 14.0, 5.0, ph},
        {"MemoCodDpto", 79.0, 68.0, 15.0, 5.0, ph},
        {"MemoEmail", 102.0, 73.9, 91.0, 6.1, ph},
        {"MemoNumeral2", 2.0, 83.0, 100.0, 3.4, ph},
        {"MemoIniciaO", 48.0, 86.8, 20.0, 5.0, ph},
        {"MemoMeses", 48.0, 92.6, 20.0, 5.0, ph},
        {"ChkBox1", 78.0, 94.5, 5.0, 5.0, ph},
        {"ChkBox6", 150.0, 100.0, 5.0, 5.0, ph},
        {"MemoOtradesp", 166.5, 100.0, 23.0, 3.4, ph},
        {"ShapeModulo2", 0, 1.5, 195.9, 30.0, h1},
        {"Memo52", 60.0, 5.1, 15.0, 4.0, h1},
        {"MemoVinculacion", 0, 10.0, 65.0, 21.0, h1},
        {"MemoProduccion", 65.0, 10.0, 78.0, 5.0, h1},
        {"MemoSexo10", 182.0, 25.0, 13.9, 6.0, h1},
        {"ShapeNumeral22", 0, 0, 195.9, 9.0, h2},
        {"MemoConceptos", 0, 9.0, 95.9, 15.0, h2},
        {"MemoPoblacion", 95.9, 9.0, 50.0, 6.0, h2},
        {"MemoCostoTotal", 170.9, 9.0, 25.0, 15.0, h2},
        {"MemoLey", 1.0, 1.0, 194.9, 4.5, b[6].rect.top()},
    };
    // The personnel grid: a caption column of 65.0 mm, nine columns of 13.0 and
    // one of 13.9; the costs grid: 95.9 mm and four of 25.0; rows of 5.0 mm.
    const auto celda = [](const char* prefijo, int fila, int col) {
        return prefijo + std::to_string(fila) + "_" + std::to_string(col);
    };
    for (int fila = 1; fila <= 6; ++fila) {
        const double y = 5.0 * (fila - 1);
        medidas.push_back({"MemoPersonal" + std::to_string(fila), 0, y, 65, 5, d1});
        for (int c = 1; c <= 10; ++c)
            medidas.push_back(
                {celda("MemoPer", fila, c), 65.0 + 13.0 * (c - 1), y, c == 10 ? 13.9 : 13, 5, d1});
    }
    for (int fila = 1; fila <= 11; ++fila) {
        const double y = 5.0 * (fila - 1);
        medidas.push_back({"MemoCosto" + std::to_string(fila), 0, y, 95.9, 5, s1});
        for (int c = 1; c <= 4; ++c)
            medidas.push_back({celda("MemoCos", fila, c), 95.9 + 25.0 * (c - 1), y, 25, 5, s1});
    }
    for (const Medida& md : medidas) {
        const report::PreparedItem* it = Item(md.objeto.c_str());
        ASSERT_TRUE(it) << md.objeto;
        EXPECT_NEAR(it->rect.left(), 10.0 + md.x, 0.1) << md.objeto;
        EXPECT_NEAR(it->rect.top(), md.banda + md.y, 0.1) << md.objeto;
        EXPECT_NEAR(it->rect.width(), md.w, 0.1) << md.objeto;
        EXPECT_NEAR(it->rect.height(), md.h, 0.1) << md.objeto;
    }
}

// Every figure of the fixture, in the prepared cells and in the PDF: each
// personnel row and each cost row is one line of the PDF's text ending with
// its cells in order, the totals included.
TEST_F(FormularioEncuesta, EveryFigurePrintsInItsCellAndInThePdf) {
    Preparar();
    for (int fila = 1; fila <= 6; ++fila)
        for (int c = 1; c <= 10; ++c) {
            const std::string celda = "MemoPer" + std::to_string(fila) + "_" + std::to_string(c);
            EXPECT_EQ(Texto(celda.c_str()), std::to_string(PersonalCelda(fila, c))) << celda;
        }
    // Women in the odd columns, men in the even ones; the grand totals agree
    // both ways.
    for (const int col : {9, 10}) {
        int porFilas = 0, porColumnas = 0;
        for (int fila = 1; fila <= 5; ++fila)
            porFilas += PersonalCelda(fila, col);
        for (int c = col - 8; c <= 8; c += 2)
            porColumnas += PersonalCelda(6, c);
        EXPECT_EQ(porFilas, porColumnas);
        EXPECT_EQ(Texto(("MemoPer6_" + std::to_string(col)).c_str()), std::to_string(porFilas));
    }
    for (int fila = 1; fila <= 11; ++fila)
        for (int c = 1; c <= 4; ++c) {
            const std::string celda = "MemoCos" + std::to_string(fila) + "_" + std::to_string(c);
            EXPECT_EQ(Texto(celda.c_str()), Miles(CostoCelda(fila, c))) << celda;
        }
    EXPECT_EQ(Texto("MemoCos11_4"), "194.762");

    const QString pdf = Pdf();
    ASSERT_FALSE(pdf.isEmpty()) << "pdftotext failed";
    for (int fila = 1; fila <= 6; ++fila) {
        std::vector<std::string> fin;
        for (int c = 1; c <= 10; ++c)
            fin.push_back(std::to_string(PersonalCelda(fila, c)));
        EXPECT_TRUE(AlgunaLineaTermina(pdf, fin)) << "personnel row " << fila;
    }
    for (int fila = 1; fila <= 11; ++fila) {
        std::vector<std::string> fin;
        for (int c = 1; c <= 4; ++c)
            fin.push_back(Palabras(Miles(CostoCelda(fila, c))).at(0));
        EXPECT_TRUE(AlgunaLineaTermina(pdf, fin)) << "cost row " << fila;
    }
    // The processed year under the title, after "2) Mese que operó en ", and
    // after both Numeral captions of Module II.
    int anios = 0;
    for (const std::string& w : Palabras(pdf.toStdString()))
        anios += w == "2025";
    EXPECT_EQ(anios, 4);
    for (const char* memo : {"Memo203", "Memo33", "Memo52", "Memo139"})
        EXPECT_EQ(Texto(memo), "2025") << memo;
    for (const char* valor :
         {"Manufacturas Andinas", "Carrera 50 # 12-30", "604 555 1234", "A-77", "604 555 9876",
          "dane@andinas.co", "BELLO", "ANTIOQUIA", "1987", "ENCUESTA ANUAL MANUFACTURERA",
          "Y REGISTRO INDUSTRIAL", "PARA USO EXCLUSIVO DEL DANE",
          "MODULO I. IDENTIFICACIÓN Y DATOS GENERALES", "Numeral 2. Periodo de funcionamiento",
          "Personal vinculado directamente a la producción", "Personal vinculado directamente a la",
          "población", "11) Total (renglones 1 al 10)",
          "La no presentación oportuna de este informe acarreará las sacnciones establecidas en "
          "la Ley 079 del 20 de octubre de 1993"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(valor))) << valor;
    const std::pair<const char*, const char*> codigos[] = {
        {"MemoCodMunicipio", "88"}, {"MemoCodDpto", "5"}, {"MemoMeses", "12"},
        {"MemoIniciaO", "1987"},    {"MemoAa", "A-77"},   {"MemoEmail", "dane@andinas.co"}};
    for (const auto& [memo, valor] : codigos)
        EXPECT_EQ(Texto(memo), valor) << memo;
}

// The cause's box is ticked only for a period of ten months or less, and a
// later showing from the same window ticks only the box of its own cause.
TEST_F(FormularioEncuesta, TheCauseOfAShortPeriodTicksItsBoxAlone) {
    struct Caso {
        const char* meses;
        int indice;
        std::vector<std::string> marcadas;
        const char* otradesp;
    };
    const Caso casos[] = {
        {"12", 5, {}, ""},
        {"10", 5, {"ChkBox6"}, "Cierre temporal"},
        {"3", 0, {"ChkBox1"}, "Cierre temporal"},
        {"11", 0, {}, ""},
        {"10", 3, {"ChkBox4"}, "Cierre temporal"},
        {"10", -1, {}, "Cierre temporal"}, // no cause chosen: "Causa" keeps its empty value
    };
    f->EdtOtra->SetText("Cierre temporal");
    for (const Caso& c : casos) {
        f->CmbBoxMes->SetText(c.meses);
        f->RdGCausa->SetItemIndex(c.indice);
        Preparar();
        EXPECT_EQ(Marcadas(), c.marcadas) << c.meses << " " << c.indice;
        EXPECT_EQ(Texto("MemoOtradesp"), c.otradesp) << c.meses << " " << c.indice;
        EXPECT_EQ(Texto("MemoMeses"), c.meses);
    }
    // "Por Otra" with its text beside it, on one line of the box's height.
    f->CmbBoxMes->SetText("10");
    f->RdGCausa->SetItemIndex(5);
    Preparar();
    EXPECT_NEAR(Item("MemoOtradesp")->rect.height(), 3.4, 0.01);
    EXPECT_FALSE(Item("MemoOtradesp")->wordWrap);
    bool juntos = false;
    for (const QString& l : Pdf().split('\n'))
        juntos = juntos || (l.contains("Por Otra") && l.contains("Cierre temporal"));
    EXPECT_TRUE(juntos);
}

// The spreadsheet export holds every cost cell, the totals included, as a
// number read back by xlrd.
TEST_F(FormularioEncuesta, SpreadsheetHoldsTheCostsAsNumbers) {
    Preparar();
    const QString xls = dir.filePath("encuesta.xls");
    rpt->exportTo("XLS", xls);
    const xlstest::ReadBook book = xlstest::ReadWithXlrd(xls.toStdString());
    ASSERT_FALSE(book.sheets.empty());
    std::multiset<double> numeros;
    std::set<std::string> textos;
    for (const auto& sheet : book.sheets)
        for (const auto& [pos, cell] : sheet.cells) {
            if (cell.kind == "number") numeros.insert(cell.Number());
            if (cell.kind == "text") textos.insert(cell.value);
        }
    for (int fila = 1; fila <= 11; ++fila)
        for (int c = 1; c <= 4; ++c) {
            const int64_t v = CostoCelda(fila, c);
            EXPECT_TRUE(numeros.count(static_cast<double>(v))) << fila << " " << c << " " << v;
            if (v >= 1000) {
                EXPECT_FALSE(textos.count(Miles(v))) << Miles(v) << " stored as a text";
            }
        }
    EXPECT_TRUE(textos.count("MODULO I. IDENTIFICACIÓN Y DATOS GENERALES"));
}

// A variable whose computation fails ends the run from the OK button with
// its message: no preview and no page is left, and the window runs the
// report again once the cell is mended.
TEST_F(FormularioEncuesta, AFailingVariableEndsTheRunWithItsMessage) {
    std::vector<std::pair<std::string, int>> previas;
    report::Report::setPreviewHook([&](report::PreviewDialog& d) {
        previas.emplace_back(d.windowTitle().toStdString(), d.pageCount());
    });
    f->RdGReporte->Button(0)->click();
    const auto aceptar = [&] {
        previas.clear();
        const size_t antes = Mensajes().size();
        f->BitBtnAcepta->click();
        std::vector<std::string> nuevos;
        for (size_t i = antes; i < Mensajes().size(); ++i)
            nuevos.push_back(Mensajes()[i].text);
        return nuevos;
    };
    EXPECT_EQ(aceptar(), std::vector<std::string>{});
    EXPECT_EQ(previas,
              (std::vector<std::pair<std::string, int>>{{"Encuesta Anual Manufacturera", 1}}));

    struct Caso {
        ui::TEdit* celda;
        const char* texto;
        const char* mensaje;
    };
    const Caso casos[] = {
        {f->Edit23, "", "'' is not a valid floating point value"},  // typed cost, row 7
        {f->Edit9, "", "'' is not a valid integer value"},          // typed head count, row 1
        {f->EdtOtroGto, "1O", "'1O' is not a valid integer value"}, // a prototype code
    };
    for (const Caso& c : casos) {
        const std::string antes = c.celda->Text();
        c.celda->SetText(c.texto);
        EXPECT_EQ(aceptar(), std::vector<std::string>{c.mensaje});
        EXPECT_TRUE(previas.empty()) << c.texto;
        EXPECT_EQ(rpt->prepared().pageCount(), 0);
        EXPECT_EQ(c.celda->Text(), c.texto);
        c.celda->SetText(antes);
        EXPECT_EQ(aceptar(), std::vector<std::string>{});
        EXPECT_EQ(previas,
                  (std::vector<std::pair<std::string, int>>{{"Encuesta Anual Manufacturera", 1}}));
    }
    EXPECT_EQ(Texto("MemoCos7_1"), Miles(kCosto7[0]));
}

// The logo prints the company's picture when it is one, otherwise the
// template's own picture; never an error.
TEST_F(FormularioEncuesta, ALogoThatIsNoPictureShowsTheTemplatesOwn) {
    QFile propia(QString::fromStdString(testing_support::SourceDir() +
                                        "/survey/reports/frxReportEncuesta_logo.jpg"));
    ASSERT_TRUE(propia.open(QIODevice::ReadOnly));
    const QByteArray diseno = propia.readAll();
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    const std::pair<std::string, QByteArray> casos[] = {
        {"NULL", diseno},
        {"X'00112233445566778899'", diseno}, // bytes that decode to no image
        {"X'" + png.toHex().toStdString() + "'", png},
    };
    for (const auto& [valor, esperado] : casos) {
        db_.Exec({"UPDATE gn_empre SET bmp_repo = " + valor + " WHERE cod_empr = 1"});
        m->QryGnEmpre.Close();
        DtmGnLibre->ReConsultar(m->QryGnEmpre, {rtl::Variant(f->gStCodEmpr)});
        Preparar();
        const report::PreparedItem* it = Item("Picture1");
        ASSERT_TRUE(it) << valor.substr(0, 12);
        EXPECT_TRUE(it->image == esperado) << valor.substr(0, 12);
        EXPECT_FALSE(QImage::fromData(it->image).isNull());
    }
    EXPECT_FALSE(report::renderPageImage(rpt->prepared(), 0, 72).isNull());
}

// The longest texts the form's fields hold print whole, each word inside its
// own box in the PDF's text layer and on none of another text's: the
// company name (80 characters) and the e-mail (76) in their two lines, the
// address and the typed cause (40) shrunk onto their one line.
TEST_F(FormularioEncuesta, ALongNameAddressEmailOrCausePrintsWholeInsideItsBox) {
    const std::string nombre =
        "MONTAJES MECANICOS DE MAQUINARIA PESADA DEL MAGDALENA MEDIO DE MOMPOS WOLFRAMIOS";
    const std::string direccion = "AVENIDA WWM 100 WWW 45-67 MEZZANINE MWW BODEGA MWW WOLFRAMIO";
    const std::string correo =
        "gerencia.administrativa.y.financiera.montajes.mecanico@magdalenamedio.com.co";
    const std::string causa = "Cierre por remodelación de planta y sede";
    ASSERT_EQ(nombre.size(), 80u);
    ASSERT_EQ(correo.size(), 76u);
    ASSERT_EQ(QString::fromStdString(causa).size(), 40);
    db_.Exec({"UPDATE gn_empre SET nom_empr = '" + nombre + "', dir_empr = '" + direccion +
              "' WHERE cod_empr = 1"});
    m->QryGnEmpre.Close();
    DtmGnLibre->ReConsultar(m->QryGnEmpre, {rtl::Variant(f->gStCodEmpr)});
    f->EdtEmail->SetText(correo);
    f->CmbBoxMes->SetText("10");
    f->RdGCausa->SetItemIndex(5);
    f->EdtOtra->SetText(causa);
    Preparar();
    const report::PreparedItem* n = Item("MemoEmpresa");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->text.toStdString(), nombre);
    EXPECT_NEAR(n->rect.width(), 119.0, 0.01);
    EXPECT_EQ(Texto("MemoOtradesp"), causa);
    EXPECT_NEAR(Item("MemoOtradesp")->rect.height(), 3.4, 0.01);
    const QString pdf = dir.filePath("largos.pdf");
    rpt->exportTo("PDF", pdf);
    const auto paginas = testing_support::PalabrasDelPdf(pdf);
    ASSERT_EQ(paginas.size(), 1u);
    testing_support::CadaTextoEnSuCaja(rpt->prepared().pages[0], paginas[0],
                                       {"MemoEmpresa", "MemoDireccion", "MemoEmail", "MemoOtradesp",
                                        "MemoCausa6", "MemoEspecifique", "MemoEmailTit",
                                        "MemoNombreTit", "MemoLggrTit"});
}

// A company without a location row prints its location fields empty and no
// costs section.
TEST_F(FormularioEncuesta, WithoutALocationRowTheCostsSectionDoesNotPrint) {
    db_.Exec({"DELETE FROM nm_parss"});
    m->QryNmParss.Close();
    DtmGnLibre->ReConsultar(m->QryNmParss, {rtl::Variant(f->gStCodEmpr)});
    const report::PreparedReport& r = Preparar();
    ASSERT_EQ(r.pageCount(), 1);
    for (const char* memo :
         {"MemoMunicipio", "MemoCodMunicipio", "MemoDpto", "MemoCodDpto", "MemoFax"})
        EXPECT_EQ(Texto(memo), "") << memo;
    std::vector<std::string> bandas;
    for (const auto& b : r.pages[0].bands)
        bandas.push_back(b.name.toStdString());
    EXPECT_EQ(bandas, (std::vector<std::string>{"PageHeader1", "MasterData1", "Header1",
                                                "DetailData1", "PageFooter1"}));
    EXPECT_FALSE(Item("Memo139") || Item("MemoCos1_1") || Item("MemoCos11_4"));
    EXPECT_EQ(Texto("MemoPer6_10"), std::to_string(PersonalCelda(6, 10)));
}

} // namespace
