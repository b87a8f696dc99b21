#pragma once
// The workbook's colour table: 56 entries addressed as indices 8..63. Colours
// of the standard table keep their standard index; other colours take over
// entries no cell uses, and only when the table is full does a colour fall
// back to the nearest entry.
#include "platform/xls/cell_format.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace xls {

class Palette {
public:
    static constexpr size_t kSize = 56;
    static constexpr uint16_t kFirstIndex = 8;

    static const std::array<Rgb, kSize>& Standard();

    void Use(Rgb color);
    // Assigns indices to every colour used; call once, after every Use.
    void Resolve();
    uint16_t Index(Rgb color) const;
    // Whether the table differs from the standard one, so must be written.
    bool Changed() const { return changed_; }
    const std::array<Rgb, kSize>& Colors() const { return colors_; }

private:
    std::vector<Rgb> used_;
    std::unordered_map<Rgb, uint16_t> index_;
    std::array<Rgb, kSize> colors_ = Standard();
    bool changed_ = false;
};

} // namespace xls
