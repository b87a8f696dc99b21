/*
 * Gathers the colours a workbook uses and gives each one an entry of a 56-colour table. Use
 * records a distinct colour with index 0, meaning not yet assigned; Resolve replaces the zeros and
 * may rewrite entries in this object's own copy of the table. Index only looks the result up, so
 * before Resolve it answers kFirstIndex for every colour.
 */
#include "platform/xls/palette.h"

#include <limits>

namespace xls {

const std::array<Rgb, Palette::kSize>& Palette::Standard() {
    static const std::array<Rgb, kSize> table = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    return table;
}

void Palette::Use(Rgb color) {
    color &= 0xFFFFFF;
    if (index_.emplace(color, 0).second) used_.push_back(color);
}

// Exact matches are settled first, so that a new colour cannot take an entry another used colour
// needs. The first match wins: 0x000080 sits in slots 10 and 24, gets index 18, and leaves slot 24
// free.
void Palette::Resolve() {
    std::array<bool, kSize> taken{};
    std::vector<Rgb> missing;
    for (Rgb c : used_) {
        size_t slot = kSize;
        for (size_t i = 0; i < kSize; ++i)
            if (colors_[i] == c) {
                slot = i;
                break;
            }
        if (slot < kSize) {
            taken[slot] = true;
            index_[c] = static_cast<uint16_t>(kFirstIndex + slot);
        } else {
            missing.push_back(c);
        }
    }
    // Free entries are handed out from the end of the table, where the
    // standard colours are the least common ones.
    size_t next = kSize;
    for (Rgb c : missing) {
        while (next > 0 && taken[next - 1])
            --next;
        // Colours left over here keep index 0, which the next loop picks up.
        if (next == 0) break;
        --next;
        taken[next] = true;
        colors_[next] = c;
        index_[c] = static_cast<uint16_t>(kFirstIndex + next);
        changed_ = true;
    }
    for (Rgb c : missing) {
        // Real indices start at 8, so 0 can only mean unassigned. The table is full by now, so the
        // entries compared are final; on equal distance the lower slot wins.
        if (index_[c] != 0) continue;
        long best = std::numeric_limits<long>::max();
        for (size_t i = 0; i < kSize; ++i) {
            long dr = long(c >> 16) - long(colors_[i] >> 16);
            long dg = long((c >> 8) & 0xFF) - long((colors_[i] >> 8) & 0xFF);
            long db = long(c & 0xFF) - long(colors_[i] & 0xFF);
            long d = dr * dr + dg * dg + db * db;
            if (d < best) {
                best = d;
                index_[c] = static_cast<uint16_t>(kFirstIndex + i);
            }
        }
    }
}

uint16_t Palette::Index(Rgb color) const {
    auto it = index_.find(color & 0xFFFFFF);
    return it == index_.end() || it->second == 0 ? kFirstIndex : it->second;
}

} // namespace xls
