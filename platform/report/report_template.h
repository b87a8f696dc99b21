#pragma once
// The immutable template of one report: page, declared variables and
// datasets, bands and their objects, with every expression already parsed.
// A preparation reads it and never changes it; what before-print handlers
// change lives in the preparation's own state.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/expression.h"

namespace report {

struct PageSettings {
    QString paperName = "letter";
    int paperCode = 1; // the printer's paper number; 256 is a custom size
    double widthMm = 215.9, heightMm = 279.4;
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    double contentWidth() const {
        return (landscape ? heightMm : widthMm) - marginLeft - marginRight;
    }
    double pageWidth() const { return landscape ? heightMm : widthMm; }
    double pageHeight() const { return landscape ? widthMm : heightMm; }
};

struct TextFont {
    QString family = "Arial";
    double sizePt = 10;
    bool bold = false, italic = false, underline = false;
    QRgb color = 0xff000000;
};

enum FrameSide : uint8_t {
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = 15
};

enum class HAlign : uint8_t { Left, Center, Right, Justify };
enum class VAlign : uint8_t { Top, Center, Bottom };
enum class GrowMode : uint8_t { None, ToText, ToBand };
enum class ShiftMode : uint8_t { None, WhenOverlapped, Always };

enum class ObjectKind : uint8_t { Text, Picture, CheckBox, Rect, RoundRect, Line };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    std::string name;
    double x = 0, y = 0, w = 0, h = 0; // mm from the band's top left corner
    bool visible = true;
    // Text
    std::string sourceText; // as written, kept for messages
    TextTemplate text;
    TextFont font;
    bool hasFill = false;
    QRgb fill = 0xffffffff;
    uint8_t frame = 0;
    double frameWidth = 0.26; // mm, one screen pixel
    QRgb frameColor = 0xff000000;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    int rotation = 0; // 0, 90, 180 or 270 degrees counter-clockwise
    GrowMode grow = GrowMode::None;
    ShiftMode shift = ShiftMode::None;
    bool html = false;
    std::string highlightSource;
    ExprPtr highlight;
    bool highlightHasFill = false;
    QRgb highlightFill = 0xffffffff;
    bool highlightHasColor = false;
    QRgb highlightColor = 0xff000000;
    std::string numberFormat; // "%2.0n": rtl::Format with the value as a number
    std::string dateFormat;   // "yyyy-mm-dd": rtl::FormatDateTime
    // Picture
    std::string pictureDataset, pictureField;
    QByteArray defaultPicture; // encoded image bytes shown when the field is empty
    bool center = false, stretch = true, keepAspect = true, transparent = false;
    // Check box
    bool checked = false;
    // Rounded rectangle and lines
    double radius = 2;
    double lineWidth = 0.26;
};

enum class BandKind : uint8_t {
    PageHeader,
    PageFooter,
    MasterData,
    DetailData,
    SubdetailData,
    Header, // of its data band
    Footer, // of its data band
    Child,
};

const char* bandKindName(BandKind k);
inline bool isDataBand(BandKind k) {
    return k == BandKind::MasterData || k == BandKind::DetailData || k == BandKind::SubdetailData;
}

struct Band {
    BandKind kind = BandKind::MasterData;
    std::string name;
    double height = 0;
    bool stretch = false;
    bool split = false;
    bool visible = true;
    // Data bands: the header and footer print even when the dataset has no
    // rows (a table that shows it is empty, with its totals at 0).
    bool printIfEmpty = false;
    std::string dataset;     // data bands
    std::string beforePrint; // name of the before-print handler, may be empty
    std::vector<ReportObject> objects;
    std::unique_ptr<Band> header, footer, child;
    std::vector<std::unique_ptr<Band>> details; // nested data bands, in printing order
};

struct VariableDecl {
    std::string name;
    std::string category;
    rtl::Variant initial;
};

struct DatasetDecl {
    std::string name; // the user name the report knows it by
    std::vector<std::pair<std::string, std::string>> aliases; // alias -> field; empty: all fields
};

// One SUM(...) of the template: its argument is evaluated each time the
// named data band prints a row, and the total is read where the SUM stands.
struct AggregateDecl {
    std::string band;     // the data band whose rows it adds
    const Expr* argument; // owned by the object's parsed text
    int flags = 0;        // 2: running total, never reset
    std::string owner;    // band holding the object; the total resets after it prints
};

struct ReportTemplate {
    QString file; // where it was loaded from, for messages
    std::string name;
    PageSettings page;
    TextFont defaultFont;
    std::vector<VariableDecl> variables;
    std::vector<DatasetDecl> datasets;
    std::unique_ptr<Band> pageHeader, pageFooter;
    std::vector<std::unique_ptr<Band>> bands; // top-level data bands in printing order
    std::vector<AggregateDecl> aggregates;

    const VariableDecl* findVariable(const std::string& name) const {
        for (const auto& v : variables)
            if (v.name == name) return &v;
        return nullptr;
    }
    const DatasetDecl* findDataset(const std::string& name) const;
};

} // namespace report
