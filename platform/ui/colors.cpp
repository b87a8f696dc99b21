/*
 * Converts between colour numbers and Qt colours, and gives a widget a background that can be read
 * back as the number that was set.
 */
#include "platform/ui/colors.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace ui {

QColor ColorFromNumber(TColor c) {
    const auto u = static_cast<uint32_t>(c);
    if (u & 0x80000000u) {
        // Only the low byte picks the system colour; an unlisted one gets the button-face grey.
        switch (u & 0xFFu) {
        case 0x05:
            return QColor(0xFF, 0xFF, 0xFF); // window
        case 0x08:
            return QColor(0x00, 0x00, 0x00); // window text
        case 0x0D:
            return QColor(0x00, 0x78, 0xD7); // highlight
        case 0x0E:
            return QColor(0xFF, 0xFF, 0xFF); // highlight text
        case 0x0F:
            return QColor(0xF0, 0xF0, 0xF0); // button face
        case 0x18:
            return QColor(0xFF, 0xFF, 0xE1); // info background
        default:
            return QColor(0xF0, 0xF0, 0xF0);
        }
    }
    // Red is the lowest byte: clNavy, 0x800000, gives red 0, green 0, blue 0x80.
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                  static_cast<int>((u >> 16) & 0xFF));
}

TColor ColorToNumber(const QColor& c) {
    return static_cast<TColor>(static_cast<uint32_t>(c.red()) |
                               (static_cast<uint32_t>(c.green()) << 8) |
                               (static_cast<uint32_t>(c.blue()) << 16));
}

void SetColor(QWidget* w, TColor c) {
    QPalette p = w->palette();
    const QColor q = ColorFromNumber(c);
    // Edits, panels and buttons paint their background from different palette roles, so all three
    // are set.
    p.setColor(QPalette::Base, q);
    p.setColor(QPalette::Window, q);
    p.setColor(QPalette::Button, q);
    w->setPalette(p);
    w->setProperty("color", static_cast<int>(c));
}

TColor GetColor(const QWidget* w) {
    const QVariant v = w->property("color");
    // The stored number comes first because the palette has lost system numbers: clWindow would
    // come back as 0xFFFFFF.
    if (v.isValid()) return static_cast<TColor>(v.toInt());
    return ColorToNumber(w->palette().color(QPalette::Base));
}

} // namespace ui
