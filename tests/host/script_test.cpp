#include <gtest/gtest.h>

#include "host/script.h"

using host::ParseScript;
using host::ScriptError;

TEST(HostScript, ParsesEveryAction) {
    const std::string text = "# comment\n"
                             "\n"
                             "set EdtAnoP 2030\r\n"
                             "  choose RdGReporte \"Muestra Mensual Manufacturera\"\n"
                             "company 2\n"
                             "click BitBtnAcepta\n"
                             "answer OK \"Debe digitar \"\"el\"\" año\"\n"
                             "answer Cancelar\n"
                             "expect-text EdtAnoC 2031\n"
                             "expect-enabled RdGCausa no\n"
                             "expect-visible TabShMuestra yes\n"
                             "export pdf out/muestra.pdf\n"
                             "screenshot \"out/a b.png\"\n"
                             "resize 800 600\n"
                             "wait 50";
    ScriptError err{};
    bool ok = false;
    const auto steps = ParseScript(text, err, ok);
    ASSERT_TRUE(ok) << err.line << ": " << err.message;
    ASSERT_EQ(steps.size(), 13u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].args, (std::vector<std::string>{"EdtAnoP", "2030"}));
    EXPECT_EQ(steps[1].args[1], "Muestra Mensual Manufacturera");
    EXPECT_EQ(steps[4].args[1], "Debe digitar \"el\" año");
    EXPECT_EQ(steps[4].Describe(), "answer OK \"Debe digitar \"\"el\"\" año\"");
    EXPECT_EQ(steps[5].args.size(), 1u);
    EXPECT_EQ(steps[12].verb, "wait");
}

TEST(HostScript, BadLinesNameLineAndReason) {
    struct {
        std::string text;
        int line;
        std::string message;
    } cases[] = {
        {"click A\nclik B", 2, "unknown action \"clik\""},
        {"set EdtAnoP", 1, "\"set\" takes 2 argument(s), got 1"},
        {"answer", 1, "\"answer\" takes 1 or 2 argument(s), got 0"},
        {"set A \"sin cerrar", 1, "unclosed double quote"},
        {"set A \"x\"y", 1, "text right after a closing quote"},
        {"set A b\"c", 1, "double quote inside a word"},
        {"expect-enabled A si", 1, "\"expect-enabled\" expects yes or no, got \"si\""},
        {"resize 800 alto", 1, "\"resize\" takes two whole numbers"},
        {"wait -1", 1, "\"wait\" takes milliseconds as a whole number"},
    };
    for (const auto& c : cases) {
        ScriptError err{};
        bool ok = true;
        ParseScript(c.text, err, ok);
        EXPECT_FALSE(ok) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_EQ(err.message, c.message) << c.text;
    }
}

// The log shows every character of a step: a carriage return or another control character
// would hide what precedes it on a terminal, and a 50 MB text would flood it.
TEST(HostScript, LoggedStepsShowControlCharactersAndCutLongTexts) {
    ScriptError err{};
    bool ok = false;
    const std::string longText(5000, 'a');
    auto steps = ParseScript("set EdtAnoP \"20\r24\"\nset EdtAnoP \"a\x1b[2Jb\"\nset EdtAnoP " +
                                 longText + "\n",
                             err, ok);
    ASSERT_TRUE(ok) << err.message;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].args[1], "20\r24");
    EXPECT_EQ(steps[0].Describe(), "set EdtAnoP \"20\\r24\"");
    EXPECT_EQ(steps[1].Describe(), "set EdtAnoP \"a\\x1B[2Jb\"");
    EXPECT_EQ(steps[2].Describe(), "set EdtAnoP " + std::string(200, 'a') + "... (5000 bytes)");
    EXPECT_EQ(host::Shown("a\tb\n"), "a\\tb\\n");
    // A cut never splits a UTF-8 character.
    EXPECT_EQ(host::Shown(std::string(199, 'a') + "\xC3\xB1" + "zz"),
              std::string(199, 'a') + "... (203 bytes)");
}

TEST(HostScript, ByteOrderMarkIsSkipped) {
    ScriptError err{};
    bool ok = false;
    auto steps = ParseScript("\xEF\xBB\xBF"
                             "click BitBtnAcepta\n",
                             err, ok);
    ASSERT_TRUE(ok) << err.message;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].verb, "click");
}

TEST(HostScript, EmptyTextHasNoSteps) {
    ScriptError err{};
    bool ok = false;
    EXPECT_TRUE(ParseScript("", err, ok).empty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ParseScript("# nada\n\n   \n", err, ok).empty());
    EXPECT_TRUE(ok);
}
