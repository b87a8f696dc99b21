// The main job's script, host/scripts/informes.txt, played by the host on a
// demo database: each report run with the OK button, its preview exported to
// PDF and to a spreadsheet, and closed; the annual survey's page also as an
// image.
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/survey/guion_host.h"

namespace {

QString Pdftotext(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(InformesScript, EachReportIsRunAndExportedAsPdfAndSpreadsheet) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string out, err;
    ASSERT_EQ(testing_support::JugarGuion(dir, "informes.txt", out, err), 0) << err << out;
    EXPECT_NE(out.find("steps passed"), std::string::npos) << out;

    struct Caso {
        const char* archivo;
        const char* titulo;
        const char* periodo; // a pattern: the layout may set the years apart
    };
    const Caso casos[] = {
        {"encuesta", "ENCUESTA ANUAL MANUFACTURERA", "2025"},
        {"muestra", "MUESTRA MENSUAL MANUFACTURERA", "06-2025"},
        {"comparativo", "Personal Ocupado Promedio Comparativo", "2025\\s+-\\s+2026"},
    };
    for (const Caso& c : casos) {
        const QString pdf = dir.filePath(QString("out/%1.pdf").arg(c.archivo));
        const QString texto = Pdftotext(pdf);
        EXPECT_TRUE(texto.contains(c.titulo)) << c.archivo << "\n" << texto.toStdString();
        EXPECT_TRUE(texto.contains(QRegularExpression(c.periodo))) << c.archivo;
        EXPECT_TRUE(texto.contains("MANUFACTURAS ANDINAS TARVEL S.A.S.")) << c.archivo;
        EXPECT_GT(QFileInfo(dir.filePath(QString("out/%1.xls").arg(c.archivo))).size(), 0)
            << c.archivo;
    }
    // The annual survey's one page, at letter size and 150 dpi.
    const QImage pagina(dir.filePath("out/encuesta-1.png"));
    ASSERT_FALSE(pagina.isNull());
    EXPECT_EQ(pagina.size(), QSize(1275, 1650));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/encuesta-2.png")));
}

} // namespace
