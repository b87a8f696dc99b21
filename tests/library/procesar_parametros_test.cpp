/*
 * Checks how ProcesarParametros splits a parameter text into the list gSlParams and a condition.
 * The function works through its argument: the text goes in and the condition, or an empty string,
 * comes back in the same variable, while the words land in the global list. A table of cases feeds
 * one parameterized test, and two further tests cover repeated calls and a long text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/ProcesarParametros.h"
#include "platform/tarvelproc/Ugnproce.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> list;
    std::string condition; // gStParHpv afterwards
};

class ProcesarParametrosTest : public ::testing::TestWithParam<Case> {};

TEST_P(ProcesarParametrosTest, SplitsListAndKeepsFirstCondition) {
    const Case& c = GetParam();
    // A copy, because the call overwrites its argument with the condition.
    std::string s = c.text;
    ProcesarParametros(s);
    ASSERT_NE(tarvelproc::gSlParams, nullptr);
    EXPECT_EQ(tarvelproc::gSlParams->Items(), c.list);
    EXPECT_EQ(s, c.condition);
}

// An entry counts as a condition when it begins with "and" in upper, lower or mixed case, even
// inside a longer word such as ANDROIDE. The first one replaces the text; a later one, such as
// "And b=2", is dropped from both text and list.
const Case kCases[] = {
    {"OneBlankBetweenWords", "uno dos tres", {"uno", "dos", "tres"}, ""},
    {"SeveralBlanksBetweenWords", "uno   dos  tres", {"uno", "dos", "tres"}, ""},
    {"TabStaysInsideWord", "uno\tdos tres", {"uno\tdos", "tres"}, ""},
    {"QuotedPartHoldsBlanks", "x \"  a b \" y", {"x", "a b", "y"}, ""},
    {"EmptyQuotesGiveEmptyEntry", "a \"\" b", {"a", "", "b"}, ""},
    {"LeadingBlanksGiveEmptyFirstEntry", "   uno dos", {"", "uno", "dos"}, ""},
    {"UnclosedQuoteGivesEmptyEntryThenWords", "a \"b c", {"a", "", "b", "c"}, ""},
    {"QuoteInsideWordLosesFirstCharacter", "ab\"cd ef", {"b", "cd", "ef"}, ""},
    {"QuotedConditionLeavesList", "x \"and cod_empr = 1\" y", {"x", "y"}, "and cod_empr = 1"},
    {"FirstOfTwoConditionsStays", "\"AND a=1\" k \"And b=2\"", {"k"}, "AND a=1"},
    {"BareAndIsItsOwnEntry", "AND a = 1", {"a", "=", "1"}, "AND"},
    {"WordBeginningWithAndCounts", "ANDROIDE x", {"x"}, "ANDROIDE"},
    {"NoConditionLeavesTextEmpty", "solo palabras", {"solo", "palabras"}, ""},
    {"TrailingBlanksIgnored", "uno dos   ", {"uno", "dos"}, ""},
    {"AccentedLettersKept", "año \"señal ñ\"", {"año", "señal ñ"}, ""},
};

// GoogleTest builds the test names from the name field, so names must be unique and hold no blanks
// or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ProcesarParametrosTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcesarParametros, EachCallCreatesANewList) {
    std::string s = "a b";
    ProcesarParametros(s);
    std::string t = "c";
    ProcesarParametros(t);
    EXPECT_EQ(tarvelproc::gSlParams->Items(), std::vector<std::string>{"c"});
}

TEST(ProcesarParametros, LongTextEndsWithoutLoopingForEver) {
    std::string s;
    // Each round adds a bare word and a quoted one, so 5000 rounds give 10000 entries.
    for (int i = 0; i < 5000; ++i)
        s += "w" + std::to_string(i) + " \"q\" ";
    ProcesarParametros(s);
    EXPECT_EQ(tarvelproc::gSlParams->Count(), 10000);
    EXPECT_EQ(s, "");
}

} // namespace
