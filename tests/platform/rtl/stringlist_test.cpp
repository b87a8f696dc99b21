#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"

namespace rtl::test {
namespace {

using V = std::vector<std::string>;

TEST(CommaText, Split) {
    struct Case {
        std::string text;
        V items;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a,b,c", {"a", "b", "c"}},
        {"a b c", {"a", "b", "c"}},     // blanks split outside quotes
        {"a\tb\r\nc", {"a", "b", "c"}}, // and control characters too
        {" a , b ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}}, // a trailing comma adds an empty item
        {"a, ", {"a"}},    // ... but not when blanks follow it
        {"\"a b\",c", {"a b", "c"}},
        {"\"a,b\" c", {"a,b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"\"", {""}},
        {"\"\",\"\"", {"", ""}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"\"open", {"open"}},   // an unterminated quote runs to the end
        {"x\"y\"", {"x\"y\""}}, // a quote inside an item is plain text
        {"001 ,002,  003", {"001", "002", "003"}},
        {std::string("a,b\0,c", 6), {"a", "b"}}, // the text ends at NUL
        {std::string("\0", 1), {}},
    };
    for (const auto& c : cases) {
        TStringList l;
        l.Add("old");
        l.SetCommaText(c.text);
        EXPECT_EQ(l.Items(), c.items) << c.text;
    }
}

TEST(CommaText, JoinQuotesWhatWouldSplit) {
    struct Case {
        V items;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a b", "c,d", "e\"f", ""}, "\"a b\",\"c,d\",\"e\"\"f\","},
    };
    for (const auto& c : cases) {
        TStringList l;
        for (const auto& s : c.items)
            l.Add(s);
        EXPECT_EQ(l.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(l.CommaText());
        EXPECT_EQ(back.Items(), c.items);
    }
}

TEST(StringList, TextLinesAndIndexes) {
    TStringList l;
    l.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(l.Items(), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(l.IndexOf("C"), 2);
    EXPECT_EQ(l.IndexOf("x"), -1);
    l.Insert(0, "z");
    l.Delete(1);
    EXPECT_EQ(l[0], "z");
    try {
        (void)l[4];
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (4)");
    }
    EXPECT_THROW(l.Delete(-1), EListError);
    EXPECT_THROW(l.Insert(5, "x"), EListError);
}

} // namespace
} // namespace rtl::test
