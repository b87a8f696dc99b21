/*
 * Draws a prepared page onto a QPainter. Item rectangles are in millimetres; paintPage turns them
 * into device units with one factor, taken from the device's resolution and the zoom, and hands
 * that factor on for pens, frames and text. Items are drawn in list order, so later ones cover
 * earlier ones. The painter's state is saved before drawing and restored after it.
 */
#include "platform/report/page_painter.h"

#include <QImage>
#include <QPaintDevice>

#include "platform/report/text_layout.h"
#include "platform/rtl/exceptions.h"

namespace report {

QImage pictureAsPrinted(const PreparedItem& it) {
    QImage img = QImage::fromData(it.image);
    if (!img.isNull() && !it.transparent && img.hasAlphaChannel()) {
        // On paper an opaque picture shows its transparent parts white.
        QImage flat(img.size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the fill has to come before the picture is drawn
        // over it.
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, img);
        p.end();
        img = flat;
    }
    return img;
}

namespace {

QPen pen(QRgb color, double widthMm, double dpmm) {
    QPen p(QColor::fromRgba(color));
    // At 96 dpi and zoom 1 a 0.1 mm line is 0.38 units wide; the floor raises it to 0.5 so that
    // thin lines do not fade away.
    p.setWidthF(std::max(0.5, widthMm * dpmm));
    // Square caps reach half a pen width past the ends, so frame sides drawn singly meet in full
    // corners.
    p.setCapStyle(Qt::SquareCap);
    return p;
}

void drawFrame(QPainter& painter, const PreparedItem& it, const QRectF& r, double dpmm) {
    if (!it.frame) return;
    painter.setPen(pen(it.frameColor, it.frameWidth, dpmm));
    if (it.frame == FrameAll) {
        // A brush still set on the painter would fill the box over what was just drawn.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        return;
    }
    if (it.frame & FrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (it.frame & FrameTop) painter.drawLine(r.topLeft(), r.topRight());
    if (it.frame & FrameRight) painter.drawLine(r.topRight(), r.bottomRight());
    if (it.frame & FrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawPicture(QPainter& painter, const PreparedItem& it, const QRectF& r) {
    if (it.image.isEmpty()) return;
    QImage img = pictureAsPrinted(it);
    if (img.isNull()) return;
    QSizeF size = img.size();
    if (it.stretch) {
        // A 200x100 picture in a 100x100 box becomes 100x50 with keepAspect and 100x100 without.
        // Centring then moves the first down by 25.
        size = it.keepAspect ? size.scaled(r.size(), Qt::KeepAspectRatio) : r.size();
    } else {
        // A picture shown at its own size is taken at 96 dpi.
        double scale = painter.device()->logicalDpiX() / 96.0;
        size = QSizeF(img.width() * scale, img.height() * scale);
    }
    QPointF at = r.topLeft();
    if (it.center) at += QPointF((r.width() - size.width()) / 2, (r.height() - size.height()) / 2);
    painter.save();
    // Intersecting keeps a clip already set on the painter; a picture larger than its box is cut
    // at the box edges.
    painter.setClipRect(r, Qt::IntersectClip);
    painter.drawImage(QRectF(at, size), img);
    painter.restore();
}

} // namespace

void paintPage(const PreparedPage& page, QPainter& painter, double zoom) {
    QPaintDevice* dev = painter.device();
    if (!dev) throw rtl::Exception("paintPage: the painter is not active");
    // Units per millimetre: 96 dpi at zoom 1 gives 3.78, so a width of 210 mm becomes about 794.
    double dpmm = dev->logicalDpiX() / 25.4 * zoom;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const auto& it : page.items) {
        QRectF r(it.rect.x() * dpmm, it.rect.y() * dpmm, it.rect.width() * dpmm,
                 it.rect.height() * dpmm);
        switch (it.kind) {
        case ObjectKind::Text:
            // Fill, text, frame: in this order neither the fill nor the text covers the frame.
            if (it.hasFill) painter.fillRect(r, QColor::fromRgba(it.fill));
            drawItemText(painter, it, r, dpmm);
            drawFrame(painter, it, r, dpmm);
            break;
        case ObjectKind::Picture:
            drawPicture(painter, it, r);
            drawFrame(painter, it, r, dpmm);
            break;
        case ObjectKind::CheckBox:
            if (it.hasFill) painter.fillRect(r, QColor::fromRgba(it.fill));
            drawFrame(painter, it, r, dpmm);
            if (it.checked) {
                // A 20x20 box gets an inset of 3, leaving 14x14 for the cross.
                double inset = std::min(r.width(), r.height()) * 0.15;
                QRectF c = r.adjusted(inset, inset, -inset, -inset);
                painter.setPen(pen(0xff000000, 0.4, dpmm));
                painter.drawLine(c.topLeft(), c.bottomRight());
                painter.drawLine(c.topRight(), c.bottomLeft());
            }
            break;
        case ObjectKind::Rect:
        case ObjectKind::RoundRect:
            painter.setPen(pen(it.frameColor, it.frameWidth, dpmm));
            painter.setBrush(it.hasFill ? QBrush(QColor::fromRgba(it.fill)) : QBrush(Qt::NoBrush));
            if (it.kind == ObjectKind::Rect)
                painter.drawRect(r);
            else
                painter.drawRoundedRect(r, it.radius * dpmm, it.radius * dpmm);
            painter.setBrush(Qt::NoBrush);
            break;
        case ObjectKind::Line:
            painter.setPen(pen(it.frameColor, it.lineWidth, dpmm));
            // The line is the diagonal of its rectangle, so zero width gives a vertical line and
            // zero height a horizontal one.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
    }
    painter.restore();
}

void paintPage(const PreparedReport& report, int index, QPainter& painter, double zoom) {
    // The index counts from 0 but the message from 1: index 3 in a report of 3 pages reads "page 4
    // of 3".
    if (index < 0 || index >= report.pageCount())
        throw rtl::EListError("page " + std::to_string(index + 1) + " of " +
                              std::to_string(report.pageCount()));
    paintPage(report.pages[index], painter, zoom);
}

} // namespace report
