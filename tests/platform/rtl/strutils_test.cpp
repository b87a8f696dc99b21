#include <gtest/gtest.h>

#include "platform/rtl/strutils.h"

namespace rtl::test {
namespace {

TEST(Trim, BlanksAndControlCharacters) {
    struct Case {
        std::string in, both, left, right;
    } cases[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"abc", "abc", "abc", "abc"},
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\t\r\nx\x01\x1f", "x", "x\x01\x1f", "\t\r\nx"},
        {std::string("\0x\0", 3), "x", std::string("x\0", 2), std::string("\0x", 2)},
        {"\xC2\xA0x", "\xC2\xA0x", "\xC2\xA0x", "\xC2\xA0x"}, // a UTF-8 no-break space is no blank
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.in), c.both);
        EXPECT_EQ(TrimLeft(c.in), c.left);
        EXPECT_EQ(TrimRight(c.in), c.right);
    }
}

TEST(Case, AsciiAndLatinLetters) {
    EXPECT_EQ(UpperCase("abc ñandú xyz"), "ABC ñANDú XYZ");
    EXPECT_EQ(LowerCase("ABC Ñ"), "abc Ñ");
    EXPECT_EQ(AnsiUpperCase("año canción pingüino ÿ àéîõü ç ø þ"),
              "AÑO CANCIÓN PINGÜINO Ÿ ÀÉÎÕÜ Ç Ø Þ");
    EXPECT_EQ(AnsiUpperCase("÷ ß ×"), "÷ ß ×"); // no capitals of their own
    EXPECT_EQ(AnsiUpperCase("€ 😀 ć"), "€ 😀 ć"); // outside Latin-1: unchanged
    EXPECT_EQ(AnsiLowerCase("AÑO CANCIÓN Ÿ ÀÉÎÕÜ ×"), "año canción ÿ àéîõü ×");
    EXPECT_TRUE(SameText("Código", "CóDIGO"));
    EXPECT_FALSE(SameText("código", "CÓDIGO"));
    EXPECT_TRUE(AnsiSameText("código", "CÓDIGO"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    EXPECT_GT(CompareText("a_", "az"), 0); // folded to capitals: "_" sorts after "Z"
    std::string cut = "\xC3";              // a lone lead byte passes unchanged
    EXPECT_EQ(AnsiUpperCase(cut), cut);
}

TEST(Search, PosAndStartsText) {
    EXPECT_EQ(Pos("b", "abcb"), 2u);
    EXPECT_EQ(Pos("x", "abc"), 0u);
    EXPECT_EQ(Pos("", "abc"), 0u);
    EXPECT_EQ(Pos("abc", "ab"), 0u);
    EXPECT_TRUE(StartsText("SEL", "select 1"));
    EXPECT_TRUE(StartsText("", "x"));
    EXPECT_FALSE(StartsText("select", "sel"));
}

TEST(Replace, AllOccurrences) {
    EXPECT_EQ(StringReplaceAll("a-b-c", "-", "+", false), "a+b+c");
    EXPECT_EQ(StringReplaceAll("Where x WHERE", "where", "AND", true), "AND x AND");
    EXPECT_EQ(StringReplaceAll("Where x WHERE", "where", "AND", false), "Where x WHERE");
    EXPECT_EQ(StringReplaceAll("aaa", "aa", "a", false), "aa"); // no re-scan of the result
    EXPECT_EQ(StringReplaceAll("abc", "", "x", false), "abc");
}

TEST(Split, KeepsEmptyPieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitString("a,b", ','), (V{"a", "b"}));
    EXPECT_EQ(SplitString("a,,b,", ','), (V{"a", "", "b", ""}));
    EXPECT_EQ(SplitString("", ','), (V{""}));
}

TEST(Quote, SqlStringLiteral) {
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(QuotedStr("abc"), "'abc'");
    EXPECT_EQ(QuotedStr("x' OR '1'='1"), "'x'' OR ''1''=''1'");
    EXPECT_EQ(QuotedStr("'"), "''''");
}

} // namespace
TEST(HidePasswords, HidesTheSecretOfEveryConnectionForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://ana:s3creto@db.local:5432/nomina",
         "postgresql://ana:***@db.local:5432/nomina"},
        {"postgresql://ana:pa/ss@word@db/nomina", "postgresql://ana:***@db/nomina"},
        {"postgresql://ana@db/nomina", "postgresql://ana@db/nomina"},
        {"postgresql://db/nomina?user=ana&password=s3creto&sslmode=require",
         "postgresql://db/nomina?user=ana&password=***&sslmode=require"},
        {"host=db dbname=nomina PASSWORD=s3creto user=ana",
         "host=db dbname=nomina PASSWORD=*** user=ana"},
        {"host=db password='s3 cr\\'eto' user=ana", "host=db password=*** user=ana"},
        {"out/demo.db", "out/demo.db"},
        {"password=", "password=***"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(HidePasswords(in), out) << in;
}

} // namespace rtl::test
