/*
 * Checks two ways to find a spreadsheet number format: from a printed number together with its
 * value, and from the display directive that prints it. Both give an empty optional when no format
 * fits, written as nullptr in the tables. In the first way the value decides what the separators
 * mean; in the second no value is known.
 */
#include "platform/xls/number_format.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* printed;
    double value;
    const char* format; // nullptr: not shown as a number
};

// The comma in "1,234" groups thousands when the value is 1234 ("#,##0") and marks decimals when
// it is 1.234 ("0.000"). A text that does not show the value, even rounded, gets no format: "7"
// for 8, or "-7" for 7. Words around the number become quoted parts of the format.
TEST(NumberFormatFromPrinted, ShowsTheNumberAsPrinted) {
    const Case cases[] = {
        {"1234.5", 1234.5, "0.0"},
        {"1,234.50", 1234.5, "#,##0.00"},
        {"1.234,50", 1234.5, "#,##0.00"},
        {"1.234.567", 1234567, "#,##0"},
        {"1,5", 1.5, "0.0"},
        {"1,234", 1234, "#,##0"},
        {"1,234", 1.234, "0.000"},
        {"1,235", 1234.6, "#,##0"}, // printed rounded
        {"$ 1,234", 1234, "\"$ \"#,##0"},
        {"-12", -12, "0"},
        {"(5.00)", -5, "0.00;(0.00)"},
        {"12.5%", 0.125, "0.0%"},
        {"0012", 12, "0000"},
        {"0", 0, "0"},
        {"12 días", 12, "0\" días\""},
        {"Total: 5", 5, "\"Total: \"0"},
        {"say \"5\"", 5, "\"say \"\\\"\"\"0\"\"\\\"\"\""},
        {"abc", 5, nullptr},
        {"", 5, nullptr},
        {"5 de 10", 5, nullptr},
        {"2026-01-05", 2026, nullptr},
        {"7", 8, nullptr},
        {"-7", 7, nullptr},
        {"1,23,4", 1234, nullptr},
        // Blanks that pad a text to its minimum width are not shown by the format.
        {" 5", 5, "0"},
        {"   1.234 ", 1234, "#,##0"},
        {"  ", 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        auto f = xls::NumberFormatFromPrinted(c.printed, c.value);
        if (c.format) {
            ASSERT_TRUE(f.has_value());
            EXPECT_EQ(*f, c.format);
        } else {
            // The message is built only when the check fails, that is when f holds a value, so *f
            // is valid there.
            EXPECT_FALSE(f.has_value()) << *f;
        }
    }
}

// One display format, one spreadsheet format, whatever the value printed.
TEST(NumberFormatFromDisplay, GivesTheFormatOfTheDirective) {
    // The width is dropped and the precision gives the decimals, or for %d the leading zeros. The
    // sign from "%%" is quoted because a bare % in a spreadsheet format multiplies the value by
    // 100.
    const struct {
        const char* display;
        const char* format; // nullptr: none matches
    } cases[] = {
        {"%2.0n", "#,##0"},
        {"%n", "#,##0.00"},
        {"%.3n", "#,##0.000"},
        {"%-12.1n", "#,##0.0"},
        {"%0:2.0n", "#,##0"},
        {"%f", "0.00"},
        {"%8.0f", "0"},
        {"%.4f", "0.0000"},
        {"%d", "0"},
        {"%.3d", "000"},
        {"%e", "0.00000000000000E+000"},
        {"%.3e", "0.00E+000"},
        {"%g", "General"},
        {"%2.0n personas", "#,##0\" personas\""},
        {"$ %.2n", "\"$ \"#,##0.00"},
        {"%.1f%%", "0.0\"%\""},
        {"%m", nullptr},
        {"%x", nullptr},
        {"%s", nullptr},
        {"%n de %n", nullptr},
        {"%g kg", nullptr},
        {"sin valor", nullptr},
        {"%", nullptr},
        {"%5.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        auto f = xls::NumberFormatFromDisplay(c.display);
        if (c.format) {
            ASSERT_TRUE(f.has_value());
            EXPECT_EQ(*f, c.format);
        } else {
            EXPECT_FALSE(f.has_value()) << *f;
        }
    }
}

} // namespace
