// The spreadsheet export of prepared reports, read back by readers that share
// no code with the writer: python3-xlrd and LibreOffice Calc.
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/report/memory_dataset.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/sample/sample_report.h"
#include "platform/report/xls_exporter.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/report/prepared_sample.h"
#include "tests/platform/report/sample_program.h"
#include "tests/platform/xls/readers.h"
#include "tests/support/list_report.h"

namespace report {
namespace {

using xlstest::ReadRange;
using xlstest::ReadSheet;

// The file starts with the compound document's signature.
bool isCompoundFile(const QString& path) {
    QFile f(path);
    // Compares all eight leading bytes, so a missing, unreadable or shorter file gives false just
    // as a file of another type does.
    return f.open(QIODevice::ReadOnly) &&
           f.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

// A cell position with zero-based row and column. The default row of -1 marks a text that was not
// found, so check found() before using the position as an index where the text may be absent.
struct Pos {
    int row = -1, col = -1;
    bool found() const { return row >= 0; }
};

// Looks for a cell of kind "text" whose whole value equals the text, and returns the first in the
// order of the sheet's cells. Matching is exact, so "TOTAL" does not stop at "TOTAL PERSONAS", and
// a number cell showing the same characters is passed over.
Pos findText(const ReadSheet& s, const std::string& text) {
    for (const auto& [at, cell] : s.cells)
        if (cell.kind == "text" && cell.value == text) return {at.first, at.second};
    return {};
}

// The merged range a cell heads or lies in; the cell alone when none.
ReadRange rangeAt(const ReadSheet& s, Pos p) {
    // Both ends of a merged range are inclusive, so a range from column 0 to column 2 covers three
    // columns. The callers rely on this when they step to the neighbouring cell with lastCol + 1.
    for (const ReadRange& m : s.merges)
        if (m.firstRow <= p.row && p.row <= m.lastRow && m.firstCol <= p.col && p.col <= m.lastCol)
            return m;
    return {p.row, p.col, p.row, p.col};
}

// Strips grouping marks so that a number can be compared whatever the locale it was shown in:
// "1.234.591" and "1,234,591" both give "1234591". A sign or a decimal mark is lost too, so it
// suits only whole, non-negative numbers.
std::string digitsOnly(const std::string& s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// Sets only the kind and the rectangle. Whatever a test does not assign afterwards keeps the
// defaults of PreparedItem.
PreparedItem item(ObjectKind kind, QRectF rect) {
    PreparedItem it;
    it.kind = kind;
    it.rect = rect;
    return it;
}

// Encodes the image in memory, which spares the tests an image file on disk. The buffer writes
// straight into the returned byte array.
QByteArray encoded(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

// Builds one page holding an item of each kind and checks the converted items by index. The
// indexes follow the order of insertion, less the one item that gives no output, so inserting or
// moving an item above shifts the expectations below.
TEST(XlsExporter, MapsEachKindOfItemToWhatTheWriterLays) {
    PreparedReport r;
    r.pages.resize(1);
    auto& items = r.pages[0].items;
    PreparedItem text = item(ObjectKind::Text, {10, 20, 30, 5});
    text.text = "1.234";
    text.isNumber = true;
    text.number = 1234;
    text.halign = HAlign::Right;
    text.valign = VAlign::Center;
    text.hasFill = true;
    text.fill = 0x80123456; // alpha is dropped
    text.frame = FrameLeft | FrameBottom;
    text.frameWidth = 0.5;
    text.frameColor = 0xff00ff00;
    text.font.family = "Liberation Sans";
    text.font.color = 0xff0000ff;
    text.font.bold = true;
    text.rotation = 90;
    items.push_back(text);
    PreparedItem level = item(ObjectKind::Line, {0, 50, 100, 0});
    level.lineWidth = 0.7;
    level.frameColor = 0xffff0000;
    items.push_back(level);
    // The line widths of this item and its rectangle's zero width are left as they are on purpose
    // of the check at index 2, which looks only at the side chosen.
    items.push_back(item(ObjectKind::Line, {20, 60, 0, 30}));
    items.push_back(item(ObjectKind::Rect, {0, 100, 50, 20}));
    items.push_back(item(ObjectKind::RoundRect, {60, 100, 50, 20}));
    PreparedItem on = item(ObjectKind::CheckBox, {0, 130, 4, 4});
    on.checked = true;
    on.frame = FrameAll;
    items.push_back(on);
    items.push_back(item(ObjectKind::CheckBox, {10, 130, 4, 4}));
    // A 20 x 10 pixel JPEG kept in proportion inside a 40 x 40 mm box.
    PreparedItem pic = item(ObjectKind::Picture, {0, 140, 40, 40});
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    pic.image = encoded(img, "JPG");
    items.push_back(pic);
    PreparedItem junk = item(ObjectKind::Picture, {50, 140, 10, 10});
    // These bytes cannot be decoded as an image, and the item has no frame, so nothing of it is
    // left to lay on the sheet.
    junk.image = "not an image";
    items.push_back(junk);
    // Copied after the undecodable bytes were set, so this item differs from the one before only
    // in its frame.
    PreparedItem framed = junk; // its frame is drawn on paper all the same
    framed.frame = FrameAll;
    items.push_back(framed);

    std::vector<xls::Page> pages = XlsExporter::spreadsheetPages(r);
    ASSERT_EQ(pages.size(), 1u);
    const auto& out = pages[0].items;
    // Ten items go in and nine come out: text, two lines, two rectangles, two check boxes, the
    // decodable picture and the framed undecodable one. The size is asserted before the indexing
    // below, which would otherwise run past the end.
    ASSERT_EQ(out.size(), 9u); // the undecodable picture gives nothing but its frame

    const xls::PageItem& t = out[0];
    EXPECT_EQ(std::tie(t.left, t.top, t.width, t.height), std::make_tuple(10.0, 20.0, 30.0, 5.0));
    EXPECT_EQ(t.text, "1.234");
    EXPECT_TRUE(t.isNumber);
    EXPECT_EQ(t.number, 1234);
    EXPECT_EQ(t.hAlign, xls::HAlign::Right);
    EXPECT_EQ(t.vAlign, xls::VAlign::Center);
    EXPECT_EQ(t.fill, std::optional<xls::Rgb>(0x123456));
    EXPECT_EQ(t.frameSides, xls::kFrameLeft | xls::kFrameBottom);
    EXPECT_EQ(t.frameWidthMm, 0.5);
    // Colours lose their top byte on the way: 0xff00ff00 arrives as 0x00ff00, and the font's
    // 0xff0000ff as 0x0000ff.
    EXPECT_EQ(t.frameColor, 0x00ff00u);
    EXPECT_EQ(t.font.name, "Liberation Sans");
    EXPECT_EQ(t.font.color, 0x0000ffu);
    EXPECT_TRUE(t.font.bold);
    EXPECT_EQ(t.rotation, 90);

    // A line is not drawn as a shape. It becomes an item without text whose border on one side
    // takes the line's width and colour, here 0.7 mm and red.
    EXPECT_EQ(out[1].frameSides, xls::kFrameTop);
    EXPECT_EQ(out[1].frameWidthMm, 0.7);
    EXPECT_EQ(out[1].frameColor, 0xff0000u);
    EXPECT_TRUE(out[1].text.empty());
    EXPECT_EQ(out[2].frameSides, xls::kFrameLeft);
    for (int i : {3, 4}) {
        // 15 is the mask with all four sides set, the same value that FrameAll gives for the
        // checked box at index 5. Both kinds of rectangle give plain borders, rounded corners
        // included.
        EXPECT_EQ(out[i].frameSides, 15) << i;
        EXPECT_FALSE(out[i].fill) << i;
    }
    EXPECT_EQ(out[5].text, "X");
    EXPECT_EQ(out[5].frameSides, 15);
    // An unchecked box keeps its place in the output with an empty text, so the items after it
    // keep their indexes.
    EXPECT_EQ(out[6].text, "");

    const xls::PageItem& p = out[7];
    ASSERT_GT(p.png.size(), 8u);
    // The source was a JPEG, so a PNG here shows that the picture was encoded again. Decoding it
    // must still give the original 20 x 10 pixels, since only the size on the sheet is scaled.
    EXPECT_TRUE(xls::IsPng(p.png));
    QByteArray png(reinterpret_cast<const char*>(p.png.data()), qsizetype(p.png.size()));
    EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(20, 10));
    // The box allows 40 / 20 = 2 mm per pixel across and 40 / 10 = 4 down. The smaller factor
    // keeps the proportion, which gives 40 x 20 mm.
    EXPECT_NEAR(p.width, 40, 1e-9);
    EXPECT_NEAR(p.height, 20, 1e-9);
    EXPECT_TRUE(out[8].png.empty());
    EXPECT_EQ(out[8].frameSides, 15);
    // With no picture to fit, the frame keeps the item's own box: left 50 and width 10.
    EXPECT_EQ(std::tie(out[8].left, out[8].width), std::make_tuple(50.0, 10.0));
    // Without pictures none is converted; frames stay.
    EXPECT_EQ(XlsExporter::spreadsheetPages(r, false)[0].items.size(), 8u);
}

TEST(XlsExporter, LinesBecomeTheBorderAlongThem) {
    // The sides column holds the one border expected for each rectangle. A line counts as level or
    // upright by its longer extent, so a 100 mm line that drops 0.3 mm still gives a top border.
    struct Case {
        QRectF rect;
        uint8_t sides;
    } cases[] = {
        {{0, 50, 100, 0}, xls::kFrameTop},    // level
        {{20, 60, 0, 30}, xls::kFrameLeft},   // upright
        {{0, 50, 100, 0.3}, xls::kFrameTop},  // nearly level
        {{20, 60, 0.2, 30}, xls::kFrameLeft}, // nearly upright
        {{100, 50, -100, 0}, xls::kFrameTop}, // drawn right to left
    };
    PreparedReport r;
    r.pages.resize(1);
    for (const Case& c : cases) {
        PreparedItem line = item(ObjectKind::Line, c.rect);
        line.lineWidth = 0.4;
        r.pages[0].items.push_back(line);
    }
    auto out = XlsExporter::spreadsheetPages(r)[0].items;
    ASSERT_EQ(out.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(out[i].frameSides, cases[i].sides) << i;
        EXPECT_EQ(out[i].frameWidthMm, 0.4) << i;
        // A line drawn right to left has a negative width, which must be turned round before it is
        // laid on columns.
        EXPECT_GE(out[i].width, 0) << i;
    }
    // The last case starts at 100 and runs -100 wide, so its left edge is 100 - 100 = 0.
    EXPECT_EQ(out[4].left, 0);
}

// Read back: the line under a caption shows as the border between the
// caption and the row below, even when it is not quite level.
TEST(XlsExport, ANearlyLevelLineShowsAsTheBorderUnderACaption) {
    PreparedReport r;
    r.pages.resize(1);
    PreparedItem caption = item(ObjectKind::Text, {10, 10, 60, 5});
    caption.text = "Caption";
    PreparedItem below = item(ObjectKind::Text, {10, 15, 60, 5});
    below.text = "Below";
    // The caption ends at 10 + 5 = 15 mm, exactly where the lower text and the line begin. The
    // line's 0.3 mm height is what could tempt the writer into a separate thin row.
    r.pages[0].items = {caption, below, item(ObjectKind::Line, {10, 15, 60, 0.3})};
    QTemporaryDir dir;
    const QString path = dir.filePath("line.xls");
    XlsExporter().exportReport(r, path, {});
    auto book = xlstest::ReadWithXlrd(path.toStdString());
    ASSERT_EQ(book.sheets.size(), 1u);
    const ReadSheet& s = book.sheets[0];
    Pos c = findText(s, "Caption"), b = findText(s, "Below");
    ASSERT_TRUE(c.found() && b.found());
    // Adjacent rows show that the 0.3 mm of the line did not open a row of its own between the two
    // texts.
    EXPECT_EQ(b.row, c.row + 1);
    // The border is read from the top of the lower cell, because the line became a top border at
    // 15 mm, the edge that both cells share.
    EXPECT_EQ(s.At(b.row, b.col)->attrs.at("top"), "1"); // thin
}

TEST(XlsExporter, AlignmentsKeepTheirMeaning) {
    const std::pair<HAlign, xls::HAlign> cases[] = {{HAlign::Left, xls::HAlign::Left},
                                                    {HAlign::Center, xls::HAlign::Center},
                                                    {HAlign::Right, xls::HAlign::Right},
                                                    {HAlign::Justify, xls::HAlign::Justify}};
    const std::pair<VAlign, xls::VAlign> vcases[] = {{VAlign::Top, xls::VAlign::Top},
                                                     {VAlign::Center, xls::VAlign::Center},
                                                     {VAlign::Bottom, xls::VAlign::Bottom}};
    PreparedReport r;
    r.pages.resize(1);
    // One item is made for each horizontal case, then one for each vertical case. The items
    // overlap on the page, which does not matter here because only the conversion is checked and
    // no sheet is laid out.
    for (auto [h, _] : cases) {
        PreparedItem it = item(ObjectKind::Text, {0, 0, 10, 5});
        it.text = "a";
        it.halign = h;
        r.pages[0].items.push_back(it);
    }
    for (auto [v, _] : vcases) {
        PreparedItem it = item(ObjectKind::Text, {0, 0, 10, 5});
        it.text = "a";
        it.valign = v;
        r.pages[0].items.push_back(it);
    }
    auto out = XlsExporter::spreadsheetPages(r)[0].items;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(out[i].hAlign, cases[i].second) << i;
    // The vertical cases follow the horizontal ones in the output, so with four of those the first
    // vertical case is item 4.
    for (size_t i = 0; i < std::size(vcases); ++i)
        EXPECT_EQ(out[std::size(cases) + i].vAlign, vcases[i].second) << i;
}

class XlsOutput : public PreparedSample {};

// The sample program's workbook, read by xlrd: texts where the pages show
// them, numbers as numbers shown as printed, the spanning items merged.
TEST(XlsSampleProgram, WritesAWorkbookThatXlrdReadsAsPrinted) {
    // The workbook comes from running the sample program, not from exporting inside this process,
    // so the program's own file names and its report of the files written are checked as well.
    QTemporaryDir dir;
    const auto out = test::runSampleProgram(dir.path() + "/out");
    ASSERT_TRUE(out);
    const QString xls = dir.path() + "/out/sample.xls";
    EXPECT_TRUE(out->contains(xls));
    ASSERT_TRUE(isCompoundFile(xls));

    auto book = xlstest::ReadWithXlrd(xls.toStdString());
    ASSERT_EQ(book.sheets.size(), 1u); // both pages stacked on one sheet
    const ReadSheet& s = book.sheets[0];
    EXPECT_EQ(s.name, "Muestra");
    for (const char* want :
         {"INDUSTRIAS DE PRUEBA S.A.", "Página: 1", "Página: 2", "TOTAL PERSONAS", "Administración",
          "Personal Permanente", "Aprendices y pasantes", "Norvane", "TOTAL", "Por huelga",
          "Dirección: Calle 10 # 20-30"})
        EXPECT_TRUE(findText(s, want).found()) << want;
    // Page 2 lies below page 1.
    EXPECT_LT(findText(s, "Página: 1").row, findText(s, "Página: 2").row);

    // The category caption, turned, spans the four rows of its categories and
    // stands left of them.
    Pos cat = findText(s, "Administración"), first = findText(s, "Personal Permanente"),
        last = findText(s, "Aprendices y pasantes");
    ASSERT_TRUE(cat.found() && first.found() && last.found());
    // Captions may be merged over several rows or columns, so the comparisons use whole ranges.
    // The position of the text alone gives only the cell that holds it.
    ReadRange catR = rangeAt(s, cat), firstR = rangeAt(s, first), lastR = rangeAt(s, last);
    EXPECT_EQ(catR.firstRow, firstR.firstRow);
    EXPECT_EQ(catR.lastRow, lastR.lastRow);
    EXPECT_EQ(catR.lastCol + 1, firstR.firstCol);
    EXPECT_EQ(s.At(cat.row, cat.col)->attrs.at("rot"), "90");
    // The total's caption spans the caption column and the categories' columns.
    ReadRange totR = rangeAt(s, findText(s, "TOTAL PERSONAS"));
    EXPECT_EQ(totR.firstCol, catR.firstCol);
    EXPECT_EQ(totR.lastCol, firstR.lastCol);
    EXPECT_EQ(totR.firstRow, totR.lastRow);

    // Numbers printed with "%2.0n": numbers, grouped as printed, in the
    // column right of the captions.
    const auto* total = s.At(totR.firstRow, totR.lastCol + 1);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->kind, "number");
    // The total is the sum of the persons' column: 12 + 7 + 1234567 + 5 = 1234591. Comparing the
    // stored number, apart from its format, shows that it did not arrive as a printed text.
    EXPECT_EQ(total->Number(), 1234591);
    EXPECT_EQ(total->attrs.at("fmt"), "#,##0");
    const auto* per3 =
        s.At(rangeAt(s, findText(s, "Temporales contratados a través de empresas")).firstRow,
             totR.lastCol + 1);
    ASSERT_NE(per3, nullptr);
    EXPECT_EQ(per3->kind, "number");
    EXPECT_EQ(per3->Number(), 1234567);
    // The list's sum, bold and framed.
    Pos sumTit = findText(s, "TOTAL");
    const xlstest::ReadCell* sum = nullptr;
    // Walks right from the caption to the first number in its row, so the test does not depend on
    // how many columns lie between the two.
    for (int c = sumTit.col + 1; c < s.cols && !sum; ++c)
        if (const auto* cell = s.At(sumTit.row, c); cell && cell->kind == "number") sum = cell;
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Number(), 1007005);
    EXPECT_EQ(sum->attrs.at("bold"), "1");
    EXPECT_EQ(sum->attrs.at("top"), "1");

    // Captions keep their fill and frame; the checked box shows an X just
    // left of its caption.
    const auto* cab = s.At(findText(s, "Categorías de ocupación").row,
                           findText(s, "Categorías de ocupación").col);
    EXPECT_EQ(cab->attrs.at("fill"), "D8D8D8");
    for (const char* side : {"left", "top", "right", "bottom"})
        EXPECT_NE(cab->attrs.at(side), "0") << side;
    Pos huelga = findText(s, "Por huelga");
    const auto* x = s.At(huelga.row, huelga.col - 1);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->value, "X");
    const auto* off = s.At(findText(s, "Liquidada").row, findText(s, "Liquidada").col - 1);
    ASSERT_NE(off, nullptr); // the empty box still has its frame
    // A blank cell carries formatting without a value. A box with neither text nor frame would
    // leave no cell here at all.
    EXPECT_EQ(off->kind, "blank");
}

TEST_F(XlsOutput, LibreOfficeReadsTheSameTextsNumbersAndThePicture) {
    if (xlstest::LibreOffice().empty())
        GTEST_SKIP() << "LibreOffice Calc (localc/soffice) is not installed: "
                        "the second reader cannot run";
    const QString path = dir.filePath("sample.xls");
    rpt.exportTo("XLS", path);
    auto rows = xlstest::ReadWithLibreOffice(path.toStdString());
    ASSERT_TRUE(rows);
    std::vector<std::string> cells;
    // Flattens the sheet into its non-empty cells. This reader's checks are about which values are
    // present, while the positions are checked through xlrd.
    for (const auto& r : *rows)
        for (const auto& c : r)
            if (!c.empty()) cells.push_back(c);
    auto has = [&](const std::string& want) {
        return std::find(cells.begin(), cells.end(), want) != cells.end();
    };
    for (const char* want : {"INDUSTRIAS DE PRUEBA S.A.", "Página: 1", "Página: 2",
                             "TOTAL PERSONAS", "Administración", "Norvane"})
        EXPECT_TRUE(has(want)) << want;
    // Shown with the grouping of LibreOffice's own locale.
    for (const char* number : {"1234591", "1234567", "1007005"})
        EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](const std::string& c) {
            // The second condition keeps out captions that merely contain the digits: only digits,
            // dots, commas and spaces may appear in the cell.
            return digitsOnly(c) == number &&
                   c.find_first_not_of("0123456789., ") == std::string::npos;
        })) << number;

    // The logo comes through as a picture of the sheet.
    std::string ods =
        xlstest::ConvertWithLibreOffice(path.toStdString(), "ods", dir.path().toStdString());
    // An ods file is a zip archive that keeps its embedded images under Pictures/, so listing the
    // archive's names is enough to see that the logo survived the conversion.
    ASSERT_FALSE(ods.empty());
    std::string listing =
        xlstest::Run(xlstest::DebianPython() +
                     " -c \"import sys,zipfile; "
                     "print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))\" '" +
                     ods + "'");
    EXPECT_NE(listing.find("Pictures/"), std::string::npos) << listing;
}

TEST_F(XlsOutput, ShowsProgressAndOverwritesWithoutAsking) {
    const QString path = dir.filePath("sample.xls");
    {
        // Puts a file that is no workbook at the target first. The signature check after the
        // export then proves that the old content was replaced. The inner scope closes the file
        // before the export writes to it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    std::vector<std::pair<int, int>> calls;
    rpt.exportTo("XLS", path, [&](int done, int count) { calls.emplace_back(done, count); });
    // The sample has two pages, and progress is reported once for each, counted from 1: (1, 2) and
    // then (2, 2).
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_TRUE(isCompoundFile(path));

    xls::ExportSettings quiet;
    quiet.ShowProgress = false;
    calls.clear();
    XlsExporter(quiet).exportReport(rpt.prepared(), path,
                                    [&](int d, int c) { calls.emplace_back(d, c); });
    EXPECT_TRUE(calls.empty());
    // Hidden files are listed as well, so a temporary file left beside the workbook by any of the
    // exports would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sample.xls"});
}

TEST_F(XlsOutput, AFolderThatCannotBeWrittenIsAnErrorNamingThePathAndLeavesNothing) {
    QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Without write permission on the folder no file can be created in it, while reading and
    // entering it stay possible for the checks below.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // Finds out whether the permissions bind this user by trying to create a file. Root is not
    // held back by them, and the locked target then has to be skipped.
    bool isRoot = QFile(locked + "/probe").open(QIODevice::WriteOnly);
    QFile::remove(locked + "/probe");
    for (const QString& target : {dir.filePath("missing/sub/x.xls"), locked + "/x.xls"}) {
        if (isRoot && target.startsWith(locked)) continue; // root writes anywhere
        try {
            rpt.exportTo("XLS", target);
            // Records the failure without leaving the test, so the other target is still tried and
            // the permissions are still restored at the end.
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const rtl::EInOutError& e) {
            EXPECT_NE(e.Message().find(target.toStdString()), std::string::npos) << e.Message();
        }
        EXPECT_FALSE(QFile::exists(target));
        QFileInfo fi(target);
        // The folder "missing/sub" must not be listed unless it exists; the locked one does exist
        // and must hold no partial file.
        if (fi.dir().exists()) {
            EXPECT_TRUE(fi.dir().entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
    }
    // Gives the write permission back so that the temporary directory can be cleaned up when the
    // fixture goes away.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(XlsExport, AReportWithoutPagesGivesOneEmptySheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.xls");
    PreparedReport none;
    XlsExporter().exportReport(none, path, {});
    auto book = xlstest::ReadWithXlrd(path.toStdString());
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].rows, 0);
    EXPECT_TRUE(book.sheets[0].cells.empty());
}

// The large workbook is built once for the suite and shared by its tests, which only read it.
// Static members carry the directory and the page count from the setup to the tests.
class LargeList : public testing::Test {
protected:
    static constexpr int kRows = 10000;
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        // The report is given a pointer to this dataset, so the dataset is declared first and is
        // destroyed after the report.
        MemoryDataset q{{"cod", "txt", "val"}};
        testing_support::FillListRows(q, kRows);
        Report rpt;
        rpt.loadTemplateFromData(testing_support::ListReportTemplate(), "lista.xml");
        rpt.setDataset("Q", &q);
        rpt.prepareReport();
        pages_ = rpt.prepared().pageCount();
        rpt.exportTo("XLS", path());
    }
    static void TearDownTestSuite() {
        // Deleting the directory object removes the workbook with it, so this has to wait until
        // the last test of the suite has run.
        delete dir_;
        dir_ = nullptr;
    }
    static QString path() { return dir_->filePath("lista.xls"); }
    static inline QTemporaryDir* dir_ = nullptr;
    static inline int pages_ = 0;
};

TEST_F(LargeList, XlrdReadsEveryRowAsPrinted) {
    // Guards the point of the test: the list must really run over many pages, so that repeated
    // page headers lie between the rows.
    ASSERT_GT(pages_, 100);
    auto book = xlstest::ReadWithXlrd(path().toStdString());
    ASSERT_EQ(book.sheets.size(), 1u);
    const ReadSheet& s = book.sheets[0];
    // The page header spans the columns up to its right edge (0-15, 15-40,
    // 40-50 mm: the edges of the items below it).
    Pos head = findText(s, "Página 1");
    ASSERT_TRUE(head.found());
    EXPECT_EQ(rangeAt(s, head), (ReadRange{head.row, 0, head.row, 2}));
    EXPECT_TRUE(findText(s, "Página " + std::to_string(pages_)).found());

    // Every row: line number and value as numbers, code and text as texts,
    // in the columns of the captions.
    int seen = 0;
    for (const auto& [at, cell] : s.cells) {
        // Rows of the list are recognised by a number in column 0. Headers, captions and the sum
        // have none there and are skipped.
        if (at.second != 0 || cell.kind != "number") continue;
        int line = int(cell.Number());
        const auto* code = s.At(at.first, 1);
        const auto* text = s.At(at.first, 2);
        const auto* value = s.At(at.first, 5);
        ASSERT_TRUE(code && text && value) << "row " << at.first;
        EXPECT_EQ(code->value, "E" + std::to_string(line - 1));
        EXPECT_EQ(text->value, "Línea de la lista número " + std::to_string(line - 1));
        ASSERT_EQ(value->kind, "number") << "row " << at.first;
        EXPECT_EQ(value->Number(), (line - 1) * 3);
        ++seen;
    }
    // Without this count the loop would also pass on a sheet where no row was recognised.
    EXPECT_EQ(seen, kRows);
    // The sum under the last row.
    const xlstest::ReadCell* sum = nullptr;
    // Walks the cells from the end, so the first number met in column 5 is the sum and not a value
    // of the list.
    for (auto it = s.cells.rbegin(); it != s.cells.rend() && !sum; ++it)
        if (it->first.second == 5 && it->second.kind == "number") sum = &it->second;
    ASSERT_NE(sum, nullptr);
    // The values are 3 times 0 to 9999, so the sum is 3 * 10000 * 9999 / 2 = 149985000.
    EXPECT_EQ(sum->Number(), 3.0 * kRows * (kRows - 1) / 2);
    EXPECT_EQ(sum->attrs.at("fmt"), "#,##0");
}

TEST_F(LargeList, LibreOfficeReadsTheSameRows) {
    if (xlstest::LibreOffice().empty())
        GTEST_SKIP() << "LibreOffice Calc (localc/soffice) is not installed: "
                        "the second reader cannot run";
    auto rows = xlstest::ReadWithLibreOffice(path().toStdString());
    ASSERT_TRUE(rows);
    int lines = 0;
    std::string lastSum;
    for (const auto& r : *rows) {
        // Column 5 is read below, so a row with fewer than six cells is passed over before it is
        // indexed.
        if (r.size() < 6) continue;
        // The prefix must stand at the very start of the cell. Rows are then checked against a
        // running counter, so a missing, repeated or misplaced row fails at once.
        if (r[2].rfind("Línea de la lista número ", 0) == 0) {
            std::string n = std::to_string(lines);
            EXPECT_EQ(r[0], std::to_string(lines + 1));
            EXPECT_EQ(r[1], "E" + n);
            EXPECT_EQ(r[2], "Línea de la lista número " + n);
            EXPECT_EQ(digitsOnly(r[5]), std::to_string(lines * 3));
            ++lines;
        } else if (r[0].empty() && !r[5].empty()) {
            // Each match overwrites the one before, which leaves the lowest such row, the sum
            // under the list, when the loop ends.
            lastSum = r[5];
        }
    }
    EXPECT_EQ(lines, kRows);
    // Whole-number arithmetic matters here: to_string of a double would append decimals, and the
    // text would not match the digits read.
    EXPECT_EQ(digitsOnly(lastSum), std::to_string(3LL * kRows * (kRows - 1) / 2));
}

// The preview offers the spreadsheet in its export menu and in the quick
// export's dialog; quick export picks the exporter by the file's suffix.
TEST_F(XlsOutput, PreviewOffersTheSpreadsheetExport) {
    PreviewDialog dlg(rpt.prepared());
    auto* menu = dlg.findChild<QMenu*>("ExportMenu");
    ASSERT_NE(menu, nullptr);
    QStringList entries, names;
    // The menu's entries carry two things: the text the user reads and, as data, the exporter's
    // name, the same name that exportTo takes.
    for (QAction* a : menu->actions()) {
        entries << a->text();
        names << a->data().toString();
    }
    EXPECT_TRUE(entries.contains("Excel")) << entries.join(", ").toStdString();
    EXPECT_TRUE(names.contains("XLS"));
    EXPECT_TRUE(dlg.findChild<QAction*>("ExportXLS"));
    EXPECT_TRUE(dlg.exportFilters().split(";;").contains("Excel (*.xls)"))
        << dlg.exportFilters().toStdString();

    dlg.exportTo("XLS", dir.filePath("a.xls"));
    EXPECT_TRUE(isCompoundFile(dir.filePath("a.xls")));
    dlg.quickExport(dir.filePath("b.xls"));
    EXPECT_TRUE(isCompoundFile(dir.filePath("b.xls")));
    // The same call with another suffix must give another format, which shows that the suffix
    // decides and not the export made before.
    dlg.quickExport(dir.filePath("c.pdf"));
    QFile pdf(dir.filePath("c.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(4), "%PDF");
    EXPECT_EQ(PreviewDialog::quickExporterFor("report")->name(), "PDF"); // no suffix: the first
}

// The buttons as a user presses them: Export, the "Excel" entry, a file name
// in the save dialog; then Quick export with the spreadsheet filter chosen.
TEST_F(XlsOutput, ExportButtonsWriteTheSpreadsheetTheUserChose) {
    PreviewDialog dlg(rpt.prepared());
    dlg.show();
    QString target;
    QString filter;
    bool menuSeen = false;
    // Plays the user's part in the menu and the dialogs the buttons open.
    QTimer user;
    // Triggering a button returns only when its export is over, so the answers to the menu and the
    // dialog have to come from a timer that fires meanwhile. The target and filter are captured by
    // reference, so each part of the test can change them before its trigger.
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuSeen = menu->objectName() == "ExportMenu";
            // Makes the entry current and then sends Return, which goes through the menu's own key
            // handling as a user's key press would.
            menu->setActiveAction(menu->findChild<QAction*>("ExportXLS"));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
        } else if (auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // The first part leaves the filter empty and so keeps whatever filter the dialog
            // opened with.
            if (!filter.isEmpty()) fd->selectNameFilter(filter);
            // selectFile leaves the name alone while the name box has the
            // focus, so the name is typed into the box as a user would.
            if (auto* name = fd->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(target);
            else
                fd->selectFile(target);
            // QFileDialog declares accept() protected while QDialog has it public. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(fd)->accept(); // public there
        }
    });
    user.start(20);
    QTimer guard; // a dialog that never comes must not hang the test
    // Fires once per start. Each part of the test starts it afresh and so gets its own 20 seconds.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
        if (QWidget* w = QApplication::activePopupWidget()) w->close();
    });

    target = dir.filePath("menu.xls");
    guard.start(20000);
    dlg.findChild<QAction*>("ExportButton")->trigger();
    // Needed beside the file check, since a button that opened the save dialog directly would
    // write the file without showing the menu.
    EXPECT_TRUE(menuSeen);
    EXPECT_TRUE(isCompoundFile(target));

    // Quick export: a name without suffix takes the chosen filter's.
    target = dir.filePath("rapida");
    // Set before the trigger, because the timer reads it as soon as the dialog opens. The name
    // "rapida" has no suffix, so the file expected below is "rapida.xls".
    filter = "Excel (*.xls)";
    guard.start(20000);
    dlg.findChild<QAction*>("QuickExportButton")->trigger();
    user.stop();
    EXPECT_TRUE(isCompoundFile(dir.filePath("rapida.xls")));
}

} // namespace
} // namespace report
