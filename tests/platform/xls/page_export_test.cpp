/*
 * Lays out report pages in memory and checks what becomes of them in a spreadsheet, by two routes.
 * Some tests call BuildWorkbook and inspect the Workbook's cells, formats, merges and sizes
 * directly; the others write an .xls with ExportPages and load it back through the independent
 * readers of xlstest, so that the bytes on disk are checked too. Positions and sizes of items are
 * in millimetres and fonts in points, while the expected values are in the sheet's own units,
 * which is why conversions run through the checks. PageExportTest gives a test its temporary
 * folder, and PagePrintTest reuses it for paper, margins, page breaks and row heights.
 */
#include "platform/rtl/exceptions.h"
#include "platform/xls/page_export.h"
#include "tests/platform/xls/readers.h"
#include "tests/platform/xls/test_png.h"
#include "tests/support/limited_child.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace xls;

// Fields not passed in keep PageItem's defaults. With an empty text the same helper makes the
// boxes, lines and pictures, whose frame, fill or image the test then sets.
PageItem Text(double left, double top, double width, double height, std::string text) {
    PageItem it;
    it.left = left;
    it.top = top;
    it.width = width;
    it.height = height;
    it.text = std::move(text);
    return it;
}

// The printed text and the value travel separately, so a test can make them disagree, as with
// "N/A" and 0, and see which of the two reaches the cell.
PageItem Number(double left, double top, double width, double height, std::string printed,
                double value) {
    PageItem it = Text(left, top, width, height, std::move(printed));
    it.isNumber = true;
    it.number = value;
    it.hAlign = HAlign::Right;
    return it;
}

// A list report as the engine prepares it: a title across the page, column
// captions, then 50 rows a page of code, name and salary.
std::vector<Page> ListReport(int rows) {
    std::vector<Page> pages;
    const int perPage = 50;
    // The second condition gives a report of no rows one page with title and captions. Otherwise
    // 120 rows start pages at 0, 50 and 100, the last with 20 rows.
    for (int first = 0; first < rows || pages.empty(); first += perPage) {
        Page p;
        p.widthMm = 210;
        p.heightMm = 297;
        PageItem title = Text(10, 10, 150, 8, "Lista de empleados");
        title.font.bold = true;
        title.hAlign = HAlign::Center;
        p.items.push_back(title);
        p.items.push_back(Text(10, 20, 30, 6, "Código"));
        p.items.push_back(Text(40, 20, 70, 6, "Nombre"));
        p.items.push_back(Text(110, 20, 50, 6, "Salario"));
        for (int i = first; i < std::min(rows, first + perPage); ++i) {
            // The first row starts where the captions end (20 + 6) and rows touch, so no gap rows
            // arise between them. The title ends at 18 and the captions start at 20: those 2 mm
            // become a row of their own, which the row counts below include.
            double top = 26 + (i - first) * 5;
            // The code is printed without grouping, so its cell is expected to get the format "0",
            // unlike the salary's "#,##0.00".
            p.items.push_back(Number(10, top, 30, 5, std::to_string(1000 + i), 1000 + i));
            p.items.push_back(Text(40, top, 70, 5, "Empleado " + std::to_string(i + 1)));
            // Multiples of 0.5 of this size are exact in a double, so the value read back can be
            // compared with EXPECT_EQ.
            double salary = 1000000 + i * 1234.5;
            char printed[32];
            std::snprintf(printed, sizeof printed, "%.2f", salary);
            std::string s = printed; // grouped as the report prints it: 1,234,567.50
            // Working leftwards keeps the positions still to come valid after an insert: in
            // "1001234.50" the point is at 7, so commas go in at 4 and then at 1, giving
            // "1,001,234.50". The index is signed so that it can pass below zero, and k > 0
            // prevents a comma before the first digit.
            for (int k = static_cast<int>(s.find('.')) - 3; k > 0; k -= 3)
                s.insert(k, ",");
            p.items.push_back(Number(110, top, 50, 5, s, salary));
        }
        pages.push_back(std::move(p));
    }
    return pages;
}

// Null when nothing is stored at that position. If two cells shared it, the later one would be
// returned.
const Sheet::Cell* CellAt(const Sheet& s, uint32_t row, uint32_t col) {
    const Sheet::Cell* found = nullptr;
    for (const auto& c : s.Cells())
        if (c.row == row && c.col == col) found = &c;
    return found;
}

std::string TextOf(const Workbook& book, const Sheet::Cell* c) {
    if (!c || c->kind != Sheet::Kind::Text) return "<none>";
    std::string out;
    for (char16_t u : book.Strings()[c->string])
        out += static_cast<char>(u); // ASCII in these tests
    return out;
}

class PageExportTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = xlstest::TempDir("pages"); }
    void TearDown() override { fs::remove_all(dir_); }
    // Joins names and creates nothing, so a path through folders that do not exist can be made
    // too. Repeated calls without a name give the same file, which a later export in the same test
    // replaces.
    std::string Path(const std::string& name = "report.xls") const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(PageExportTest, ListReportOfTenThousandRowsReadsBack) {
    auto pages = ListReport(10000);
    ASSERT_EQ(pages.size(), 200u);
    ExportPages(pages, ExportSettings{}, Path());

    // With edges only, the cells of the first four and last two rows come back, enough for the
    // rows looked at below. The row count and the merges still describe the whole sheet.
    auto read = xlstest::ReadWithXlrd(Path(), true);
    ASSERT_EQ(read.sheets.size(), 1u);
    const auto& s = read.sheets[0];
    // Per page: title, the gap under it, captions, 50 rows, and the gap
    // down to the next page (but after the last).
    ASSERT_EQ(s.rows, 200 * 54 - 1);
    EXPECT_EQ(s.cols, 3);
    // At returns null for an absent cell, so presence is asserted before the pointers are used.
    ASSERT_TRUE(s.At(0, 0) && s.At(2, 0) && s.At(2, 2));
    EXPECT_EQ(s.At(0, 0)->value, "Lista de empleados");
    EXPECT_EQ(s.At(0, 0)->attrs.at("bold"), "1");
    EXPECT_EQ(s.At(2, 0)->value, "Código");
    EXPECT_EQ(s.At(2, 2)->value, "Salario");
    const int last = s.rows - 1;
    ASSERT_TRUE(s.At(last, 0) && s.At(last, 1) && s.At(last, 2));
    EXPECT_EQ(s.At(last, 0)->kind, "number");
    EXPECT_EQ(s.At(last, 0)->Number(), 10999);
    EXPECT_EQ(s.At(last, 1)->value, "Empleado 10000");
    EXPECT_EQ(s.At(last, 2)->kind, "number");
    EXPECT_EQ(s.At(last, 2)->Number(), 1000000 + 9999 * 1234.5);
    EXPECT_EQ(s.At(last, 2)->attrs.at("fmt"), "#,##0.00");
    EXPECT_EQ(s.At(last, 0)->attrs.at("fmt"), "0");
    // The title of every page spans the three columns.
    ASSERT_EQ(s.merges.size(), 200u);
    EXPECT_EQ(s.merges[0], (xlstest::ReadRange{0, 0, 0, 2}));

    // Skipping leaves the test here and reports it as skipped, so the checks through xlrd have to
    // come first.
    if (xlstest::LibreOffice().empty())
        GTEST_SKIP() << "LibreOffice Calc (localc/soffice) is not installed: "
                        "install libreoffice-calc-nogui to run the second reader";
    auto rows = xlstest::ReadWithLibreOffice(Path());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), size_t(200 * 54 - 1));
    EXPECT_EQ((*rows)[0], (std::vector<std::string>{"Lista de empleados", "", ""}));
    // The CSV carries numbers as displayed, so this checks the number format as well as the value:
    // 1000000 must show as the report printed it.
    EXPECT_EQ((*rows)[3], (std::vector<std::string>{"1000", "Empleado 1", "1,000,000.00"}));
    EXPECT_EQ(rows->back(), (std::vector<std::string>{"10999", "Empleado 10000", "13,343,765.50"}));
}

// One tolerance in tenths of a millimetre, with the number of columns it should give and whether
// "A" then spans two of them.
struct EdgeCase {
    double inaccuracy;
    size_t columns;
    bool firstMerged;
};

// Two items whose left edges are half a millimetre apart share a column at
// the default tolerance (10 tenths of a millimetre) and not at a finer one.
TEST_F(PageExportTest, EdgesCloserThanInaccuracyShareAColumn) {
    // The edges at 10 and 10.5 mm are 5 tenths apart. The pair 5.0 and 4.9 pins the boundary: a
    // distance equal to the tolerance still shares the column.
    for (const EdgeCase& c : {EdgeCase{10.0, 1, false}, EdgeCase{1.0, 2, true},
                              EdgeCase{5.0, 1, false}, EdgeCase{4.9, 2, true}}) {
        SCOPED_TRACE(c.inaccuracy);
        Page p;
        p.items.push_back(Text(10, 10, 20, 5, "A"));
        p.items.push_back(Text(10.5, 15, 19.5, 5, "B"));
        ExportSettings s;
        s.Inaccuracy = c.inaccuracy;
        Workbook book;
        BuildWorkbook({p}, s, book);
        const Sheet& sheet = book.GetSheet(0);
        EXPECT_EQ(sheet.ColumnWidths().size(), c.columns);
        EXPECT_EQ(TextOf(book, CellAt(sheet, 0, 0)), "A");
        // "B" is in column 0 when the edges are joined and in column 1 when they are not. In the
        // second case "A", from 10 to 30 mm, covers both the sliver up to 10.5 and the column
        // after it, hence the merge. The 10 mm left of the items make no column.
        EXPECT_EQ(TextOf(book, CellAt(sheet, 1, c.columns - 1)), "B");
        EXPECT_EQ(sheet.Merges().size(), c.firstMerged ? 1u : 0u);
    }
}

TEST_F(PageExportTest, SpanningItemBecomesMergedCellWithItsLook) {
    Page p;
    p.items.push_back(Text(0, 0, 20, 5, "a"));
    p.items.push_back(Text(20, 0, 20, 5, "b"));
    p.items.push_back(Text(40, 0, 20, 5, "c"));
    // The top row sets column edges at 0, 20, 40 and 60 mm. This item runs from 0 to 40 in the
    // second row, so it must cover columns 0 and 1 there.
    PageItem total = Text(0, 5, 40, 10, "Total\nGeneral");
    total.font = {"Courier New", 12, true, false, false, false, 0x0000FF};
    total.hAlign = HAlign::Center;
    total.vAlign = VAlign::Center;
    total.fill = 0xC0C0C0;
    total.frameSides = kFrameLeft | kFrameTop | kFrameRight | kFrameBottom;
    total.frameWidthMm = 0.5;
    p.items.push_back(total);
    PageItem side = Text(40, 5, 20, 10, "vertical");
    side.rotation = 90;
    p.items.push_back(side);
    ExportPages({p}, ExportSettings{}, Path());

    auto read = xlstest::ReadWithXlrd(Path());
    const auto& s = read.sheets.at(0);
    EXPECT_EQ(s.merges, (std::vector<xlstest::ReadRange>{{1, 0, 1, 1}}));
    ASSERT_TRUE(s.At(1, 0) && s.At(1, 1) && s.At(1, 2));
    const auto& a = s.At(1, 0)->attrs;
    EXPECT_EQ(s.At(1, 0)->value, "Total\nGeneral");
    EXPECT_EQ(a.at("font"), "Courier New");
    // Twips are twentieths of a point: 12 x 20 = 240.
    EXPECT_EQ(a.at("twips"), "240");
    EXPECT_EQ(a.at("bold"), "1");
    EXPECT_EQ(a.at("color"), "0000FF");
    EXPECT_EQ(a.at("h"), "2");
    EXPECT_EQ(a.at("v"), "1");
    EXPECT_EQ(a.at("wrap"), "1");
    EXPECT_EQ(a.at("fill"), "C0C0C0");
    EXPECT_EQ(a.at("left"), "2"); // medium: half a millimetre
    EXPECT_EQ(a.at("top"), "2");
    // The covered cell carries the frame and fill too, for the merged block's right side.
    EXPECT_EQ(s.At(1, 1)->kind, "blank");
    EXPECT_EQ(s.At(1, 1)->attrs.at("right"), "2");
    EXPECT_EQ(s.At(1, 1)->attrs.at("fill"), "C0C0C0");
    EXPECT_EQ(s.At(1, 2)->attrs.at("rot"), "90");
    // 10 mm is 28.35 points, but its two lines of 12 points need 2 x 14.4 +
    // 3 = 31.8 points in a spreadsheet; 20 mm is about 10.8 characters.
    EXPECT_EQ(s.heights.at(1), 636);
    // A character is taken as 7 pixels at 96 per inch, about 1.852 mm, and widths are stored in
    // 1/256 of it: 20 mm is about 2764.5. The tolerance of 1 allows for storing a whole number.
    EXPECT_NEAR(s.widths.at(0), 20 / (25.4 * 7 / 96) * 256, 1);
}

// A box drawn around texts frames their cells without merging them away.
TEST_F(PageExportTest, BoxesLendFrameAndFillWithoutMerging) {
    Page p;
    // The box spans the whole grid that the texts cut: columns meet at 30 mm and rows at 5 mm,
    // where "right top" ends. That leaves cell (1, 1) without any text.
    PageItem box = Text(0, 0, 60, 10, "");
    box.frameSides = kFrameLeft | kFrameTop | kFrameRight | kFrameBottom;
    box.frameWidthMm = 0.2;
    box.fill = 0xFFFFCC;
    p.items.push_back(box);
    p.items.push_back(Text(0, 0, 30, 10, "left"));
    p.items.push_back(Text(30, 0, 30, 5, "right top"));
    ExportPages({p}, ExportSettings{}, Path());

    auto read = xlstest::ReadWithXlrd(Path());
    const auto& s = read.sheets.at(0);
    // "left" is as tall as both rows, so a merge of its own two cells is accepted. A merge over
    // the box's area is not.
    EXPECT_TRUE(s.merges.empty() || s.merges == (std::vector<xlstest::ReadRange>{{0, 0, 1, 0}}));
    ASSERT_TRUE(s.At(0, 0) && s.At(0, 1) && s.At(1, 1));
    EXPECT_EQ(s.At(0, 0)->value, "left");
    EXPECT_EQ(s.At(0, 0)->attrs.at("left"), "1");
    EXPECT_EQ(s.At(0, 0)->attrs.at("top"), "1");
    // The box's right side is at 60 mm, so it belongs to column 1. An inner edge must stay
    // unframed, as must the bottom of "right top" at 5 mm.
    EXPECT_EQ(s.At(0, 0)->attrs.at("right"), "0");
    EXPECT_EQ(s.At(0, 0)->attrs.at("fill"), "FFFFCC");
    EXPECT_EQ(s.At(0, 1)->value, "right top");
    EXPECT_EQ(s.At(0, 1)->attrs.at("right"), "1");
    EXPECT_EQ(s.At(0, 1)->attrs.at("bottom"), "0");
    EXPECT_EQ(s.At(1, 1)->kind, "blank"); // only the box there
    EXPECT_EQ(s.At(1, 1)->attrs.at("bottom"), "1");
    EXPECT_EQ(s.At(1, 1)->attrs.at("right"), "1");
    EXPECT_EQ(s.At(1, 1)->attrs.at("fill"), "FFFFCC");
}

// Lines are items without height (or width): borders along the cells.
TEST_F(PageExportTest, LinesBecomeCellBorders) {
    Page p;
    p.items.push_back(Text(0, 0, 20, 5, "a"));
    p.items.push_back(Text(20, 0, 20, 5, "b"));
    p.items.push_back(Text(0, 5, 20, 5, "c"));
    PageItem under = Text(0, 5, 40, 0, ""); // between the rows
    under.frameSides = kFrameBottom;
    PageItem last = Text(0, 10, 40, 0, ""); // under everything
    last.frameSides = kFrameTop;
    last.frameWidthMm = 1;
    PageItem split = Text(20, 0, 0, 10, ""); // between the columns
    // The top side of an item without width has no length, so it must draw nothing; the check that
    // cell (0, 1) has no top border covers this.
    split.frameSides = kFrameLeft | kFrameTop;
    // The lines go before the texts, so their borders must survive the texts being placed on the
    // same cells afterwards.
    p.items.insert(p.items.begin(), {under, last, split});
    Workbook book;
    BuildWorkbook({p}, ExportSettings{}, book);
    const Sheet& s = book.GetSheet(0);
    // Cells hold an index into the workbook's table of formats. Cell (1, 1) has no text and is
    // there just for its borders.
    auto format = [&](uint32_t r, uint32_t c) {
        return book.Formats().at(CellAt(s, r, c)->format);
    };
    EXPECT_EQ(format(1, 0).top.style, LineStyle::Thin);
    EXPECT_EQ(format(1, 1).top.style, LineStyle::Thin);
    // A line between two rows is drawn once, as the top of the row below. The line at 10 mm has no
    // row below it, so it becomes the bottom of the last row instead.
    EXPECT_EQ(format(0, 0).bottom.style, LineStyle::None);
    EXPECT_EQ(format(1, 0).bottom.style, LineStyle::Thick);
    EXPECT_EQ(format(1, 1).bottom.style, LineStyle::Thick);
    EXPECT_EQ(format(0, 1).left.style, LineStyle::Thin);
    EXPECT_EQ(format(1, 1).left.style, LineStyle::Thin);
    EXPECT_EQ(format(0, 1).top.style, LineStyle::None);
    EXPECT_EQ(TextOf(book, CellAt(s, 0, 1)), "b");
    EXPECT_TRUE(s.Merges().empty());
}

TEST_F(PageExportTest, PrintedNumbersBecomeNumbersThatShowAsPrinted) {
    Page p;
    // The format follows the printed text, whichever separators it uses: a grouping point and a
    // decimal comma with two digits still give "#,##0.00".
    p.items.push_back(Number(0, 0, 20, 5, "1.234,50", 1234.5));
    // The value 0 does not fit what was printed, so the cell must keep the text instead of showing
    // 0.
    p.items.push_back(Number(0, 5, 20, 5, "N/A", 0));
    // An explicit format takes precedence over the printed text, in which "7.000" could also be
    // read as seven thousand.
    PageItem own = Number(0, 10, 20, 5, "7.000", 7);
    own.numberFormat = "0.000";
    p.items.push_back(own);
    // Nothing was printed to take a format from, so the value is kept and shown as General.
    p.items.push_back(Number(0, 15, 20, 5, "", 3.25));
    p.items.push_back(Text(0, 20, 20, 5, "42")); // printed text, not a number
    ExportPages({p}, ExportSettings{}, Path());

    auto read = xlstest::ReadWithXlrd(Path());
    const auto& s = read.sheets.at(0);
    ASSERT_EQ(s.cells.size(), 5u);
    EXPECT_EQ(s.At(0, 0)->kind, "number");
    EXPECT_EQ(s.At(0, 0)->Number(), 1234.5);
    EXPECT_EQ(s.At(0, 0)->attrs.at("fmt"), "#,##0.00");
    EXPECT_EQ(s.At(0, 0)->attrs.at("h"), "3");
    EXPECT_EQ(s.At(1, 0)->kind, "text");
    EXPECT_EQ(s.At(1, 0)->value, "N/A");
    EXPECT_EQ(s.At(2, 0)->Number(), 7);
    EXPECT_EQ(s.At(2, 0)->attrs.at("fmt"), "0.000");
    EXPECT_EQ(s.At(3, 0)->Number(), 3.25);
    EXPECT_EQ(s.At(3, 0)->attrs.at("fmt"), "General");
    EXPECT_EQ(s.At(4, 0)->kind, "text");
}

TEST_F(PageExportTest, PagesStackOnOneSheetOrGoOnePerChunk) {
    std::vector<Page> pages(3);
    for (int i = 0; i < 3; ++i) {
        // The page height places the next page below this one, and so sets the size of the gap row
        // between their texts.
        pages[i].heightMm = 100;
        pages[i].items.push_back(Text(0, 10, 20, 5, "page " + std::to_string(i + 1)));
    }
    struct Case {
        int chunk;
        std::vector<std::string> names;
    };
    // Chunk 0 stacks all pages on one sheet under the plain name. Other sizes give that many pages
    // a sheet and number the names from 1, with a shorter last sheet: 3 pages by 2 make 2 sheets.
    for (const Case& c : {Case{0, {"Informe"}}, Case{1, {"Informe 1", "Informe 2", "Informe 3"}},
                          Case{2, {"Informe 1", "Informe 2"}}}) {
        SCOPED_TRACE(c.chunk);
        ExportSettings s;
        s.ChunkSize = c.chunk;
        s.SheetName = "Informe";
        Workbook book;
        BuildWorkbook(pages, s, book);
        ASSERT_EQ(book.SheetCount(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(book.GetSheet(i).Name(), c.names[i]);
        if (c.chunk == 0) {
            // Stacked: each page's text on its own row, gaps between as rows.
            const Sheet& sh = book.GetSheet(0);
            EXPECT_EQ(TextOf(book, CellAt(sh, 0, 0)), "page 1");
            // Row 1 is the gap between the pages, so the texts are on rows 0, 2 and 4.
            EXPECT_EQ(TextOf(book, CellAt(sh, 2, 0)), "page 2");
            EXPECT_EQ(TextOf(book, CellAt(sh, 4, 0)), "page 3");
            // From 15 mm on page 1 down to 10 mm on page 2: 95 mm.
            EXPECT_NEAR(sh.RowHeights().at(1), 95 * 72 / 25.4, 1e-9);
        }
    }
}

TEST_F(PageExportTest, RowHeightScaleScalesRows) {
    Page p;
    p.items.push_back(Text(0, 0, 20, 10, "x"));
    for (double scale : {1.0, 1.5, 0.5}) {
        ExportSettings s;
        s.RowHeightScale = scale;
        Workbook book;
        BuildWorkbook({p}, s, book);
        // 10 mm is 28.35 points, so the row is expected at 42.52 with scale 1.5 and at 14.17 with
        // 0.5.
        EXPECT_NEAR(book.GetSheet(0).RowHeights().at(0), 10 * 72 / 25.4 * scale, 1e-9);
    }
}

TEST_F(PageExportTest, TooLongTextIsCutNotRefused) {
    Page p;
    p.items.push_back(Text(0, 0, 100, 10, std::string(50000, 'z')));
    ExportPages({p}, ExportSettings{}, Path());
    auto read = xlstest::ReadWithXlrd(Path());
    ASSERT_TRUE(read.sheets.at(0).At(0, 0));
    // A cell of this format holds at most 32767 characters; the first ones are kept and the rest
    // dropped.
    EXPECT_EQ(read.sheets[0].At(0, 0)->value, std::string(32767, 'z'));
}

TEST_F(PageExportTest, NoPagesGiveOneEmptySheet) {
    // No pages at all and two pages without items must both give a readable workbook, since a
    // workbook needs at least one sheet.
    for (const auto& pages : {std::vector<Page>{}, std::vector<Page>(2)}) {
        ExportPages(pages, ExportSettings{}, Path());
        auto read = xlstest::ReadWithXlrd(Path());
        ASSERT_EQ(read.sheets.size(), 1u);
        EXPECT_EQ(read.sheets[0].rows, 0);
    }
    // The type is spelled out to choose the overload that takes bare lists of items. A file name
    // of its own keeps the check from reading the workbook left by the loop.
    ExportPages(std::vector<std::vector<PageItem>>{}, ExportSettings{}, Path("list.xls"));
    EXPECT_EQ(xlstest::ReadWithXlrd(Path("list.xls")).sheets.size(), 1u);
}

TEST_F(PageExportTest, DataOnlyAndPicturesSettings) {
    Page p;
    PageItem header = Text(0, 0, 20, 5, "header");
    header.inDataBand = false;
    PageItem data = Text(0, 5, 20, 5, "data");
    PageItem logo = Text(20, 0, 20, 10, "");
    logo.png = xlstest::SolidPng(2, 2, 0x00FF00);
    // Being outside the data band, the logo goes away with DataOnly even when pictures are wanted,
    // as the second case expects.
    logo.inDataBand = false;
    p.items = {header, data, logo};
    struct Case {
        bool dataOnly, pictures;
        size_t cells, pictureCount;
    };
    for (const Case& c :
         {Case{false, true, 2, 1}, Case{true, true, 1, 0}, Case{false, false, 2, 0}}) {
        ExportSettings s;
        s.DataOnly = c.dataOnly;
        s.Pictures = c.pictures;
        Workbook book;
        BuildWorkbook({p}, s, book);
        EXPECT_EQ(book.GetSheet(0).Cells().size(), c.cells);
        EXPECT_EQ(book.GetSheet(0).Pictures().size(), c.pictureCount);
    }
    ExportSettings s;
    s.FitPages = true;
    Workbook book;
    BuildWorkbook({p}, s, book);
    // The logo covers 20 to 40 mm across and 0 to 10 down, that is column 1 and rows 0 and 1. The
    // last column and row are inclusive, and dxLast of 1 means the picture reaches the far edge of
    // its last column.
    const Picture& pic = book.GetSheet(0).Pictures().at(0);
    EXPECT_EQ(pic.firstCol, 1u);
    EXPECT_EQ(pic.firstRow, 0u);
    EXPECT_EQ(pic.lastCol, 1u);
    EXPECT_EQ(pic.lastRow, 1u);
    EXPECT_DOUBLE_EQ(pic.dxLast, 1);
    EXPECT_TRUE(book.GetSheet(0).Setup().fitToWidth);
}

// What a cell cannot hold is exported the nearest way, not refused.
TEST_F(PageExportTest, UnusableValuesFallBackToWhatWasPrinted) {
    Page p;
    // A number cell cannot hold infinity, so the printed text takes its place.
    p.items.push_back(Number(0, 0, 20, 5, "Inf", HUGE_VAL));
    PageItem jpeg = Text(20, 0, 20, 5, "");
    // The data starts as a JPEG, not as a PNG. The picture is left out and the export goes on
    // without an exception.
    jpeg.png = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'};
    p.items.push_back(jpeg);
    Workbook book;
    BuildWorkbook({p}, ExportSettings{}, book);
    EXPECT_EQ(TextOf(book, CellAt(book.GetSheet(0), 0, 0)), "Inf");
    EXPECT_TRUE(book.GetSheet(0).Pictures().empty());
}

TEST_F(PageExportTest, ProgressIsToldPerPage) {
    // 120 rows at 50 a page make the 3 pages the callback is told about.
    auto pages = ListReport(120);
    std::vector<size_t> seen;
    ExportSettings s;
    s.progress = [&](size_t done, size_t total) {
        EXPECT_EQ(total, 3u);
        seen.push_back(done);
    };
    Workbook book;
    BuildWorkbook(pages, s, book);
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 3}));
    // The callback stays set, so this shows that the flag alone silences it. A fresh workbook
    // keeps the first build's sheets out of the second.
    s.ShowProgress = false;
    seen.clear();
    Workbook quiet;
    BuildWorkbook(pages, s, quiet);
    EXPECT_TRUE(seen.empty());
}

// A sheet has 65536 rows: pages that need more go on further sheets.
TEST_F(PageExportTest, RowsBeyondTheSheetLimitGoOnAnotherSheet) {
    std::vector<Page> pages(4);
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 20000; ++i)
            pages[p].items.push_back(Text(0, i * 2.0, 10, 2, "r" + std::to_string(i)));
    Workbook book;
    BuildWorkbook(pages, ExportSettings{}, book);
    ASSERT_EQ(book.SheetCount(), 2u);
    EXPECT_EQ(book.GetSheet(0).Cells().size(), 40000u);
    EXPECT_EQ(book.GetSheet(1).Cells().size(), 40000u);
}

TEST_F(PageExportTest, UnwritableFolderIsAnErrorNamingThePath) {
    const std::string path = Path("no/such/folder/report.xls");
    try {
        ExportPages(ListReport(3), ExportSettings{}, path);
        // Reached when the export returns normally. An exception of another type is not caught
        // here and fails the test as well.
        ADD_FAILURE() << "no error";
    } catch (const rtl::EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // A failed export must leave nothing behind, neither the missing folders nor a partial file.
    EXPECT_TRUE(fs::is_empty(dir_));
}

// Sizes no report prepares but a caller may pass: an item 2e11 mm tall once became 1.4 billion
// rows (33 s, 16.8 GB); past the range of int or NaN the count of rows was an undefined
// conversion. Each is written at once, in a small address space, on at most one sheet's rows.
TEST_F(PageExportTest, HugeAndNonFiniteSizesCostNoMoreThanASheet) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct {
        const char* what;
        double top, height, pageHeight;
    } cases[] = {
        {"2e11 mm tall", 10, 2e11, 279.4},
        {"1e300 mm tall", 10, 1e300, 279.4},
        {"infinitely tall", 10, inf, 279.4},
        {"NaN tall", 10, nan, 279.4},
        {"at NaN", nan, 5, 279.4},
        {"at -1e300", -1e300, 5, 279.4},
        {"on a page 1e300 tall", 10, 5, 1e300},
        {"on a page NaN tall", 10, 5, nan},
    };
    for (const auto& c : cases) {
        // Two pages, so that a bad size also enters the position of the page after it. The
        // ordinary item "pie" checks that later items still get through.
        std::vector<Page> pages(2);
        for (Page& p : pages) {
            p.widthMm = 215.9;
            p.heightMm = c.pageHeight;
            p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = 10;
            p.items.push_back(Text(10, c.top, 30, c.height, "alto"));
            p.items.push_back(Text(10, 250, 30, 5, "pie"));
        }
        const std::string path = Path();
        const auto run = testing_support::RunLimited(
            [&] {
                Workbook book;
                BuildWorkbook(pages, ExportSettings{}, book);
                book.Write(path);
                // The result comes back from the limited run as text, so the lambda returns the
                // row count of its longest sheet as a string.
                size_t rows = 0;
                for (size_t i = 0; i < book.SheetCount(); ++i)
                    rows = std::max(rows, book.GetSheet(i).RowHeights().size());
                return std::to_string(rows);
            },
            60);
        ASSERT_TRUE(run.finished) << c.what << ": still running after " << run.seconds << " s";
        EXPECT_EQ(run.exitCode, 0) << c.what;
        // A sheet of 65536 rows takes the sanitizers' debug build many times longer.
        EXPECT_LT(run.seconds, testing_support::kAddressSpaceLimited ? 1.0 : 30.0) << c.what;
        // Asserted before the output is parsed, because std::stoul throws on an empty string.
        ASSERT_FALSE(run.output.empty()) << c.what << ": the export failed";
        EXPECT_LE(std::stoul(run.output), kMaxRows) << c.what;
        EXPECT_TRUE(fs::is_regular_file(path)) << c.what;
    }
}

} // namespace

namespace {

using namespace xls;

// Two pages of a report: a caption at the top margin, a row under it and a
// footer line over the bottom margin.
std::vector<Page> TwoPages(double w, double h, int paper, double margin) {
    std::vector<Page> pages(2);
    for (int p = 0; p < 2; ++p) {
        Page& pg = pages[p];
        pg.widthMm = w;
        pg.heightMm = h;
        pg.paperCode = paper;
        pg.marginLeft = pg.marginTop = pg.marginRight = pg.marginBottom = margin;
        // The caption fills the width between the margins and the footer line ends exactly at the
        // bottom margin, so the items take up all the room the paper has. The print scale tests
        // rely on that.
        pg.items.push_back(
            Text(margin, margin, w - 2 * margin, 6, "Página " + std::to_string(p + 1)));
        pg.items.push_back(Text(margin, margin + 6, 40, 6, "fila"));
        pg.items.push_back(Text(margin, h - margin - 5, 40, 5, "pie " + std::to_string(p + 1)));
    }
    return pages;
}

class PagePrintTest : public PageExportTest {};

} // namespace

TEST_F(PagePrintTest, SheetPrintsOnThePagesPaperMarginsAndBreaks) {
    struct {
        const char* what;
        double w, h;
        int paper;
        double margin;
        // The paper expected in the file: the page's own code when it is a known size, otherwise
        // the one chosen to hold it.
        int wantPaper;
        bool portrait;
        bool fullScale; // 100 %, or scaled down to fit
    } cases[] = {
        {"letter", 215.9, 279.4, 1, 10, 1, true, false}, // cells as wide as the room: a little kept
        {"A4", 210, 297, 9, 25, 9, true, false},
        {"landscape letter", 279.4, 215.9, 1, 20, 1, false, false},
        {"custom 215.9 x 400", 215.9, 400, 256, 10, 3, true, true}, // tabloid holds it
        {"custom 200 x 200", 200, 200, 256, 10, 1, true,
         true}, // letter: the smallest that holds it
        {"custom too large", 600, 900, 256, 10, 66, true, false}, // the largest, scaled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExportPages(TwoPages(c.w, c.h, c.paper, c.margin), ExportSettings{}, Path());
        auto book = xlstest::ReadWithXlrd(Path());
        ASSERT_EQ(book.sheets.size(), 1u);
        const auto& s = book.sheets[0];
        EXPECT_EQ(s.paper, c.wantPaper);
        EXPECT_EQ(s.portrait, c.portrait);
        for (const char* side : {"left", "top", "right", "bottom"})
            EXPECT_NEAR(s.margins.at(side), c.margin / 25.4, 1e-4) << side;
        if (c.fullScale)
            EXPECT_EQ(s.scale, 100);
        else
            EXPECT_TRUE(s.scale >= 10 && s.scale < 100) << s.scale;
        // The second page starts a printed page, at its own first row.
        int second = -1;
        // The row of the second page depends on the gap rows above it, so it is found by its
        // caption. The start value -1 makes the assertion below fail if the caption is missing.
        for (const auto& [at, cell] : s.cells)
            if (cell.value == "Página 2") second = at.first;
        ASSERT_GT(second, 0);
        ASSERT_EQ(s.rowBreaks.size(), 1u);
        // The break may also fall above the caption, at a gap row that leads to it.
        EXPECT_LE(s.rowBreaks[0], second);
        // What a printed page holds fits its paper's room at that scale:
        // the rows of each page, and the columns.
        double page1 = 0;
        // Twips become points (20 to one) and then millimetres (72 points to 25.4). Hidden rows
        // take no paper and are left out.
        for (const auto& [row, twips] : s.heights)
            if (row < s.rowBreaks[0] && !s.hiddenRows.count(row)) page1 += twips / 20.0 * 25.4 / 72;
        // For letter with 10 mm margins the room is 259.4 mm: the scaled rows may exceed it by 0.5
        // at most, and the unscaled ones may fall short of it by at most 6.
        EXPECT_LE(page1 * s.scale / 100, c.h - 2 * c.margin + 0.5);
        EXPECT_GE(page1, c.h - 2 * c.margin - 6); // and takes what the report page took
    }
}

TEST_F(PagePrintTest, PagesWithoutMarginsKeepTheReadersDefaults) {
    auto pages = TwoPages(215.9, 279.4, 1, 10);
    // One negative side is enough for the page to count as having no margins: the file then has
    // none of the four, no page breaks and no scaling.
    for (Page& p : pages)
        p.marginTop = -1;
    ExportPages(pages, ExportSettings{}, Path());
    // Copies the sheet, because the book returned by the reader is destroyed at the end of this
    // statement.
    const auto s = xlstest::ReadWithXlrd(Path()).sheets.at(0);
    EXPECT_TRUE(s.margins.empty());
    EXPECT_TRUE(s.rowBreaks.empty());
    EXPECT_EQ(s.scale, 100);
}

TEST_F(PagePrintTest, RowsHoldEveryLineOfAWrappedText) {
    Page p;
    PageItem wrapped = Text(0, 0, 60, 6, "una línea larga que la página partió en tres");
    wrapped.wordWrap = true;
    // The text has no line breaks, so this count is what tells the exporter to make room: 3 x 8 x
    // 1.2 = 28.8 points, against 17 for the item's 6 mm.
    wrapped.lines = 3;
    wrapped.font.sizePt = 8;
    p.items.push_back(wrapped);
    p.items.push_back(Text(60, 0, 20, 6, "código"));
    PageItem one = Text(0, 6, 60, 6, "una sola línea");
    one.wordWrap = true;
    one.lines = 1;
    p.items.push_back(one);
    // Here the line break in the text is what asks for two lines, 2 x 10 x 1.2 = 24 points; no
    // count is given.
    PageItem breaks = Text(0, 12, 60, 6, "dos\nlíneas");
    breaks.font.sizePt = 10;
    p.items.push_back(breaks);
    // 80 lines: more than one row of the format can be high.
    PageItem notes = Text(0, 18, 60, 240, "");
    for (int i = 1; i <= 80; ++i)
        notes.text += "Nota " + std::to_string(i) + (i < 80 ? "\n" : "");
    notes.font.sizePt = 8;
    p.items.push_back(notes);
    ExportPages({p}, ExportSettings{}, Path());
    const auto s = xlstest::ReadWithXlrd(Path()).sheets.at(0);
    auto points = [&](int row) { return s.heights.at(row) / 20.0; };
    EXPECT_GE(points(0), 3 * 8 * 1.2);           // three lines of 8 points
    EXPECT_NEAR(points(1), 6 * 72 / 25.4, 0.05); // one line keeps the page's height
    EXPECT_GE(points(2), 2 * 10 * 1.2);
    // The notes: merged over rows of at most 409 points that hold them together.
    xlstest::ReadRange notesRange{-1, -1, -1, -1};
    for (const auto& m : s.merges)
        if (m.firstRow == 3) notesRange = m;
    ASSERT_GT(notesRange.lastRow, 3);
    double total = 0;
    for (int r = notesRange.firstRow; r <= notesRange.lastRow; ++r) {
        EXPECT_LE(points(r), 409);
        total += points(r);
    }
    // 80 lines of 8 points need 768 points, more than the item's 240 mm (680) and more than one
    // row of 409, so at least two rows must share them.
    EXPECT_GE(total, 80 * 8 * 1.2);
    EXPECT_EQ(s.At(3, 0)->value.substr(0, 7), "Nota 1\n");
}
