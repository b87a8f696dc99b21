/*
 * Writes compound files with CompoundFileWriter and has xlrd, an independent reader, return their
 * streams. Contents are compared by size and checksum: Expected builds the same line of text that
 * the reader gives. The sizes sit around the points where the layout changes: the small-stream
 * cut-off, a full allocation-table sector and the end of the header's table list. Bad names are
 * refused as soon as a stream is added, so that test writes no file.
 */
#include "platform/xls/compound_file.h"
#include "tests/platform/xls/readers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using xls::CompoundFileWriter;

// Repeatable pseudo-random bytes (xorshift), so that sectors lost or swapped change the checksum
// and a failure comes back on the next run. The + 1 gives seed 0 a state other than zero, at which
// xorshift would stay for ever. Streams of one file take different seeds, so one returned in place
// of another is noticed.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> v(size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return v;
}

// Reducing after each byte keeps both sums below 65521, so nothing overflows however long the
// data. Empty data gives 1.
uint32_t Adler32(const std::vector<uint8_t>& d) {
    uint32_t a = 1, b = 0;
    for (uint8_t c : d) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Size, blank, checksum and a line end; the line end belongs to the text compared. Empty data
// would give "0 1\n".
std::string Expected(const std::vector<uint8_t>& d) {
    return std::to_string(d.size()) + " " + std::to_string(Adler32(d)) + "\n";
}

std::string WriteFile(const CompoundFileWriter& doc, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    // The writer hands the file over in pieces, appended in the order they come. The file is
    // closed when out goes out of scope, so callers may read the path at once.
    doc.Write([&](const uint8_t* p, size_t n) { out.write(reinterpret_cast<const char*>(p), n); });
    return path;
}

uint32_t HeaderU32(const std::string& path, size_t at) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at));
    // Zeroed first, so a header cut short reads as 0 instead of stray bytes.
    uint8_t b[4] = {};
    in.read(reinterpret_cast<char*>(b), 4);
    return b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
}

class CompoundFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = xlstest::TempDir("cfb"); }
    // Removes the folder with its files after each test, so tests need not clean up after
    // themselves.
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

struct StreamSet {
    const char* label;
    std::vector<std::pair<std::string, size_t>> streams;
};

// Each stream must come back byte for byte through a reader of its own,
// whichever side of the small-stream cut-off it lies.
TEST_F(CompoundFileTest, StreamsReadBackOnBothSidesOfTheCutOff) {
    const std::vector<StreamSet> sets = {
        {"one small", {{"Workbook", 100}}},
        {"just under the cut-off", {{"Workbook", 4095}}},
        {"at the cut-off", {{"Workbook", 4096}}},
        {"empty and regular", {{"Empty", 0}, {"Workbook", 5000}}},
        {"mixed",
         {{"Workbook", 70000},
          {"a", 10},
          {"SummaryInformation", 300},
          {"DocumentSummaryInformation", 4100},
          {"Zeta", 64}}},
    };
    for (const StreamSet& set : sets) {
        SCOPED_TRACE(set.label);
        CompoundFileWriter doc;
        std::vector<std::vector<uint8_t>> data;
        uint32_t seed = 1;
        for (const auto& [name, size] : set.streams) {
            // Kept beside the document, since the checksums are needed once the file is written.
            data.push_back(Pattern(size, seed++));
            doc.AddStream(name, data.back());
        }
        std::string path = WriteFile(doc, dir_ + "/doc.cfb");
        EXPECT_EQ(fs::file_size(path), doc.FileSize());
        // A compound file consists of whole 512-byte sectors, even where a stream ends within one.
        EXPECT_EQ(fs::file_size(path) % 512, 0u);
        for (size_t i = 0; i < set.streams.size(); ++i) {
            if (set.streams[i].second == 0) continue; // xlrd finds no data to return
            EXPECT_EQ(xlstest::ReadStreamWithXlrd(path, set.streams[i].first), Expected(data[i]))
                << set.streams[i].first;
        }
    }
}

// 9 MB need about 140 allocation-table sectors: more than the header's 109
// slots, so the rest are listed in extension sectors.
TEST_F(CompoundFileTest, LargeStreamUsesExtendedAllocationTable) {
    CompoundFileWriter doc;
    auto big = Pattern(9u << 20, 7);
    auto small = Pattern(1000, 8);
    doc.AddStream("Workbook", big);
    doc.AddStream("Small", small);
    std::string path = WriteFile(doc, dir_ + "/big.cfb");
    // Header fields: the number of table sectors at 0x2C, of extension sectors at 0x48, and the
    // first extension sector at 0x44, where 0xFFFFFFFE would mean none. The big stream alone fills
    // 18432 sectors, and 18432 / 128 = 144 table sectors.
    const uint32_t fatSectors = HeaderU32(path, 0x2C);
    const uint32_t difatSectors = HeaderU32(path, 0x48);
    EXPECT_GT(fatSectors, 109u);
    EXPECT_GE(difatSectors, 1u);
    EXPECT_NE(HeaderU32(path, 0x44), 0xFFFFFFFEu);
    EXPECT_EQ(xlstest::ReadStreamWithXlrd(path, "Workbook"), Expected(big));
    EXPECT_EQ(xlstest::ReadStreamWithXlrd(path, "Small"), Expected(small));
}

// The table must cover its own sectors: at the edges where one more table
// sector (or extension sector) is needed the file must still read.
TEST_F(CompoundFileTest, SizesAtAllocationTableBoundaries) {
    // A table sector has 128 entries of four bytes, each standing for one 512-byte sector.
    const size_t perFatSector = 128 * 512;
    // The directory and the table take entries too. 126 data sectors leave just two of the 128 for
    // them, 125 leave three, and 128 already force a second table sector. The last two sizes do
    // the same around the header's 109 slots.
    for (size_t size : {perFatSector - 512 * 3, perFatSector - 512 * 2, perFatSector,
                        109 * perFatSector - 512 * 112, 109 * perFatSector}) {
        SCOPED_TRACE(size);
        CompoundFileWriter doc;
        auto d = Pattern(size, 3);
        doc.AddStream("Workbook", d);
        std::string path = WriteFile(doc, dir_ + "/edge.cfb");
        EXPECT_EQ(xlstest::ReadStreamWithXlrd(path, "Workbook"), Expected(d));
    }
}

TEST(CompoundFileNames, BadNamesAreRefused) {
    CompoundFileWriter doc;
    // Empty data is accepted here, so the refusals below are due to the names: equal but for case,
    // empty, or over 31 characters, the most a directory entry holds beside its closing null.
    doc.AddStream("Workbook", {});
    EXPECT_THROW(doc.AddStream("WORKBOOK", {}), std::exception);
    EXPECT_THROW(doc.AddStream("", {}), std::exception);
    EXPECT_THROW(doc.AddStream(std::string(32, 'x'), {}), std::exception);
}

} // namespace
