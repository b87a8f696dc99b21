#pragma once
// An in-memory grid of sheets written as a BIFF8 workbook (.xls). Independent
// of the report engine: anything that can say which text or number goes in
// which cell, and how it looks, can write a spreadsheet with it.
//
//   xls::Workbook book;
//   xls::Sheet& s = book.AddSheet("List");
//   uint32_t bold = book.AddFormat({.font = {.bold = true}});
//   s.SetText(0, 0, "Name", bold);
//   s.SetNumber(1, 0, 12.5);
//   book.Write("/tmp/list.xls");
#include "platform/xls/cell_format.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xls {

class Workbook;

// Whether the bytes start like a PNG image.
bool IsPng(const std::vector<uint8_t>& data);

// The format's limits: rows 0..65535, columns 0..255, 32767 characters a cell.
constexpr uint32_t kMaxRows = 65536;
constexpr uint32_t kMaxColumns = 256;
constexpr size_t kMaxTextLength = 32767;

struct CellRange {
    uint32_t firstRow, firstCol, lastRow, lastCol; // inclusive
};

// A PNG image anchored to cells: its top-left corner at (firstRow, firstCol)
// plus the offsets, its bottom-right corner at (lastRow, lastCol) plus the
// offsets. Offsets are fractions (0..1) of that cell's width or height.
struct Picture {
    uint32_t firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
    double dxFirst = 0, dyFirst = 0, dxLast = 1, dyLast = 1;
    std::vector<uint8_t> png;
};

struct PageSetup {
    bool landscape = false;
    bool fitToWidth = false; // print scaled to one page wide
    uint16_t paper = 9;      // the printer's paper number: 9 A4, 1 letter, 5 legal...
    uint16_t scale = 100;    // percent, when not fitted to the width
    // Margins in inches; negative: none written (the reader's defaults).
    double left = -1, top = -1, right = -1, bottom = -1;
    // Rows that start a printed page (a manual break above each).
    std::vector<uint32_t> rowBreaks;
};

class Sheet {
public:
    enum class Kind : uint8_t { Blank, Text, Number };
    struct Cell {
        uint32_t row;
        uint16_t col;
        Kind kind;
        uint32_t format;
        double number;   // Kind::Number
        uint32_t string; // Kind::Text: index in the shared string table
    };

    const std::string& Name() const { return name_; }

    // A later value for the same cell replaces the earlier one. Out-of-range
    // cells, unknown format ids and numbers that are not finite raise
    // rtl::Exception; texts beyond kMaxTextLength are cut to it.
    void SetText(uint32_t row, uint32_t col, std::string_view text, uint32_t format = 0);
    void SetNumber(uint32_t row, uint32_t col, double value, uint32_t format = 0);
    // An empty cell that still shows its format's frame and fill.
    void SetBlank(uint32_t row, uint32_t col, uint32_t format);
    // Ranges of one cell are ignored; overlapping ranges are the caller's fault.
    void Merge(const CellRange& range);
    // Width in characters of the default font's digit "0".
    void SetColumnWidth(uint32_t col, double characters);
    void SetRowHeight(uint32_t row, double points);
    // rtl::Exception unless `picture.png` is a PNG image.
    void AddPicture(Picture picture);
    PageSetup& Setup() { return setup_; }

    const std::vector<Cell>& Cells() const { return cells_; }
    const std::vector<CellRange>& Merges() const { return merges_; }
    const std::map<uint32_t, double>& ColumnWidths() const { return widths_; }
    const std::map<uint32_t, double>& RowHeights() const { return heights_; }
    const std::vector<Picture>& Pictures() const { return pictures_; }
    const PageSetup& Setup() const { return setup_; }

private:
    friend class Workbook;
    Sheet(Workbook& book, std::string name) : book_(book), name_(std::move(name)) {}
    void Check(uint32_t row, uint32_t col) const;
    void Check(uint32_t row, uint32_t col, uint32_t format) const;

    Workbook& book_;
    std::string name_;
    std::vector<Cell> cells_;
    std::vector<CellRange> merges_;
    std::map<uint32_t, double> widths_;
    std::map<uint32_t, double> heights_;
    std::vector<Picture> pictures_;
    PageSetup setup_;
};

class Workbook {
public:
    Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Names are made valid for the format (at most 31 characters, none of
    // : \ / ? * [ ]) and unique; Sheet::Name tells the name written.
    Sheet& AddSheet(std::string_view name);
    size_t SheetCount() const { return sheets_.size(); }
    Sheet& GetSheet(size_t index) { return *sheets_.at(index); }
    const Sheet& GetSheet(size_t index) const { return *sheets_.at(index); }

    // The id of a cell format, the same id for equal formats; 0 is the
    // default format. Past the format's limit of cell formats, further new
    // formats fall back to 0.
    uint32_t AddFormat(const CellFormat& format);
    const std::vector<CellFormat>& Formats() const { return formats_; }

    // The shared string table.
    uint32_t InternString(std::string_view text);
    const std::vector<std::u16string>& Strings() const { return strings_; }

    // The BIFF8 "Workbook" stream. A workbook without sheets gets one empty
    // sheet, as the format requires at least one.
    std::vector<uint8_t> WorkbookStream() const;

    // Writes the .xls file through a temporary file in the same folder that
    // is renamed into place; rtl::EInOutError naming the path on failure,
    // with no file left behind.
    void Write(const std::string& path) const;

private:
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::vector<CellFormat> formats_;
    std::unordered_map<std::string, uint32_t> formatIds_;
    std::vector<std::u16string> strings_;
    std::unordered_map<std::string, uint32_t> stringIds_;
};

} // namespace xls
