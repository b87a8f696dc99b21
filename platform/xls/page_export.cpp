#include "platform/xls/page_export.h"

#include "platform/xls/number_format.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace xls {

namespace {

// Column widths count digits of the default font (Arial 10 pt: 7 pixels at
// 96 dpi); row heights are points.
constexpr double kMmPerCharacter = 25.4 * 7 / 96;
constexpr double kPointsPerMm = 72 / 25.4;
// A spreadsheet's line of text: about 1.2 times the font size (what the
// readers give a row of one line), and a little room above and below.
constexpr double kLineFactor = 1.2;
constexpr double kCellPadPt = 1.5;
// Column widths count digits of the default font, and the readers measure
// that digit each with their own font: 7 pixels in Excel, nearly 7.4 in
// LibreOffice (Liberation Sans). A sheet is scaled to fit the paper's width
// with that much room to spare; heights are points to every reader, and
// keep only what rounding to twentieths of a point may take.
constexpr double kWidthSlack = 1.08;
constexpr double kHeightSlack = 1.01;
// A row is at most 409 points high; a taller text is laid over several
// rows of at most this much, merged.
constexpr double kTallRowPt = 300;

struct Paper {
    int code;
    double width, height; // mm, portrait
};
// The papers the format numbers, as the printer numbers them.
constexpr Paper kPapers[] = {
    {1, 215.9, 279.4}, {3, 279.4, 431.8},  {5, 215.9, 355.6}, {7, 184.15, 266.7},
    {8, 297, 420},     {9, 210, 297},      {11, 148, 210},    {12, 257, 364},
    {13, 182, 257},    {14, 215.9, 330.2}, {66, 420, 594},
};

// The page's own paper when the format knows its number; otherwise the
// smallest known paper that holds the page, or the largest one.
Paper PaperFor(const Page& page) {
    for (const Paper& p : kPapers)
        if (p.code == page.paperCode) return p;
    const double w = std::min(page.widthMm, page.heightMm),
                 h = std::max(page.widthMm, page.heightMm);
    const Paper* best = nullptr;
    const Paper* largest = &kPapers[0];
    for (const Paper& p : kPapers) {
        if (p.width * p.height > largest->width * largest->height) largest = &p;
        if (p.width + 0.5 < w || p.height + 0.5 < h) continue;
        if (!best || p.width * p.height < best->width * best->height) best = &p;
    }
    return best ? *best : *largest;
}

bool Printable(const Page& p) {
    return p.heightMm > 0 && p.widthMm > 0 && p.marginLeft >= 0 && p.marginTop >= 0 &&
           p.marginRight >= 0 && p.marginBottom >= 0;
}

// Edges on one axis, grouped: each group starts at its smallest edge and
// takes every edge within the tolerance of that start.
class Axis {
public:
    // No cell gets longer than `longest`: longer stretches are cut evenly
    // (a row of the format is at most 409 points high).
    void Build(std::vector<double> edges, double tolerance, double longest = 0) {
        // An edge that is no finite number has no place on a grid (and would break the sort).
        edges.erase(
            std::remove_if(edges.begin(), edges.end(), [](double e) { return !std::isfinite(e); }),
            edges.end());
        std::sort(edges.begin(), edges.end());
        starts_.clear();
        for (double e : edges) {
            if (!starts_.empty() && e - starts_.back() <= tolerance) continue;
            if (longest > 0 && !starts_.empty() && e - starts_.back() > longest) {
                const double from = starts_.back();
                // Cells past the format's last row are never written, so a stretch of any
                // length is cut at most that often: the count is a double until it is known
                // to fit an int, and an item kilometres tall costs no more than the sheet.
                const double room = std::max(1.0, double(kMaxRows) + 1 - double(starts_.size()));
                const int parts =
                    static_cast<int>(std::clamp(std::ceil((e - from) / longest), 1.0, room));
                for (int k = 1; k < parts; ++k)
                    starts_.push_back(from + (e - from) * k / parts);
            }
            starts_.push_back(e);
        }
        // Even a lone zero-size item needs one cell.
        if (starts_.size() == 1) starts_.push_back(starts_[0] + std::max(tolerance, 1.0));
    }
    size_t Cells() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    // The group an edge fell into.
    uint32_t Index(double e) const {
        auto it = std::upper_bound(starts_.begin(), starts_.end(), e);
        return it == starts_.begin() ? 0 : static_cast<uint32_t>(it - starts_.begin() - 1);
    }
    double Start(size_t i) const { return starts_[i]; }
    double Size(size_t i) const { return starts_[i + 1] - starts_[i]; }

private:
    std::vector<double> starts_;
};

struct Placed {
    const PageItem* item;
    double top; // on the sheet: the page's offset added
};

struct Span {
    uint32_t r1, c1, r2, c2; // r2, c2 exclusive
    // A line: no height (or width) left after merging edges. It is drawn on
    // the top (left) edge of its cell, or the bottom (right) edge when it
    // lies on the grid's last edge.
    bool lineY = false, lineX = false, endY = false, endX = false;
};

bool IsPicture(const PageItem& it) {
    return !it.png.empty();
}
bool HasContent(const PageItem& it) {
    return !it.text.empty() || it.isNumber;
}

LineStyle FrameStyle(const PageItem& it) {
    switch (it.frameLine) {
    case FrameLine::Dash:
        return LineStyle::Dashed;
    case FrameLine::Dot:
        return LineStyle::Dotted;
    case FrameLine::Double:
        return LineStyle::Double;
    case FrameLine::Solid:
        break;
    }
    if (it.frameWidthMm < 0.4) return LineStyle::Thin;
    if (it.frameWidthMm < 0.8) return LineStyle::Medium;
    return LineStyle::Thick;
}

void ApplyFrame(CellFormat& f, const PageItem& it, uint8_t sides) {
    if (it.frameWidthMm <= 0) return; // a frame of no width is not drawn
    const Border b{FrameStyle(it), it.frameColor};
    if (sides & kFrameLeft) f.left = b;
    if (sides & kFrameTop) f.top = b;
    if (sides & kFrameRight) f.right = b;
    if (sides & kFrameBottom) f.bottom = b;
}

uint64_t Key(uint32_t r, uint32_t c) {
    return (uint64_t(r) << 16) | c;
}

class PageRangeLayout {
public:
    // `onPage` (may be empty) hears of each page laid out.
    PageRangeLayout(const std::vector<Page>& pages, size_t begin, size_t end,
                    const ExportSettings& s, const std::function<void(size_t)>& onPage = {})
        : settings_(s), first_(pages[begin]) {
        double offset = 0;
        std::vector<double> xs, ys;
        printable_ = true;
        for (size_t p = begin; p < end; ++p)
            printable_ = printable_ && Printable(pages[p]);
        for (size_t p = begin; p < end; ++p) {
            // Where each later page starts: a row edge, so that the page
            // break falls there and the margins on both sides can be taken
            // out of the rows around it.
            if (printable_ && p > begin) {
                ys.push_back(offset);
                boundaries_.push_back({offset, pages[p - 1].marginBottom, pages[p].marginTop});
            }
            double lowest = 0;
            for (const PageItem& it : pages[p].items) {
                lowest = std::max(lowest, it.top + std::max(0.0, it.height));
                if (s.DataOnly && !it.inDataBand) continue;
                if (IsPicture(it) && !s.Pictures) continue;
                if (!IsPicture(it) && !HasContent(it) &&
                    (it.frameSides == 0 || it.frameWidthMm <= 0) && !it.fill)
                    continue; // nothing a cell could show
                placed_.push_back({&it, it.top + offset});
                xs.push_back(it.left);
                xs.push_back(it.left + std::max(0.0, it.width));
                ys.push_back(it.top + offset);
                ys.push_back(it.top + offset + std::max(0.0, it.height));
            }
            offset += pages[p].heightMm > 0 ? pages[p].heightMm : lowest;
            if (onPage) onPage(p);
        }
        const double tolerance = std::max(0.0, s.Inaccuracy) * kInaccuracyUnitMm;
        x_.Build(std::move(xs), tolerance);
        y_.Build(std::move(ys), tolerance, kTallRowPt / kPointsPerMm);
    }

    size_t Rows() const { return y_.Cells(); }

    static int Lines(const PageItem& it) {
        if (it.lines > 0) return it.lines;
        return 1 + static_cast<int>(std::count(it.text.begin(), it.text.end(), '\n'));
    }

    // Row heights in points: the grid's, less the paper margins between two
    // pages, and grown where a text of several lines needs more.
    std::vector<double> RowHeights(uint32_t cols, uint32_t rows,
                                   std::vector<uint32_t>& breaks) const {
        std::vector<double> mm(rows);
        for (uint32_t r = 0; r < rows; ++r)
            mm[r] = y_.Size(r);
        for (const Boundary& b : boundaries_) {
            const uint32_t r = y_.Index(b.at);
            if (r == 0 || r >= rows) continue;
            mm[r - 1] = std::max(0.0, mm[r - 1] - b.marginAbove);
            mm[r] = std::max(0.0, mm[r] - b.marginBelow);
            breaks.push_back(r);
        }
        std::vector<double> pt(rows);
        for (uint32_t r = 0; r < rows; ++r)
            pt[r] = mm[r] * kPointsPerMm * settings_.RowHeightScale;
        for (const Placed& p : placed_) {
            const PageItem& it = *p.item;
            if (IsPicture(it) || !HasContent(it)) continue;
            const int lines = Lines(it);
            if (lines < 2 || it.rotation != 0) continue;
            Span s;
            if (!SpanOf(p, cols, rows, s)) continue;
            const double need = lines * it.font.sizePt * kLineFactor + 2 * kCellPadPt;
            double have = 0;
            for (uint32_t r = s.r1; r < s.r2; ++r)
                have += pt[r];
            // What is missing goes evenly to the rows under the text.
            if (have < need)
                for (uint32_t r = s.r1; r < s.r2; ++r)
                    pt[r] += (need - have) / (s.r2 - s.r1);
        }
        return pt;
    }

    // The paper, margins, breaks and scale that print the sheet as the
    // pages printed.
    void SetUpPrinting(Sheet& sheet, uint32_t cols, const std::vector<double>& heights,
                       const std::vector<uint32_t>& breaks) const {
        if (!printable_) return;
        PageSetup& setup = sheet.Setup();
        const Paper paper = PaperFor(first_);
        const bool landscape = first_.widthMm > first_.heightMm;
        const double paperW = landscape ? paper.height : paper.width;
        const double paperH = landscape ? paper.width : paper.height;
        setup.paper = static_cast<uint16_t>(paper.code);
        setup.landscape = landscape;
        setup.left = first_.marginLeft / 25.4;
        setup.top = first_.marginTop / 25.4;
        setup.right = first_.marginRight / 25.4;
        setup.bottom = first_.marginBottom / 25.4;
        setup.rowBreaks = breaks;
        double width = 0;
        for (uint32_t c = 0; c < cols; ++c)
            width += x_.Size(c);
        double tallest = 0, page = 0;
        size_t next = 0;
        for (uint32_t r = 0; r < heights.size(); ++r) {
            if (next < breaks.size() && breaks[next] == r) {
                tallest = std::max(tallest, page);
                page = 0;
                ++next;
            }
            page += heights[r] / kPointsPerMm;
        }
        tallest = std::max(tallest, page);
        const double roomW = paperW - first_.marginLeft - first_.marginRight;
        const double roomH = paperH - first_.marginTop - first_.marginBottom;
        double fit = 1;
        if (width > 0) fit = std::min(fit, roomW / (width * kWidthSlack));
        if (tallest > 0) fit = std::min(fit, roomH / (tallest * kHeightSlack));
        if (!std::isfinite(fit)) fit = 1; // no scale for a size that is no number
        setup.scale = static_cast<uint16_t>(std::clamp(std::floor(100 * fit), 10.0, 100.0));
    }

    void Fill(Sheet& sheet, Workbook& book) {
        const uint32_t cols = static_cast<uint32_t>(std::min<size_t>(x_.Cells(), kMaxColumns));
        const uint32_t rows = static_cast<uint32_t>(std::min<size_t>(y_.Cells(), kMaxRows));
        for (uint32_t c = 0; c < cols; ++c)
            sheet.SetColumnWidth(c, x_.Size(c) / kMmPerCharacter);
        std::vector<uint32_t> breaks;
        const std::vector<double> heights = RowHeights(cols, rows, breaks);
        for (uint32_t r = 0; r < rows; ++r)
            sheet.SetRowHeight(r, heights[r]);
        SetUpPrinting(sheet, cols, heights, breaks);

        const Decorations deco = Decorate(cols, rows);
        const std::unordered_set<uint64_t> written = WriteTexts(sheet, book, cols, rows, deco);
        LendToTheRest(sheet, book, deco, written);
        PlacePictures(sheet, cols, rows);
    }

private:
    // What a box or background lends to one cell.
    struct Decoration {
        std::optional<Rgb> fill;
        CellFormat frame; // only the borders are used
    };
    using Decorations = std::unordered_map<uint64_t, Decoration>;

    // Boxes and backgrounds first: what they lend to each cell.
    Decorations Decorate(uint32_t cols, uint32_t rows) const {
        Decorations deco;
        for (const Placed& p : placed_) {
            const PageItem& it = *p.item;
            if (IsPicture(it) || HasContent(it)) continue;
            Span s;
            if (!SpanOf(p, cols, rows, s)) continue;
            uint8_t frame = it.frameSides;
            if (s.lineY && (frame & (kFrameTop | kFrameBottom)))
                frame = (frame & ~(kFrameTop | kFrameBottom)) | (s.endY ? kFrameBottom : kFrameTop);
            if (s.lineX && (frame & (kFrameLeft | kFrameRight)))
                frame = (frame & ~(kFrameLeft | kFrameRight)) | (s.endX ? kFrameRight : kFrameLeft);
            // A horizontal line has no sides to draw, nor a vertical one a top.
            if (s.lineY && !s.lineX) frame &= ~(kFrameLeft | kFrameRight);
            if (s.lineX && !s.lineY) frame &= ~(kFrameTop | kFrameBottom);
            for (uint32_t r = s.r1; r < s.r2; ++r) {
                for (uint32_t c = s.c1; c < s.c2; ++c) {
                    uint8_t sides = 0;
                    if (c == s.c1) sides |= frame & kFrameLeft;
                    if (c + 1 == s.c2) sides |= frame & kFrameRight;
                    if (r == s.r1) sides |= frame & kFrameTop;
                    if (r + 1 == s.r2) sides |= frame & kFrameBottom;
                    if (!sides && !it.fill) {
                        // Only the outline matters: on to the right edge.
                        if (c + 2 < s.c2) c = s.c2 - 2;
                        continue;
                    }
                    Decoration& d = deco[Key(r, c)];
                    if (it.fill) d.fill = it.fill;
                    ApplyFrame(d.frame, it, sides);
                }
            }
        }
        return deco;
    }

    static CellFormat WithDecoration(CellFormat f, const Decorations& deco, uint32_t r,
                                     uint32_t c) {
        auto d = deco.find(Key(r, c));
        if (d == deco.end()) return f;
        if (!f.fill) f.fill = d->second.fill;
        for (auto [mine, lent] :
             {std::pair{&f.left, &d->second.frame.left}, std::pair{&f.top, &d->second.frame.top},
              std::pair{&f.right, &d->second.frame.right},
              std::pair{&f.bottom, &d->second.frame.bottom}})
            if (mine->style == LineStyle::None) *mine = *lent;
        return f;
    }

    // Texts and numbers, each over the cells it spans (merged where no earlier merge stands);
    // gives the cells given a format.
    std::unordered_set<uint64_t> WriteTexts(Sheet& sheet, Workbook& book, uint32_t cols,
                                            uint32_t rows, const Decorations& deco) const {
        std::unordered_set<uint64_t> merged;  // cells inside a merged range
        std::unordered_set<uint64_t> written; // cells given a format here
        for (const Placed& p : placed_) {
            const PageItem& it = *p.item;
            if (IsPicture(it) || !HasContent(it)) continue;
            Span s;
            if (!SpanOf(p, cols, rows, s)) continue;
            if (merged.count(Key(s.r1, s.c1))) continue; // hidden under an earlier merge
            bool merge = (s.r2 - s.r1) * (s.c2 - s.c1) > 1;
            for (uint32_t r = s.r1; merge && r < s.r2; ++r)
                for (uint32_t c = s.c1; merge && c < s.c2; ++c)
                    if (merged.count(Key(r, c))) merge = false;
            if (!merge) s.r2 = s.r1 + 1, s.c2 = s.c1 + 1;

            CellFormat f;
            f.font = it.font;
            f.hAlign = it.hAlign;
            f.vAlign = it.vAlign;
            f.wrap = it.wordWrap || it.text.find('\n') != std::string::npos;
            f.rotation = it.rotation;
            f.fill = it.fill;
            ApplyFrame(f, it, it.frameSides);
            std::optional<std::string> numberFormat;
            if (it.isNumber)
                numberFormat = !it.numberFormat.empty() ? std::optional(it.numberFormat)
                               : it.text.empty()        ? std::optional(std::string())
                                                 : NumberFormatFromPrinted(it.text, it.number);
            if (!std::isfinite(it.number)) numberFormat.reset(); // shown as printed
            if (numberFormat) f.numberFormat = *numberFormat;

            for (uint32_t r = s.r1; r < s.r2; ++r) {
                for (uint32_t c = s.c1; c < s.c2; ++c) {
                    CellFormat cf = WithDecoration(f, deco, r, c);
                    uint32_t id = book.AddFormat(cf);
                    if (r == s.r1 && c == s.c1) {
                        if (numberFormat)
                            sheet.SetNumber(r, c, it.number, id);
                        else
                            sheet.SetText(r, c, Printed(it.text), id);
                    } else if (cf.fill || cf.left.style != LineStyle::None ||
                               cf.top.style != LineStyle::None ||
                               cf.right.style != LineStyle::None ||
                               cf.bottom.style != LineStyle::None) {
                        sheet.SetBlank(r, c, id);
                    }
                    written.insert(Key(r, c));
                    if (merge) merged.insert(Key(r, c));
                }
            }
            if (merge) sheet.Merge({s.r1, s.c1, s.r2 - 1, s.c2 - 1});
        }

        return written;
    }

    // What boxes lend to cells no text took.
    static void LendToTheRest(Sheet& sheet, Workbook& book, const Decorations& deco,
                              const std::unordered_set<uint64_t>& written) {
        for (const auto& [key, d] : deco) {
            if (written.count(key)) continue;
            CellFormat f = d.frame;
            f.fill = d.fill;
            sheet.SetBlank(static_cast<uint32_t>(key >> 16), static_cast<uint32_t>(key & 0xFFFF),
                           book.AddFormat(f));
        }
    }

    // Pictures, at their exact place within the cells.
    void PlacePictures(Sheet& sheet, uint32_t cols, uint32_t rows) const {
        for (const Placed& p : placed_) {
            const PageItem& it = *p.item;
            // Only PNG can be stored; the engine converts other images.
            if (!IsPicture(it) || !IsPng(it.png) || cols == 0 || rows == 0) continue;
            Picture pic;
            auto corner = [](const Axis& a, uint32_t cells, double v, uint32_t& cell,
                             double& frac) {
                uint32_t i = a.Index(v);
                if (i >= cells) {
                    cell = cells - 1;
                    frac = 1;
                    return;
                }
                cell = i;
                frac = std::clamp((v - a.Start(i)) / a.Size(i), 0.0, 1.0);
            };
            corner(x_, cols, it.left, pic.firstCol, pic.dxFirst);
            corner(y_, rows, p.top, pic.firstRow, pic.dyFirst);
            corner(x_, cols, it.left + std::max(0.0, it.width), pic.lastCol, pic.dxLast);
            corner(y_, rows, p.top + std::max(0.0, it.height), pic.lastRow, pic.dyLast);
            if (x_.Index(it.left) >= kMaxColumns || y_.Index(p.top) >= kMaxRows) continue;
            pic.png = it.png;
            sheet.AddPicture(std::move(pic));
        }
    }

    static std::string Printed(const std::string& text) {
        std::string t;
        t.reserve(text.size());
        for (char c : text)
            if (c != '\r') t += c;
        return t;
    }

    bool SpanOf(const Placed& p, uint32_t cols, uint32_t rows, Span& s) const {
        const PageItem& it = *p.item;
        uint32_t c1 = x_.Index(it.left), c2 = x_.Index(it.left + std::max(0.0, it.width));
        uint32_t r1 = y_.Index(p.top), r2 = y_.Index(p.top + std::max(0.0, it.height));
        // A zero-size item (after merging edges) still takes one cell.
        s = Span{};
        if (c2 <= c1) {
            s.lineX = true;
            if (c1 >= x_.Cells()) c1 = static_cast<uint32_t>(x_.Cells()) - 1, s.endX = true;
            c2 = c1 + 1;
        }
        if (r2 <= r1) {
            s.lineY = true;
            if (r1 >= y_.Cells()) r1 = static_cast<uint32_t>(y_.Cells()) - 1, s.endY = true;
            r2 = r1 + 1;
        }
        if (c1 >= cols || r1 >= rows) return false;
        s.r1 = r1;
        s.c1 = c1;
        s.r2 = std::min(r2, rows);
        s.c2 = std::min(c2, cols);
        return true;
    }

    struct Boundary {
        double at;                       // where the page starts on the sheet
        double marginAbove, marginBelow; // the bottom margin before, the top margin after
    };

    const ExportSettings& settings_;
    const Page& first_;
    bool printable_ = false;
    std::vector<Boundary> boundaries_;
    std::vector<Placed> placed_;
    Axis x_, y_;
};

struct Chunk {
    size_t begin, end;
};

// Splits a range of pages in halves until each part fits the sheet's rows.
void Plan(const std::vector<Page>& pages, size_t begin, size_t end, const ExportSettings& s,
          std::vector<Chunk>& out) {
    if (end - begin > 1 && PageRangeLayout(pages, begin, end, s).Rows() > kMaxRows) {
        size_t mid = begin + (end - begin) / 2;
        Plan(pages, begin, mid, s, out);
        Plan(pages, mid, end, s, out);
        return;
    }
    out.push_back({begin, end});
}

} // namespace

void BuildWorkbook(const std::vector<Page>& pages, const ExportSettings& settings, Workbook& book) {
    std::vector<Chunk> chunks;
    const size_t per = settings.ChunkSize > 0 ? size_t(settings.ChunkSize) : pages.size();
    for (size_t b = 0; b < pages.size(); b += per)
        Plan(pages, b, std::min(pages.size(), b + per), settings, chunks);

    std::function<void(size_t)> onPage;
    if (settings.ShowProgress && settings.progress)
        onPage = [&](size_t p) { settings.progress(p + 1, pages.size()); };
    for (size_t i = 0; i < chunks.size(); ++i) {
        std::string name = settings.SheetName.empty() ? "Sheet" + std::to_string(i + 1)
                           : chunks.size() == 1       ? settings.SheetName
                                                : settings.SheetName + " " + std::to_string(i + 1);
        Sheet& sheet = book.AddSheet(name);
        const Chunk& c = chunks[i];
        if (pages[c.begin].widthMm > pages[c.begin].heightMm && pages[c.begin].heightMm > 0)
            sheet.Setup().landscape = true;
        sheet.Setup().fitToWidth = settings.FitPages;
        PageRangeLayout layout(pages, c.begin, c.end, settings, onPage);
        layout.Fill(sheet, book);
    }
}

void ExportPages(const std::vector<Page>& pages, const ExportSettings& settings,
                 const std::string& path) {
    Workbook book;
    BuildWorkbook(pages, settings, book);
    book.Write(path);
}

void ExportPages(const std::vector<std::vector<PageItem>>& pages, const ExportSettings& settings,
                 const std::string& path) {
    std::vector<Page> p(pages.size());
    for (size_t i = 0; i < pages.size(); ++i)
        p[i].items = pages[i];
    ExportPages(p, settings, path);
}

} // namespace xls
