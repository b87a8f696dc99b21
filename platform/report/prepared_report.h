#pragma once
// The prepared report: device-independent pages of positioned items, in
// millimetres from the paper's top left corner. Every output (screen,
// printer, PDF, PNG, spreadsheet) works from this model alone; each item
// keeps its exact rectangle and, for a text, whether it printed a number and
// which, so a spreadsheet can put numbers in cells as numbers.
#include <QByteArray>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <vector>

#include "platform/report/report_template.h"

namespace report {

// A stretch of a text shown in bold, italic or underlined (from the HTML
// tags of a text that allows them).
struct TextRun {
    int start = 0, length = 0;
    bool bold = false, italic = false, underline = false;
};

struct PreparedItem {
    ObjectKind kind = ObjectKind::Text;
    QString name; // the template object that printed it
    QRectF rect;  // mm on the page
    // Text
    QString text; // plain text, tags removed
    std::vector<TextRun> runs;
    TextFont font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = true;
    int rotation = 0;
    bool isNumber = false;
    double number = 0;
    // The object's display format ("%2.0n") when the number printed through
    // one: a spreadsheet shows the number with the matching format.
    QString displayFormat;
    // Look
    bool hasFill = false;
    QRgb fill = 0xffffffff;
    uint8_t frame = 0;
    double frameWidth = 0.26;
    QRgb frameColor = 0xff000000;
    // Check box
    bool checked = false;
    // Picture: encoded image bytes (implicitly shared between items)
    QByteArray image;
    bool center = false, stretch = true, keepAspect = true, transparent = false;
    // Rounded rectangle and line
    double radius = 0;
    double lineWidth = 0.26;
};

// Where one print of a band stands on its page (mm from the paper's top left
// corner; a band broken over two pages leaves one record on each), so that a
// layout can be checked band by band.
struct PreparedBand {
    QString name;
    QRectF rect;
};

struct PreparedPage {
    double widthMm = 215.9, heightMm = 279.4;
    std::vector<PreparedItem> items;
    std::vector<PreparedBand> bands; // in the order they printed
};

class PreparedReport {
public:
    std::vector<PreparedPage> pages;
    QString title;
    int paperCode = 1;
    bool landscape = false;
    // The page's margins in mm, for outputs that lay out pages of their own
    // (a spreadsheet prints with them).
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

    int pageCount() const { return static_cast<int>(pages.size()); }
    void clear() { pages.clear(); }

    // A binary file of its own; load raises rtl::EInOutError for a file that
    // is not one, for anything but a regular file of at most kMaxFileBytes,
    // and for a page, item or band that does not lie within its page and its
    // text (naming the file and the item).
    static constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;
    void save(const QString& path) const;
    void load(const QString& path);
    QByteArray toBytes() const;
    void fromBytes(const QByteArray& bytes, const QString& nameForMessages);

    // Items whose text contains what, ignoring case: (page, item index).
    std::vector<std::pair<int, int>> find(const QString& what) const;
};

} // namespace report
