// The host plays host/scripts/paginas.txt on a demo database: every
// selector and typed figure set by name, a screenshot of each page of the
// window for each report kind.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/paths.h"

namespace {

// The name is appended after a slash with no suffix, so both child programs must lie directly in
// BinDir().
QString Bin(const char* name) {
    return QString::fromStdString(testing_support::BinDir()) + "/" + name;
}

TEST(PaginasScript, EveryPageOfEveryReportKindIsSaved) {
    // Everything the two programs write goes below this directory, which Qt deletes when dir
    // leaves scope. It is declared before both processes, so they are destroyed first.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    QProcess gen;
    gen.start(Bin("tarvel-demo-db"),
              {"--seed", "1", "--employees", "38", "--out", dir.filePath("out/demo.db")});
    // waitForFinished() is false on a timeout or when the program never started, so it must pass
    // before exitCode() means anything.
    ASSERT_TRUE(gen.waitForFinished(60000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets Qt draw the window without a display server.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TARVEL_PASSWORD", "");
    host.setProcessEnvironment(env);
    host.setWorkingDirectory(dir.path()); // the script's paths are relative
    const QString script =
        QString::fromStdString(testing_support::SourceDir()) + "/host/scripts/paginas.txt";
    // The relative alias is the file the generator wrote through an absolute path, because the
    // working directory is dir.
    host.start(Bin("tarvel-host"),
               {"--alias", "out/demo.db", "--company", "1", "--script", script});
    ASSERT_TRUE(host.waitForFinished(60000));
    const std::string out = host.readAllStandardOutput().toStdString();
    ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString() << out;
    EXPECT_NE(out.find("steps passed"), std::string::npos) << out;

    const char* const pages[] = {
        "anual-TabShGnral",          "anual-TabSheet1",       "anual-TabShPersonal",
        "anual-TabSheet2",           "anual-TabShCostos",     "mensual-TabShGnral",
        "mensual-TabSheet1",         "mensual-TabSheet2",     "mensual-TabShMuestra",
        "comparativo-TabShGnral",    "comparativo-TabSheet1", "comparativo-TabSheet2",
        "comparativo-TabShModalidad"};
    for (const char* p : pages) {
        // A missing or unreadable file loads as a null image of size 0x0, so the size check below
        // also catches a page that was not saved.
        const QImage img(dir.filePath(QString("out/paginas/%1.png").arg(p)));
        EXPECT_EQ(img.size(), QSize(750, 594)) << p;
    }
}

} // namespace
