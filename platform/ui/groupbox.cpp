/*
 * Computes a group box's frame, caption and child area from its current size, title and font, and
 * paints the first two. Nothing is cached, so a new caption, font or size takes effect at the next
 * call.
 */
#include "platform/ui/groupbox.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace ui {

namespace {
constexpr int kFrame = 2; // the etched frame line: a dark and a light pixel
}

TGroupBox::TGroupBox(QWidget* parent, const QString& name, const QString& caption)
    : QGroupBox(caption, parent) {
    setObjectName(name);
}

QRect TGroupBox::FrameRect() const {
    const int top = title().isEmpty() ? 0 : fontMetrics().height() / 2;
    return QRect(0, top, width(), std::max(0, height() - top));
}

QRect TGroupBox::CaptionRect() const {
    if (title().isEmpty()) return {};
    const QFontMetrics fm = fontMetrics();
    // Two spare pixels on each side of the text, capped so the frame line still shows to the
    // right: a 100-pixel box allows 84, ending at 90.
    const int w = std::min(fm.horizontalAdvance(title()) + 4, std::max(0, width() - 16));
    return QRect(6, 0, w, fm.height());
}

QRect TGroupBox::ClientRect() const {
    // With a 16-pixel font the frame line runs at 8 and children start at 17.
    const int top = title().isEmpty() ? kFrame : fontMetrics().height() + 1;
    return QRect(kFrame, top, std::max(0, width() - 2 * kFrame),
                 std::max(0, height() - top - kFrame));
}

void TGroupBox::paintEvent(QPaintEvent* /*e*/) {
    QPainter p(this);
    qDrawShadeRect(&p, FrameRect(), palette(), true, 1, 0);
    const QRect caption = CaptionRect();
    if (caption.isEmpty()) return;
    // The caption covers the frame line behind it.
    p.fillRect(caption, palette().brush(backgroundRole()));
    style()->drawItemText(&p, caption, Qt::AlignCenter | Qt::TextSingleLine, palette(), isEnabled(),
                          title(), QPalette::WindowText);
}

} // namespace ui
