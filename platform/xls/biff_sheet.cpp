/*
 * Writes one worksheet as a BIFF8 substream. The cells are first sorted and stripped of
 * duplicates, then grouped into rows, and the later steps rely on that order. The records go out
 * in a fixed sequence from BOF to EOF. The INDEX record comes early but points at records further
 * on, so it is written with zeros and patched as their positions become known. Those positions are
 * offsets in the output buffer, which the patches also address. A null sheet gives a valid stream
 * without cells, columns or merges.
 */
#include "platform/xls/biff_sheet.h"

#include "platform/xls/biff_records.h"
#include "platform/xls/office_art.h"
#include "platform/xls/workbook.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xls {

namespace {

// Added to a cell's own format number to get its XF index; column records use it as it is, which
// is format 0.
constexpr uint32_t kFirstCellXf = 15;
constexpr size_t kRowsPerBlock = 32;
// A 2-byte count and 1026 ranges of 8 bytes make 8210 bytes, within the 8224 a record may hold.
constexpr size_t kMergesPerRecord = 1026;
// A twip is a twentieth of a point, so this is 12.75 points.
constexpr uint32_t kDefaultRowTwips = 255;

struct RowInfo {
    uint32_t row;
    size_t cellBegin, cellEnd; // into the sorted cells
    uint32_t twips;
    bool custom;
};

// An RK value holds a number in 30 bits: an integer, or the upper 30 bits of
// a double, either optionally divided by 100. Only exact encodings are used.
bool ToRk(double v, uint32_t& rk) {
    // Infinities and NaN are turned away here, and so is negative zero, whose sign the integer
    // form would lose.
    if (!std::isfinite(v) || (v == 0 && std::signbit(v))) return false;
    auto asInt = [](double x, uint32_t& out) {
        // The range of a signed 30-bit integer. The shift leaves the low two bits free for the
        // flags: 2 marks an integer, 1 a value divided by 100.
        if (x != std::floor(x) || x < -536870912.0 || x > 536870911.0) return false;
        out = static_cast<uint32_t>(static_cast<int32_t>(x)) << 2;
        return true;
    };
    auto asFloat = [](double x, uint32_t& out) {
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        // The low 34 bits of the double are not stored, so they must be zero. The upper word then
        // already has its two flag bits clear.
        if (bits & 0x3FFFFFFFFull) return false;
        out = static_cast<uint32_t>(bits >> 32);
        return true;
    };
    uint32_t r;
    // The plain forms are tried before the divided ones: 5 becomes 5 * 4 + 2 = 22.
    if (asInt(v, r)) return rk = r | 2, true;
    if (asFloat(v, r)) return rk = r, true;
    double h = v * 100;
    // The product may have been rounded, so the value is divided back as a reader would do and
    // must match exactly. 0.01 gives 1, stored as 1 * 4 + 3 = 7. The signed shift brings back a
    // negative integer.
    if (asInt(h, r) && static_cast<double>(static_cast<int32_t>(r) >> 2) / 100 == v)
        return rk = r | 3, true;
    if (asFloat(h, r)) {
        uint64_t bits = uint64_t(r) << 32;
        double back;
        std::memcpy(&back, &bits, sizeof back);
        // The same test for the double form; it also rejects a product that overflowed to
        // infinity.
        if (back / 100 == v) return rk = r | 1, true;
    }
    return false;
}

void Bof(Bytes& out) {
    Bytes b;
    b.U16(0x0600); // BIFF8
    b.U16(0x0010); // worksheet
    b.U16(0x0DBB);
    b.U16(0x07CC);
    b.U32(0);
    b.U32(6);
    biff::Record(out, biff::kBof, b);
}

// Writes the record header and the 6 bytes that cell records begin with. The length counts those 6
// plus the value the caller must append: 10 for a 4-byte value, 14 for a double.
void CellHead(Bytes& b, uint16_t id, uint32_t length, const Sheet::Cell& c) {
    b.U16(id);
    b.U16(length);
    b.U16(c.row);
    b.U16(c.col);
    b.U16(kFirstCellXf + c.format);
}

// The range must lie within one row and be sorted by column, since the search for adjacent blanks
// compares columns only.
void WriteCells(Bytes& out, const std::vector<Sheet::Cell>& cells, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        const Sheet::Cell& c = cells[i];
        switch (c.kind) {
        case Sheet::Kind::Text:
            CellHead(out, biff::kLabelSst, 10, c);
            out.U32(c.string);
            break;
        case Sheet::Kind::Number: {
            uint32_t rk;
            if (ToRk(c.number, rk)) {
                CellHead(out, biff::kRk, 10, c);
                out.U32(rk);
            } else {
                CellHead(out, biff::kNumber, 14, c);
                out.F64(c.number);
            }
            break;
        }
        case Sheet::Kind::Blank: {
            // Adjacent blank cells share one MULBLANK record.
            size_t j = i + 1;
            while (j < end && cells[j].kind == Sheet::Kind::Blank &&
                   cells[j].col == cells[j - 1].col + 1)
                ++j;
            size_t n = j - i;
            if (n == 1) {
                CellHead(out, biff::kBlank, 6, c);
            } else {
                out.U16(biff::kMulBlank);
                // Row, first column and last column take 6 bytes and each format 2, so three
                // blanks make a body of 12.
                out.U16(static_cast<uint32_t>(6 + 2 * n));
                out.U16(c.row);
                out.U16(c.col);
                for (size_t k = i; k < j; ++k)
                    out.U16(kFirstCellXf + cells[k].format);
                out.U16(cells[j - 1].col);
            }
            // The loop's own increment then moves on to the first cell after the run.
            i = j - 1;
            break;
        }
        }
    }
}

// The sheet's cells by row and column; a cell set twice keeps its last value.
std::vector<Sheet::Cell> SortedCells(const Sheet* sheet) {
    std::vector<Sheet::Cell> cells;
    if (!sheet) return cells;
    cells = sheet->Cells();
    // The sort must be stable: cells at the same place keep the order in which the sheet lists
    // them, so the last of them is the one to keep.
    std::stable_sort(cells.begin(), cells.end(), [](const Sheet::Cell& a, const Sheet::Cell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    // The later of equal keys.
    size_t w = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i + 1 < cells.size() && cells[i + 1].row == cells[i].row &&
            cells[i + 1].col == cells[i].col)
            continue;
        // Packs the kept cells in place; w never passes i, so no unread cell is overwritten.
        cells[w++] = cells[i];
    }
    cells.resize(w);
    return cells;
}

// Rows that have cells or a height of their own.
std::vector<RowInfo> Rows(const Sheet* sheet, const std::vector<Sheet::Cell>& cells) {
    std::vector<RowInfo> rows;
    static const std::map<uint32_t, double> kNone;
    const auto& heights = sheet ? sheet->RowHeights() : kNone;
    auto h = heights.begin();
    size_t i = 0;
    auto twips = [](double pt) {
        // Points to twips: 15.5 points become 310. A tiny height such as 0.02 points rounds to 0,
        // which WriteCellTable treats as hidden.
        return static_cast<uint32_t>(std::clamp(std::lround(pt * 20), 0L, 8192L));
    };
    // Merges two ordered sequences, the cells and the row heights. Each pass takes the lower row
    // number and consumes what both have for it, so a row appears once even when it has cells and
    // a height.
    while (i < cells.size() || h != heights.end()) {
        // When the cells have run out, the largest number stands in, so that the next height
        // decides the row.
        uint32_t row = i < cells.size() ? cells[i].row : UINT32_MAX;
        if (h != heights.end() && h->first < row) row = h->first;
        // A row with only a height keeps an empty cell range, with cellBegin equal to cellEnd.
        RowInfo r{row, i, i, kDefaultRowTwips, false};
        while (i < cells.size() && cells[i].row == row)
            ++i;
        r.cellEnd = i;
        if (h != heights.end() && h->first == row) {
            r.twips = twips(h->second);
            r.custom = true;
            ++h;
        }
        rows.push_back(r);
    }
    return rows;
}

// Whether the sheet fits one page wide, its page breaks, margins and paper.
void WritePageSetup(Bytes& out, const PageSetup& setup) {
    {
        Bytes b;
        b.U16(0x04C1 | (setup.fitToWidth ? 0x0100 : 0));
        biff::Record(out, biff::kWsBool, b);
    }
    if (!setup.rowBreaks.empty()) {
        std::vector<uint32_t> rows = setup.rowBreaks;
        std::sort(rows.begin(), rows.end());
        // unique drops only neighbouring duplicates, hence the sort before it.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](uint32_t r) { return r == 0 || r >= kMaxRows; }),
                   rows.end());
        // At most as many as one record holds.
        if (rows.size() > 1026) rows.resize(1026);
        // The filter may have removed every break; then no record is written instead of one with a
        // count of 0.
        if (!rows.empty()) {
            Bytes b;
            b.U16(static_cast<uint32_t>(rows.size()));
            for (uint32_t r : rows) {
                b.U16(r);
                b.U16(0); // across every column
                b.U16(255);
            }
            biff::Record(out, biff::kHorizontalPageBreaks, b);
        }
    }
    for (auto [id, inches] :
         {std::pair{biff::kLeftMargin, setup.left}, std::pair{biff::kRightMargin, setup.right},
          std::pair{biff::kTopMargin, setup.top}, std::pair{biff::kBottomMargin, setup.bottom}}) {
        // A negative margin means none was given: its record is left out, while the SETUP record
        // below falls back to 0.5 inch for the header or footer.
        if (inches < 0) continue;
        Bytes b;
        b.F64(inches);
        biff::Record(out, id, b);
    }
    // The header and footer sit inside the top and bottom margins.
    auto inside = [](double margin) { return margin < 0 ? 0.5 : std::min(0.5, margin / 2); };
    Bytes b;
    b.U16(setup.paper);
    b.U16(std::clamp<uint32_t>(setup.scale, 10, 400));
    b.U16(1); // first page number
    // Written whether or not the sheet is to fit; the 0x0100 bit in WSBOOL above decides if a
    // reader uses it instead of the scale.
    b.U16(1); // fit to one page wide
    b.U16(0); // and as many tall as needed
    b.U16(setup.landscape ? 0 : 0x0002);
    b.U16(600);
    b.U16(600);
    // Half the margin, at most half an inch: a top margin of 0.6 gives 0.3, and one of 2 gives
    // 0.5.
    b.F64(inside(setup.top));
    b.F64(inside(setup.bottom));
    b.U16(1);
    biff::Record(out, biff::kSetup, b);
}

// The default column width and the columns of their own width, neighbours of one width in one
// record.
void WriteColumns(Bytes& out, const Sheet* sheet) {
    {
        Bytes b;
        b.U16(8);
        biff::Record(out, biff::kDefColWidth, b);
    }
    if (!sheet) return;
    const auto& widths = sheet->ColumnWidths();
    for (auto it = widths.begin(); it != widths.end();) {
        auto units = [](double chars) {
            // Widths are stored in 1/256 of a character, limited to 16 bits: 10.5 characters
            // become 2688.
            return static_cast<uint32_t>(std::clamp(std::lround(chars * 256), 0L, 65535L));
        };
        uint32_t first = it->first, last = it->first, w = units(it->second);
        auto next = std::next(it);
        // Widths are compared after rounding, and a gap ends the run: columns 2, 3, 4 and 6 of one
        // width give a record for 2 to 4 and another for 6.
        while (next != widths.end() && next->first == last + 1 && units(next->second) == w) {
            last = next->first;
            ++next;
        }
        Bytes b;
        b.U16(first);
        b.U16(last);
        b.U16(w);
        b.U16(kFirstCellXf);
        b.U16(w == 0 ? 0x0001 : 0x0000); // hidden when no width
        b.U16(0);
        biff::Record(out, biff::kColInfo, b);
        it = next;
    }
}

// The rows and columns the cells span.
void WriteDimensions(Bytes& out, const std::vector<Sheet::Cell>& cells) {
    Bytes b;
    uint32_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    if (!cells.empty()) {
        // The cells are sorted by row, so the first and last give the row span, but the columns
        // need a scan. The ends are exclusive: cells at row 2, column 5 and row 7, column 1 give
        // rows 2 to 8 and columns 1 to 6. Without cells all four stay 0.
        r0 = cells.front().row;
        r1 = cells.back().row + 1;
        c0 = UINT32_MAX;
        for (const auto& c : cells) {
            c0 = std::min<uint32_t>(c0, c.col);
            c1 = std::max<uint32_t>(c1, c.col + 1u);
        }
    }
    b.U32(r0);
    b.U32(r1);
    b.U16(c0);
    b.U16(c1);
    b.U16(0);
    biff::Record(out, biff::kDimensions, b);
}

// The cell table in blocks of up to 32 rows: the ROW records, the rows' cells, and a DBCELL
// that points back at both; each DBCELL's place goes into the INDEX record at indexAt.
void WriteCellTable(Bytes& out, const std::vector<RowInfo>& rows,
                    const std::vector<Sheet::Cell>& cells, size_t blocks, size_t indexAt) {
    for (size_t blk = 0; blk < blocks; ++blk) {
        const size_t rb = blk * kRowsPerBlock, re = std::min(rows.size(), rb + kRowsPerBlock);
        const size_t firstRowAt = out.Size();
        for (size_t r = rb; r < re; ++r) {
            const RowInfo& ri = rows[r];
            Bytes b;
            b.U16(ri.row);
            b.U16(ri.cellBegin < ri.cellEnd ? cells[ri.cellBegin].col : 0);
            // One past the last column; both column fields are 0 for a row without cells.
            b.U16(ri.cellBegin < ri.cellEnd ? cells[ri.cellEnd - 1].col + 1u : 0);
            // A row of no height is a hidden row of the default height.
            const bool hidden = ri.custom && ri.twips == 0;
            // A height of 1 twip is raised to 2, so the stored height is never below that.
            b.U16(hidden ? kDefaultRowTwips : std::max<uint32_t>(ri.twips, 2));
            b.U16(0);
            b.U16(0);
            b.U32(0x000F0100 | (ri.custom ? 0x40 : 0) | (hidden ? 0x20 : 0)); // height set by hand
            biff::Record(out, biff::kRow, b);
        }
        std::vector<uint16_t> offsets;
        // A ROW record is 4 bytes of header and 16 of body. The first offset is measured from
        // here, the later ones from the start of the previous row's cells. In a block of three
        // rows the first is 40, for the two ROW records left; if the first row then holds one
        // 14-byte text record, the second is 14.
        size_t prev = firstRowAt + 20; // the end of the first ROW record
        for (size_t r = rb; r < re; ++r) {
            offsets.push_back(static_cast<uint16_t>(out.Size() - prev));
            prev = out.Size();
            WriteCells(out, cells, rows[r].cellBegin, rows[r].cellEnd);
        }
        const size_t dbAt = out.Size();
        Bytes b;
        // The distance back from the DBCELL record to the block's first ROW record.
        b.U32(static_cast<uint32_t>(dbAt - firstRowAt));
        for (uint16_t o : offsets)
            b.U16(o);
        biff::Record(out, biff::kDbCell, b);
        // Skips INDEX's 4-byte header and 16 fixed bytes to reach the slot of this block, so
        // blocks must be the count that INDEX was sized with.
        out.PatchU32(indexAt + 4 + 16 + 4 * blk, static_cast<uint32_t>(dbAt));
    }
}

void WriteWindow(Bytes& out, bool selected) {
    Bytes b;
    b.U16(0x00B6 | (selected ? 0x0600 : 0)); // grid, headers, zeros, outline; selected
    b.U16(0);
    b.U16(0);
    b.U16(0x40);
    b.U16(0);
    b.U16(0);
    b.U16(0);
    b.U32(0);
    biff::Record(out, biff::kWindow2, b);
}

void WriteMerges(Bytes& out, const Sheet* sheet) {
    if (!sheet) return;
    const auto& merges = sheet->Merges();
    // 2000 merges give records of 1026 and 974; with no merges the loop does not run and nothing
    // is written.
    for (size_t at = 0; at < merges.size(); at += kMergesPerRecord) {
        size_t n = std::min(kMergesPerRecord, merges.size() - at);
        Bytes b;
        b.U16(static_cast<uint32_t>(n));
        for (size_t k = at; k < at + n; ++k) {
            b.U16(merges[k].firstRow);
            b.U16(merges[k].lastRow);
            b.U16(merges[k].firstCol);
            b.U16(merges[k].lastCol);
        }
        biff::Record(out, biff::kMergeCells, b);
    }
}

} // namespace

void WriteSheetStream(Bytes& out, const Sheet* sheet, const OfficeArt& art, size_t index,
                      bool selected) {
    const std::vector<Sheet::Cell> cells = SortedCells(sheet);
    const std::vector<RowInfo> rows = Rows(sheet, cells);
    // Rounded up: 33 rows need two blocks, and no rows need none.
    const size_t blocks = (rows.size() + kRowsPerBlock - 1) / kRowsPerBlock;

    Bof(out);
    // INDEX: where the DEFCOLWIDTH and DBCELL records are, patched below.
    const size_t indexAt = out.Size();
    {
        Bytes b;
        b.U32(0);
        b.U32(rows.empty() ? 0 : rows.front().row);
        b.U32(rows.empty() ? 0 : rows.back().row + 1);
        b.U32(0);
        // One 4-byte slot for each block, filled in by WriteCellTable. The body is 16 + 4 * blocks
        // bytes, so beyond 2052 blocks Record throws.
        b.Zeros(4 * blocks);
        biff::Record(out, biff::kIndex, b);
    }
    {
        Bytes b;
        b.U16(0);
        b.U16(kDefaultRowTwips);
        biff::Record(out, biff::kDefaultRowHeight, b);
    }
    WritePageSetup(out, sheet ? sheet->Setup() : PageSetup{});
    // Must come directly before WriteColumns, whose first record is the DEFCOLWIDTH that this slot
    // points at.
    out.PatchU32(indexAt + 4 + 12, static_cast<uint32_t>(out.Size()));
    WriteColumns(out, sheet);
    WriteDimensions(out, cells);
    WriteCellTable(out, rows, cells, blocks, indexAt);
    art.WriteSheet(out, index);
    WriteWindow(out, selected);
    WriteMerges(out, sheet);
    biff::Record(out, biff::kEof, Bytes());
}

} // namespace xls
