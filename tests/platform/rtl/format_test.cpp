/*
 * Checks how Format expands a format string over a list of Variant arguments. Floating point and
 * currency cases run once for each number setting, with the expected text adapted by In, while
 * integers and texts run once and are compared as written. The last test feeds arguments that do
 * not fit and checks the exception's message.
 */
#include <limits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "tests/platform/rtl/settings_fixture.h"

namespace rtl::test {
namespace {

// One row of the tables below; in the table of failures, text holds the expected exception message
// instead of the output.
struct Case {
    const char* fmt;
    std::vector<Variant> args;
    const char* text; // in the default settings
};

class FormatTest : public NumbersTest {};

TEST_P(FormatTest, NumbersFollowTheSettings) {
    // Halves round away from zero (2.5 gives 3), and a negative that rounds to zero loses its
    // sign. With %e the precision counts all significant digits, so %.3e gives 1,23. With %.3g,
    // 1234.5 has more whole digits than the precision and turns to an exponent. A star takes its
    // value from the arguments first: {1, 2.25} prints 2.25 with one decimal.
    const Case cases[] = {
        {"%f", {1234.5}, "1234,50"},
        {"%.0f", {2.5}, "3"},
        {"%.3f", {1.0005}, "1,001"},
        {"%.1f", {-0.04}, "0,0"},
        {"%f", {5}, "5,00"},
        {"%8.2f|", {3.14159}, "    3,14|"},
        {"%-8.1f|", {3.14159}, "3,1     |"},
        {"%n", {1234567.5}, "1.234.567,50"},
        {"%2.0n", {1234567.5}, "1.234.568"},
        {"%.1n", {-1234.56}, "-1.234,6"},
        {"%n", {999}, "999,00"},
        {"%e", {1234.5}, "1,23450000000000E+003"},
        {"%.3e", {1234.5}, "1,23E+003"},
        {"%.2e", {-0.000123}, "-1,2E-004"},
        {"%g", {1234.5}, "1234,5"},
        {"%g", {1e20}, "1E20"},
        {"%.3g", {1234.5}, "1,23E3"},
        {"%m", {1234.5}, "$1.234,50"},
        {"%m", {-5}, "-$5,00"},
        {"%.0m", {7.5}, "$8"},
        {"%.*f", {1, 2.25}, "2,3"},
        {"%s", {1.5}, "1,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.fmt, c.args), In(c.text)) << c.fmt;
}

INSTANTIATE_TEST_SUITE_P(Settings, FormatTest, ::testing::Values(Numbers::Comma, Numbers::Point),
                         ParamName);

// Kept apart from the parameterised suite because these results hold no decimal or thousands
// separator.
class FormatPlainTest : public SettingsTest {};

TEST_F(FormatPlainTest, IntegersAndTexts) {
    // An explicit index also moves the position for what follows: in "%1:s %s %0:s" the plain %s
    // takes argument 2, giving "b c a". A negative star width aligns left. The argument's own size
    // decides how %u shows -1: 32 bits for an int, 64 for an int64_t.
    const Case cases[] = {
        {"%s", {"abc"}, "abc"},
        {"%5s|", {"abc"}, "  abc|"},
        {"%-5s|", {"abc"}, "abc  |"},
        {"%.2s", {"abc"}, "ab"},
        {"%4s|", {"ñu"}, "  ñu|"}, // width counts characters
        {"%.1s", {"ñu"}, "ñ"},
        {"%s", {Variant::Null()}, ""},
        {"%s", {Variant()}, ""},
        {"%s", {42}, "42"},
        {"%s", {true}, "True"},
        {"%d", {42}, "42"},
        {"%d", {-42}, "-42"},
        {"%.3d", {7}, "007"},
        {"%.3d", {1000}, "1000"},
        {"%.3d", {-7}, "-007"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"%d", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
        {"%d", {static_cast<int16_t>(-3)}, "-3"},
        {"%u", {-1}, "4294967295"},
        {"%u", {static_cast<int64_t>(-1)}, "18446744073709551615"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%X", {0}, "0"},
        {"%*d|", {5, 42}, "   42|"},
        {"%*d|", {-5, 42}, "42   |"},
        {"%%", {}, "%"},
        {"100%% %s", {"ok"}, "100% ok"},
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%1:s %s %0:s", {"a", "b", "c"}, "b c a"},
        {"%s-%s", {"a", "b"}, "a-b"},
        {"No se ha asignado el parámetro %d de la consulta %s",
         {1, "QryNmParss"},
         "No se ha asignado el parámetro 1 de la consulta QryNmParss"},
        {"%s ", {"titulo"}, "titulo "},
        {"", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.fmt, c.args), c.text) << c.fmt;
}

TEST_F(FormatPlainTest, WrongArgumentRaisesNamingTheFormat) {
    // %d does not convert: text, fractions, booleans and null are refused, though %s accepts
    // numbers and booleans. The message quotes the whole format string, not just the failing
    // specifier.
    const Case cases[] = {
        {"%d", {"5"}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {true}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {Variant::Null()}, "Format '%d' invalid or incompatible with argument"},
        {"%x", {2.0}, "Format '%x' invalid or incompatible with argument"},
        {"Total %f", {"x"}, "Format 'Total %f' invalid or incompatible with argument"},
        {"%s", {Variant::Array({1, 2})}, "Format '%s' invalid or incompatible with argument"},
        {"%q", {1}, "Format '%q' invalid or incompatible with argument"},
        {"abc %", {1}, "Format 'abc %' invalid or incompatible with argument"},
        {"%*d", {"5", 1}, "Format '%*d' invalid or incompatible with argument"},
        {"%d", {}, "No argument for format '%d'"},
        {"%s %s", {"a"}, "No argument for format '%s %s'"},
        {"%2:s", {"a"}, "No argument for format '%2:s'"},
    };
    for (const auto& c : cases) {
        try {
            Format(c.fmt, c.args);
            // Reached only when Format returns normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.fmt;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

} // namespace
} // namespace rtl::test
