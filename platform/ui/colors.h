#pragma once
// Colours as the platform's colour numbers: the low three bytes run blue,
// green, red (15329769 = 0xE9E9E9); numbers with the top bit set name a
// system colour and map to the fixed palette below.
#include <QColor>
#include <cstdint>

class QWidget;

namespace ui {

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGrisClaro = 15329769; // read-only or switched-off edits
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
constexpr TColor clHighlight = static_cast<TColor>(0x8000000Du);
constexpr TColor clHighlightText = static_cast<TColor>(0x8000000Eu);
constexpr TColor clInfoBk = static_cast<TColor>(0x80000018u);

QColor ColorFromNumber(TColor c);
// Always a plain colour number (never a system colour).
TColor ColorToNumber(const QColor& c);

// The background of an edit, combo box or panel; the number is kept in the
// widget's "color" property so that tests and the host can read it back.
void SetColor(QWidget* w, TColor c);
TColor GetColor(const QWidget* w);

} // namespace ui
