// The spreadsheet prints as the report does: read back by LibreOffice
// (converted to PDF, its pages and text read with pdfinfo and pdftotext)
// and by python3-xlrd (row heights, number formats, page setup records).
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/report/text_layout.h"
#include "platform/report/xls_exporter.h"
#include "tests/platform/report/sample_program.h"
#include "tests/platform/xls/readers.h"

namespace report {
namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
    const auto m = QRegularExpression("Pages: +(\\d+)").match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

struct Box {
    double yMin = -1, yMax = -1;
    int page = -1;
};

// The first box of each word in the PDF, as pdftotext -bbox gives them.
std::map<QString, Box> words(const QString& pdf) {
    std::map<QString, Box> out;
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    int page = 0;
    static const QRegularExpression re(
        "<page |<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        out.try_emplace(m.captured(3),
                        Box{m.captured(1).toDouble(), m.captured(2).toDouble(), page});
    }
    return out;
}

std::string pdfOf(const std::string& xls, const QTemporaryDir& dir) {
    return xlstest::ConvertWithLibreOffice(xls, "pdf", dir.filePath("lo").toStdString());
}

TEST(XlsPrint, SampleWorkbookPrintsOnTheReportsPagesWithEveryLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(test::runSampleProgram(dir.path() + "/out"));
    const QString xls = dir.path() + "/out/sample.xls";
    const int reportPages = pdfPages(dir.path() + "/out/sample.pdf");
    ASSERT_EQ(reportPages, 2);

    // xlrd: the paper that holds the 215.9 x 400 mm page (tabloid), its
    // margins, one break, and one number format for the "%2.0n" numbers.
    const auto s = xlstest::ReadWithXlrd(xls.toStdString()).sheets.at(0);
    EXPECT_EQ(s.paper, 3);
    EXPECT_EQ(s.scale, 100);
    EXPECT_TRUE(s.portrait);
    for (const char* side : {"left", "top", "right", "bottom"})
        EXPECT_NEAR(s.margins.at(side), 10 / 25.4, 1e-4) << side;
    EXPECT_EQ(s.rowBreaks.size(), size_t(reportPages - 1));
    // The persons' column (12, 7, 1.234.567, 5, 1.234.591) and the values'
    // column (1.500 ... 1.000.000, 5, the sum) print through "%2.0n".
    std::set<int> displayedCols;
    for (const auto& [at, cell] : s.cells)
        if (cell.kind == "number" && (cell.Number() == 1234567 || cell.Number() == 1500))
            displayedCols.insert(at.second);
    ASSERT_EQ(displayedCols.size(), 2u);
    std::set<std::string> formats;
    int shown = 0;
    for (const auto& [at, cell] : s.cells) {
        if (cell.kind != "number") continue;
        EXPECT_EQ(cell.attrs.at("fmt").find("\" \""), std::string::npos)
            << "row " << at.first << " col " << at.second << ": " << cell.attrs.at("fmt");
        if (displayedCols.count(at.second)) {
            formats.insert(cell.attrs.at("fmt"));
            ++shown;
        }
    }
    EXPECT_EQ(shown, 11);
    EXPECT_EQ(formats, std::set<std::string>{"#,##0"});

    // LibreOffice prints it on as many pages as the report, with the
    // wrapped line of E03 whole above the next row and all the notes.
    if (xlstest::LibreOffice().empty()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string pdf = pdfOf(xls.toStdString(), dir);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pdfPages(QString::fromStdString(pdf)), reportPages);
    const QString text = run("pdftotext", {QString::fromStdString(pdf), "-"});
    EXPECT_TRUE(text.contains("empujando la siguiente fila.")) << text.toStdString();
    for (int n : {1, 69, 100})
        EXPECT_TRUE(text.contains(QString("Nota %1: observación").arg(n))) << n;
    const auto w = words(QString::fromStdString(pdf));
    ASSERT_TRUE(w.count("crecer") && w.count("Cuarta") && w.count("Tercera"));
    EXPECT_GT(w.at("crecer").yMin, w.at("Tercera").yMin); // the second line, below the first
    EXPECT_LE(w.at("crecer").yMax, w.at("Cuarta").yMin);  // and above the next row
}

// A page of a letter report: a text that wraps to three lines in its
// 6 mm high box, then a row below it; numbers printed through "%2.0n".
PreparedReport wrappedFixture() {
    PreparedReport r;
    r.paperCode = 1;
    r.pages.resize(1);
    r.pages[0].widthMm = 215.9;
    r.pages[0].heightMm = 279.4;
    auto text = [](QRectF rect, QString s) {
        PreparedItem it;
        it.kind = ObjectKind::Text;
        it.rect = rect;
        it.text = std::move(s);
        it.font.family = "Liberation Sans";
        it.font.sizePt = 8;
        it.wordWrap = true;
        return it;
    };
    auto& items = r.pages[0].items;
    // A heading as wide as the paper's room between the margins.
    items.push_back(text({10, 10, 195.9, 5}, "Encabezado de lado a lado de la página"));
    items.push_back(text({10, 16, 32, 10},
                         "Primera parte envuelta segunda parte envuelta tercera parte final"));
    items.push_back(text({10, 26, 32, 5}, "Siguiente"));
    int row = 0;
    for (auto [shown, value] : std::vector<std::pair<QString, double>>{
             {" 5", 5}, {"12", 12}, {"1.234", 1234}, {"1.234.567", 1234567}}) {
        PreparedItem n = text({60, 16 + 5.0 * row++, 30, 5}, shown);
        n.isNumber = true;
        n.number = value;
        n.displayFormat = "%2.0n";
        n.halign = HAlign::Right;
        items.push_back(n);
    }
    return r;
}

TEST(XlsPrint, WrappedCellShowsEveryLineAndNumbersShareTheirFormat) {
    const PreparedReport r = wrappedFixture();
    ASSERT_EQ(textLineCount(r.pages[0].items[1]), 3);
    QTemporaryDir dir;
    const QString xls = dir.filePath("wrapped.xls");
    XlsExporter().exportReport(r, xls, {});

    const auto s = xlstest::ReadWithXlrd(xls.toStdString()).sheets.at(0);
    EXPECT_EQ(s.paper, 1);
    // The wrapped text's rows hold three lines of 8 points.
    int wrappedRow = -1, nextRow = -1;
    std::set<std::string> formats;
    for (const auto& [at, cell] : s.cells) {
        if (cell.value.rfind("Primera", 0) == 0) wrappedRow = at.first;
        if (cell.value == "Siguiente") nextRow = at.first;
        if (cell.kind == "number") formats.insert(cell.attrs.at("fmt"));
    }
    ASSERT_GE(wrappedRow, 0);
    ASSERT_GT(nextRow, wrappedRow);
    double points = 0;
    for (int row = wrappedRow; row < nextRow; ++row)
        points += s.heights.at(row) / 20.0;
    EXPECT_GE(points, 3 * 8 * 1.2);
    EXPECT_EQ(formats, std::set<std::string>{"#,##0"});

    if (xlstest::LibreOffice().empty()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string pdf = pdfOf(xls.toStdString(), dir);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pdfPages(QString::fromStdString(pdf)), 1);
    const auto w = words(QString::fromStdString(pdf));
    ASSERT_TRUE(w.count("final") && w.count("Siguiente") && w.count("Primera"))
        << run("pdftotext", {QString::fromStdString(pdf), "-"}).toStdString();
    // The text's last line is whole above the next row.
    EXPECT_GE(w.at("final").yMin, w.at("Primera").yMin);
    EXPECT_LE(w.at("final").yMax, w.at("Siguiente").yMin);
    // The numbers show without the blank of the minimum width.
    const QString text = run("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    EXPECT_TRUE(text.contains(QRegularExpression("1.234.567|1,234,567"))) << text.toStdString();
}

} // namespace
} // namespace report
