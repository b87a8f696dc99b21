// The lookup records that the readers used elsewhere skip over (EXTSST,
// INDEX, DBCELL) must still point where they say, for the readers that use
// them: checked here on the stream itself.
#include "platform/xls/workbook.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace xls;

// pos is the offset of the four-byte header in the stream and len counts only the body behind it,
// so byte n of the body lies at pos + 4 + n.
struct Rec {
    size_t pos;
    uint16_t id;
    uint16_t len;
};

// Cuts the stream into records once, in the constructor. Afterwards recs_ no longer changes, so
// the pointers from At stay good as long as the Stream lives.
class Stream {
public:
    explicit Stream(std::vector<uint8_t> d) : d_(std::move(d)) {
        for (size_t p = 0; p + 4 <= d_.size();) {
            Rec r{p, U16(p), U16(p + 2)};
            // The number of the record is kept, not its address: recs_ still grows here and may
            // move.
            at_[p] = recs_.size();
            recs_.push_back(r);
            p += 4 + r.len;
        }
    }
    // Low byte first, read through at(), so an offset beyond the stream throws and fails the test
    // instead of reading stray memory.
    uint16_t U16(size_t p) const { return d_.at(p) | d_.at(p + 1) << 8; }
    uint32_t U32(size_t p) const { return U16(p) | uint32_t(U16(p + 2)) << 16; }
    uint8_t U8(size_t p) const { return d_.at(p); }
    const std::vector<Rec>& Records() const { return recs_; }
    // The record starting exactly at `pos`, or null.
    const Rec* At(size_t pos) const {
        auto it = at_.find(pos);
        return it == at_.end() ? nullptr : &recs_[it->second];
    }
    // Unlike At, throws when no record starts at pos.
    size_t IndexAt(size_t pos) const { return at_.at(pos); }

private:
    std::vector<uint8_t> d_;
    std::vector<Rec> recs_;
    std::map<size_t, size_t> at_;
};

TEST(BiffStructure, ExtSstPointsAtTheIndexedStrings) {
    Workbook book;
    Sheet& s = book.AddSheet("S");
    // Lengths run from 0 to 49 and every third text ends in "ü€", so one-byte and two-byte strings
    // mix. The texts repeat after 1950 rows, so the count expected below is taken from Strings(),
    // not from 3000.
    for (int i = 0; i < 3000; ++i)
        s.SetText(i, 0, std::string(i % 50, 'a' + i % 26) + (i % 3 ? "" : "ü€"));
    Stream st(book.WorkbookStream());
    const Rec* ext = nullptr;
    for (const Rec& r : st.Records())
        if (r.id == 0x00FF) ext = &r;
    ASSERT_TRUE(ext);
    const uint16_t perBucket = st.U16(ext->pos + 4);
    const size_t buckets = (ext->len - 2) / 8;
    // The last bucket may be partly filled, hence the rounding up: 17 strings at 8 a bucket would
    // need (17 + 7) / 8 = 3.
    ASSERT_EQ(buckets, (book.Strings().size() + perBucket - 1) / perBucket);
    for (size_t k = 0; k < buckets; ++k) {
        SCOPED_TRACE(k);
        const uint32_t ib = st.U32(ext->pos + 6 + 8 * k);
        const uint16_t cb = st.U16(ext->pos + 10 + 8 * k);
        // ib is the string's offset in the stream and cb its offset in the record that holds it,
        // so the difference must be exactly where a record starts: the string table or one of its
        // continuations.
        const Rec* holder = st.At(ib - cb);
        ASSERT_TRUE(holder);
        EXPECT_TRUE(holder->id == 0x00FC || holder->id == 0x003C);
        const std::u16string& str = book.Strings()[k * perBucket];
        EXPECT_EQ(st.U16(ib), str.size());
        bool wide = false;
        for (char16_t c : str)
            wide = wide || c > 0xFF;
        // The lowest flag bit says two bytes a character. "ü" (0xFC) still fits in one byte, "€"
        // (0x20AC) does not.
        EXPECT_EQ(st.U8(ib + 2) & 1, wide ? 1 : 0);
    }
}

TEST(BiffStructure, IndexAndDbCellPointAtRowsAndCells) {
    Workbook book;
    Sheet& s = book.AddSheet("T");
    CellFormat framed;
    framed.bottom.style = LineStyle::Thin;
    uint32_t f = book.AddFormat(framed);
    for (uint32_t r = 0; r < 200; ++r) {
        // Rows 3, 10, 17 and so on have a height but no cells, which the lookup must survive.
        if (r % 7 == 3) {
            s.SetRowHeight(r, 20); // a row without cells
            continue;
        }
        s.SetText(r, r % 5, "t" + std::to_string(r));
        s.SetNumber(r, 6, r * 1.5);
        for (uint32_t c = 7; c < 7 + r % 4; ++c)
            s.SetBlank(r, c, f);
    }
    Stream st(book.WorkbookStream());
    // The sheet's INDEX follows its BOF, the second BOF of the stream.
    size_t bofs = 0, index = 0;
    for (size_t i = 0; i < st.Records().size(); ++i)
        if (st.Records()[i].id == 0x0809 && ++bofs == 2) index = i + 1;
    ASSERT_GT(index, 0u);
    const Rec& idx = st.Records()[index];
    ASSERT_EQ(idx.id, 0x020B);
    // First row used, then one past the last.
    EXPECT_EQ(st.U32(idx.pos + 8), 0u);
    EXPECT_EQ(st.U32(idx.pos + 12), 200u);
    ASSERT_TRUE(st.At(st.U32(idx.pos + 16)));
    EXPECT_EQ(st.At(st.U32(idx.pos + 16))->id, 0x0055); // DEFCOLWIDTH
    const size_t blocks = (idx.len - 16) / 4;
    // One DBCELL for 32 rows: 200 rows make 7 blocks, the last with 8 rows.
    EXPECT_EQ(blocks, (200u + 31) / 32);
    size_t rowsSeen = 0;
    for (size_t b = 0; b < blocks; ++b) {
        SCOPED_TRACE(b);
        const Rec* db = st.At(st.U32(idx.pos + 20 + 4 * b));
        ASSERT_TRUE(db);
        ASSERT_EQ(db->id, 0x00D7);
        // The DBCELL comes after its rows and stores the distance back to the first of them.
        const size_t firstRow = db->pos - st.U32(db->pos + 4);
        const size_t nRows = (db->len - 4) / 2;
        size_t ri = st.IndexAt(firstRow);
        // The offsets form a chain: the first counts from the end of the block's first ROW record
        // (4 + 16 bytes), each later one from the previous row's first cell.
        size_t cellPos = firstRow + 20;
        for (size_t k = 0; k < nRows; ++k) {
            const Rec& row = st.Records()[ri + k];
            ASSERT_EQ(row.id, 0x0208);
            // Added for rows without cells too, since later offsets build on the sum.
            cellPos += st.U16(db->pos + 8 + 2 * k);
            const uint16_t rowNumber = st.U16(row.pos + 4);
            const bool hasCells = st.U16(row.pos + 8) > 0;
            if (hasCells) {
                const Rec* cell = st.At(cellPos);
                ASSERT_TRUE(cell) << "row " << rowNumber;
                EXPECT_TRUE(cell->id == 0x00FD || cell->id == 0x0203 || cell->id == 0x027E ||
                            cell->id == 0x0201 || cell->id == 0x00BE);
                EXPECT_EQ(st.U16(cell->pos + 4), rowNumber);
            }
            ++rowsSeen;
        }
    }
    EXPECT_EQ(rowsSeen, 200u);
}

} // namespace
