#include "platform/report/xls_exporter.h"

#include "platform/report/page_painter.h"
#include "platform/report/text_layout.h"
#include "platform/xls/number_format.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <unordered_map>

namespace report {

namespace {

xls::Rgb rgbOf(QRgb c) {
    return c & 0xFFFFFF; // the alpha byte means nothing to a spreadsheet
}

xls::HAlign hAlignOf(HAlign a) {
    switch (a) {
    case HAlign::Left:
        return xls::HAlign::Left;
    case HAlign::Center:
        return xls::HAlign::Center;
    case HAlign::Right:
        return xls::HAlign::Right;
    case HAlign::Justify:
        return xls::HAlign::Justify;
    }
    return xls::HAlign::Left;
}

xls::VAlign vAlignOf(VAlign a) {
    switch (a) {
    case VAlign::Top:
        return xls::VAlign::Top;
    case VAlign::Center:
        return xls::VAlign::Center;
    case VAlign::Bottom:
        return xls::VAlign::Bottom;
    }
    return xls::VAlign::Top;
}

uint8_t frameOf(uint8_t f) {
    uint8_t s = 0;
    if (f & FrameLeft) s |= xls::kFrameLeft;
    if (f & FrameTop) s |= xls::kFrameTop;
    if (f & FrameRight) s |= xls::kFrameRight;
    if (f & FrameBottom) s |= xls::kFrameBottom;
    return s;
}

void setRect(xls::PageItem& out, const QRectF& r) {
    out.left = r.left();
    out.top = r.top();
    out.width = r.width();
    out.height = r.height();
}

// The look every kind of item shares: rectangle, fill, frame.
xls::PageItem baseItem(const PreparedItem& it) {
    xls::PageItem out;
    setRect(out, it.rect.normalized());
    if (it.hasFill) out.fill = rgbOf(it.fill);
    out.frameSides = frameOf(it.frame);
    out.frameWidthMm = it.frameWidth;
    out.frameColor = rgbOf(it.frameColor);
    return out;
}

xls::Font fontOf(const TextFont& f) {
    xls::Font x;
    x.name = f.family.toStdString();
    x.sizePt = f.sizePt;
    x.bold = f.bold;
    x.italic = f.italic;
    x.underline = f.underline;
    x.color = rgbOf(f.color);
    return x;
}

// Where the picture really shows inside its rectangle, the way the page
// painter draws it; the spreadsheet anchors the image there so that it keeps
// its proportions.
QRectF drawnRect(const PreparedItem& it, const QSize& px) {
    const QRectF r = it.rect.normalized();
    QSizeF size = px;
    if (it.stretch)
        size = it.keepAspect ? size.scaled(r.size(), Qt::KeepAspectRatio) : r.size();
    else
        size = QSizeF(px.width() * 25.4 / 96, px.height() * 25.4 / 96); // own size at 96 dpi
    QPointF at = r.topLeft();
    if (it.center) at += QPointF((r.width() - size.width()) / 2, (r.height() - size.height()) / 2);
    QRectF shown = QRectF(at, size).intersected(r);
    return shown.isEmpty() ? r : shown;
}

// Picture bytes as PNG, the one image format the writer stores. Items of a
// report share their image bytes (the logo on every page), so each distinct
// image is decoded and encoded once.
class PngCache {
public:
    struct Png {
        std::vector<uint8_t> bytes;
        QSize size;
    };
    const Png* get(const PreparedItem& it) {
        auto key = std::make_pair(it.image.constData(), it.transparent);
        auto found = cache_.find(key);
        if (found != cache_.end()) return found->second.bytes.empty() ? nullptr : &found->second;
        Png& png = cache_[key];
        QImage img = pictureAsPrinted(it);
        if (img.isNull()) return nullptr; // not an image: nothing is drawn on paper either
        QByteArray encoded;
        QBuffer buf(&encoded);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "PNG")) return nullptr;
        png.bytes.assign(encoded.begin(), encoded.end());
        png.size = img.size();
        return &png;
    }

private:
    struct KeyHash {
        size_t operator()(const std::pair<const char*, bool>& k) const {
            return std::hash<const void*>()(k.first) ^ size_t(k.second);
        }
    };
    std::unordered_map<std::pair<const char*, bool>, Png, KeyHash> cache_;
};

void convertItem(const PreparedItem& it, bool withPictures, PngCache& pngs,
                 std::vector<xls::PageItem>& out) {
    switch (it.kind) {
    case ObjectKind::Text: {
        xls::PageItem x = baseItem(it);
        x.text = it.text.toStdString();
        x.isNumber = it.isNumber;
        x.number = it.number;
        // One spreadsheet format per display format ("%2.0n": "#,##0"), so a
        // column printed through one shows alike; left empty (no display
        // format, or one no format code matches) the writer finds the
        // format from the printed text.
        if (it.isNumber && !it.displayFormat.isEmpty())
            x.numberFormat =
                xls::NumberFormatFromDisplay(it.displayFormat.toStdString()).value_or("");
        x.font = fontOf(it.font);
        x.hAlign = hAlignOf(it.halign);
        x.vAlign = vAlignOf(it.valign);
        x.wordWrap = it.wordWrap;
        x.lines = textLineCount(it);
        x.rotation = it.rotation;
        out.push_back(std::move(x));
        break;
    }
    case ObjectKind::CheckBox: {
        xls::PageItem x = baseItem(it);
        if (it.checked) x.text.push_back('X'); // (not = "X": a false -Wrestrict of GCC 12)
        x.hAlign = xls::HAlign::Center;
        x.vAlign = xls::VAlign::Center;
        out.push_back(std::move(x));
        break;
    }
    case ObjectKind::Rect:
    case ObjectKind::RoundRect: {
        xls::PageItem x = baseItem(it);
        x.frameSides = xls::kFrameLeft | xls::kFrameTop | xls::kFrameRight | xls::kFrameBottom;
        out.push_back(std::move(x));
        break;
    }
    case ObjectKind::Line: {
        xls::PageItem x;
        setRect(x, it.rect.normalized());
        // A level line borders the cells below it, an upright one the cells
        // to its right. A line that is only nearly level (a fraction of a
        // millimetre high) counts as level: as a left border it would vanish
        // once its edges merge into one row. A slanted line has no cell
        // border that could show it; it goes to the side it is longer along.
        x.frameSides = x.height == 0 || x.height < x.width ? xls::kFrameTop : xls::kFrameLeft;
        x.frameWidthMm = it.lineWidth;
        x.frameColor = rgbOf(it.frameColor);
        out.push_back(std::move(x));
        break;
    }
    case ObjectKind::Picture: {
        if (withPictures && !it.image.isEmpty()) {
            if (const PngCache::Png* png = pngs.get(it)) {
                xls::PageItem x;
                setRect(x, drawnRect(it, png->size));
                x.png = png->bytes;
                out.push_back(std::move(x));
            }
        }
        // A picture's frame is drawn on paper whether the picture shows or
        // not: it goes to the cells as a box of its own.
        if (it.frame || it.hasFill) {
            xls::PageItem box = baseItem(it);
            out.push_back(std::move(box));
        }
        break;
    }
    }
}

} // namespace

std::vector<xls::Page> XlsExporter::spreadsheetPages(const PreparedReport& report,
                                                     bool withPictures) {
    std::vector<xls::Page> pages(report.pages.size());
    PngCache pngs;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        const PreparedPage& src = report.pages[p];
        pages[p].widthMm = src.widthMm;
        pages[p].heightMm = src.heightMm;
        pages[p].paperCode = report.paperCode;
        pages[p].marginLeft = report.marginLeft;
        pages[p].marginTop = report.marginTop;
        pages[p].marginRight = report.marginRight;
        pages[p].marginBottom = report.marginBottom;
        pages[p].items.reserve(src.items.size());
        for (const PreparedItem& it : src.items)
            convertItem(it, withPictures, pngs, pages[p].items);
    }
    return pages;
}

xls::ExportSettings XlsExporter::writerSettings(xls::ExportSettings s, const QString& sheetName,
                                                const ExportProgressFn& progress) {
    s.SheetName = sheetName.toStdString();
    s.progress = nullptr;
    if (progress)
        s.progress = [progress](size_t done, size_t count) {
            progress(static_cast<int>(done), static_cast<int>(count));
        };
    return s;
}

void XlsExporter::exportReport(const PreparedReport& report, const QString& path,
                               const ExportProgressFn& progress) {
    // The writer replaces the file through a temporary one beside it, and
    // names the path when the folder cannot be written, leaving nothing.
    xls::ExportPages(spreadsheetPages(report, settings_.Pictures),
                     writerSettings(settings_, report.title, progress), path.toStdString());
}

} // namespace report
