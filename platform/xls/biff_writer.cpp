#include "platform/xls/biff_writer.h"

#include "platform/xls/biff_records.h"
#include "platform/xls/biff_sheet.h"
#include "platform/xls/office_art.h"
#include "platform/xls/palette.h"
#include "platform/xls/unicode.h"
#include "platform/xls/workbook.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace xls {

namespace {

constexpr uint16_t kAutoColor = 0x7FFF;
constexpr uint16_t kFirstCustomFormat = 164;
constexpr size_t kMaxFonts = 512;

// Number formats every reader knows by index; these need no FORMAT record.
const std::map<std::string, uint16_t>& BuiltInFormats() {
    // The backslashes between question marks keep the compiler from reading a trigraph; the string
    // itself holds plain question marks.
    static const std::map<std::string, uint16_t> m = {
        {"", 0},          {"General", 0},  {"0", 1},          {"0.00", 2},
        {"#,##0", 3},     {"#,##0.00", 4}, {"0%", 9},         {"0.00%", 10},
        {"0.00E+00", 11}, {"# ?/?", 12},   {"# ?\?/?\?", 13}, {"@", 49},
    };
    return m;
}

// The currency formats the format expects to find in every workbook.
const std::vector<std::pair<uint16_t, std::string>>& StandardFormatRecords() {
    // These ids are written but not searched: a cell format that uses one of these codes still
    // gets an id of its own from 164 up.
    static const std::vector<std::pair<uint16_t, std::string>> v = {
        {5, "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
        {6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
        {7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
        {8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
        {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
        {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
        {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"?\?_);_(@_)"},
        {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"?\?_);_(@_)"},
    };
    return v;
}

// The file's codes follow another order than the enum, so a cast would be wrong: Hair is 1 in the
// enum but 7 in the file.
uint32_t LineCode(LineStyle s) {
    switch (s) {
    case LineStyle::None:
        return 0;
    case LineStyle::Thin:
        return 1;
    case LineStyle::Medium:
        return 2;
    case LineStyle::Dashed:
        return 3;
    case LineStyle::Dotted:
        return 4;
    case LineStyle::Thick:
        return 5;
    case LineStyle::Double:
        return 6;
    case LineStyle::Hair:
        return 7;
    }
    return 0;
}

uint32_t Rotation(int degrees) {
    // The remainder of a negative number is negative in C++, hence the second step: -45 becomes
    // 315. The file stores 0 to 90 for counter-clockwise turns and 90 plus the angle for clockwise
    // ones, so 315 is written as 135 and -90 as 180.
    int r = ((degrees % 360) + 360) % 360;
    if (r <= 90) return static_cast<uint32_t>(r);
    if (r >= 270) return static_cast<uint32_t>(90 + (360 - r));
    return r < 180 ? 90 : 180; // upside-down texts: the nearest quarter turn
}

// Differs from a worksheet's BOF just in the substream type.
void Bof(Bytes& out) {
    Bytes b;
    b.U16(0x0600);
    b.U16(0x0005); // workbook globals
    b.U16(0x0DBB);
    b.U16(0x07CC);
    b.U32(0);
    b.U32(6);
    biff::Record(out, biff::kBof, b);
}

void FontRecord(Bytes& out, const Font& f, uint16_t color) {
    Bytes b;
    // Sizes are in twips, 20 to the point: 10 points become 200, and the smallest size written is
    // 1 point.
    b.U16(static_cast<uint32_t>(std::clamp(std::lround(f.sizePt * 20), 20L, 8191L)));
    // Bold is also flagged in the old bit 0, which older readers look at.
    b.U16((f.bold ? 0x0001 : 0) | (f.italic ? 0x0002 : 0) | (f.strikeout ? 0x0008 : 0));
    b.U16(color);
    b.U16(f.bold ? 700 : 400);
    b.U16(0);
    b.U8(f.underline ? 1 : 0);
    b.U8(0); // family
    b.U8(0); // character set
    b.U8(0);
    biff::ShortString(b, Utf8ToUtf16(f.name.empty() ? std::string("Arial") : f.name));
    biff::Record(out, biff::kFont, b);
}

// Fonts with equal keys share one record. The separator keeps a name that ends in digits apart
// from the size, and the size is compared in twips, as it is stored, so 10 and 10.01 points count
// as the same.
std::string FontKey(const Font& f) {
    return f.name + '\x1f' + std::to_string(std::lround(f.sizePt * 20)) + '\x1f' +
           char('0' + f.bold) + char('0' + f.italic) + char('0' + f.underline) +
           char('0' + f.strikeout) + std::to_string(f.color);
}

// Every colour the formats use, for the palette to hold.
void UseColours(Palette& palette, const std::vector<CellFormat>& formats) {
    for (const CellFormat& f : formats) {
        palette.Use(f.font.color);
        if (f.fill) palette.Use(*f.fill);
        for (const Border* b : {&f.left, &f.top, &f.right, &f.bottom})
            if (b->style != LineStyle::None) palette.Use(b->color);
    }
    palette.Resolve();
}

// The fonts beyond the four defaults, and each format's font number.
struct FontTable {
    std::vector<const Font*> fonts;
    std::vector<uint16_t> ofFormat;
};

FontTable Fonts(const std::vector<CellFormat>& formats) {
    // The first four are the defaults every workbook has; there is no font number 4, so the
    // fifth record written is font 5.
    const Font defaultFont;
    FontTable t;
    std::map<std::string, uint16_t> fontIndex;
    fontIndex[FontKey(defaultFont) + "auto"] = 0;
    for (const CellFormat& f : formats) {
        // The default black is written as "automatic", like the default font.
        std::string key = FontKey(f.font) + (f.font == defaultFont ? "auto" : "");
        auto found = fontIndex.find(key);
        if (found == fontIndex.end()) {
            // Past the format's 512 fonts, further ones fall back to the default.
            if (t.fonts.size() + 5 >= kMaxFonts) {
                t.ofFormat.push_back(0);
                continue;
            }
            found = fontIndex.emplace(key, static_cast<uint16_t>(t.fonts.size() + 5)).first;
            t.fonts.push_back(&f.font);
        }
        t.ofFormat.push_back(found->second);
    }
    return t;
}

// The number formats of no built-in index, numbered from 164, and each format's number format.
struct NumberFormatTable {
    std::map<std::string, uint16_t> custom;
    std::vector<uint16_t> ofFormat;
};

NumberFormatTable NumberFormats(const std::vector<CellFormat>& formats) {
    NumberFormatTable t;
    for (const CellFormat& f : formats) {
        auto b = BuiltInFormats().find(f.numberFormat);
        if (b != BuiltInFormats().end()) {
            t.ofFormat.push_back(b->second);
            continue;
        }
        auto [it, fresh] = t.custom.emplace(f.numberFormat, 0);
        if (fresh) it->second = static_cast<uint16_t>(kFirstCustomFormat + t.custom.size() - 1);
        t.ofFormat.push_back(it->second);
    }
    return t;
}

// The code page, the workbook window and the date system.
void WriteWorkbookSettings(Bytes& out) {
    {
        Bytes b;
        b.U16(1200); // UTF-16
        biff::Record(out, biff::kCodePage, b);
    }
    {
        Bytes b;
        b.U16(0);
        b.U16(0);
        b.U16(12000);
        b.U16(8000);
        b.U16(0x0038); // scroll bars and sheet tabs shown
        b.U16(0);
        b.U16(0);
        b.U16(1);
        b.U16(600);
        biff::Record(out, biff::kWindow1, b);
    }
    Bytes b;
    b.U16(0); // dates count from 1900
    biff::Record(out, biff::kDate1904, b);
}

// The standard currency formats, then the custom ones by number.
void WriteFormatRecords(Bytes& out, const std::map<std::string, uint16_t>& customFormats) {
    for (const auto& [id, code] : StandardFormatRecords()) {
        Bytes b;
        b.U16(id);
        biff::LongString(b, Utf8ToUtf16(code));
        biff::Record(out, biff::kFormat, b);
    }
    std::vector<std::pair<uint16_t, const std::string*>> byId;
    for (const auto& [code, id] : customFormats)
        byId.emplace_back(id, &code);
    std::sort(byId.begin(), byId.end());
    for (const auto& [id, code] : byId) {
        Bytes b;
        b.U16(id);
        biff::LongString(b, Utf8ToUtf16(*code).substr(0, 255));
        biff::Record(out, biff::kFormat, b);
    }
}

// Style XFs 0..14 as every workbook has them, then the cell XFs: number 15 is format id 0, and
// so on.
void WriteXfs(Bytes& out, const std::vector<CellFormat>& formats, const FontTable& fonts,
              const NumberFormatTable& numbers, const Palette& palette) {
    for (int i = 0; i < 15; ++i) {
        Bytes b;
        b.U16(0);
        b.U16(0);
        b.U16(0xFFF5); // locked, a style, no parent
        b.U8(0x20);    // bottom aligned
        b.U8(0);
        b.U8(0);
        b.U8(i == 0 ? 0x00 : 0xF4);
        b.U32(0);
        b.U32(0);
        b.U16(0x20C0); // window colours for pattern and background
        biff::Record(out, biff::kXf, b);
    }
    for (size_t k = 0; k < formats.size(); ++k) {
        const CellFormat& f = formats[k];
        static const uint32_t kH[] = {0, 1, 2, 3, 5};
        static const uint32_t kV[] = {0, 1, 2};
        auto icv = [&](const Border& b) -> uint32_t {
            return b.style == LineStyle::None ? 0 : palette.Index(b.color);
        };
        Bytes b;
        b.U16(fonts.ofFormat[k]);
        b.U16(numbers.ofFormat[k]);
        b.U16(0x0001); // locked, parent style 0
        b.U8(kH[static_cast<int>(f.hAlign)] | (f.wrap ? 0x08 : 0) |
             (kV[static_cast<int>(f.vAlign)] << 4));
        b.U8(Rotation(f.rotation));
        b.U8(0);
        b.U8(0xFC); // every attribute its own, none from the style
        b.U32(LineCode(f.left.style) | LineCode(f.right.style) << 4 | LineCode(f.top.style) << 8 |
              LineCode(f.bottom.style) << 12 | icv(f.left) << 16 | icv(f.right) << 23);
        b.U32(icv(f.top) | icv(f.bottom) << 7 | (f.fill ? 1u << 26 : 0));
        uint32_t fore = f.fill ? palette.Index(*f.fill) : 0x40;
        b.U16(fore | 0x41 << 7);
        biff::Record(out, biff::kXf, b);
    }
}

// The "Normal" style, and the palette when it differs from the default one.
void WriteStyleAndPalette(Bytes& out, const Palette& palette) {
    {
        Bytes b;
        b.U16(0x8000); // built-in style on XF 0
        b.U8(0);       // "Normal"
        b.U8(0xFF);
        biff::Record(out, biff::kStyle, b);
    }
    if (!palette.Changed()) return;
    Bytes b;
    b.U16(Palette::kSize);
    for (Rgb c : palette.Colors()) {
        b.U8(c >> 16);
        b.U8((c >> 8) & 0xFF);
        b.U8(c & 0xFF);
        b.U8(0);
    }
    biff::Record(out, biff::kPalette, b);
}

// One BOUNDSHEET per sheet; gives where each one's BOF position is to be patched.
std::vector<size_t> WriteBoundSheets(Bytes& out, const Workbook& book, size_t sheetCount) {
    std::vector<size_t> offsetAt;
    for (size_t i = 0; i < sheetCount; ++i) {
        Bytes b;
        b.U32(0); // the sheet's BOF position, patched once known
        b.U8(0);  // visible
        b.U8(0);  // worksheet
        biff::ShortString(b, Utf8ToUtf16(book.SheetCount() ? book.GetSheet(i).Name() : "Sheet1"));
        offsetAt.push_back(out.Size() + 4);
        biff::Record(out, biff::kBoundSheet, b);
    }
    return offsetAt;
}

} // namespace

std::vector<uint8_t> WriteWorkbookStream(const Workbook& book) {
    const auto& formats = book.Formats();
    Palette palette;
    UseColours(palette, formats);
    const FontTable fonts = Fonts(formats);
    const NumberFormatTable numbers = NumberFormats(formats);

    OfficeArt art(book);
    Bytes out;
    out.Reserve(1 << 20);
    Bof(out);
    WriteWorkbookSettings(out);
    for (int i = 0; i < 4; ++i)
        FontRecord(out, Font{}, kAutoColor);
    for (const Font* f : fonts.fonts)
        FontRecord(out, *f, palette.Index(f->color));
    WriteFormatRecords(out, numbers.custom);
    WriteXfs(out, formats, fonts, numbers, palette);
    WriteStyleAndPalette(out, palette);

    const size_t sheetCount = std::max<size_t>(1, book.SheetCount());
    const std::vector<size_t> offsetAt = WriteBoundSheets(out, book, sheetCount);
    {
        Bytes b;
        b.U16(1);
        b.U16(1);
        biff::Record(out, biff::kCountry, b);
    }
    if (!art.Empty()) biff::RecordContinued(out, biff::kMsoDrawingGroup, art.DrawingGroup());

    uint32_t textCells = 0;
    for (size_t i = 0; i < book.SheetCount(); ++i)
        for (const auto& c : book.GetSheet(i).Cells())
            if (c.kind == Sheet::Kind::Text) ++textCells;
    biff::SharedStrings(out, book.Strings(), textCells);
    biff::Record(out, biff::kEof, Bytes());

    for (size_t i = 0; i < sheetCount; ++i) {
        out.PatchU32(offsetAt[i], static_cast<uint32_t>(out.Size()));
        WriteSheetStream(out, book.SheetCount() ? &book.GetSheet(i) : nullptr, art, i, i == 0);
    }
    return std::move(out.Data());
}

} // namespace xls
