/*
 * Cuts a laid-out band at a given height by sorting its items into a part that stays and a
 * remainder for the next page. Items are appended while L is still being read, so first and rest
 * must start empty and be separate from it.
 */
#include "platform/report/band_layout.h"

#include "platform/report/text_layout.h"

namespace report {

namespace {
// Tolerance that keeps rounding from splitting an item whose edge lies on the cut.
constexpr double kEps = 1e-6;
}

void splitBandLayout(const BandLayout& L, double cut, BandLayout& first, BandLayout& rest) {
    first.height = cut;
    rest.height = L.height - cut;
    for (const auto& it : L.items) {
        const QRectF& r = it.rect;
        if (r.bottom() <= cut + kEps) {
            first.items.push_back(it);
            continue;
        }
        if (r.top() >= cut - kEps) {
            rest.items.push_back(it);
            rest.items.back().rect.translate(0, -cut);
            continue;
        }
        double above = cut - r.top(), below = r.bottom() - cut;
        switch (it.kind) {
        case ObjectKind::Text: {
            if (it.rotation != 0) {
                PreparedItem m = it;
                m.rect.moveTop(0);
                rest.items.push_back(m);
                break;
            }
            int off = textCutOffset(it, above);
            PreparedItem a, b;
            splitTextItem(it, off, a, b);
            a.rect.setHeight(above);
            b.rect = QRectF(r.left(), 0, r.width(), below);
            // Whole lines move down, so the remainder can need more room than was left: with 30
            // below and text measuring 36, the height becomes 36.
            if (!b.text.isEmpty()) b.rect.setHeight(std::max(below, measureTextHeight(b)));
            // With no line fitting above, the whole text goes to rest.
            if (off > 0) first.items.push_back(a);
            rest.items.push_back(b);
            break;
        }
        case ObjectKind::Rect:
        case ObjectKind::Line: {
            PreparedItem a = it, b = it;
            a.rect.setHeight(above);
            b.rect = QRectF(r.left(), 0, r.width(), below);
            first.items.push_back(a);
            rest.items.push_back(b);
            break;
        }
        default: {
            PreparedItem m = it;
            m.rect.moveTop(0);
            rest.items.push_back(m);
            break;
        }
        }
    }
    // Grown texts and items moved whole may reach past the original remainder.
    for (const auto& it : rest.items)
        rest.height = std::max(rest.height, it.rect.bottom());
}

} // namespace report
