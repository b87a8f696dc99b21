/*
 * Checks how a variant converts itself to text, numbers, dates and booleans, how it reports a cast
 * it refuses, and how two variants compare. The number tests run once per settings value and pass
 * their texts through In, so the same table serves both separators; the other tests use plain
 * texts with a decimal comma. A refused cast shows up as EVariantTypeCastError, and the expected
 * values fix rounding, range limits and the difference between Null and an empty variant.
 */
#include <limits>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "tests/platform/rtl/settings_fixture.h"

namespace rtl::test {
namespace {

class VariantNumbersTest : public NumbersTest {};

// Halves round to the even neighbour on the way to an integer: 2,5 gives 2, 3,5 gives 4 and -2,5
// gives -2. Blanks around the number are ignored, and a leading $ marks hexadecimal, so $10 is 16.
TEST_P(VariantNumbersTest, TextToNumberInTheProcessFormat) {
    struct Case {
        const char* text; // in the default settings
        int32_t i;
        double d;
    } cases[] = {
        {"42", 42, 42},     {" -7", -7, -7},     {"2,5", 2, 2.5},  {"3,5", 4, 3.5},
        {"-2,5", -2, -2.5}, {"1E3", 1000, 1000}, {"2,6 ", 3, 2.6}, {"$10", 16, 16},
    };
    for (const auto& c : cases) {
        Variant v(In(c.text));
        EXPECT_EQ(v.ToInt(), c.i) << c.text;
        EXPECT_EQ(v.ToInt64(), c.i) << c.text;
        // The hex row leaves this branch before its d value is read, because the cast to double
        // must throw.
        if (std::string(c.text) == "$10") {
            EXPECT_THROW(v.ToDouble(), EVariantTypeCastError); // hex is for integers only
        } else {
            EXPECT_DOUBLE_EQ(v.ToDouble(), c.d) << c.text;
        }
    }
    // The digits depend on the source type: a float third shows seven decimals, and a currency
    // value is rounded to four, so 1.23456 becomes 1,2346.
    EXPECT_EQ(Variant(2.5).ToString(), In("2,5"));
    EXPECT_EQ(Variant(1.0f / 3).ToString(), In("0,3333333"));
    EXPECT_EQ(Variant::FromCurrency(1.23456).ToString(), In("1,2346"));
}

// The thousands separator is refused rather than skipped; dropping it would silently turn 1.5 into
// 15.
TEST_P(VariantNumbersTest, TheOtherSeparatorIsNoNumber) {
    Variant v(In("1.5")); // thousands separator of the settings
    EXPECT_THROW(v.ToDouble(), EVariantTypeCastError);
    EXPECT_THROW(v.ToInt(), EVariantTypeCastError);
}

INSTANTIATE_TEST_SUITE_P(Settings, VariantNumbersTest,
                         ::testing::Values(Numbers::Comma, Numbers::Point), ParamName);

class VariantTest : public SettingsTest {};

// The type name in the message tells the text kinds apart, and the value follows in quotes except
// for Null and Array, which end after the target type. 3e9 and 2^40 = 1099511627776 are here
// because both exceed the 32-bit maximum of 2147483647.
TEST_F(VariantTest, CastErrorNamesTypesAndValue) {
    struct Case {
        Variant v;
        const char* message;
    } cases[] = {
        {Variant("abc"),
         "Could not convert variant of type (UnicodeString) into type (Integer): 'abc'"},
        {Variant::AnsiText("1.000"),
         "Could not convert variant of type (String) into type (Integer): '1.000'"},
        {Variant(3e9),
         "Could not convert variant of type (Double) into type (Integer): '3000000000'"},
        {Variant(static_cast<int64_t>(1) << 40),
         "Could not convert variant of type (Int64) into type (Integer): '1099511627776'"},
        {Variant::Null(), "Could not convert variant of type (Null) into type (Integer)"},
        {Variant::Array({1}), "Could not convert variant of type (Array) into type (Integer)"},
    };
    for (const auto& c : cases) {
        // A plain EXPECT_THROW could not compare the message. ADD_FAILURE lets the remaining cases
        // run when no exception comes.
        try {
            c.v.ToInt();
            ADD_FAILURE() << c.message;
        } catch (const EVariantTypeCastError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    try {
        Variant::OleText("x").ToDouble();
        FAIL();
    } catch (const EVariantTypeCastError& e) {
        EXPECT_STREQ(e.what(),
                     "Could not convert variant of type (OleStr) into type (Double): 'x'");
    }
}

TEST_F(VariantTest, NullRefusesAllButText) {
    Variant n = Variant::Null();
    EXPECT_EQ(n.ToString(), "");
    EXPECT_THROW(n.ToInt(), EVariantTypeCastError);
    EXPECT_THROW(n.ToInt64(), EVariantTypeCastError);
    EXPECT_THROW(n.ToDouble(), EVariantTypeCastError);
    EXPECT_THROW(n.ToDateTime(), EVariantTypeCastError);
    EXPECT_THROW(n.ToBool(), EVariantTypeCastError);
}

// A default-constructed variant converts to zero, false or empty text where Null throws, so the
// two must not be swapped.
TEST_F(VariantTest, EmptyIsZeroAndNothing) {
    Variant e;
    EXPECT_EQ(e.ToString(), "");
    EXPECT_EQ(e.ToInt(), 0);
    EXPECT_EQ(e.ToDouble(), 0.0);
    EXPECT_EQ(e.ToDateTime(), 0.0);
    EXPECT_FALSE(e.ToBool());
}

TEST_F(VariantTest, BooleansAndDates) {
    // True is -1 as a number, with all bits set, and the text -1 therefore reads back as true.
    EXPECT_EQ(Variant(true).ToInt(), -1);
    EXPECT_EQ(Variant(true).ToDouble(), -1.0);
    EXPECT_EQ(Variant(false).ToInt(), 0);
    EXPECT_EQ(Variant(true).ToString(), "True");
    EXPECT_TRUE(Variant("TRUE").ToBool());
    EXPECT_TRUE(Variant("-1").ToBool());
    EXPECT_FALSE(Variant("0").ToBool());
    EXPECT_THROW(Variant("yes").ToBool(), EVariantTypeCastError);
    TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    EXPECT_EQ(Variant::FromDate(dt).ToString(), "2024-03-05 14:07:09");
    EXPECT_DOUBLE_EQ(Variant("2024-03-05 14:07:09").ToDateTime(), dt);
    EXPECT_THROW(Variant("2024-02-30").ToDateTime(), EVariantTypeCastError);
    // 5 March 2024 is day 45356, and the added 0.75 rounds the cast up to 45357 instead of cutting
    // the time off.
    EXPECT_EQ(Variant::FromDate(EncodeDate(2024, 3, 5) + 0.75).ToInt(), 45357);
}

TEST_F(VariantTest, IntegerRanges) {
    // An unsigned 32-bit value keeps its bits, so 4294967295 becomes -1, whereas the oversized
    // 64-bit, floating and text values below throw.
    EXPECT_EQ(Variant(static_cast<uint32_t>(4294967295u)).ToInt(), -1);
    EXPECT_EQ(Variant(std::numeric_limits<int64_t>::max()).ToInt64(),
              std::numeric_limits<int64_t>::max());
    EXPECT_THROW(Variant(std::numeric_limits<uint64_t>::max()).ToInt64(), EVariantTypeCastError);
    EXPECT_THROW(Variant(1e19).ToInt64(), EVariantTypeCastError);
    EXPECT_THROW(Variant("99999999999").ToInt(), EVariantTypeCastError);
    EXPECT_EQ(Variant("99999999999").ToInt64(), 99999999999LL);
    EXPECT_EQ(Variant(2.5).ToInt(), 2);
    EXPECT_EQ(Variant(-3.5).ToInt(), -4);
}

// A number or date against a text compares by value, so 5 equals " 5,0 ", while two texts compare
// character by character. 9007199254740993 is 2^53 + 1, which a double would round to its
// neighbour, so 64-bit integers must not be compared as doubles. The largest uint64 has the same
// bits as -1 yet must differ. Null equals another Null but not an empty variant, 0 or "".
TEST_F(VariantTest, Equality) {
    struct Case {
        Variant a, b;
        bool equal;
    } cases[] = {
        {Variant(5), Variant("5"), true},
        {Variant("5"), Variant(5), true},
        {Variant(5), Variant(" 5,0 "), true},
        {Variant(2.5), Variant("2,5"), true},
        {Variant(5), Variant("6"), false},
        {Variant("5"), Variant("5,0"), false}, // two texts compare as texts
        {Variant("abc"), Variant("abc"), true},
        {Variant("abc"), Variant("ABC"), false},
        {Variant(5), Variant(5.0), true},
        {Variant(static_cast<int16_t>(7)), Variant(static_cast<uint8_t>(7)), true},
        {Variant(std::numeric_limits<uint64_t>::max()), Variant(static_cast<int64_t>(-1)), false},
        {Variant(static_cast<int64_t>(9007199254740993)),
         Variant(static_cast<int64_t>(9007199254740992)), false},
        {Variant::Null(), Variant::Null(), true},
        {Variant::Null(), Variant(), false},
        {Variant::Null(), Variant(0), false},
        {Variant::Null(), Variant(""), false},
        {Variant(), Variant(), true},
        {Variant(), Variant(""), true},
        {Variant(), Variant(0), true},
        {Variant(true), Variant(-1), true},
        {Variant::FromDate(45356), Variant("2024-03-05"), true},
        {Variant::FromDate(45356.5), Variant("2024-03-05 12:00"), true},
        {Variant::FromDate(45356), Variant("2024-03-06"), false},
        {Variant(5LL), Variant(5ULL), true},
        {Variant({1, "a"}), Variant({1, "a"}), true},
        {Variant({1, "a"}), Variant({1, "b"}), false},
    };
    for (const auto& c : cases) {
        // Both orders are tried, since the operand types select the conversion and the result must
        // not depend on the side.
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.ToString() << " / " << c.b.ToString();
        EXPECT_EQ(c.b == c.a, c.equal) << c.b.ToString() << " / " << c.a.ToString();
    }
    // Text that cannot become a number or date makes the comparison throw instead of giving false.
    // The cast to void marks the result as deliberately unused.
    EXPECT_THROW((void)(Variant(5) == Variant("abc")), EVariantTypeCastError);
    EXPECT_THROW((void)(Variant("abc") == Variant(5.5)), EVariantTypeCastError);
    EXPECT_THROW((void)(Variant::FromDate(1) == Variant("x")), EVariantTypeCastError);
    // Null sorts below even a huge negative number.
    EXPECT_LT(Variant::Null().Compare(Variant(-1e300)), 0);
    EXPECT_LT(Variant(2).Compare(Variant("10")), 0); // as numbers, not as texts
}

} // namespace
} // namespace rtl::test
