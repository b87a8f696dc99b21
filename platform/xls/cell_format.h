#pragma once
// How a cell looks: font, number format, alignment, fill and frame. Colours
// are 0xRRGGBB; the writer maps them onto the workbook's 56-colour palette,
// changing palette entries when a colour is not among the standard ones.
#include <cstdint>
#include <optional>
#include <string>

namespace xls {

using Rgb = uint32_t;

struct Font {
    std::string name = "Arial";
    double sizePt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    Rgb color = 0x000000;
    bool operator==(const Font&) const = default;
};

enum class HAlign : uint8_t { General, Left, Center, Right, Justify };
enum class VAlign : uint8_t { Top, Center, Bottom };
enum class LineStyle : uint8_t { None, Hair, Thin, Medium, Thick, Dashed, Dotted, Double };

struct Border {
    LineStyle style = LineStyle::None;
    Rgb color = 0x000000;
    bool operator==(const Border&) const = default;
};

struct CellFormat {
    Font font;
    // A number format code in the spreadsheet's own syntax ("#,##0.00",
    // "0%", "\"$ \"#,##0"); empty means General.
    std::string numberFormat;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    // Degrees, counter-clockwise positive: 90 reads bottom to top, -90 (or
    // 270) top to bottom. Values beyond a quarter turn are clamped to it.
    int rotation = 0;
    std::optional<Rgb> fill;
    Border left, top, right, bottom;
    bool operator==(const CellFormat&) const = default;
};

} // namespace xls
