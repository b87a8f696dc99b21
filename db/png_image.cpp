/*
 * Draws a company badge into a pixel raster and packs the raster into a PNG byte stream.
 * CompanyLogoPng computes each pixel's colour from geometry and stores it with Set; Encode then
 * turns the pixels into scanlines, wraps them as a zlib stream and frames that in PNG chunks. The
 * helpers above the class methods supply the checksum, the big-endian numbers and the chunk
 * layout.
 */
#include "db/png_image.h"
#include "platform/rtl/exceptions.h"

#include <cmath>
#include <string>

namespace db {

namespace {

std::uint32_t Crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0) {
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    // Inverting on entry and again on return lets a caller pass an earlier result as crc and
    // continue over the next bytes as if both were one buffer.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// The type must have four characters. The length counts the data alone, while the checksum covers
// type and data, hence start is taken after the length is written. An empty IEND chunk is 12
// bytes.
void Chunk(std::vector<unsigned char>& out, const char* type,
           const std::vector<unsigned char>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, Crc32(out.data() + start, out.size() - start));
}

// Mixes each colour channel separately, with t as the share of b. Keep t within 0 to 1, or a
// channel spills into its neighbour. White towards black at 0.15 gives 255 * 0.85 = 216.75,
// rounded to 217, so 0xd9d9d9.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, double t) {
    auto mix = [&](int shift) {
        const double x = ((a >> shift) & 0xff) * (1 - t) + ((b >> shift) & 0xff) * t;
        return static_cast<std::uint32_t>(std::lround(x)) << shift;
    };
    return mix(16) | mix(8) | mix(0);
}

} // namespace

PngImage::PngImage(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xffffff) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        throw rtl::Exception("PngImage: bad size");
}

void PngImage::Set(int x, int y, std::uint32_t rgb) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        pixels_[static_cast<std::size_t>(y) * width_ + x] = rgb;
}

std::uint32_t PngImage::Get(int x, int y) const {
    return pixels_.at(static_cast<std::size_t>(y) * width_ + x);
}

std::vector<unsigned char> PngImage::Encode() const {
    // Raw scanlines: filter byte 0, then RGB.
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(height_) * (1 + 3 * width_));
    for (int y = 0; y < height_; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = Get(x, y);
            raw.push_back(static_cast<unsigned char>(p >> 16));
            raw.push_back(static_cast<unsigned char>(p >> 8));
            raw.push_back(static_cast<unsigned char>(p));
        }
    }
    // zlib stream of stored deflate blocks.
    std::vector<unsigned char> z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        // A stored block holds its length in 16 bits, so longer data is split. A 128 x 100 logo
        // has 100 * (1 + 3 * 128) = 38500 raw bytes and fits in one block.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Length, then its complement, both low byte first, unlike the numbers PutU32 writes:
        // 38500 is 0x9664 and gives 64 96 9b 69.
        z.push_back(static_cast<unsigned char>(n));
        z.push_back(static_cast<unsigned char>(n >> 8));
        z.push_back(static_cast<unsigned char>(~n));
        z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    // The zlib trailer is the Adler-32 sum of the uncompressed bytes, not of the blocks built
    // above.
    std::uint32_t s1 = 1, s2 = 0;
    for (unsigned char c : raw) {
        s1 = (s1 + c) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    PutU32(z, (s2 << 16) | s1);

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> ihdr;
    PutU32(ihdr, static_cast<std::uint32_t>(width_));
    PutU32(ihdr, static_cast<std::uint32_t>(height_));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no filter, no interlace
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

std::vector<unsigned char> CompanyLogoPng(int company, std::uint32_t primary,
                                          std::uint32_t secondary) {
    const int w = 128, h = 100;
    PngImage img(w, h);
    const double cx = 50, cy = 50;
    // A whole number, so the tooth pattern meets itself where atan2 jumps from pi to -pi.
    const int teeth = 6 + 2 * company;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx);
            // A gear: a ring whose outer edge rises into teeth, around a hub.
            const double outer = 40 + (std::cos(a * teeth) > 0.3 ? 6 : 0);
            // Later shapes overwrite p, so the order is backdrop, ring, hub, bars. The backdrop
            // shows between hub and ring, for r from 14 up to 22.
            std::uint32_t p = Blend(0xffffff, secondary, 0.08 + 0.12 * y / h);
            if (r <= outer && r >= 22) p = Blend(primary, 0x000000, 0.15 * (r - 22) / 24);
            if (r < 14) p = secondary;
            // Three bars to the right of the gear, growing like a chart.
            for (int b = 0; b < 3; ++b) {
                // Company 1 gets bars with tops at 57, 44 and 31. The first starts at x = 98,
                // clear of the gear, whose teeth end at 50 + 46 = 96.
                const int left = 98 + b * 9, top = 70 - (b + 1) * (10 + 3 * company);
                if (x >= left && x < left + 6 && y >= top && y < 90)
                    p = b == 2 ? primary : secondary;
            }
            img.Set(x, y, p);
        }
    }
    return img.Encode();
}

} // namespace db
