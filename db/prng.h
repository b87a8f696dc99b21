#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace db {

// SplitMix64: small, fast and fully specified, so the same seed gives the same demo database
// on every platform and standard library (std::uniform_int_distribution is not portable).
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, n); n > 0. The modulo bias is below 2^-40 for the small n used here.
    std::uint64_t Below(std::uint64_t n) {
        if (n == 0) throw rtl::Exception("SplitMix64::Below(0)");
        return Next() % n;
    }

    // Uniform in [lo, hi], both included.
    int Range(int lo, int hi) {
        return lo + static_cast<int>(Below(static_cast<std::uint64_t>(hi - lo) + 1));
    }

    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

    double Real(double lo, double hi) { return lo + (hi - lo) * Unit(); }

    bool Chance(double p) { return Unit() < p; }

    template <class T> T Pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Below(items.size()))];
    }

    // Index drawn with the given weights (any non-negative numbers, not all zero).
    std::size_t Weighted(const std::vector<double>& weights) {
        double total = 0;
        for (double w : weights)
            total += w;
        double x = Unit() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (x < weights[i]) return i;
            x -= weights[i];
        }
        return weights.size() - 1;
    }

    // An independent stream for a sub-task, so that adding rows to one table does not shift
    // the random choices of another.
    SplitMix64 Fork(std::uint64_t salt) {
        return SplitMix64(Next() ^ (salt * 0xd1b54a32d192ed03ULL));
    }

private:
    std::uint64_t state_;
};

} // namespace db
