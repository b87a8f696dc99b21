#include <cmath>

#include "platform/rtl/format.h"
#include "tests/platform/rtl/settings_fixture.h"

namespace rtl::test {
namespace {

// The pattern's "." and "," are pattern syntax; only the output follows the
// settings.
struct Case {
    const char* pattern;
    double v;
    const char* text; // in the default settings
};

const Case kCases[] = {
    // Half away from zero at the last digit shown.
    {"0", 2.5, "3"},
    {"0", 3.5, "4"},
    {"0", -2.5, "-3"},
    {"0", 0.4, "0"},
    {"0", -0.4, "0"}, // shows as zero: no sign
    {"0", 1234567.5, "1234568"},
    // The double's 15-digit decimal is rounded, not its binary value.
    {"0.00", 2.005, "2,01"},
    {"0.00", 1.005, "1,01"},
    {"0.00", 0.285, "0,29"},
    {"0.00", 0, "0,00"},
    {"0.00", 1234.5, "1234,50"},
    {"0.00", 9.995, "10,00"},
    {"#,##0", 999.5, "1.000"},
    {"0.00", 1e-320, "0,00"},
    {"0.00", -0.005, "-0,01"},
    {"0.00", -0.004, "0,00"},
    // Thousands.
    {"#,##0", 1234567, "1.234.567"},
    {"#,##0", 999, "999"},
    {"#,##0", 0, "0"},
    {"#,##0", -1234, "-1.234"},
    {"#,##0", 1e15, "1.000.000.000.000.000"},
    {"0,000", 1234567, "1.234.567"},
    {"#,##0.00", 1234567.891, "1.234.567,89"},
    {"#,##0.00", 0.5, "0,50"},
    {"#,##0.00", -1000, "-1.000,00"},
    // Forced and optional digits.
    {"00#", 5, "005"},
    {"00#", 42, "042"},
    {"00#", 99, "099"},
    {"00#", 0, "000"},
    {"00#", 1234, "1234"},
    {"#", 0, ""},
    {"#.##", 0.5, ",5"},
    {"#.##", 5, "5"},
    {"#.##", 1.239, "1,24"},
    {"0.0#", 1.5, "1,5"},
    {"0.0#", 1, "1,0"},
    {"0.0#", 1.256, "1,26"},
    {"000.000", 3.14159, "003,142"},
    // Scientific.
    {"0.00E+00", 12345, "1,23E+04"},
    {"0.00E+00", 0.00012345, "1,23E-04"},
    {"0.00E+00", 0, "0,00E+00"},
    {"0.00E+00", -99999, "-1,00E+05"},
    {"0.###E-0", 12345, "1,235E4"},
    {"0.###E-0", 0.012, "1,2E-2"},
    {"00.0e+0", 12345, "12,3e+3"},
    // Literals.
    {"'$' #,##0.00", 1234.5, "$ 1.234,50"},
    {"\"Total: \"0", 5, "Total: 5"},
    {"0 'kg'", 5, "5 kg"},
    {"0-0", 12, "1-2"},
    {"(0)", 5, "(5)"},
    {"'a;b' 0", 5, "a;b 5"},
    // Sections: positive;negative;zero.
    {"0.00;(0.00);'zero'", 5, "5,00"},
    {"0.00;(0.00);'zero'", -5, "(5,00)"},
    {"0.00;(0.00);'zero'", 0, "zero"},
    {"0.00;(0.00);'zero'", -0.001, "zero"},
    {"0;;'nil'", -3, "-3"},
    {"0;(0)", -0.2, "0"},
    {"0;(0)", -7, "(7)"},
    // No pattern: the general form.
    {"", 1.5, "1,5"},
    {"", 1e-5, "1E-5"},
};

class FormatFloatTest : public NumbersTest {};

TEST_P(FormatFloatTest, PatternsFollowTheSettings) {
    for (const auto& c : kCases)
        EXPECT_EQ(FormatFloat(c.pattern, c.v), In(c.text)) << c.pattern << " " << c.v;
}

TEST_P(FormatFloatTest, ValuesWithoutDigits) {
    EXPECT_EQ(FormatFloat("0.00", std::nan("")), "NAN");
    EXPECT_EQ(FormatFloat("#,##0", -HUGE_VAL), "-INF");
}

INSTANTIATE_TEST_SUITE_P(Settings, FormatFloatTest,
                         ::testing::Values(Numbers::Comma, Numbers::Point), ParamName);

TEST(FormatFloat, ExplicitSettings) {
    TFormatSettings fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = '\'';
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.5, fs), "1'234'567.50");
    fs.ThousandSeparator = 0; // no separator at all
    EXPECT_EQ(FormatFloat("#,##0", 1234567, fs), "1234567");
}

} // namespace
} // namespace rtl::test
