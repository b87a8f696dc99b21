/*
 * Checks the conversions between UTF-8, UTF-16 and BSTR: text comes back unchanged, the stored
 * length keeps embedded zeros, null reads as empty, and bytes that form no character turn into
 * U+FFFD.
 */
#include <gtest/gtest.h>

#include "platform/rtl/bstr.h"

using namespace rtl;

TEST(Bstr, RoundTripsTextOutsideAscii) {
    for (const std::string s : {"", "XNmRuvex", "Año Comparativo ñÑ", "€ 𝄞 end"}) {
        Bstr b(s);
        EXPECT_EQ(b.Utf8(), s);
        EXPECT_EQ(WideToUtf8(b.get()), s) << "a BSTR is also a zero-terminated text";
        // The length counts UTF-16 units, not characters: in the last text the clef takes a
        // surrogate pair, so 7 characters give 8.
        EXPECT_EQ(SysStringLen(b.get()), Utf8ToUtf16(s).size());
    }
}

TEST(Bstr, LengthPrefixKeepsEmbeddedZero) {
    const char16_t text[] = {u'a', 0, u'b'};
    BSTR b = SysAllocStringLen(text, 3);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(BstrToUtf8(b), std::string("a\0b", 3));
    // The zero-terminated reading stops at the embedded zero.
    EXPECT_EQ(WideToUtf8(b), "a");
    SysFreeString(b);
}

TEST(Bstr, NullIsAllowedEverywhere) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    SysFreeString(nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(BstrToUtf8(nullptr), "");
    EXPECT_EQ(WideToUtf8(nullptr), "");
}

TEST(Bstr, MalformedInputBecomesReplacementCharacter) {
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");                   // cut sequence
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");           // overlong
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // surrogate
    const char16_t lone[] = {0xD800, u'x', 0};
    EXPECT_EQ(WideToUtf8(lone), "\xEF\xBF\xBDx");
}
