// The error report of the general library: its prepared pages and its PDF,
// the list that data packets add to, and the report's variables.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/UGnLibreRptErrores.h"
#include "platform/appserver/appserver.h"
#include "platform/report/preview_dialog.h"
#include "platform/rtl/exceptions.h"
#include "tests/common/log_support.h"
#include "tests/support/backend_suite.h"

using rtl::Variant;

namespace {

// Joins a company data set, an in-process server and the log library inherited from the base
// fixture. empresa keeps the address of cnx, and cnx is given server; members are destroyed in
// reverse order, so keep server, cnx and empresa declared in this order.
class RptErroresTest : public testing_support::LogFixture {
protected:
    std::vector<std::string> Rows() override {
        auto rows = LogFixture::Rows();
        // Added to the base rows, not in their place. PAI_EMPR and BMP_REPO get no value here
        // although the query in SetUp selects them; the name and NIT are what the header test
        // expects in print.
        rows.push_back("INSERT INTO gn_empre (cod_empr, nom_empr, nit_empr) VALUES (1, "
                       "'INDUSTRIAS DE PRUEBA S.A.', 900123456)");
        return rows;
    }
    void SetUp() override {
        LogFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would go on in a test that is not to run.
        if (IsSkipped()) return;
        server = std::make_shared<appserver::AppServer>(reader);
        cnx.SetServer(server);
        empresa.RemoteServer = &cnx;
        empresa.ProviderName = "DtsPGnEmpre";
        empresa.SetCommandText(
            "SELECT NOM_EMPR, NIT_EMPR, PAI_EMPR, BMP_REPO FROM gn_empre WHERE cod_empr = 1");
        // Opening runs the query through cnx, so the server, the provider name and the command
        // text have to be set by now.
        empresa.Open();
        report::Report::setPreviewHook([this](report::PreviewDialog&) { ++previas; });
        Iniciar();
    }
    // The hook belongs to the Report class and not to one report, and it captures this fixture.
    // Left in place, a preview opened by a later test would call into a destroyed object.
    void TearDown() override { report::Report::setPreviewHook({}); }
    // Rows of the session's log as a process of the suite leaves them.
    void Sesion(int32_t sesion, int filas) {
        // Writes on a connection of its own, past the library. Sessions differ only in RMT_LOGP,
        // and RMT_ERRO numbers the lines from 1: i = 2 stores "<b>L2</b>  del log", which prints
        // as "L2  del log".
        auto owner = db->OpenReadWrite();
        for (int i = 1; i <= filas; ++i)
            owner->Execute("INSERT INTO gn_dloge (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, "
                           "RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, RMT_THRD, "
                           "TXT_ERRO) VALUES ('ana', '2024-05-01', 'A', 1, " +
                               std::to_string(sesion) + ", 'ana', 'PROCESO', '2024-05-01', " +
                               std::to_string(i) + ", 0, '<b>L" + std::to_string(i) +
                               "</b>  del log')",
                           {});
    }
    const report::PreparedReport& Preparado() { return lib.gRptErrores->RptErrores.prepared(); }
    // The pointers lead into the prepared pages, so fetch the items again after each
    // GenerarRptError. They come in page order, then in the order they hold on the page.
    std::vector<const report::PreparedItem*> Items(const QString& nombre) {
        std::vector<const report::PreparedItem*> r;
        for (const auto& page : Preparado().pages)
            for (const auto& it : page.items)
                if (it.name == nombre) r.push_back(&it);
        return r;
    }
    // Reads the first match only. "<missing>" tells an item that was not printed from one printed
    // with empty text, as MemoDefinicion is when no definition is set.
    std::string Texto(const QString& nombre) {
        auto v = Items(nombre);
        return v.empty() ? "<missing>" : v[0]->text.toStdString();
    }
    std::shared_ptr<appserver::AppServer> server;
    data::SDCOMConnection cnx;
    data::SClientDataSet empresa{"QryGnEmpre"};
    int previas = 0;
};

TEST_P(RptErroresTest, HeaderAndFooterWithTheDefaultTitle) {
    lib.GrabarLogCli(Variant("E01"), "mensaje");
    lib.GenerarRptError(7, empresa, false);
    EXPECT_EQ(previas, 1);
    EXPECT_EQ(Texto("MemoTitulo"), "Reporte Errores");
    EXPECT_EQ(Texto("MemoDefinicion"), "");
    EXPECT_EQ(Texto("MemoEmpresa"), "INDUSTRIAS DE PRUEBA S.A.");
    EXPECT_EQ(Texto("MemoNit"), "NIT: 900123456");
    EXPECT_EQ(Texto("MemoPagina"), "Página: 1");
    EXPECT_EQ(Texto("MemoPrograma"), "Tarvel: PROCESO");
    EXPECT_EQ(Texto("MemoUsuario"), "Usuario: ana");
    EXPECT_EQ(Texto("MemoNorvane"), "Norvane");
    // Set between two runs on the same library object, to show that the report takes both
    // variables anew each time it is generated.
    lib.gStTituloRpt = "Errores del cierre";
    lib.gStRptDefinicion = "Nómina de mayo";
    lib.GenerarRptError(7, empresa, false);
    EXPECT_EQ(Texto("MemoTitulo"), "Errores del cierre");
    EXPECT_EQ(Texto("MemoDefinicion"), "Nómina de mayo");
}

// The preview's window bears the title the report prints: its own default,
// the one a caller gives, and the default again for a blank one.
TEST_P(RptErroresTest, ThePreviewBearsTheReportsTitle) {
    std::vector<std::string> titulos;
    // Replaces the counting hook of SetUp, so previas stays at 0 here. The lambda refers to a
    // local vector, so no report may be generated once the test body has ended.
    report::Report::setPreviewHook(
        [&](report::PreviewDialog& d) { titulos.push_back(d.windowTitle().toStdString()); });
    lib.GenerarRptError(7, empresa, false);
    lib.gStTituloRpt = "Errores del cierre";
    lib.GenerarRptError(7, empresa, false);
    lib.gStTituloRpt = "   ";
    lib.GenerarRptError(7, empresa, false);
    EXPECT_EQ(titulos, (std::vector<std::string>{"Reporte Errores", "Errores del cierre",
                                                 "Reporte Errores"}));
}

TEST_P(RptErroresTest, TheCodePrintsInBoldFollowedByTwoBlanks) {
    lib.GrabarLogCli(Variant("E01"), "mensaje");
    lib.GenerarRptError(7, empresa, false);
    auto items = Items("MemoErrorCliente");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->text.toStdString(), "E01  mensaje");
    ASSERT_FALSE(items[0]->runs.empty());
    // The bold run covers characters 0 to 2, exactly "E01"; the two blanks and the message lie
    // outside it.
    EXPECT_TRUE(items[0]->runs[0].bold);
    EXPECT_EQ(items[0]->runs[0].start, 0);
    EXPECT_EQ(items[0]->runs[0].length, 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("errores.pdf");
    // Exports the pages that GenerarRptError has just prepared.
    lib.gRptErrores->RptErrores.exportTo("PDF", pdf);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Also fails when pdftotext cannot be started, so the test needs that program on the path.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // The two blanks stand on the prepared page; a text extractor joins words its own way.
    EXPECT_TRUE(texto.contains(QRegularExpression("E01 +mensaje"))) << texto.toStdString();
    for (const char* want : {"Reporte Errores", "INDUSTRIAS DE PRUEBA S.A.", "Tarvel: PROCESO",
                             "Usuario: ana", "Tarvel by Velanta"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(want))) << want << "\n" << texto.toStdString();
}

TEST_P(RptErroresTest, OddLinesAreShadedInEachBand) {
    // Five lines, an odd number, show that shading starts afresh in each band: with one count for
    // both, the first log line would be the sixth and stay plain.
    for (int i = 1; i <= 5; ++i)
        lib.GrabarLogQ2Cli("cliente " + std::to_string(i));
    Sesion(7, 5);
    Sesion(8, 2); // another session: not printed
    lib.GenerarRptError(7, empresa, false);
    for (const QString& banda : {QString("MemoErrorCliente"), QString("MemoErrorLog")}) {
        SCOPED_TRACE(banda.toStdString());
        auto items = Items(banda);
        ASSERT_EQ(items.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(items[static_cast<size_t>(i)]->hasFill, i % 2 == 0);
            if (i % 2 == 0) {
                EXPECT_EQ(items[static_cast<size_t>(i)]->fill, qRgb(233, 233, 233));
            }
        }
    }
    EXPECT_EQ(Items("MemoErrorLog")[1]->text.toStdString(), "L2  del log");
    // the client lines come first
    EXPECT_LT(Items("MemoErrorCliente")[4]->rect.top(), Items("MemoErrorLog")[0]->rect.top());
}

TEST_P(RptErroresTest, NothingToPrintGivesHeaderAndFooterOnly) {
    lib.GenerarRptError(7, empresa, false);
    ASSERT_EQ(Preparado().pageCount(), 1);
    EXPECT_TRUE(Items("MemoErrorCliente").empty());
    EXPECT_TRUE(Items("MemoErrorLog").empty());
    EXPECT_EQ(Texto("MemoTitulo"), "Reporte Errores");
    EXPECT_EQ(Texto("MemoTarvel"), "Tarvel by Velanta");
}

// Builds a packet of one memo field with a row for each text. Another campo gives a well-formed
// packet without the field that CopiarErrores needs.
std::string Paquete(const std::vector<std::string>& textos, const char* campo = "TEX_EROR") {
    data::TClientDataSet cds("Aux");
    cds.AddField(campo, data::FieldType::Memo);
    cds.CreateDataSet();
    for (const auto& t : textos) {
        cds.Append();
        cds.FieldByName(campo).SetAsString(t);
        cds.Post();
    }
    return cds.SaveToXml();
}

TEST_P(RptErroresTest, APacketsLinesFollowThoseInTheList) {
    lib.GrabarLogQ2Cli("primera");
    // Tags are kept as sent, while the text of 1500 characters enters the list cut to 1024.
    lib.CopiarErrores(Paquete({"uno", "dos <b>x</b>", std::string(1500, 'z')}));
    std::vector<std::string> lineas;
    for (lib.CdsRptErrores.First(); !lib.CdsRptErrores.Eof(); lib.CdsRptErrores.Next())
        lineas.push_back(lib.CdsRptErrores.FieldByName("TXT_ERRO").AsString());
    EXPECT_EQ(lineas,
              (std::vector<std::string>{"primera", "uno", "dos <b>x</b>", std::string(1024, 'z')}));
}

TEST_P(RptErroresTest, APacketThatIsNoneOrLacksTheFieldAddsNothing) {
    // With one line already there, a count of 1 after each bad packet shows that nothing was added
    // and that the list was not emptied either.
    lib.GrabarLogQ2Cli("primera");
    // In turn: text that is no XML, XML that breaks off, a sound packet of two rows under another
    // field name, and an empty string.
    for (const std::string& malo :
         {std::string("no es un paquete"), std::string("<DATAPACKET><METADATA>"),
          Paquete({"uno", "dos"}, "OTRO_CAMPO"), std::string()}) {
        SCOPED_TRACE(malo);
        EXPECT_THROW(lib.CopiarErrores(malo), rtl::EDatabaseError);
        EXPECT_EQ(lib.CdsRptErrores.RecordCount(), 1);
    }
    // Neither the client line nor the refused packets leave a row in the log table.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 0);
}

TEST_P(RptErroresTest, TheCallbackAnswersItsOwnNamesOnly) {
    lib.gStCodUsua = "ana";
    lib.gStCodProg = "PROCESO";
    lib.gStRptDefinicion = "def";
    struct Case {
        const char* nombre;
        const char* valor;
    };
    // Names match by exact case, so "gstcodusua" gets no answer, and gStNomProg is answered with
    // the program's code. The title is the default because gStTituloRpt is not set yet.
    const Case cases[] = {
        {"gStCodUsua", "ana"},
        {"gStNomProg", "PROCESO"},
        {"gStTituloReporte", "Reporte Errores"},
        {"gStRptDefinicion", "def"},
        {"gstcodusua", "intacto"},
        {"GSTTITULOREPORTE", "intacto"},
        {"gStDateFormat", "intacto"},
        {"gSmCodEmpr", "intacto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nombre);
        // Starts with a marker value, so a name the callback does not answer shows up as a variant
        // left untouched.
        Variant v("intacto");
        lib.RptErroresGetValue(c.nombre, v);
        EXPECT_EQ(v.ToString(), c.valor);
    }
    lib.gStTituloRpt = "   ";
    Variant v;
    lib.RptErroresGetValue("gStTituloReporte", v);
    EXPECT_EQ(v.ToString(), "Reporte Errores");
}

// TEST_P bodies run only for the parameters an instantiation supplies; a test added to this
// fixture is covered by this same line.
TARVEL_BACKEND_SUITE(RptErroresTest);

} // namespace
