// The sample report: every band and object kind over a small dataset,
// checked on its prepared pages.
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/report/sample/sample_report.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "tests/platform/report/report_test_util.h"
#include "tests/platform/report/sample_program.h"

namespace report {
namespace {

using test::itemOf;
using test::itemsOf;
using test::textOf;

// Each test gets a freshly prepared report over its own data, so a test may change the data and
// prepare again without touching the others.
class SampleReport : public testing::Test {
protected:
    void SetUp() override {
        data = sample::makeSampleData();
        sample::bindSample(rpt, *data);
        // Fixed before preparing, because the date and time memos print it; with the real clock
        // their texts could not be compared.
        rpt.setPrintTime(rtl::EncodeDate(2025, 1, 15) + rtl::EncodeTime(9, 30, 5, 0));
        rpt.prepareReport();
    }
    // Fetched anew at each use, so checks made after a second prepareReport look at the new pages.
    const PreparedReport& r() { return rpt.prepared(); }

    std::unique_ptr<sample::SampleData> data;
    Report rpt;
};

TEST_F(SampleReport, CustomPaperOfTwoPages) {
    ASSERT_EQ(r().pageCount(), 2);
    EXPECT_EQ(r().paperCode, 256);
    for (const auto& p : r().pages) {
        EXPECT_DOUBLE_EQ(p.widthMm, 215.9);
        EXPECT_DOUBLE_EQ(p.heightMm, 400.0);
    }
}

TEST_F(SampleReport, PageHeaderAndFooterOnEachPage) {
    // The loop index serves both as page and as occurrence. That holds while each memo prints once
    // per page, which the page check on MemoNorvane pins down. The printed number counts from 1,
    // the index from 0.
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(textOf(r(), "MemoPagina", p), "Página: " + std::to_string(p + 1));
        EXPECT_EQ(textOf(r(), "MemoUsuario", p), "ADMIN");
        EXPECT_EQ(itemsOf(r(), "MemoNorvane")[p].first, p);
    }
    const PreparedItem* empresa = itemOf(r(), "MemoEmpresa");
    EXPECT_EQ(empresa->text, "INDUSTRIAS DE PRUEBA S.A.");
    // Band positions are from the band's top left corner, inside the margins.
    EXPECT_DOUBLE_EQ(empresa->rect.left(), 40.4);
    EXPECT_DOUBLE_EQ(empresa->rect.top(), 12.0);
    EXPECT_EQ(textOf(r(), "MemoNit"), "NIT: 900123456");
    // The expected text comes from the same conversion routines, so the test does not depend on
    // the form in which they write a date or time.
    EXPECT_EQ(textOf(r(), "MemoFecha"), "Fecha: " + rtl::DateToStr(rtl::EncodeDate(2025, 1, 15)));
    EXPECT_EQ(textOf(r(), "MemoHora"), "Hora: " + rtl::TimeToStr(rtl::EncodeTime(9, 30, 5, 0)));
    EXPECT_EQ(textOf(r(), "MemoPeriodo"),
              "Periodo Procesado : " +
                  rtl::FormatDateTime("mm-yyyy", rtl::EncodeDate(2024, 3, 31)));
    // The footer sits at the bottom: 400 - 10 margin - 12 footer + 1.
    EXPECT_DOUBLE_EQ(itemOf(r(), "MemoTarvel")->rect.top(), 379.0);
    // Without its blob, the logo shows the template's default picture.
    EXPECT_FALSE(itemOf(r(), "Picture1")->image.isEmpty());
}

TEST_F(SampleReport, GridValuesTotalsAndRotatedText) {
    EXPECT_EQ(textOf(r(), "MemoPer1"), "12");
    EXPECT_EQ(textOf(r(), "MemoPer2"), " 7"); // "%2.0n" is at least two characters wide
    EXPECT_EQ(textOf(r(), "MemoPer3"), "1.234.567");
    EXPECT_EQ(textOf(r(), "MemoPer4"), " 5"); // answered as text, printed as a number
    // 12 + 7 + 1234567 + 5 = 1234591, so the value that was answered as text is summed as well.
    EXPECT_EQ(textOf(r(), "MemoTotal"), "1.234.591");
    const PreparedItem* total = itemOf(r(), "MemoTotal");
    // The item keeps the plain number beside its formatted text; the spreadsheet export relies on
    // this to write number cells.
    EXPECT_TRUE(total->isNumber);
    EXPECT_DOUBLE_EQ(total->number, 1234591);
    EXPECT_EQ(textOf(r(), "MemoSinFormato"), "12");       // the default conversion of 12.0
    EXPECT_EQ(textOf(r(), "MemoDeclarado"), "declarado"); // the callback leaves it alone
    EXPECT_EQ(textOf(r(), "MemoIni1"),
              rtl::FormatDateTime("yyyy-mm-dd", rtl::EncodeDate(2024, 3, 1)));
    const PreparedItem* cat = itemOf(r(), "MemoCategoria");
    EXPECT_EQ(cat->rotation, 90);
    EXPECT_EQ(cat->text, "Administración");
    // The rectangle is the upright space taken on the page, 10 wide and 32 high; the turning of
    // the text is held separately in the rotation.
    EXPECT_DOUBLE_EQ(cat->rect.width(), 10.0);
    EXPECT_DOUBLE_EQ(cat->rect.height(), 32.0);
    EXPECT_EQ(cat->fill, qRgb(216, 216, 216)); // 14211288
    EXPECT_EQ(textOf(r(), "MemoCab2"), "Personas Ocupadas\n(promedio en el mes)");
}

TEST_F(SampleReport, ListWithShadedOddLinesHtmlAndSum) {
    auto lines = itemsOf(r(), "MemoTxt");
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i) {
        bool odd = (i + 1) % 2 == 1;
        EXPECT_EQ(lines[i].second->hasFill, odd) << i;
        if (odd) {
            EXPECT_EQ(lines[i].second->fill, qRgb(233, 233, 233));
        }
        EXPECT_EQ(textOf(r(), "MemoLinea", static_cast<int>(i)), std::to_string(i + 1));
    }
    const PreparedItem* first = lines[0].second;
    EXPECT_EQ(first->text, "E01  Primera línea");
    // The markup is gone from the text and survives as one bold run of three characters, the
    // length of "E01".
    ASSERT_EQ(first->runs.size(), 1u);
    EXPECT_TRUE(first->runs[0].bold);
    EXPECT_EQ(first->runs[0].length, 3);
    // A field holding brackets prints them: it is never read as an expression.
    EXPECT_EQ(lines[3].second->text, "E04  Cuarta línea [Usuario] sin expandir");
    EXPECT_EQ(textOf(r(), "MemoSum"), "1.007.005");
    EXPECT_EQ(textOf(r(), "MemoVal", 3), "1.000.000");
}

TEST_F(SampleReport, StretchedRowPushesTheNextRowDown) {
    auto txt = itemsOf(r(), "MemoTxt");
    const QRectF& third = txt[2].second->rect;
    const QRectF& fourth = txt[3].second->rect;
    // An ordinary row is 6 mm high, as the distance between the first two rows shows below. The
    // third grows past that, and the fourth must start exactly where it ends.
    EXPECT_GT(third.height(), 6.0);
    EXPECT_NEAR(fourth.top(), third.bottom(), 1e-6);
    EXPECT_NEAR(itemOf(r(), "MemoVal", 2)->rect.height(), third.height(),
                1e-6); // grown to the band
    EXPECT_DOUBLE_EQ(txt[1].second->rect.top() - txt[0].second->rect.top(), 6.0);
}

TEST_F(SampleReport, NotesBandSplitsOverTwoPages) {
    auto parts = itemsOf(r(), "MemoNotas");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].first, 0);
    EXPECT_EQ(parts[1].first, 1);
    // The page break falls between two lines: joining the parts with one newline gives back the
    // whole text, nothing lost or printed twice.
    EXPECT_EQ(parts[0].second->text + "\n" + parts[1].second->text,
              QString::fromStdString(sample::sampleNotes()));
    // 400 high, less the 10 margin and the 12 footer, leaves 378 as the lowest edge; the small
    // term absorbs rounding.
    EXPECT_LE(parts[0].second->rect.bottom(), 400 - 10 - 12 + 1e-6); // above the page footer
    // On the second page the rest starts right under the page header.
    EXPECT_DOUBLE_EQ(parts[1].second->rect.top(), 41.0); // 10 mm margin and the 31 mm header
}

TEST_F(SampleReport, HandlerTicksTheCauseBoxAndWritesTheYear) {
    EXPECT_FALSE(itemOf(r(), "ChkBox1")->checked);
    EXPECT_TRUE(itemOf(r(), "ChkBox2")->checked);
    EXPECT_FALSE(itemOf(r(), "ChkBox3")->checked);
    EXPECT_EQ(textOf(r(), "MemoAno"), "2024");
    EXPECT_EQ(textOf(r(), "MemoAno2"), "2024");

    data->values["Causa"] = int32_t(0);
    // Preparing again must replace the old pages. itemOf returns the first occurrence, so if they
    // were kept, ChkBox2 would still be found ticked here.
    rpt.prepareReport();
    for (const char* box : {"ChkBox1", "ChkBox2", "ChkBox3"})
        EXPECT_FALSE(itemOf(r(), box)->checked) << box;
}

TEST_F(SampleReport, ItemsStayInsideTheirPages) {
    for (const auto& p : r().pages)
        for (const auto& it : p.items) {
            // Rectangles are in millimetres from the page's corner, so they compare directly with
            // the page's size.
            EXPECT_GE(it.rect.left(), 0) << it.name.toStdString();
            EXPECT_LE(it.rect.right(), p.widthMm) << it.name.toStdString();
            EXPECT_LE(it.rect.bottom(), p.heightMm) << it.name.toStdString();
        }
}

// The sample program on a machine without a display: it chooses the
// offscreen platform itself instead of aborting for want of one.
TEST(SampleProgram, WritesItsFilesWithoutADisplay) {
    for (const char* platform : {static_cast<const char*>(nullptr), ""}) {
        const std::string what = platform ? "QT_QPA_PLATFORM empty" : "QT_QPA_PLATFORM unset";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(v);
        if (platform) env.insert("QT_QPA_PLATFORM", platform);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const auto out = test::runSampleProgram(dir.path() + "/out", env);
        ASSERT_TRUE(out) << what;
        for (const char* f : {"sample.pdf", "sample.xls", "sample-1.png", "sample-2.png"}) {
            const QFileInfo file(dir.path() + "/out/" + f);
            EXPECT_TRUE(file.isFile() && file.size() > 0) << what << ": " << f;
        }
    }
}

} // namespace
} // namespace report
