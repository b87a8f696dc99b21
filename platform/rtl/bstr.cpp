/*
 * Builds, measures and frees length-prefixed UTF-16 buffers and converts text between UTF-8 and
 * UTF-16. SysAllocStringLen makes the blocks and returns a pointer just past the 4-byte prefix;
 * SysFreeString and SysStringLen step back over it, so they must only be given pointers made that
 * way. The converters take one code point at a time: decode it, put U+FFFD in place of what is
 * malformed, and append it in the other encoding.
 */
#include "platform/rtl/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace rtl {

namespace {
constexpr size_t kPrefix = sizeof(uint32_t);

// The caller passes no surrogates and nothing above U+10FFFF. U+20AC takes the three-byte branch
// and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // What is left after the subtraction fits in 20 bits, ten for each surrogate: U+1F600
        // leaves 0xF600, giving D83D and DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}
} // namespace

BSTR SysAllocStringLen(const WideChar* text, uint32_t len) {
    const size_t bytes = static_cast<size_t>(len) * sizeof(WideChar);
    // The prefix counts bytes, not characters, in 32 bits; a length that would not fit there fails
    // like an exhausted heap.
    if (bytes > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    auto* raw = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(WideChar)));
    if (!raw) throw std::bad_alloc();
    const uint32_t prefix = static_cast<uint32_t>(bytes);
    std::memcpy(raw, &prefix, kPrefix);
    auto* chars = reinterpret_cast<WideChar*>(raw + kPrefix);
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[len] = 0;
    return chars;
}

BSTR SysAllocString(const WideChar* text) {
    // Null stays null, while an empty text still gets a block of its own with length 0.
    if (!text) return nullptr;
    uint32_t n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR b) {
    if (!b) return;
    std::free(reinterpret_cast<unsigned char*>(b) - kPrefix);
}

uint32_t SysStringLen(const WideChar* b) {
    if (!b) return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(b) - kPrefix, kPrefix);
    return bytes / sizeof(WideChar);
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // No UTF-8 sequence needs more UTF-16 units than it has bytes, so this one reservation is
    // enough.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t c;
        if (b0 < 0x80) {
            extra = 0;
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            c = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            c = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            c = b0 & 0x07;
        } else {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // Tests that the last byte of the sequence exists before the loop reads any continuation
        // byte.
        bool ok = i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (b & 0x3F);
        }
        // A code point spelled in more bytes than it needs is malformed: C0 80 would otherwise
        // decode to a zero character.
        const bool overlong =
            (extra == 1 && c < 0x80) || (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
        // Only the lead byte is skipped, so the bytes after it are looked at afresh: E2 41 gives
        // U+FFFD and then the letter A, which would be lost if the whole sequence were dropped.
        if (!ok || overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        AppendUtf16(out, c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate counts only with a low one right behind it; the pair is joined and the
        // extra increment consumes the second unit. D83D DE00 becomes U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate
        }
        AppendUtf8(out, c);
    }
    return out;
}

BSTR BstrFromUtf8(std::string_view s) {
    const std::u16string w = Utf8ToUtf16(s);
    // Empty input gives a non-null BSTR of length 0, which the caller must free like any other.
    return SysAllocStringLen(w.data(), static_cast<uint32_t>(w.size()));
}

std::string BstrToUtf8(const WideChar* b) {
    if (!b) return {};
    return Utf16ToUtf8(std::u16string_view(b, SysStringLen(b)));
}

std::string WideToUtf8(const WideChar* text) {
    if (!text) return {};
    size_t n = 0;
    while (text[n])
        ++n;
    return Utf16ToUtf8(std::u16string_view(text, n));
}

} // namespace rtl
