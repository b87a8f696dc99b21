/*
 * Decodes UTF-8 by hand into UTF-16, and shortens UTF-16 text to a limit counted in code units.
 */
#include "platform/xls/unicode.h"

namespace xls {

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // No input byte yields more than one unit, so this is enough.
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool ok = i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms and surrogate code points are as invalid as broken bytes.
        static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // For example, C0 80 decodes to 0, below the 0x80 a two-byte form must reach.
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(u'\uFFFD');
            // Only the lead byte is skipped, so E2 41 gives U+FFFD and then the letter A.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

void TruncateUtf16(std::u16string& text, size_t maxUnits) {
    if (text.size() <= maxUnits) return;
    size_t cut = maxUnits;
    // A high surrogate at the end of the kept part has lost its partner, so it goes too.
    if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
    text.resize(cut);
}

} // namespace xls
