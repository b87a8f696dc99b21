// The main job's script, host/scripts/informes.txt, played by the host on a
// demo database: each report run with the OK button, its preview exported to
// PDF and to a spreadsheet, and closed.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/paths.h"

namespace {

QString Bin(const char* name) {
    return QString::fromStdString(testing_support::BinDir()) + "/" + name;
}

QString Pdftotext(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(InformesScript, EachReportIsRunAndExportedAsPdfAndSpreadsheet) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    QProcess gen;
    gen.start(Bin("tarvel-demo-db"),
              {"--seed", "1", "--employees", "38", "--out", dir.filePath("out/demo.db")});
    ASSERT_TRUE(gen.waitForFinished(60000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TARVEL_PASSWORD", "");
    host.setProcessEnvironment(env);
    host.setWorkingDirectory(dir.path()); // the script's paths are relative
    const QString script =
        QString::fromStdString(testing_support::SourceDir()) + "/host/scripts/informes.txt";
    host.start(Bin("tarvel-host"),
               {"--alias", "out/demo.db", "--company", "1", "--script", script});
    ASSERT_TRUE(host.waitForFinished(120000));
    const std::string out = host.readAllStandardOutput().toStdString();
    ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString() << out;

    struct Caso {
        const char* archivo;
        const char* titulo;
        const char* periodo;
    };
    const Caso casos[] = {
        {"encuesta", "ENCUESTA ANUAL MANUFACTURERA", "2025"},
        {"muestra", "MUESTRA MENSUAL MANUFACTURERA", "06-2025"},
        {"comparativo", "Personal Ocupado Promedio Comparativo", "2025 - 2026"},
    };
    for (const Caso& c : casos) {
        const QString pdf = dir.filePath(QString("out/%1.pdf").arg(c.archivo));
        const QString texto = Pdftotext(pdf);
        EXPECT_TRUE(texto.contains(c.titulo)) << c.archivo << "\n" << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.periodo)) << c.archivo;
        EXPECT_TRUE(texto.contains("MANUFACTURAS ANDINAS TARVEL S.A.S.")) << c.archivo;
        EXPECT_GT(QFileInfo(dir.filePath(QString("out/%1.xls").arg(c.archivo))).size(), 0)
            << c.archivo;
    }
}

} // namespace
