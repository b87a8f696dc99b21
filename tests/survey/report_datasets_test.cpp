// The company header and location as the layouts print them, through the
// data module's report datasets, and the export settings the previews use.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/report/exporter.h"
#include "platform/report/pdf_exporter.h"
#include "platform/report/report.h"
#include "platform/rtl/exceptions.h"
#include "survey/DNmRuvex.h"
#include "tests/support/modulo_encuesta.h"
#include "tests/support/schemadb.h"

using rtl::Variant;

namespace {

// The company is the master band and its location a detail band nested in it, so the location
// prints under its company. The dataset names here must equal the UserName of the module's report
// datasets. Each &quot; is XML for a quote mark, so an expression reads [QryGnEmpre."nom_empr"].
// Mpio joins two fields with one blank: code 892 and name NO EXISTE print as "892 NO EXISTE".
const char* const kPlantilla = R"(<report name="T" version="1">
  <datasets>
    <dataset name="QryGnEmpre"/>
    <dataset name="QryNmParss">
      <alias name="cod_mpio"/>
      <alias name="DtfNmbDpto"/>
      <alias name="DtfNmbMpio"/>
    </dataset>
  </datasets>
  <masterData name="Empresa" dataset="QryGnEmpre" height="6">
    <text name="Nombre" w="80" h="5" text="[QryGnEmpre.&quot;nom_empr&quot;]"/>
    <text name="Nit" x="90" w="40" h="5" text="[QryGnEmpre.&quot;nit_empr&quot;]"/>
    <detailData name="Lugar" dataset="QryNmParss" height="6">
      <text name="Dpto" w="60" h="5" text="[QryNmParss.&quot;DtfNmbDpto&quot;]"/>
      <text name="Mpio" x="70" w="60" h="5"
            text="[QryNmParss.&quot;cod_mpio&quot;] [QryNmParss.&quot;DtfNmbMpio&quot;]"/>
    </detailData>
  </masterData>
</report>)";

// Gives an empty string when the tool is not installed, runs past 60 seconds or exits with an
// error, so the contains checks of the callers fail instead of passing on partial output.
QString Ejecutar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the first item of that name in page order. A missing object yields a marker with its name,
// so the failed comparison tells an absent item from an empty one.
std::string Texto(const report::PreparedReport& r, const char* objeto) {
    for (const auto& page : r.pages)
        for (const auto& it : page.items)
            if (it.name == objeto) return it.text.toStdString();
    return std::string("<missing ") + objeto + ">";
}

TEST(SurveyReportDatasets, HeaderAndUnknownMunicipalityPrintThroughTheReportDatasets) {
    // Department 76 has its row in gn_divip, but municipality 892 has none, which is what makes
    // its name print as NO EXISTE below.
    testing_support::SchemaDb db({
        "INSERT INTO gn_empre (cod_empr, nom_empr, dir_empr, tel_empr, nit_empr, num_ince) "
        "VALUES (3, 'Textiles del Valle', 'Cra 5', '602 555', 890300123, 'B-3')",
        "INSERT INTO gn_paise (cod_pais, nom_pais) VALUES (169, 'COLOMBIA')",
        "INSERT INTO gn_divip VALUES (169, 76, 0, 0, 'VALLE DEL CAUCA', NULL, NULL, NULL)",
        "INSERT INTO nm_parss (COD_EMPR, fax_empr, cod_pais, cod_dpto, cod_mpio, COD_LOCA) "
        "VALUES (3, NULL, 169, 76, 892, 0)",
    });
    testing_support::ModuloDeDatos modulo(sql::OpenSqlite(db.path(), true));
    TDtmGnLibre& lib = modulo.lib;
    TDtmNmRuvex& dtm = modulo.dtm;
    // Both queries run for company 3, the code of the rows above, before the report reads them.
    lib.ReConsultar(dtm.QryGnEmpre, {Variant("3")});
    lib.ReConsultar(dtm.QryNmParss, {Variant("3")});

    report::Report rpt;
    rpt.loadTemplateFromData(kPlantilla, "t.xml");
    dtm.frxGnEmpre.Asignar(rpt);
    dtm.frxNmParss.Asignar(rpt);
    rpt.prepareReport();
    EXPECT_EQ(Texto(rpt.prepared(), "Nombre"), "Textiles del Valle");
    EXPECT_EQ(Texto(rpt.prepared(), "Dpto"), "VALLE DEL CAUCA");
    EXPECT_EQ(Texto(rpt.prepared(), "Mpio"), "892 NO EXISTE");
    // The PDF filter of the module writes it with its own settings.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("empresa.pdf");
    report::PdfExporter(dtm.frxPDFExport1).exportReport(rpt.prepared(), pdf, {});
    const QString texto = Ejecutar("pdftotext", {pdf, "-"});
    EXPECT_TRUE(texto.contains("Textiles del Valle")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("892 NO EXISTE")) << texto.toStdString();
    // The author is also the beginning of the subject text, so a bare search for it would succeed
    // on the subject alone. The list item tags around it tie the match to an entry of its own.
    const QString meta = Ejecutar("pdfinfo", {"-meta", pdf});
    EXPECT_TRUE(meta.contains("<rdf:li>FastReport</rdf:li>")) << meta.toStdString();
    EXPECT_TRUE(meta.contains("FastReport PDF export")) << meta.toStdString();
    // Printing leaves the datasets open where they stood.
    EXPECT_TRUE(dtm.QryGnEmpre.Active());
    EXPECT_TRUE(dtm.QryNmParss.Active());
}

TEST(SurveyReportDatasets, TheLocationOffersOnlyItsDeclaredFields) {
    TDtmNmRuvex dtm;
    EXPECT_EQ(dtm.frxGnEmpre.UserName, "QryGnEmpre");
    EXPECT_EQ(dtm.frxNmParss.UserName, "QryNmParss");
    EXPECT_FALSE(dtm.frxGnEmpre.CloseDataSource);
    EXPECT_FALSE(dtm.frxNmParss.BCDToCurrency);
    EXPECT_TRUE(dtm.frxGnEmpre.hasField("BMP_REPO")) << "every field, any case";
    for (const char* f :
         {"fax_empr", "cod_pais", "cod_dpto", "cod_mpio", "cod_loca", "DtfNmbDpto", "DtfNmbMpio"})
        EXPECT_TRUE(dtm.frxNmParss.hasField(f)) << f;
    // The company code is a column of the row but no alias of the layouts.
    dtm.QryNmParss.AddField("COD_EMPR", data::FieldType::SmallInt);
    EXPECT_FALSE(dtm.frxNmParss.hasField("COD_EMPR"));
    EXPECT_THROW(dtm.frxNmParss.fieldValue("COD_EMPR"), rtl::EDatabaseError);
}

} // namespace

namespace {

TEST(SurveyExportFilters, ThePreviewsExportWithTheModulesSettings) {
    // No check reads dtm itself: it keeps a module alive while the shared registry is queried.
    TDtmNmRuvex dtm;
    // The cast gives null both when no filter is registered as PDF and when it is of another
    // class; the assertion stops the test before the settings are read.
    auto* pdf =
        dynamic_cast<report::PdfExporter*>(report::ExporterRegistry::instance().find("PDF"));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->settings().author, "FastReport");
    EXPECT_EQ(pdf->settings().subject, "FastReport PDF export");
    auto* xls =
        dynamic_cast<report::XlsExporter*>(report::ExporterRegistry::instance().find("XLS"));
    ASSERT_NE(xls, nullptr);
    EXPECT_DOUBLE_EQ(xls->settings().Inaccuracy, 10.0);
    EXPECT_TRUE(xls->settings().Pictures);
    EXPECT_FALSE(xls->settings().OverwritePrompt);
}

} // namespace
