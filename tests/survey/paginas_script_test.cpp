// The host plays host/scripts/paginas.txt on a demo database: every
// selector and typed figure set by name, a screenshot of each page of the
// window for each report kind.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/survey/guion_host.h"

namespace {

TEST(PaginasScript, EveryPageOfEveryReportKindIsSaved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string out, err;
    ASSERT_EQ(testing_support::JugarGuion(dir, "paginas.txt", out, err), 0) << err << out;
    EXPECT_NE(out.find("steps passed"), std::string::npos) << out;

    const char* const pages[] = {
        "anual-TabShGnral",          "anual-TabSheet1",       "anual-TabShPersonal",
        "anual-TabSheet2",           "anual-TabShCostos",     "mensual-TabShGnral",
        "mensual-TabSheet1",         "mensual-TabSheet2",     "mensual-TabShMuestra",
        "comparativo-TabShGnral",    "comparativo-TabSheet1", "comparativo-TabSheet2",
        "comparativo-TabShModalidad"};
    for (const char* p : pages) {
        const QImage img(dir.filePath(QString("out/paginas/%1.png").arg(p)));
        EXPECT_EQ(img.size(), QSize(750, 594)) << p;
    }
}

} // namespace
