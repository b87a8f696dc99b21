/*
 * Fills workbooks through the writer's interface, saves them and compares what independent readers
 * find with what was put in. The fixture provides a scratch directory, and its helper writes
 * book.xls there and reads it back through xlrd. Formatting comes back as strings holding the
 * file's own codes, so many expected values are numbers rather than names. Checks that need
 * LibreOffice are skipped when it is not installed, after the xlrd checks of the same test have
 * run. Refused input, failed writes and raw header fields are tested as well.
 */
#include "platform/rtl/exceptions.h"
#include "platform/xls/workbook.h"
#include "tests/platform/xls/readers.h"
#include "tests/platform/xls/test_png.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace xls;

// A new directory for each test keeps parallel runs apart and lets a test list what the writer
// left behind. TearDown removes it with all its contents.
class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = xlstest::TempDir("book"); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name = "book.xls") const { return dir_ + "/" + name; }
    // When xlrd fails, the result is a book without sheets and the test is already marked as
    // failed. Callers therefore check the sheet count or use at() before they take a sheet by
    // index.
    xlstest::ReadBook WriteAndRead(const Workbook& book) {
        book.Write(Path());
        return xlstest::ReadWithXlrd(Path());
    }
    std::string dir_;
};

// Covers the corners of the grid, column 255 and row 65535, along with the three kinds of cell.
TEST_F(WorkbookTest, CellsReadBackInPlaceAndAsTheirType) {
    Workbook book;
    Sheet& s = book.AddSheet("Data");
    CellFormat framed;
    framed.top.style = LineStyle::Thin;
    uint32_t f = book.AddFormat(framed);
    s.SetText(0, 0, "Nombre");
    s.SetText(0, 3, "Año");
    s.SetNumber(1, 0, 1234.5);
    s.SetNumber(1, 3, 2026);
    s.SetBlank(2, 1, f);
    s.SetText(4, 255, "last column");
    s.SetText(65535, 0, "last row");
    // The second call for the same cell must win and change its type too, leaving a number and no
    // text.
    s.SetText(5, 5, "replaced");
    s.SetNumber(5, 5, 7);

    auto read = WriteAndRead(book);
    ASSERT_EQ(read.sheets.size(), 1u);
    const auto& r = read.sheets[0];
    EXPECT_EQ(r.name, "Data");
    // At() returns null for an absent cell, so the pointers are asserted before they are
    // dereferenced below.
    ASSERT_TRUE(r.At(0, 0) && r.At(0, 3) && r.At(1, 0) && r.At(1, 3) && r.At(2, 1));
    EXPECT_EQ(r.At(0, 0)->kind, "text");
    EXPECT_EQ(r.At(0, 0)->value, "Nombre");
    EXPECT_EQ(r.At(0, 3)->value, "Año");
    EXPECT_EQ(r.At(1, 0)->kind, "number");
    EXPECT_EQ(r.At(1, 0)->Number(), 1234.5);
    EXPECT_EQ(r.At(1, 3)->Number(), 2026);
    EXPECT_EQ(r.At(2, 1)->kind, "blank");
    // The file's code 1 is a thin line.
    EXPECT_EQ(r.At(2, 1)->attrs.at("top"), "1");
    ASSERT_TRUE(r.At(4, 255) && r.At(65535, 0));
    EXPECT_EQ(r.At(4, 255)->value, "last column");
    EXPECT_EQ(r.At(65535, 0)->value, "last row");
    ASSERT_TRUE(r.At(5, 5));
    EXPECT_EQ(r.At(5, 5)->kind, "number");
    // The row count is the last used index plus one: 65535 + 1.
    EXPECT_EQ(r.rows, 65536);
}

// Numbers go in the compact 30-bit form only where it is exact; every value
// must come back bit for bit.
TEST_F(WorkbookTest, NumbersComeBackExactly) {
    // The integers lie on both sides of the signed 30-bit limits: 536870911 is 2^29 - 1, the
    // highest that fits, and -536870912 is the lowest. Values such as 123.45 are whole only after
    // multiplying by 100, and 1.0 / 3 has no short form at all.
    const double values[] = {0,          1,          -1,    42,          536870911, 536870912,
                             -536870912, -536870913, 0.5,   0.1,         3.14159,   123.45,
                             -0.01,      1e-300,     1e300, 12345678.9,  2.5e-5,    1.0 / 3,
                             -7.25,      5368709.11, -0.0,  4294967296.0};
    Workbook book;
    Sheet& s = book.AddSheet("N");
    for (size_t i = 0; i < std::size(values); ++i)
        s.SetNumber(i, 0, values[i]);
    auto read = WriteAndRead(book);
    ASSERT_EQ(read.sheets.size(), 1u);
    for (size_t i = 0; i < std::size(values); ++i) {
        // Names the value in the failure message, as the loop index alone would say little.
        SCOPED_TRACE(values[i]);
        const auto* c = read.sheets[0].At(i, 0);
        ASSERT_TRUE(c);
        ASSERT_EQ(c->kind, "number");
        EXPECT_EQ(c->Number(), values[i]);
    }
}

// Three formats share out the properties so that each cell mixes several of them, and a fourth
// cell without a format shows the defaults. The expected strings are the codes stored in the file,
// not the values of the writer's enums.
TEST_F(WorkbookTest, CellFormatsReadBack) {
    Workbook book;
    Sheet& s = book.AddSheet("F");
    CellFormat a;
    a.font = {"Times New Roman", 14, true, true, true, false, 0xFF0000};
    a.hAlign = HAlign::Center;
    a.vAlign = VAlign::Center;
    a.wrap = true;
    a.numberFormat = "#,##0.00";
    a.fill = 0xFFFF00;
    a.left = {LineStyle::Medium, 0x0000FF};
    a.bottom = {LineStyle::Double, 0x000000};
    CellFormat b;
    b.rotation = 90;
    b.hAlign = HAlign::Right;
    b.vAlign = VAlign::Top;
    b.numberFormat = "\"$ \"#,##0.000";
    b.font.strikeout = true;
    CellFormat c;
    c.rotation = 270;
    c.hAlign = HAlign::Justify;
    c.right = {LineStyle::Dashed, 0x808080};
    c.top = {LineStyle::Thick, 0x808080};
    s.SetNumber(0, 0, 1234.5, book.AddFormat(a));
    s.SetNumber(1, 0, 2.5, book.AddFormat(b));
    s.SetText(2, 0, "down", book.AddFormat(c));
    s.SetText(3, 0, "plain");
    EXPECT_EQ(book.AddFormat(a), book.AddFormat(CellFormat(a))); // equal formats, one id

    auto read = WriteAndRead(book);
    ASSERT_EQ(read.sheets.size(), 1u);
    const auto& ra = read.sheets[0].At(0, 0)->attrs;
    EXPECT_EQ(ra.at("font"), "Times New Roman");
    // Font height is kept in twentieths of a point: 14 * 20 = 280.
    EXPECT_EQ(ra.at("twips"), "280");
    EXPECT_EQ(ra.at("bold"), "1");
    EXPECT_EQ(ra.at("italic"), "1");
    EXPECT_EQ(ra.at("underline"), "1");
    EXPECT_EQ(ra.at("color"), "FF0000");
    // Horizontal codes used here are 2 for centre, 3 for right and 5 for justify; vertical ones
    // are 0 for top and 1 for centre.
    EXPECT_EQ(ra.at("h"), "2");
    EXPECT_EQ(ra.at("v"), "1");
    EXPECT_EQ(ra.at("wrap"), "1");
    EXPECT_EQ(ra.at("fmt"), "#,##0.00");
    EXPECT_EQ(ra.at("fill"), "FFFF00");
    // Line codes are 2 for medium, 3 for dashed, 5 for thick and 6 for double; 0 means no line, as
    // for the top edge that was never set.
    EXPECT_EQ(ra.at("left"), "2");
    EXPECT_EQ(ra.at("leftcolor"), "0000FF");
    EXPECT_EQ(ra.at("bottom"), "6");
    EXPECT_EQ(ra.at("top"), "0");
    const auto& rb = read.sheets[0].At(1, 0)->attrs;
    EXPECT_EQ(rb.at("rot"), "90");
    EXPECT_EQ(rb.at("h"), "3");
    EXPECT_EQ(rb.at("v"), "0");
    EXPECT_EQ(rb.at("fmt"), "\"$ \"#,##0.000");
    EXPECT_EQ(rb.at("strike"), "1");
    EXPECT_EQ(rb.at("font"), "Arial");
    // No fill was set, so the reader must report no colour rather than black or white.
    EXPECT_EQ(rb.at("fill"), "");
    const auto& rc = read.sheets[0].At(2, 0)->attrs;
    // The file stores 0 to 90 for counter-clockwise turns and 90 plus the angle for clockwise
    // ones. 270 degrees counter-clockwise is 90 clockwise, hence 90 + 90 = 180.
    EXPECT_EQ(rc.at("rot"), "180"); // 90 degrees clockwise
    EXPECT_EQ(rc.at("h"), "5");
    EXPECT_EQ(rc.at("right"), "3");
    EXPECT_EQ(rc.at("top"), "5");
    const auto& rd = read.sheets[0].At(3, 0)->attrs;
    EXPECT_EQ(rd.at("fmt"), "General");
    // The default font is 10 points high: 10 * 20 = 200.
    EXPECT_EQ(rd.at("twips"), "200");
}

// Colours outside the standard table replace unused entries of it.
TEST_F(WorkbookTest, CustomColoursGetPaletteEntries) {
    Workbook book;
    Sheet& s = book.AddSheet("C");
    const Rgb colours[] = {0x123456, 0xABCDEF, 0x010203, 0xFF0000, 0xFEDCBA};
    for (size_t i = 0; i < std::size(colours); ++i) {
        CellFormat f;
        f.fill = colours[i];
        // The font takes the next colour in the list, wrapping round at the end, so every colour
        // is used both as a fill and as a font colour and the two must not be mixed up.
        f.font.color = colours[(i + 1) % std::size(colours)];
        s.SetText(i, 0, "x", book.AddFormat(f));
    }
    auto read = WriteAndRead(book);
    for (size_t i = 0; i < std::size(colours); ++i) {
        // Six hexadecimal digits and the terminating zero need seven bytes.
        char fill[8], font[8];
        std::snprintf(fill, sizeof fill, "%06X", colours[i]);
        std::snprintf(font, sizeof font, "%06X", colours[(i + 1) % std::size(colours)]);
        EXPECT_EQ(read.sheets.at(0).At(i, 0)->attrs.at("fill"), fill);
        EXPECT_EQ(read.sheets.at(0).At(i, 0)->attrs.at("color"), font);
    }
}

// One MERGECELLS record holds at most 1026 ranges.
TEST_F(WorkbookTest, MergedRangesBeyondOneRecord) {
    Workbook book;
    Sheet& s = book.AddSheet("M");
    std::vector<xlstest::ReadRange> expected;
    // 2100 ranges are more than two full records, 2 * 1026 = 2052, so a third one is needed.
    for (uint32_t i = 0; i < 2100; ++i) {
        uint32_t row = i * 2;
        s.SetText(row, 0, "m" + std::to_string(i));
        s.Merge({row, 0, row + 1, 2});
        expected.push_back({int(row), 0, int(row) + 1, 2});
    }
    s.Merge({0, 5, 0, 5}); // a single cell is no merge
    auto read = WriteAndRead(book);
    auto got = read.sheets.at(0).merges;
    // The reader's order is not part of the check. The expected list is built in ascending rows
    // and is already sorted.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    // The last range starts at row 2099 * 2 = 4198; its text must have survived beside the merges.
    EXPECT_EQ(read.sheets[0].At(4198, 0)->value, "m2099");
}

// The shared string table outgrows one record; strings then run on in
// CONTINUE records, split inside a string and between strings, 8-bit and
// UTF-16 alike. Too long a text is cut, not refused.
TEST_F(WorkbookTest, SharedStringsAcrossContinueRecords) {
    Workbook book;
    Sheet& s = book.AddSheet("S");
    std::vector<std::string> texts;
    for (int i = 0; i < 6000; ++i) {
        // The number makes every text different, and the changing tail of 0 to 36 letters shifts
        // where record boundaries fall inside the strings.
        std::string t = "text " + std::to_string(i) + std::string(i % 37, 'x');
        if (i % 5 == 0) t += " ñandú €"; // needs UTF-16
        if (i % 7 == 0) t += " 日本";
        texts.push_back(t);
    }
    // This text lands at index 6000, which the comparison below treats apart because it is cut to
    // 32767 characters, the most a cell can hold.
    texts.push_back(std::string(40000, 'a'));
    std::string wide;
    // 9000 characters of two bytes each are 18000 bytes, so this one string alone has to run over
    // several records of at most 8224 bytes.
    for (int i = 0; i < 9000; ++i)
        wide += "€";
    texts.push_back(wide);
    texts.push_back("");
    texts.push_back("𝄞 clef"); // outside the basic plane: a surrogate pair
    for (size_t i = 0; i < texts.size(); ++i)
        s.SetText(i, 0, texts[i]);
    s.SetText(texts.size(), 0, texts[3]); // the same text again, one string

    auto read = WriteAndRead(book);
    const auto& r = read.sheets.at(0);
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto* c = r.At(i, 0);
        ASSERT_TRUE(c) << i;
        std::string expect = i == 6000 ? std::string(32767, 'a') : texts[i];
        ASSERT_EQ(c->value, expect) << "row " << i;
    }
    EXPECT_EQ(r.At(texts.size(), 0)->value, texts[3]);
    // The table holds each distinct text once, the empty one included, so the repeated text in the
    // last row must not add an entry.
    EXPECT_EQ(book.Strings().size(), texts.size());
}

// Shows the naming rules one by one: forbidden characters become underscores, names that differ
// only in case count as equal, and an empty name is made from the sheet's position. The long name
// is cut to 31 characters; its double is cut further, to 27, so that the four characters of " (2)"
// still fit.
TEST_F(WorkbookTest, SheetNamesAreMadeValidAndUnique) {
    Workbook book;
    book.AddSheet("Nómina: enero/febrero [2026]");
    book.AddSheet("Report");
    book.AddSheet("report");
    book.AddSheet("");
    book.AddSheet("A name much longer than thirty-one characters");
    book.AddSheet("A name much longer than thirty-one characters");
    auto read = WriteAndRead(book);
    std::vector<std::string> names;
    for (const auto& s : read.sheets)
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Nómina_ enero_febrero _2026_", "Report", "report (2)", "Sheet4",
                         "A name much longer than thirty-", "A name much longer than thi (2)"}));
}

// The format needs at least one sheet, so the writer has to supply one by itself.
TEST_F(WorkbookTest, WorkbookWithoutSheetsHasOneEmptySheet) {
    Workbook book;
    auto read = WriteAndRead(book);
    ASSERT_EQ(read.sheets.size(), 1u);
    EXPECT_EQ(read.sheets[0].rows, 0);
    EXPECT_TRUE(read.sheets[0].cells.empty());
}

// Widths are stored in 1/256 of a character and heights in twentieths of a point, so 10 becomes
// 2560, 2.5 becomes 640, and a height of 30 becomes 600.
TEST_F(WorkbookTest, ColumnWidthsAndRowHeights) {
    Workbook book;
    Sheet& s = book.AddSheet("W");
    s.SetColumnWidth(0, 10);
    s.SetColumnWidth(1, 10);
    s.SetColumnWidth(3, 2.5);
    s.SetRowHeight(0, 30);
    s.SetRowHeight(7, 409.5);
    s.SetRowHeight(9, 1000); // beyond the format's limit: the highest row
    s.SetRowHeight(11, 0);   // no height: hidden
    s.SetText(0, 0, "a");
    auto read = WriteAndRead(book);
    const auto& r = read.sheets.at(0);
    EXPECT_EQ(r.widths.at(0), 2560);
    EXPECT_EQ(r.widths.at(1), 2560);
    EXPECT_EQ(r.widths.at(3), 640);
    EXPECT_EQ(r.heights.at(0), 600);
    EXPECT_EQ(r.heights.at(7), 8190);
    // 1000 points would be 20000 units; the writer holds it at 8192, just above the 409.5 * 20 =
    // 8190 of row 7.
    EXPECT_EQ(r.heights.at(9), 8192);
    EXPECT_EQ(r.hiddenRows, (std::set<int>{11}));
}

// Rows end at 65535 and columns at 255, so 65536 and 256 are the first values outside. The other
// calls try a range whose last row precedes its first, an unknown format, numbers that are not
// finite and picture data without a PNG signature.
TEST_F(WorkbookTest, CellsTheFormatCannotHoldAreRefused) {
    Workbook book;
    Sheet& s = book.AddSheet("X");
    EXPECT_THROW(s.SetText(65536, 0, "x"), rtl::Exception);
    EXPECT_THROW(s.SetNumber(0, 256, 1), rtl::Exception);
    EXPECT_THROW(s.Merge({0, 0, 70000, 1}), rtl::Exception);
    EXPECT_THROW(s.Merge({2, 0, 1, 0}), rtl::Exception);
    EXPECT_THROW(s.SetBlank(0, 0, 1), rtl::Exception); // no such format yet
    EXPECT_THROW(s.SetNumber(0, 0, std::nan("")), rtl::Exception);
    EXPECT_THROW(s.SetNumber(0, 0, HUGE_VAL), rtl::Exception);
    EXPECT_THROW(s.AddPicture({0, 0, 1, 1, 0, 0, 1, 1, {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0, 0}}),
                 rtl::Exception);
    // A refused call must throw before it stores anything.
    EXPECT_TRUE(s.Cells().empty());
}

// Tries three ways for a write to fail: a parent folder that does not exist, a parent that is a
// file, and a target that is itself a folder.
TEST_F(WorkbookTest, UnwritableFolderIsAnErrorNamingThePathAndLeavesNothing) {
    Workbook book;
    book.AddSheet("x").SetText(0, 0, "x");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is used.
    std::ofstream(Path("plain-file")) << "not a folder";
    fs::create_directory(Path("taken.xls")); // a folder where the file should go
    for (const std::string& path :
         {Path("missing/out.xls"), Path("plain-file/out.xls"), Path("taken.xls")}) {
        SCOPED_TRACE(path);
        try {
            book.Write(path);
            // Reached only if Write returned normally, which would be the failure here.
            ADD_FAILURE() << "no error";
        } catch (const rtl::EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos)
                << e.what();
        }
    }
    // Only what the test made is there: no temporary file was left behind.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_))
        left.push_back(e.path().filename());
    // Directory entries come in no fixed order, so they are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"plain-file", "taken.xls"}));
}

TEST_F(WorkbookTest, WritingReplacesAnExistingFile) {
    std::ofstream(Path()) << "old contents";
    Workbook book;
    book.AddSheet("New").SetText(0, 0, "new");
    auto read = WriteAndRead(book);
    EXPECT_EQ(read.sheets.at(0).At(0, 0)->value, "new");
    // The new file must also be readable by its owner, which its contents alone would not prove if
    // the tests ran as root.
    EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

// CSV carries what a cell displays, so 2.5 with the format 0.00 must come out as 2.50, while 1500
// without a format stays 1500. The comma and the quotes in the names also exercise the quoting
// that ParseCsv undoes.
TEST_F(WorkbookTest, LibreOfficeReadsTheSameTextsAndNumbers) {
    if (xlstest::LibreOffice().empty())
        GTEST_SKIP() << "LibreOffice Calc (localc/soffice) is not installed: "
                        "install libreoffice-calc-nogui to run this reader";
    Workbook book;
    Sheet& s = book.AddSheet("Lista");
    CellFormat twoPlaces;
    twoPlaces.numberFormat = "0.00";
    uint32_t f = book.AddFormat(twoPlaces);
    s.SetText(0, 0, "Nombre");
    s.SetText(0, 1, "Valor");
    s.SetText(1, 0, "Pérez, Ana");
    s.SetNumber(1, 1, 1500);
    s.SetText(2, 0, "Gómez \"Toño\"");
    s.SetNumber(2, 1, 2.5, f);
    s.SetNumber(3, 1, -0.125);
    s.Merge({3, 0, 4, 0});
    book.Write(Path("lo.xls"));
    auto rows = xlstest::ReadWithLibreOffice(Path("lo.xls"));
    ASSERT_TRUE(rows);
    // Only four rows are required, because the fifth is merely the lower half of a merged range
    // and holds no value.
    ASSERT_GE(rows->size(), 4u);
    EXPECT_EQ((*rows)[0], (std::vector<std::string>{"Nombre", "Valor"}));
    EXPECT_EQ((*rows)[1], (std::vector<std::string>{"Pérez, Ana", "1500"}));
    EXPECT_EQ((*rows)[2], (std::vector<std::string>{"Gómez \"Toño\"", "2.50"}));
    EXPECT_EQ((*rows)[3], (std::vector<std::string>{"", "-0.125"}));
}

// xlrd checks that the pictures do not disturb the cells; the pictures themselves are checked only
// through LibreOffice, whose converted file is a zip archive that a short script can inspect.
TEST_F(WorkbookTest, PicturesReachLibreOfficeAndLeaveCellsReadable) {
    Workbook book;
    Sheet& s = book.AddSheet("P");
    s.SetText(0, 0, "logo below");
    auto red = xlstest::SolidPng(8, 6, 0xFF0000);
    auto blue = xlstest::SolidPng(4, 4, 0x0000FF);
    s.AddPicture({1, 0, 3, 1, 0, 0, 1, 1, red});
    s.AddPicture({5, 2, 6, 2, 0.25, 0.5, 0.75, 1, red}); // same image: stored once
    s.AddPicture({8, 0, 8, 0, 0, 0, 1, 1, blue});
    Sheet& s2 = book.AddSheet("Q");
    s2.SetNumber(0, 0, 1);
    s2.AddPicture({0, 1, 2, 2, 0, 0, 1, 1, blue});

    auto read = WriteAndRead(book);
    ASSERT_EQ(read.sheets.size(), 2u);
    EXPECT_EQ(read.sheets[0].At(0, 0)->value, "logo below");
    EXPECT_EQ(read.sheets[1].At(0, 0)->Number(), 1);

    if (xlstest::LibreOffice().empty())
        GTEST_SKIP() << "LibreOffice Calc is not installed: pictures not checked";
    std::string ods = xlstest::ConvertWithLibreOffice(Path(), "ods", dir_);
    ASSERT_FALSE(ods.empty());
    // Count the frames LibreOffice imported, per sheet.
    std::string script = "import sys, zipfile, re\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "x = z.read('content.xml').decode()\n"
                         "for t in re.findall(r'<table:table .*?</table:table>', x, re.S):\n"
                         "    print(len(re.findall(r'<draw:image ', t)))\n"
                         "print(len([n for n in z.namelist() if n.startswith('Pictures/')]))\n";
    std::ofstream(Path("count.py")) << script;
    std::string out = xlstest::Run(xlstest::DebianPython() + " " + Path("count.py") + " " + ods);
    // Three pictures on the first sheet, one on the second, and two image files in all: red is
    // used twice and blue once on each sheet, but each is stored a single time.
    EXPECT_EQ(out, "3\n1\n2\n");
}

} // namespace

namespace {

// Reads four bytes, lowest first, whatever the byte order of the machine. The buffer starts as
// zeros, so a file that is too short gives zeros for the missing bytes. The top byte is widened
// before the shift to keep it out of the sign bit of an int.
uint32_t FileU32(const std::string& path, size_t at) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at));
    uint8_t b[4] = {};
    in.read(reinterpret_cast<char*>(b), 4);
    return b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
}

// Some 8 MB of cells: the container's allocation table outgrows the 109
// sectors the header lists, and both readers must still find every cell.
TEST_F(WorkbookTest, LargeWorkbookNeedsExtendedAllocationTable) {
    Workbook book;
    Sheet& s = book.AddSheet("Big");
    const uint32_t rows = 45000, cols = 10;
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c)
            s.SetNumber(r, c, r + c / 7.0); // no compact form
    s.SetText(rows, 0, "end");
    book.Write(Path());
    // With 512-byte sectors, a table sector has 128 entries, so 109 of them cover 109 * 128 * 512
    // = 7143424 bytes. The limit here, 7340032, lies above that, so a file this large cannot do
    // without the extension.
    EXPECT_GT(fs::file_size(Path()), 7u << 20);
    EXPECT_GT(FileU32(Path(), 0x2C), 109u); // allocation-table sectors
    EXPECT_GE(FileU32(Path(), 0x48), 1u);   // extension sectors listing them

    // The reader prints only the edge rows, which keeps its output small; the cells checked below
    // lie in the first row and the last two.
    auto read = xlstest::ReadWithXlrd(Path(), true);
    ASSERT_EQ(read.sheets.size(), 1u);
    const auto& r = read.sheets[0];
    EXPECT_EQ(r.rows, int(rows + 1));
    ASSERT_TRUE(r.At(0, 9) && r.At(rows - 1, 3) && r.At(rows, 0));
    EXPECT_EQ(r.At(0, 9)->Number(), 9 / 7.0);
    // Repeats the expression that filled the cell, so the comparison can be exact.
    EXPECT_EQ(r.At(rows - 1, 3)->Number(), (rows - 1) + 3 / 7.0);
    EXPECT_EQ(r.At(rows, 0)->value, "end");

    if (xlstest::LibreOffice().empty())
        GTEST_SKIP() << "LibreOffice Calc is not installed: second reader not run";
    auto csv = xlstest::ReadWithLibreOffice(Path());
    ASSERT_TRUE(csv);
    // The count includes the closing text row: 45000 + 1.
    ASSERT_EQ(csv->size(), size_t(rows + 1));
    EXPECT_EQ(csv->front().at(0), "0");
    EXPECT_EQ(csv->back().at(0), "end");
}

} // namespace
