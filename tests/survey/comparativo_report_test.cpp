// The two-year comparison report laid out on a company whose figures are
// known cell by cell: 2025 as the processed year, 2026 as the following one.
// The prepared pages, the PDF read back with pdftotext and the spreadsheet
// read back with xlrd must all show the same figures in the same cells.
#include <QAction>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/report/preview_dialog.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/radiogroup.h"
#include "tests/platform/xls/readers.h"
#include "tests/survey/palabras_pdf.h"
#include "tests/survey/ventana_fixture.h"

namespace {

using testing_support::VentanaTest;

// --- the company ------------------------------------------------------------

// Education rows in the order of the report, with the variable's digit.
struct Nivel {
    char digito;
    const char* foracad; // nullptr: no level
    const char* titulo;
};
// Rows 5 and 6 hold technologists and technicians whose title does not name
// SENA; row 9 those whose title does (alternately "G" and "T").
const Nivel kNiveles[] = {
    {'1', "D", "DOCTOR"},
    {'2', "M", "MAGISTER"},
    {'3', "O", "ESPECIALISTA"},
    {'4', "R", "PROFESIONAL"},
    {'5', "G", "TECNOLOGO EN SISTEMAS"},
    {'6', "T", "TECNICO EN MECANICA"},
    {'7', "B", "BACHILLER"},
    {'8', "S", "PRIMARIA"},
    {'9', "G", "Tecnologo Sena"},
    {'0', nullptr, nullptr},
};

// Row i (from 1) of the education table has, among contracts of types I, F
// and S: i research employees leaving in 2025, i + 2 leaving in 2026, one
// other employee leaving in 2025 and two in 2026. So its cells are
// all 2025 = i + 1, all 2026 = i + 4, research 2025 = i, research 2026 = i + 2.
int EduEsperado(int fila, char quien, bool siguiente) {
    if (quien == 'T') return siguiente ? fila + 4 : fila + 1;
    return siguiente ? fila + 2 : fila;
}

// Areas of 2026 by sex (men, women), outside the research cost centres, and
// the research roles inside them.
struct Cienti {
    const char* sufijo;
    const char* codigo; // area code, or the role
    int hombres, mujeres;
};
const Cienti kCienti[] = {
    {"1", "DIR01", 1, 2}, {"2", "ADM01", 2, 3}, {"3", "MCD01", 3, 1}, {"4", "CON01", 4, 2},
    {"5", "PRO01", 5, 3}, {"6", "OPE01", 6, 1}, {"71", "1", 1, 3},    {"72", "2", 2, 1},
    {"73", "3", 3, 4},    {"74", "4", 4, 2},
};

// Trained staff by modality: lines of attendees in 2025 and in 2026.
struct Capa {
    const char* modalidad;
    int ano, siguiente;
};
const Capa kCapa[] = {{"DO", 1, 2}, {"MA", 3, 4}, {"ES", 5, 6}};

struct Filas {
    std::vector<std::string> sql;
    int empleado = 1000;

    // One employee with one contract; returns the employee code.
    int Empleado(const char* foracad, const char* titulo, char sexo, char tipo,
                 const std::string& deja, const std::string& cargo, int ccos, bool investiga) {
        const int e = ++empleado;
        const std::string n = std::to_string(e);
        auto lit = [](const char* v) { return v ? rtl::QuotedStr(v) : std::string("NULL"); };
        sql.push_back("INSERT INTO bi_emple (cod_empr, cod_empl, nom_empl, pri_apel, sex_empl, "
                      "nac_iona, for_acad, tit_obte) VALUES (1, " +
                      n + ", 'E', 'A', '" + sexo + "', 'C', " + lit(foracad) + ", " + lit(titulo) +
                      ")");
        sql.push_back("INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont, fec_ingr, "
                      "fec_deja, COD_CARE, cod_ccos) VALUES (1, " +
                      n + ", '1', '" + tipo + "', '2020-01-01', '" + deja + "', '" + cargo + "', " +
                      std::to_string(ccos) + ")");
        if (investiga) {
            sql.push_back("INSERT INTO bi_hvext (cod_empr, cod_empl, rmt_hvex) VALUES (1, " + n +
                          ", " + n + ")");
            sql.push_back("INSERT INTO bi_proyl (cod_empr, rmt_hvex) VALUES (1, " + n + ")");
        }
        return e;
    }
    void Estudio(int e, const char* modalidad, const char* profesion) {
        sql.push_back("INSERT INTO bi_edfor (cod_empr, cod_empl, rmt_edfo, mod_acad, COD_PROF) "
                      "VALUES (1, " +
                      std::to_string(e) + ", 1, '" + modalidad + "', '" + profesion + "')");
    }
};

const char* const kNombreLargo = "MEDICINA MOLECULAR Y MORFOLOGIA DE MAMIFEROS MARINOS MODERNA";

// The professions of the research personnel of 2026 in modality "PR".
using Profesion = std::tuple<std::string, std::string, std::string, std::string>;
const std::vector<Profesion>& ProfesionesEsperadas() {
    static const std::vector<Profesion> p = {
        {"ECO03", kNombreLargo, "F", "2"},
        {"ECO03", kNombreLargo, "M", "2"},
        {"ING01", "INGENIERIA INDUSTRIAL", "F", "4"},
        {"ING01", "INGENIERIA INDUSTRIAL", "M", "5"},
        {"TEC04", "", "F", "3"},
        {"TEC04", "", "M", "4"},
    };
    return p;
}

// extraProfesiones: that many more professions, one research employee each.
std::vector<std::string> Empresa(int extraProfesiones = 0) {
    Filas f;
    // One transaction: a thousand statements, one write to the disk.
    f.sql.push_back("BEGIN");
    const char tipos[] = {'I', 'F', 'S'};
    int fila = 0;
    for (const Nivel& n : kNiveles) {
        ++fila;
        struct Grupo {
            bool investiga;
            const char* deja;
            int cuantos;
        };
        const Grupo grupos[] = {{true, "2025-06-30", fila},
                                {true, "2026-06-30", fila + 2},
                                {false, "2025-06-30", 1},
                                {false, "2026-06-30", 2}};
        for (int g = 0; g < 4; ++g)
            for (int j = 0; j < grupos[g].cuantos; ++j) {
                const char* foracad = n.foracad;
                if (n.digito == '9') foracad = j % 2 ? "T" : "G";
                const int e = f.Empleado(foracad, n.titulo, j % 2 ? 'F' : 'M', tipos[j % 3],
                                         grupos[g].deja, "EDU01", 10, grupos[g].investiga);
                // Studies: only research staff of 2026 with a level from "D" to
                // "T", in modality "PR" and with a profession, are listed.
                if (g == 1 && (n.digito == '1' || n.digito == '4')) f.Estudio(e, "PR", "ING01");
                if (g == 1 && n.digito == '2') f.Estudio(e, "PR", "ECO03");
                if (g == 1 && n.digito == '5') f.Estudio(e, "PR", "TEC04");
                if (g == 1 && n.digito == '7') f.Estudio(e, "PR", "BAC05"); // level "B"
                if (g == 1 && n.digito == '3') f.Estudio(e, "CU", "ING01"); // other modality
                if (g == 1 && n.digito == '6') f.Estudio(e, "PR", "");      // no profession
                if (g == 0 && n.digito == '1') f.Estudio(e, "PR", "ING01"); // left in 2025
                if (g == 3 && n.digito == '4') f.Estudio(e, "PR", "ING01"); // no research
            }
    }
    // Contract type "A" keeps these out of the education counts.
    for (const Cienti& c : kCienti) {
        const bool rol = std::string(c.sufijo).size() == 2;
        for (int j = 0; j < c.hombres + c.mujeres; ++j) {
            const int e =
                f.Empleado("R", "X", j < c.hombres ? 'M' : 'F', 'A', "2026-03-31",
                           rol ? "INV01" : c.codigo, rol ? (j % 2 ? 520 : 510) : 10, false);
            if (rol)
                f.sql.push_back("INSERT INTO nm_decon (COD_EMPR, COD_EMPL, NRO_CONT, COD_VARI, "
                                "VAL_VARI) VALUES (1, " +
                                std::to_string(e) + ", '1', 'ROLINV', '" + c.codigo + "')");
        }
    }
    // Left in 2025, or inside a research cost centre: never in the area rows.
    for (int j = 0; j < 5; ++j)
        f.Empleado("R", "X", 'M', 'A', "2025-03-31", "DIR01", 10, false);
    f.Empleado("R", "X", 'F', 'A', "2026-03-31", "ADM01", 510, false);

    int curso = 0;
    auto lineas = [&](const char* modalidad, const char* ini, const char* fin, int n,
                      char tipo = 'E') {
        ++curso;
        f.sql.push_back("INSERT INTO fd_plcur (COD_EMPR, RMT_PARA, RMT_PLCU, FEC_INIC, FEC_FINA, "
                        "COD_MODI) VALUES (1, 1, " +
                        std::to_string(curso) + ", '" + ini + "', '" + fin + "', '" + modalidad +
                        "')");
        for (int j = 1; j <= n; ++j)
            f.sql.push_back("INSERT INTO fd_dplin (COD_EMPR, RMT_PARA, RMT_PLCU, RMT_DPLI, "
                            "TIP_ASIS, IDE_NTIF) VALUES (1, 1, " +
                            std::to_string(curso) + ", " + std::to_string(j) + ", '" + tipo +
                            "', " + std::to_string(j) + ")");
    };
    for (const Capa& c : kCapa) {
        lineas(c.modalidad, "2025-03-01", "2025-03-31", c.ano);
        lineas(c.modalidad, "2026-03-01", "2026-03-31", c.siguiente);
    }
    lineas("DO", "2025-12-20", "2026-01-10", 7); // across the turn of the year
    lineas("MA", "2026-04-01", "2026-04-30", 3, 'I');

    f.sql.push_back("INSERT INTO bi_dmoda (COD_EMPR, TIP_EDUC, COD_MODI, COD_PROF, NOM_PROF) "
                    "VALUES (1, 'F', 'PR', 'ING01', 'INGENIERIA INDUSTRIAL'), "
                    "(1, 'F', 'PR', 'ECO03', '" +
                    std::string(kNombreLargo) + "')");
    for (int p = 0; p < extraProfesiones; ++p) {
        const std::string codigo = "X" + std::to_string(100 + p);
        const int e = f.Empleado("R", "PROFESIONAL", 'M', 'I', "2026-06-30", "EDU01", 10, true);
        f.Estudio(e, "PR", codigo.c_str());
    }
    f.sql.push_back("COMMIT");
    return f.sql;
}

// --- reading the outputs back --------------------------------------------------

QString Ejecutar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " failed";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of each page of a PDF with their boxes, in millimetres.
struct Palabra {
    QRectF caja;
    QString texto;
};
std::vector<std::vector<Palabra>> PalabrasPdf(const QString& pdf) {
    const QString html = Ejecutar("pdftotext", {"-bbox", pdf, "-"});
    std::vector<std::vector<Palabra>> paginas;
    QXmlStreamReader r(html);
    constexpr double mm = 25.4 / 72;
    while (!r.atEnd()) {
        if (!r.readNextStartElement()) continue;
        if (r.name() == QLatin1String("page")) paginas.emplace_back();
        if (r.name() != QLatin1String("word")) continue;
        auto a = r.attributes();
        const double x0 = a.value("xMin").toDouble(), y0 = a.value("yMin").toDouble(),
                     x1 = a.value("xMax").toDouble(), y1 = a.value("yMax").toDouble();
        paginas.back().push_back(
            {QRectF(x0 * mm, y0 * mm, (x1 - x0) * mm, (y1 - y0) * mm), r.readElementText()});
    }
    return paginas;
}

// The words whose centre lies inside the box, joined by one blank.
std::string TextoEn(const std::vector<Palabra>& pagina, const QRectF& caja) {
    QStringList w;
    for (const Palabra& p : pagina)
        if (caja.contains(p.caja.center())) w << p.texto;
    return w.join(' ').toStdString();
}

// --- the run ------------------------------------------------------------------------

class ComparativoReportTest : public VentanaTest {
protected:
    explicit ComparativoReportTest(int extraProfesiones = 0) {
        db_.Exec(Empresa(extraProfesiones));
    }

    void SetUp() override {
        VentanaTest::SetUp();
        ASSERT_EQ(f->gStCodEmpr, "1");
        f->EdtAnoP->SetText("2025");
        f->EdtAnoC->SetText("2026");
        for (auto [edit, codigo] : {std::pair{f->EdtDirec, "DIR01"},
                                    {f->EdtAdmon, "ADM01"},
                                    {f->EdtMcdo, "MCD01"},
                                    {f->EdtConta, "CON01"},
                                    {f->EdtProfe, "PRO01"},
                                    {f->EdtOpera, "OPE01"},
                                    {f->EdtCosto1, "510"},
                                    {f->EdtCosto2, "520"},
                                    {f->EdtModa, "PR"},
                                    {f->EdtDoctor, "DO"},
                                    {f->EdtMaster, "MA"},
                                    {f->EdtEspec, "ES"}})
            edit->SetText(codigo);
        m = DtmNmRuvex;
        // The module's own report: its template from the resources, its datasets
        // and callback bound as the data module binds them.
        rpt_ = &m->frxRptComparativo;
        f->RdGReporte->Button(2)->click();
        report::Report::setPreviewHook([this](report::PreviewDialog&) { ++previas_; });
        rpt_->setPrintTime(rtl::EncodeDate(2027, 2, 3) + rtl::EncodeTime(14, 5, 0, 0));
    }

    void TearDown() override {
        report::Report::setPreviewHook({});
        VentanaTest::TearDown();
    }

    // One click of the OK button: the messages that the application's default
    // handling showed. The preview is handed over instead of running its loop.
    std::vector<std::string> Aceptar() {
        previas_ = 0;
        const size_t antes = Mensajes().size();
        f->BitBtnAcepta->click();
        std::vector<std::string> m;
        for (size_t i = antes; i < Mensajes().size(); ++i)
            m.push_back(Mensajes()[i].text);
        return m;
    }
    // A run that must reach the preview.
    void Correr() {
        const std::vector<std::string> m = Aceptar();
        ASSERT_TRUE(m.empty()) << m.front();
        ASSERT_EQ(previas_, 1);
    }

    const report::PreparedReport& Hojas() const { return rpt_->prepared(); }

    // Every print of one object: page and item.
    std::vector<std::pair<int, const report::PreparedItem*>> Items(const QString& nombre) const {
        std::vector<std::pair<int, const report::PreparedItem*>> v;
        for (int p = 0; p < Hojas().pageCount(); ++p)
            for (const auto& it : Hojas().pages[p].items)
                if (it.name == nombre) v.emplace_back(p, &it);
        return v;
    }
    const report::PreparedItem& Item(const QString& nombre) const {
        auto v = Items(nombre);
        if (v.size() != 1)
            throw std::runtime_error(nombre.toStdString() + " printed " + std::to_string(v.size()) +
                                     " times");
        return *v[0].second;
    }
    std::string Texto(const QString& nombre) const { return Item(nombre).text.toStdString(); }

    QString Exportar(const char* formato, const char* archivo) {
        const QString ruta = dir_.filePath(archivo);
        rpt_->exportTo(formato, ruta);
        return ruta;
    }

    TDtmNmRuvex* m = nullptr;
    report::Report* rpt_ = nullptr;
    int previas_ = 0;
    QTemporaryDir dir_;
};

// Every cell of the education, area and training tables: its object, the
// text it must print and the number behind it.
struct Celda {
    QString objeto;
    int valor;
};
std::vector<Celda> CeldasEsperadas() {
    std::vector<Celda> c;
    const struct {
        char quien;
        bool siguiente;
        const char* sufijo;
    } columnas[] = {{'T', false, ""}, {'T', true, "c"}, {'P', false, ""}, {'P', true, "c"}};
    for (const auto& col : columnas) {
        int total = 0;
        int fila = 0;
        for (const Nivel& n : kNiveles) {
            const int v = EduEsperado(++fila, col.quien, col.siguiente);
            total += v;
            c.push_back({QString("Edu%1%2%3").arg(col.quien).arg(n.digito).arg(col.sufijo), v});
        }
        c.push_back({QString("EduTotal%1%2").arg(col.quien).arg(col.sufijo), total});
    }
    int h = 0, mu = 0;
    for (const Cienti& k : kCienti) {
        c.push_back({QString("CienH%1").arg(k.sufijo), k.hombres});
        c.push_back({QString("CienM%1").arg(k.sufijo), k.mujeres});
        c.push_back({QString("CienT%1").arg(k.sufijo), k.hombres + k.mujeres});
        h += k.hombres;
        mu += k.mujeres;
    }
    c.push_back({"CienTotalH", h});
    c.push_back({"CienTotalM", mu});
    c.push_back({"CienTotalT", h + mu});
    int ano = 0, sig = 0;
    for (int i = 0; i < 3; ++i) {
        c.push_back({QString("Capa%1").arg(i + 1), kCapa[i].ano});
        c.push_back({QString("Capa%1c").arg(i + 1), kCapa[i].siguiente});
        ano += kCapa[i].ano;
        sig += kCapa[i].siguiente;
    }
    c.push_back({"CapaTotalAno", ano});
    c.push_back({"CapaTotalAnoC", sig});
    return c;
}

std::vector<Profesion> Ordenadas(std::vector<Profesion> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(ComparativoReportTest, EveryCellShowsItsFigureOnThePageAndInThePdf) {
    ASSERT_NO_FATAL_FAILURE(Correr());
    ASSERT_EQ(Hojas().pageCount(), 1);
    const QString pdf = Exportar("PDF", "comparativo.pdf");
    const auto palabras = PalabrasPdf(pdf);
    ASSERT_EQ(palabras.size(), 1u);
    // The known figure in every cell, printed as a number, and found in the PDF
    // inside the cell's own box.
    for (const Celda& c : CeldasEsperadas()) {
        const report::PreparedItem& it = Item(c.objeto);
        EXPECT_EQ(it.text.trimmed().toStdString(), std::to_string(c.valor))
            << c.objeto.toStdString();
        EXPECT_TRUE(it.isNumber) << c.objeto.toStdString();
        EXPECT_EQ(TextoEn(palabras[0], it.rect), std::to_string(c.valor)) << c.objeto.toStdString();
    }
    // The professions rows, whatever order the server groups them in.
    std::vector<Profesion> filas;
    auto codigos = Items("ProfCodigo"), nombres = Items("ProfNombre"), sexos = Items("ProfSexo"),
         cantidades = Items("ProfCantidad");
    ASSERT_EQ(codigos.size(), ProfesionesEsperadas().size());
    ASSERT_EQ(nombres.size(), codigos.size());
    for (size_t i = 0; i < codigos.size(); ++i) {
        filas.emplace_back(TextoEn(palabras[0], codigos[i].second->rect),
                           TextoEn(palabras[0], nombres[i].second->rect),
                           TextoEn(palabras[0], sexos[i].second->rect),
                           TextoEn(palabras[0], cantidades[i].second->rect));
        EXPECT_TRUE(cantidades[i].second->isNumber);
    }
    EXPECT_EQ(Ordenadas(filas), Ordenadas(ProfesionesEsperadas()));
    EXPECT_EQ(TextoEn(palabras[0], Item("ProfTotalCant").rect), "20");
    // A row grows to its tallest cell, the long name; every cell of it follows,
    // and the next row starts below it.
    int crecidas = 0;
    for (size_t i = 0; i < nombres.size(); ++i) {
        const QRectF nombre = nombres[i].second->rect;
        if (nombre.height() <= 5 + 1e-6) continue;
        ++crecidas;
        for (const auto* celda : {codigos[i].second, sexos[i].second, cantidades[i].second}) {
            EXPECT_DOUBLE_EQ(celda->rect.top(), nombre.top());
            EXPECT_DOUBLE_EQ(celda->rect.height(), nombre.height());
        }
        const QRectF siguiente =
            i + 1 < nombres.size() ? nombres[i + 1].second->rect : Item("ProfTotalMarco").rect;
        EXPECT_DOUBLE_EQ(siguiente.top(), nombre.bottom());
    }
    EXPECT_EQ(crecidas, 2) << "the two rows of the long name";
    EXPECT_TRUE(Item("ProfTotalCant").isNumber);
}

TEST_F(ComparativoReportTest, HeadingsShowBothYearsAsTypedAndTheTextsOfTheLayout) {
    f->EdtAnoP->SetText("2025");
    f->EdtAnoC->SetText("02026");
    ASSERT_NO_FATAL_FAILURE(Correr());
    const QString texto = Ejecutar("pdftotext", {"-layout", Exportar("PDF", "c.pdf"), "-"});
    const std::string t = texto.toStdString();
    // The following year's text as typed, its leading zero included.
    for (const char* nombre : {"MemoAnoproC", "EduCabAnoTc", "EduCabAnoPc", "CapaCabAnoC"})
        EXPECT_EQ(Texto(nombre), "02026") << nombre;
    for (const char* nombre : {"MemoAnopro", "EduCabAnoT", "EduCabAnoP", "CapaCabAno"})
        EXPECT_EQ(Texto(nombre), "2025") << nombre;
    // Area and role table and professions show only the following year.
    EXPECT_EQ(Texto("CienCab"), "Actividades involucrado en Actividades Cientificas, Tecnológicas "
                                "y de Innovación   02026");
    EXPECT_EQ(Texto("ProfCab"),
              " Áreas de Formación (Profesiones)               Año Proceso :   02026");
    for (const char* linea : {
             "Manufacturas Andinas",
             "NÓMINA - INFORMES DANE",
             "Personal Ocupado Promedio Comparativo",
             "Máximo Nivel Educativo Alcanzado",
             "TOTAL PERSONAS",
             "TOTAL PERSONAL (suma 1 a 7).",
             "TOTAL EMPLEADOS",
             "Actividades de formación y capacitación especializada",
             "Total personal capacitado y/o financiado",
             "XNmRuvex",
             "DD/MM/YYYY",
             "Norvane",
         })
        EXPECT_NE(t.find(linea), std::string::npos) << linea << "\n" << t;
    // Captions and their values, however far apart the layout sets them.
    for (const char* patron :
         {"Periodos Comparados :\\s+2025\\s+-\\s+02026", "NIT:\\s+900123456", "Página :\\s+1",
          "Fecha:\\s+2027-02-03", "Hora:\\s+14:05:00", "Usuario:\\s+USR", "TOTAL EMPLEADOS\\s+20"})
        EXPECT_NE(texto.indexOf(QRegularExpression(patron)), -1) << patron << "\n" << t;
    // Row captions, spelling included.
    const std::map<std::string, std::vector<const char*>> filas = {
        {"EduNivel",
         {"1. Doctorado", "2. Maestría", "3. Especialización", "4. Universitario (Profesional)",
          "5. Tecnólogo", "6. Técnico Profesional", "7. Eduación secundaria (completa)",
          "8. Educación primaria", "9. Formación Profesional Integral - SENA", "10. Ninguno"}},
        {"CienArea",
         {"1.Dirección General", "2. Administración", "3. Mercadeo y Ventas",
          "4. Contable y Financiera", "5. Producción Profesionales", "6. Producción Operarios",
          "7.1. Investigadores", "7.2 Pasantes o asistentes de investigación y desarrollo",
          "7.3 Técnicos en Investigación y Desarrollo",
          "7.4 Auxiliares y/o apoyo administrativo en Investigación y Desarrollo"}},
        {"CapaModa", {"1. Doctorado", "2. Maestría", "3. Capacitación especializada"}},
    };
    const char* const digitos[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    const char* const cienti[] = {"1", "2", "3", "4", "5", "6", "71", "72", "73", "74"};
    for (const auto& [prefijo, captions] : filas)
        for (size_t i = 0; i < captions.size(); ++i) {
            const char* sufijo = prefijo == "EduNivel"   ? digitos[i]
                                 : prefijo == "CienArea" ? cienti[i]
                                                         : digitos[i];
            EXPECT_EQ(Texto(QString::fromStdString(prefijo + sufijo)), captions[i]);
        }
}

// The six cell styles of the tables: fill, weight, alignment, framing and
// the value format, on one cell of each and on the headings.
TEST_F(ComparativoReportTest, TableCellsWearTheirStyles) {
    ASSERT_NO_FATAL_FAILURE(Correr());
    using report::HAlign;
    struct Estilo {
        const char* objeto;
        QRgb fill; // 0: none
        bool bold;
        HAlign halign;
        const char* texto; // nullptr: not checked here
    };
    constexpr QRgb kHeading = 0xffd8d8d8, kSub = 0xffcccccc, kTraining = 0xffc0c0c0,
                   kLabel = 0xffd8d8d8;
    const Estilo casos[] = {
        {"EduCab", kHeading, true, HAlign::Center, "Máximo Nivel Educativo Alcanzado"},
        {"EduCabTodos", kHeading, true, HAlign::Center,
         "Personal ocupado promedio (tiempo completo, permanente y temporal)"},
        {"EduCabCienti", kHeading, true, HAlign::Center,
         "Personal ocupado promedio qu participó en la realización de actividades cientificas, "
         "tecnológicas y de innovación"},
        {"EduCabAnoPc", kHeading, true, HAlign::Center, nullptr},
        {"CienCab", kHeading, true, HAlign::Center, nullptr},
        {"ProfCab", kHeading, true, HAlign::Center, nullptr},
        {"CienCabH", kSub, true, HAlign::Center, "Hombres"},
        {"CienCabM", kSub, true, HAlign::Center, "Mujeres"},
        {"CienCabT", kSub, true, HAlign::Center, "Total"},
        {"ProfCabSexo", kSub, true, HAlign::Center, "Género"},
        {"ProfCabCant", kSub, true, HAlign::Center, "Cantidad"},
        {"CapaCab", kTraining, true, HAlign::Center,
         "Actividades de formación y capacitación especializada"},
        {"CapaCabAnoC", kTraining, true, HAlign::Center, nullptr},
        {"EduNivel5", kLabel, false, HAlign::Left, "5. Tecnólogo"},
        {"CienArea72", kLabel, false, HAlign::Left, nullptr},
        {"EduTotal", kLabel, true, HAlign::Center, "TOTAL PERSONAS"},
        {"CienTotal", kLabel, true, HAlign::Left, "TOTAL PERSONAL  (suma 1 a 7)."},
        {"CapaModa3", 0, false, HAlign::Left, "3. Capacitación especializada"},
        {"CapaTotal", 0, true, HAlign::Left, "Total personal capacitado y/o financiado"},
        {"EduP9c", 0, false, HAlign::Center, nullptr},
        {"CienT74", 0, false, HAlign::Center, nullptr},
        {"Capa2", 0, false, HAlign::Center, nullptr},
        {"CapaTotalAnoC", 0, true, HAlign::Center, nullptr},
    };
    for (const Estilo& e : casos) {
        SCOPED_TRACE(e.objeto);
        const report::PreparedItem& it = Item(e.objeto);
        EXPECT_EQ(it.hasFill, e.fill != 0);
        if (e.fill) {
            EXPECT_EQ(it.fill, e.fill);
        }
        EXPECT_EQ(it.font.bold, e.bold);
        EXPECT_EQ(it.font.family, "Arial");
        EXPECT_DOUBLE_EQ(it.font.sizePt, 8);
        EXPECT_EQ(it.halign, e.halign);
        EXPECT_EQ(it.valign, report::VAlign::Center);
        EXPECT_EQ(it.frame, report::FrameAll);
        if (e.texto) {
            EXPECT_EQ(it.text.toStdString(), e.texto);
        }
    }
    // Every value cell prints a whole number with thousands separators.
    std::map<QString, const report::ReportObject*> objetos;
    auto visitar = [&](const report::Band& b, auto&& self) -> void {
        for (const auto& o : b.objects)
            objetos[QString::fromStdString(o.name)] = &o;
        for (const auto* sub : {b.header.get(), b.footer.get(), b.child.get()})
            if (sub) self(*sub, self);
        for (const auto& d : b.details)
            self(*d, self);
    };
    for (const auto& b : rpt_->reportTemplate().bands)
        visitar(*b, visitar);
    std::vector<QString> valores = {"ProfCantidad"};
    for (const Celda& c : CeldasEsperadas())
        valores.push_back(c.objeto);
    for (const QString& v : valores) {
        ASSERT_TRUE(objetos.count(v)) << v.toStdString();
        EXPECT_EQ(objetos[v]->numberFormat, "%2.0n") << v.toStdString();
    }
}

// The workbook, read by xlrd: every count a number, on the row of its caption.
TEST_F(ComparativoReportTest, TheSpreadsheetHoldsTheCountsAsNumbers) {
    ASSERT_NO_FATAL_FAILURE(Correr());
    const auto libro = xlstest::ReadWithXlrd(Exportar("XLS", "comparativo.xls").toStdString());
    ASSERT_EQ(libro.sheets.size(), 1u);
    const xlstest::ReadSheet& hoja = libro.sheets[0];
    // The numbers right of a caption, in column order.
    auto numerosDe = [&](const std::string& caption) {
        std::vector<double> v;
        for (const auto& [pos, celda] : hoja.cells) {
            if (celda.kind != "text" || celda.value != caption) continue;
            for (const auto& [otra, valor] : hoja.cells)
                if (otra.first == pos.first && otra.second > pos.second && valor.kind != "blank") {
                    EXPECT_EQ(valor.kind, "number") << caption << ": " << valor.value;
                    if (valor.kind == "number") v.push_back(valor.Number());
                }
            return v;
        }
        ADD_FAILURE() << "no cell " << caption;
        return v;
    };
    EXPECT_EQ(numerosDe("TOTAL PERSONAS"), (std::vector<double>{65, 95, 55, 75}));
    EXPECT_EQ(numerosDe("10. Ninguno"), (std::vector<double>{11, 14, 10, 12}));
    EXPECT_EQ(numerosDe("TOTAL PERSONAL  (suma 1 a 7)."), (std::vector<double>{31, 22, 53}));
    EXPECT_EQ(numerosDe("TOTAL EMPLEADOS"), (std::vector<double>{20}));
    // A professions row: its sex as text, its count as a number.
    std::set<std::pair<std::string, double>> ingenieria;
    for (const auto& [pos, celda] : hoja.cells) {
        if (celda.value != "INGENIERIA INDUSTRIAL") continue;
        const xlstest::ReadCell* sexo = nullptr;
        const xlstest::ReadCell* cantidad = nullptr;
        for (const auto& [otra, valor] : hoja.cells)
            if (otra.first == pos.first && otra.second > pos.second && valor.kind != "blank")
                (sexo ? cantidad : sexo) = &valor;
        ASSERT_TRUE(sexo && cantidad);
        EXPECT_EQ(sexo->kind, "text");
        ASSERT_EQ(cantidad->kind, "number");
        ingenieria.emplace(sexo->value, cantidad->Number());
    }
    EXPECT_EQ(ingenieria, (std::set<std::pair<std::string, double>>{{"F", 4}, {"M", 5}}));
    EXPECT_EQ(numerosDe("Total personal capacitado y/o financiado"), (std::vector<double>{9, 12}));
}

// A professions modality or a training modality that matches nothing, or
// that holds quotes, gives zeros and an empty list: the codes travel as
// quoted literals, never as SQL.
TEST_F(ComparativoReportTest, ModalitiesThatMatchNothingGiveZerosAndNoProfessions) {
    struct Caso {
        const char* moda;
        const char* doctor;
        const char* master;
        const char* espec;
        bool profesiones;
    };
    const Caso casos[] = {
        {"ZZ", "DO", "MA", "ES", false},
        {"P'R", "DO", "MA", "ES", false},
        {"PR' OR 'a'='a", "D'O", "ZZ", "' OR ''='", false},
        {"PR", "DO'; DELETE FROM fd_dplin; --", "MA", "ES", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.moda + std::string(" ") + c.doctor);
        f->EdtModa->SetText(c.moda);
        f->EdtDoctor->SetText(c.doctor);
        f->EdtMaster->SetText(c.master);
        f->EdtEspec->SetText(c.espec);
        ASSERT_NO_FATAL_FAILURE(Correr());
        ASSERT_EQ(Hojas().pageCount(), 1);
        EXPECT_EQ(Items("ProfCodigo").size(), c.profesiones ? ProfesionesEsperadas().size() : 0u);
        // Heading and total stand over an empty list too.
        EXPECT_EQ(Items("ProfCab").size(), 1u);
        EXPECT_EQ(Texto("ProfTotalCant"), c.profesiones ? "20" : "0");
        const bool doctor = std::string(c.doctor) == "DO", master = std::string(c.master) == "MA",
                   espec = std::string(c.espec) == "ES";
        EXPECT_EQ(Texto("Capa1").substr(Texto("Capa1").find_first_not_of(' ')), doctor ? "1" : "0");
        EXPECT_EQ(Texto("Capa2c").substr(Texto("Capa2c").find_first_not_of(' ')),
                  master ? "4" : "0");
        EXPECT_EQ(Texto("Capa3c").substr(Texto("Capa3c").find_first_not_of(' ')),
                  espec ? "6" : "0");
        // The education table does not read the modalities.
        EXPECT_EQ(Texto("EduTotalT"), "65");
    }
    EXPECT_GT(db_.Scalar("SELECT COUNT(*) FROM fd_dplin"), 0);
}

// A research cost centre that is no number, or a computation that fails on
// the server, ends the run with its message: no preview, every input as it
// was, and the window ready for the next run.
TEST_F(ComparativoReportTest, AFailingComputationEndsTheRunWithItsMessageAndKeepsTheInputs) {
    struct Caso {
        ui::TEdit* edit;
        const char* texto;
        std::string mensaje;
    };
    const Caso casos[] = {
        {f->EdtCosto2, "5x0", "'5x0' is not a valid integer value"},
        {f->EdtCosto1, "1e3", "'1e3' is not a valid integer value"},
        {f->EdtCosto2, "5.1", "'5.1' is not a valid integer value"},
        {f->EdtCosto1, " ", "' ' is not a valid integer value"},
        // An empty code stops at the run's own check, before the report.
        {f->EdtCosto2, "", "Ingrese el Centro de Costo 2 en la carpeta Generales"},
    };
    for (const Caso& c : casos) {
        const std::string antes = c.edit->Text();
        c.edit->SetText(c.texto);
        EXPECT_EQ(Aceptar(), std::vector<std::string>{c.mensaje}) << c.texto;
        EXPECT_EQ(previas_, 0) << c.texto;
        EXPECT_EQ(c.edit->Text(), c.texto);
        EXPECT_EQ(f->EdtModa->Text(), "PR");
        EXPECT_EQ(f->EdtAnoC->Text(), "2026");
        EXPECT_TRUE(f->isEnabled() && f->BitBtnAcepta->isEnabled());
        c.edit->SetText(antes);
    }
    // The same window runs again once the code is mended.
    ASSERT_NO_FATAL_FAILURE(Correr());
    EXPECT_EQ(Texto("EduTotalT"), "65");

    // A statement the server refuses: its error reaches the user the same way.
    db_.Exec({"DROP TABLE fd_dplin"});
    const std::vector<std::string> m = Aceptar();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NE(m[0].find("no such table: FD_DPLIN"), std::string::npos) << m[0];
    EXPECT_EQ(previas_, 0);
    EXPECT_EQ(f->EdtDoctor->Text(), "DO");
    EXPECT_TRUE(f->isEnabled() && f->BitBtnAcepta->isEnabled());
}

// Enough professions for a second page: the rows go on under the page's own
// header, whole, and the total and the training table follow them.
class ComparativoDosPaginasTest : public ComparativoReportTest {
protected:
    ComparativoDosPaginasTest() : ComparativoReportTest(30) {}
};

TEST_F(ComparativoDosPaginasTest, ProfessionsThatDoNotFitGoOnAfterTheSecondPagesHeader) {
    ASSERT_NO_FATAL_FAILURE(Correr());
    ASSERT_EQ(Hojas().pageCount(), 2);
    for (const char* cabecera : {"MemoTitulo", "MemoEmpresa", "MemoAnoproC", "MemoTarvel"}) {
        auto v = Items(cabecera);
        ASSERT_EQ(v.size(), 2u) << cabecera;
        EXPECT_EQ(v[0].first, 0);
        EXPECT_EQ(v[1].first, 1);
    }
    EXPECT_EQ(Items("MemoPagina")[1].second->text, "2");
    EXPECT_EQ(Items("MemoEmpresa")[1].second->text, "Manufacturas Andinas");
    EXPECT_EQ(Items("MemoNit")[1].second->text, "900123456");
    const auto filas = Items("ProfCodigo");
    ASSERT_EQ(filas.size(), ProfesionesEsperadas().size() + 30);
    size_t enLaPrimera = 0;
    for (const auto& [pagina, item] : filas) {
        if (pagina == 0) ++enLaPrimera;
        // No row crosses the page footer's room.
        EXPECT_LE(item->rect.bottom(), 400.0 - 10 - 12 + 1e-6);
    }
    ASSERT_GT(enLaPrimera, 0u);
    ASSERT_LT(enLaPrimera, filas.size());
    // The first row of page 2 right under its page header.
    EXPECT_EQ(filas[enLaPrimera].first, 1);
    EXPECT_DOUBLE_EQ(filas[enLaPrimera].second->rect.top(), 10.0 + 26.0);
    auto total = Items("ProfTotalCant");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0].first, 1);
    EXPECT_EQ(total[0].second->text.toStdString(), "50");
    EXPECT_EQ(Items("CapaTotalAno")[0].first, 1);
    // The PDF has both pages at 400 mm, each with its header.
    const QString pdf = Exportar("PDF", "dos.pdf");
    const QString info = Ejecutar("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains("612 x 1134 pts")) << info.toStdString();
    const QString texto = Ejecutar("pdftotext", {"-layout", "-f", "2", "-l", "2", pdf, "-"});
    EXPECT_TRUE(texto.contains("Personal Ocupado Promedio Comparativo")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression("Página :\\s+2"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression("TOTAL EMPLEADOS\\s+50"))) << texto.toStdString();
}

TEST_F(ComparativoReportTest, FitsOnePageOf400Millimetres) {
    ASSERT_NO_FATAL_FAILURE(Correr());
    const QString info = Ejecutar("pdfinfo", {Exportar("PDF", "una.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains("612 x 1134 pts")) << info.toStdString();
    const report::ReportTemplate& t = rpt_->reportTemplate();
    EXPECT_EQ(t.page.paperCode, 256);
    EXPECT_DOUBLE_EQ(t.page.widthMm, 215.9);
    EXPECT_DOUBLE_EQ(t.page.heightMm, 400.0);
    for (double margen :
         {t.page.marginLeft, t.page.marginTop, t.page.marginRight, t.page.marginBottom})
        EXPECT_DOUBLE_EQ(margen, 10.0);
}

// The preview of a two-page comparison bears the report's title, and its
// outline turns to the second page.
TEST_F(ComparativoDosPaginasTest, ThePreviewsOutlineTurnsToTheSecondPage) {
    std::string titulo;
    int paginas = 0, vista = -1;
    QImage segunda, elegida;
    report::Report::setPreviewHook([&](report::PreviewDialog& d) {
        ++previas_;
        titulo = d.windowTitle().toStdString();
        d.show();
        QAction* indice = d.findChild<QAction*>("OutlineButton");
        ASSERT_TRUE(indice);
        indice->trigger();
        paginas = d.outline()->count();
        d.setPage(1);
        segunda = d.currentPageImage();
        d.setPage(0);
        d.outline()->setCurrentRow(1);
        vista = d.page();
        elegida = d.currentPageImage();
        d.close();
    });
    ASSERT_NO_FATAL_FAILURE(Correr());
    EXPECT_EQ(titulo, "Personal Ocupado Promedio Comparativo");
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(vista, 1);
    EXPECT_FALSE(segunda.isNull());
    EXPECT_EQ(elegida, segunda);
}

// The longest company name (80 characters), tax number (15 digits) and
// profession name (60) print whole, each word inside its own box in the
// PDF's text layer and on none of another text's.
TEST_F(ComparativoReportTest, TheLongestTextsPrintWholeInsideTheirBoxes) {
    db_.Exec({"UPDATE gn_empre SET nom_empr = 'MONTAJES MECANICOS DE MAQUINARIA PESADA DEL "
              "MAGDALENA MEDIO DE MOMPOS WOLFRAMIOS', nit_empr = 999999999999999 "
              "WHERE cod_empr = 1"});
    m->QryGnEmpre.Close();
    DtmGnLibre->ReConsultar(m->QryGnEmpre, {rtl::Variant(f->gStCodEmpr)});
    ASSERT_NO_FATAL_FAILURE(Correr());
    const auto paginas = testing_support::PalabrasDelPdf(Exportar("PDF", "largos.pdf"));
    ASSERT_EQ(paginas.size(), 1u);
    std::vector<QString> objetos = {"MemoEmpresa", "MemoNit", "MemoUsuario"};
    const report::PreparedPage& hoja = Hojas().pages.at(0);
    testing_support::CadaTextoEnSuCaja(hoja, paginas[0], objetos);
    int largos = 0;
    for (const auto& it : hoja.items)
        if (it.name == "ProfNombre" && it.text == kNombreLargo) {
            ++largos;
            bool dentro = false;
            EXPECT_EQ(testing_support::PalabrasEnCaja(paginas[0], it, &dentro), kNombreLargo);
            EXPECT_TRUE(dentro);
        }
    EXPECT_EQ(largos, 2);
}

} // namespace
