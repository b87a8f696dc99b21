#pragma once
// A band laid out for one print, and its cut when it does not fit on the
// page: items above the cut stay, items below move up to the next page,
// texts across it break between lines, boxes and lines across it are cut in
// two, and anything else across it moves whole to the next page.
#include <vector>

#include "platform/report/prepared_report.h"

namespace report {

struct BandLayout {
    std::vector<PreparedItem> items; // rectangles relative to the band's top left corner
    double height = 0;
};

// first: what stays above cut (its height is cut); rest: the remainder, moved
// up by cut, its height at least the band's remaining height.
void splitBandLayout(const BandLayout& band, double cut, BandLayout& first, BandLayout& rest);

} // namespace report
