#include <cmath>
#include <limits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "tests/platform/rtl/settings_fixture.h"

namespace rtl::test {
namespace {

class FloatToStrTest : public NumbersTest {};

TEST_P(FloatToStrTest, GeneralFormFollowsTheSettings) {
    struct Case {
        double v;
        const char* text; // in the default settings
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-1.5, "-1,5"},
        {0.1, "0,1"},
        {0.1 + 0.2, "0,3"}, // 15 digits hide the binary error
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {123456789012345, "123456789012345"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456, "1,23456789012346E15"},
        {0.0001, "0,0001"},
        {0.00012345, "0,00012345"},
        {1e-5, "1E-5"},
        {1.5e-5, "1,5E-5"},
        {-2.5e-7, "-2,5E-7"},
        {1e100, "1E100"},
        {1234.5, "1234,5"},
        {100, "100"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.v), In(c.text)) << c.v;
}

INSTANTIATE_TEST_SUITE_P(Settings, FloatToStrTest,
                         ::testing::Values(Numbers::Comma, Numbers::Point), ParamName);

class StrToFloatTest : public NumbersTest {};

TEST_P(StrToFloatTest, AcceptsOnlyTheDecimalSeparator) {
    struct Case {
        const char* text; // in the default settings
        double v;
    } good[] = {
        {"0", 0},
        {"1,5", 1.5},
        {"-1,5", -1.5},
        {"+2", 2},
        {",5", 0.5},
        {"5,", 5},
        {"  1,25  ", 1.25},
        {"\t7\r\n", 7},
        {"1E3", 1000},
        {"1,5e-3", 0.0015},
        {"2E+2", 200},
        {"1e-400", 0},
        {"123456789012345678", 123456789012345678.0},
    };
    for (const auto& c : good) {
        double v = -99;
        EXPECT_TRUE(TryStrToFloat(In(c.text), v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.v) << c.text;
    }
    const char* bad[] = {"",  " ",   "1.000,5", "1.5", "1 5",   "1,5,", "--1",  "1E",   "E3",
                         ",", "INF", "NAN",     "inf", "1e400", "$10",  "0x10", "1,5x", "- 1"};
    for (const char* t : bad) {
        double v = -99;
        EXPECT_FALSE(TryStrToFloat(In(t), v)) << t;
        EXPECT_EQ(v, -99) << t;
    }
}

TEST_P(StrToFloatTest, ReadsBackWhatFloatToStrWrites) {
    // Fifteen digits: equal up to the last bits of the double.
    for (double v : {0.1, -123.456, 1e-5, 1.5e15, 2.0 / 3, 987654321.125, 1e300})
        EXPECT_NEAR(StrToFloat(FloatToStr(v)), v, std::fabs(v) * 1e-15) << v;
}

INSTANTIATE_TEST_SUITE_P(Settings, StrToFloatTest,
                         ::testing::Values(Numbers::Comma, Numbers::Point), ParamName);

class StrToFloatDefaults : public SettingsTest {};

TEST_F(StrToFloatDefaults, RaisesNamingTheText) {
    try {
        StrToFloat("1.5");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'1.5' is not a valid floating point value");
    }
}

TEST(StrToInt, StrictIntegers) {
    struct Case {
        const char* text;
        int32_t v;
    } good[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"  12", 12},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"$1F", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1}, // hex spells the 32 bits
    };
    for (const auto& c : good) {
        int32_t v = -99;
        EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.v) << c.text;
    }
    const char* bad[] = {"",
                         " ",
                         "12 ",
                         "1 2",
                         "1,5",
                         "1.5",
                         "1e3",
                         "2147483648",
                         "-2147483649",
                         "$",
                         "$G",
                         "$100000000",
                         "+",
                         "-",
                         "0x10",
                         "99999999999999999999"};
    for (const char* t : bad) {
        int32_t v = -99;
        EXPECT_FALSE(TryStrToInt(t, v)) << t;
        EXPECT_EQ(v, -99) << t;
    }
}

TEST(StrToInt, SixtyFourBits) {
    int64_t v = 0;
    EXPECT_TRUE(TryStrToInt64("9223372036854775807", v));
    EXPECT_EQ(v, std::numeric_limits<int64_t>::max());
    EXPECT_TRUE(TryStrToInt64("-9223372036854775808", v));
    EXPECT_EQ(v, std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(TryStrToInt64("$FFFFFFFFFFFFFFFF", v));
    EXPECT_EQ(v, -1);
    EXPECT_TRUE(TryStrToInt64(" 3000000000", v));
    EXPECT_EQ(v, 3000000000LL);
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", v));
    EXPECT_FALSE(TryStrToInt64("$10000000000000000", v));
}

TEST(StrToInt, DefaultsAndHex) {
    EXPECT_EQ(StrToIntDef("12", -1), 12);
    EXPECT_EQ(StrToIntDef("12 ", -1), -1);
    EXPECT_EQ(StrToInt64Def("x", 5), 5);
    EXPECT_EQ(StrToFloatDef("1.5", 9), 9); // the default decimal separator is ","
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0, 0), "0");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

TEST(StrToInt, RaisesNamingTheText) {
    try {
        StrToInt("12a");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    EXPECT_THROW(StrToInt64("x"), EConvertError);
}

TEST(Round, TiesGoToEven) {
    struct Case {
        double v;
        int64_t r;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {-3.5, -4},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-2.6, -3},
                 {0, 0},
                 {1e15 + 0.5, 1000000000000000},
                 {4503599627370497.0, 4503599627370497}};
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.v), c.r) << c.v;
}

TEST(Round, TruncAndFrac) {
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_DOUBLE_EQ(Frac(2.75), 0.75);
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
}

TEST(Round, OutOfRangeRaises) {
    EXPECT_THROW(Round(1e19), EInvalidOp);
    EXPECT_THROW(Trunc(-1e19), EInvalidOp);
    EXPECT_THROW(Round(std::nan("")), EInvalidOp);
    EXPECT_EQ(Trunc(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
}

} // namespace
} // namespace rtl::test
