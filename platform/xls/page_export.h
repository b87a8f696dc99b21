#pragma once
// Export of prepared report pages to a spreadsheet: the report engine hands
// over its pages as positioned items and this lays them on a grid.
//
// Units: item positions and sizes are millimetres from the page's top-left
// corner. `Inaccuracy` is in tenths of a millimetre (kInaccuracyUnitMm), so
// the default 10.0 merges item edges less than 1 mm apart.
//
// The grid: the left and right edges of all items of a sheet give its
// columns, the top and bottom edges its rows, edges within `Inaccuracy` of
// the first edge of their group counting as one. An item then covers a block
// of cells; one that spans several becomes a merged cell holding its text,
// font, alignment, fill and frame. An item that printed a number is written
// as that number, with a number format that shows it as printed (unless its
// text shows no such number, then as text). Items without text (boxes and
// backgrounds) lend their frame and fill to the cells they cover without
// merging them, so the texts inside them keep cells of their own. A line is
// an item of no height (or no width) framed on its top or bottom (left or
// right) side: it becomes the border of the cells along it.
#include "platform/xls/cell_format.h"
#include "platform/xls/workbook.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace xls {

constexpr double kInaccuracyUnitMm = 0.1;

enum FrameSide : uint8_t { kFrameLeft = 1, kFrameTop = 2, kFrameRight = 4, kFrameBottom = 8 };
enum class FrameLine : uint8_t { Solid, Dash, Dot, Double };

struct PageItem {
    double left = 0, top = 0, width = 0, height = 0; // mm
    std::string text;                                // as printed, UTF-8
    bool isNumber = false;                           // printed from a number
    double number = 0;
    // A spreadsheet number format code for the number; empty: derived from
    // the printed text.
    std::string numberFormat;
    Font font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = false;
    // The lines the text printed in (0: one, plus one per line break in it):
    // the rows under a text of several lines are made tall enough to show
    // them all in the spreadsheet's own line height.
    int lines = 0;
    int rotation = 0;       // degrees counter-clockwise
    uint8_t frameSides = 0; // FrameSide bits
    double frameWidthMm = 0.26;
    FrameLine frameLine = FrameLine::Solid;
    Rgb frameColor = 0x000000;
    std::optional<Rgb> fill;
    std::vector<uint8_t> png; // a picture item when not empty; other formats are skipped
    // Whether the item comes from a data band: DataOnly keeps only these.
    // Unknown counts as data, so DataOnly never empties a sheet by default.
    bool inDataBand = true;
};

struct Page {
    // A height of 0 stacks the next page right under this page's lowest item.
    double widthMm = 0, heightMm = 0;
    // The printer's paper number of the page (1 letter, 5 legal, 9 A4, ...);
    // 0 or a number the format does not know (256, a custom size): the
    // smallest known paper that holds the page.
    int paperCode = 0;
    // Margins in mm; negative: not known. With a height and all four known
    // the sheet prints as the pages did: that paper, those margins, a page
    // break where each page starts, scaled down only where the cells would
    // not fit the paper's width or a page's height.
    double marginLeft = -1, marginTop = -1, marginRight = -1, marginBottom = -1;
    std::vector<PageItem> items;
};

// The spreadsheet filter's settings, under the names the layouts give them, with their values
// when the layouts set none.
struct ExportSettings {
    // When on, `progress` is told after each page.
    bool ShowProgress = true;
    bool DataOnly = false;
    double RowHeightScale = 1.0;
    // Pages per sheet; 0 puts every page on one sheet, stacked.
    int ChunkSize = 0;
    double Inaccuracy = 10.0; // in kInaccuracyUnitMm
    // Printing fits the sheet to one page wide.
    bool FitPages = false;
    bool Pictures = true;

    // Settings this platform has no use for, kept as the layouts set them: the workbook is
    // always written through a temporary file in the target folder (UseFileCache), asking
    // before overwriting is the caller's, the preview's, and the export itself always replaces
    // the file (OverwritePrompt), and laying out pages is fast enough on one thread
    // (ParallelPages).
    bool UseFileCache = true;
    bool OverwritePrompt = false;
    int ParallelPages = 0;

    // Sheets are named "<SheetName><n>"; a single sheet gets the name alone
    // when one is given.
    std::string SheetName;
    std::function<void(size_t pagesDone, size_t pageCount)> progress;
};

// Lays the pages out into `book`, one sheet per ChunkSize pages (or all).
// A sheet whose pages would need more rows than the format has is split at
// a page boundary; columns beyond the 256th are dropped.
void BuildWorkbook(const std::vector<Page>& pages, const ExportSettings& settings, Workbook& book);

// BuildWorkbook and Workbook::Write: rtl::EInOutError naming the path when
// it cannot be written. No pages give one empty sheet.
void ExportPages(const std::vector<Page>& pages, const ExportSettings& settings,
                 const std::string& path);
void ExportPages(const std::vector<std::vector<PageItem>>& pages, const ExportSettings& settings,
                 const std::string& path);

} // namespace xls
