/*
 * Runs tables of inputs and expected results through the number, date and text helpers of
 * TDtmGnLibre. The format settings belong to the process, so the fixtures reset them around each
 * test: NumerosTest relies on the defaults, which write a decimal comma, while FlotanteTest
 * repeats its cases under a decimal comma and a decimal point. In the tables, SCOPED_TRACE or a
 * streamed value names the row that failed.
 */
#include <gtest/gtest.h>

#include "common/UGnLibre.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

using rtl::Variant;

namespace {

class NumerosTest : public ::testing::Test {
protected:
    // Reset on entry as well as on exit: a test that ran earlier in the process may have changed
    // the separators, and the ones that run later must not inherit changes made here.
    void SetUp() override { rtl::ResetFormatSettings(); }
    void TearDown() override { rtl::ResetFormatSettings(); }
    TDtmGnLibre lib;
};

// Results compared as doubles: the extended computation must land on the
// double the caller expects.
#define EXPECT_NUM(actual, expected) EXPECT_DOUBLE_EQ(static_cast<double>(actual), expected)

// Ranges are closed at both ends, so 1-5 and 5-9 share the single value 5. The order of the two
// ranges does not matter: 5-20 with 1-10 gives 5-10 just as 1-10 with 5-20 does.
TEST_F(NumerosTest, IntersecRangNum) {
    const struct {
        int a1, a2, b1, b2;
        bool hay;
        int lo, hi;
    } cases[] = {
        {1, 10, 5, 20, true, 5, 10}, {1, 5, 5, 9, true, 5, 5},  {1, 4, 6, 9, false, 0, 0},
        {5, 20, 1, 10, true, 5, 10}, {1, 10, 3, 4, true, 3, 4}, {6, 9, 1, 4, false, 0, 0},
        {2, 2, 2, 2, true, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a1) + "-" + std::to_string(c.a2) + " " +
                     std::to_string(c.b1) + "-" + std::to_string(c.b2));
        TArrayVar r =
            lib.IntersecRangNum(Variant(c.a1), Variant(c.a2), Variant(c.b1), Variant(c.b2));
        // Disjoint ranges still return an array with two elements, both null. In those rows lo and
        // hi are fillers and are not compared.
        if (c.hay) {
            EXPECT_EQ(r[0].ToInt(), c.lo);
            EXPECT_EQ(r[1].ToInt(), c.hi);
        } else {
            EXPECT_TRUE(r[0].IsNull());
            EXPECT_TRUE(r[1].IsNull());
        }
    }
}

// The variant types reveal which argument was returned when the values tie. The low ends are
// Integer 5 and Double 5.0, and a Double comes back; the high ends are Double 10.0 and Integer 10,
// and an Integer comes back. Both therefore come from the second range.
TEST_F(NumerosTest, IntersecRangNumTakesTheSecondRangesEndsWhenEqual) {
    TArrayVar r = lib.IntersecRangNum(Variant(5), Variant(10.0), Variant(5.0), Variant(10));
    EXPECT_EQ(r[0].Type(), rtl::VarType::Double);
    EXPECT_EQ(r[1].Type(), rtl::VarType::Integer);
}

// p is the power of ten of the last digit kept. The results agree with scaling, adding a half and
// cutting toward zero: 1250 at 2 is 12.5, then 13, so 1300; -1250 at 2 is -12.5, then -12, so
// -1200. By the same steps -2.7 at 0 becomes -2.2 and ends as -2.
TEST_F(NumerosTest, RedondearFloatToAPowerOfTen) {
    const struct {
        long double n;
        int16_t p;
        double expected;
    } cases[] = {
        {2.5L, 0, 3},
        {2.46L, -1, 2.5},
        {1234, 2, 1200},
        {1250, 2, 1300},
        {-2.7L, 0, -2},
        {2.4999L, 0, 2},
        {1.0051L, -2, 1.01},
        {0, 3, 0},
        {123456, 3, 123000},
        {-1250, 2, -1200},
        // Exact binary ties go up like every other half.
        {1.125L, -2, 1.13},
        {0.125L, -2, 0.13},
        {0.375L, -2, 0.38},
        {0.0625L, -3, 0.063},
        {-0.125L, -2, -0.12},
        {2.5L, 1, 0},
        {25, 1, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.n)) + " at " + std::to_string(c.p));
        // Values such as 1.01 have no exact binary form, so the comparison allows a small
        // tolerance instead of asking for equality.
        EXPECT_NEAR(static_cast<double>(lib.RedondearFloat(c.n, c.p)), c.expected, 1e-12);
    }
}

// paso is the step whose multiples are the possible results: 1230 lies between 1200 and 1300, and
// tipo picks one of them. A multiple of the step stays as it is in all three manners. A negative
// amount or a negative step returns the amount unchanged, as in -1230 with 100 or 1230 with -100.
TEST_F(NumerosTest, RedondearValorByManner) {
    const struct {
        long double n;
        int32_t paso;
        TTipoRedondeo tipo;
        double expected;
    } cases[] = {
        {1230, 100, trNormal, 1200},   {1230, 100, trPorArriba, 1300},
        {1230, 100, trPorAbajo, 1200}, {1250, 100, trNormal, 1300},
        {1200, 100, trNormal, 1200},   {1200, 100, trPorArriba, 1200},
        {1200, 100, trPorAbajo, 1200}, {-1230, 100, trPorArriba, -1230},
        {-1230, 100, trNormal, -1230}, {1230, -100, trPorAbajo, 1230},
        {0.3L, 1, trPorArriba, 1},     {7, 5, trNormal, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.n)) + " step " + std::to_string(c.paso) +
                     " manner " + std::to_string(c.tipo));
        EXPECT_NEAR(static_cast<double>(lib.RedondearValor(c.n, c.paso, c.tipo)), c.expected, 1e-9);
    }
}

// Zero is not treated like a negative step: it raises an error instead of handing the amount back.
TEST_F(NumerosTest, RedondearValorWithAStepOfZeroIsADivisionError) {
    EXPECT_THROW(lib.RedondearValor(10, 0, trNormal), rtl::EZeroDivide);
}

// The thousandths are first rounded to a whole digit, and that digit raises the cent from 5 on.
// For 1.2346 they are 4.6, which rounds to 5 and gives 1.24; for 1.2344 they are 4.4, which rounds
// to 4 and leaves 1.23. In 1.2355 the 5.5 goes to 6, so the cent rises. The negative -1.2346 ends
// at -1.23.
TEST_F(NumerosTest, RedondearVenezLetsTheThirdDecimalDecideTheCents) {
    const struct {
        long double n;
        double expected;
    } cases[] = {
        {1.2346L, 1.24},   {1.2344L, 1.23}, {1.235L, 1.24}, {2.994L, 2.99},   {2.9951L, 3.00},
        {-1.2346L, -1.23}, {1.2345L, 1.23}, // 4.5 goes to even: the cents stay
        {1.2355L, 1.24},   {0, 0},          {7, 7},         {10.005L, 10.01}, {-2.5L, -2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.n)));
        EXPECT_NEAR(static_cast<double>(lib.RedondearVenez(c.n)), c.expected, 1e-12);
    }
}

// The number is written with the pattern and the text is read back as a number, so the pattern
// sets the precision. Halves move away from zero here, -2.5 to -3, unlike RedondearFloat, which
// takes -1250 at 2 to -1200.
TEST_F(NumerosTest, FormatearFloatRoundsAsThePatternShows) {
    EXPECT_NUM(lib.FormatearFloat("0.00", 2.345L), 2.35);
    EXPECT_NUM(lib.FormatearFloat("0", 2.5L), 3);
    EXPECT_NUM(lib.FormatearFloat("0", -2.5L), -3);
    EXPECT_NUM(lib.FormatearFloat("0.0", 1.04L), 1.0);
    // A thousands separator does not parse back.
    EXPECT_THROW(lib.FormatearFloat("#,##0.00", 1234.5L), rtl::EConvertError);
    // Literal text in the pattern ends up in the formatted string, which then no longer converts
    // to a number.
    EXPECT_THROW(lib.FormatearFloat("0 'pesos'", 12), rtl::EConvertError);
}

// Text is judged under the default settings, so "3,5" is a number and "3.5" is not. Numbers also
// pass as dates and dates as numbers. Null is neither of them, while an unassigned Variant counts
// as both.
TEST_F(NumerosTest, EsFechaAndEsNumero) {
    const struct {
        Variant v;
        bool fecha, numero;
    } cases[] = {
        {Variant("2019-03-15"), true, false},
        {Variant("no es fecha"), false, false},
        {Variant(42), true, true},
        {Variant("3,5"), false, true},
        {Variant::Null(), false, false},
        {Variant::FromDate(43000.5), true, true},
        {Variant("3.5"), false, false},
        {Variant(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v.ToString());
        EXPECT_EQ(lib.EsFecha(c.v), c.fecha);
        EXPECT_EQ(lib.EsNumero(c.v), c.numero);
    }
}

// The default takes the place of null and of text that is not a number, and it goes through the
// same pattern: 7 prints as "7,00", not as "7". Numeric text such as "1,25" is converted and
// formatted like a number.
TEST_F(NumerosTest, FormatFloatDefFormatsTheDefaultForNonNumbers) {
    EXPECT_EQ(lib.FormatFloatDef("0.00", Variant(2.5), 7), "2,50");
    EXPECT_EQ(lib.FormatFloatDef("0.00", Variant("1,25"), 7), "1,25");
    EXPECT_EQ(lib.FormatFloatDef("0.00", Variant("abc"), 7), "7,00");
    EXPECT_EQ(lib.FormatFloatDef("0.00", Variant::Null(), 0), "0,00");
}

// Independent of the process's separators: the same text under both.
class FlotanteTest : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override {
        rtl::ResetFormatSettings();
        rtl::FormatSettings().DecimalSeparator = GetParam();
        // The two separators are swapped together so that they never coincide, which would make a
        // formatted number ambiguous.
        rtl::FormatSettings().ThousandSeparator = GetParam() == ',' ? '.' : ',';
    }
    void TearDown() override { rtl::ResetFormatSettings(); }
    TDtmGnLibre lib;
};

// At most 15 significant digits are written, so a third becomes 0.333333333333333. Trailing zeros
// and a useless point are dropped, and 1e-5 and 2e16 show the change to exponent form at the two
// extremes.
TEST_P(FlotanteTest, FStFormatearFlotanteAlwaysWritesAPoint) {
    const struct {
        long double v;
        const char* expected;
    } cases[] = {
        {1.5L, "1.5"}, {-0.25L, "-0.25"}, {3, "3"},        {1234567.125L, "1234567.125"},
        {0.1L, "0.1"}, {1e-5L, "1E-5"},   {2e16L, "2E16"}, {1.0L / 3, "0.333333333333333"},
        {0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lib.FStFormatearFlotante(c.v), c.expected) << static_cast<double>(c.v);
}

// The separator is inserted as given between the integer part and the decimals, whatever its
// length: 12.3456 with " y " and 3 decimals rounds to 12.346 and prints "12 y 346". An empty one
// joins the digits, 2.7 giving "270", and with no decimals the separator is still written, as in
// "3.".
TEST_P(FlotanteTest, FormatearNumeroUsesTheGivenSeparatorOnly) {
    const struct {
        long double n;
        const char* sep;
        int16_t dec;
        const char* expected;
    } cases[] = {
        {2.7L, ".", 2, "2.70"},      {2.05L, ".", 2, "2.05"},
        {2.996L, ".", 2, "3.00"},    {2, ".", 2, "2.00"},
        {2.7L, "", 2, "270"},        {2.7L, ".", 0, "3."},
        {1234.5L, ",", 1, "1234,5"}, {-2.5L, ".", 0, "-3."},
        {0.005L, ".", 2, "0.01"},    {12.3456L, " y ", 3, "12 y 346"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.n)));
        EXPECT_EQ(lib.FormatearNumero(c.n, c.sep, c.dec), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Separadores, FlotanteTest, ::testing::Values(',', '.'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             // GoogleTest accepts letters, digits and underscores in the name of a
                             // parameter, so the comma and the point need words.
                             return std::string(info.param == ',' ? "DecimalComma"
                                                                  : "DecimalPoint");
                         });

// trunc names the side that loses characters: 'D' keeps the start of the text ("ab" from "abcd")
// and 'I' keeps the end ("cd"). With just, 'D' puts the filler before the text and 'I' after it.
// An unknown letter, lower case included, gives an empty result, but only when it is needed: a
// text of the exact length returns unchanged even with 'X' in both. Lengths count characters, not
// UTF-8 bytes, so "añoñé" cut to 3 is "año".
TEST_F(NumerosTest, CorregirLongitud) {
    const struct {
        int16_t largo;
        const char* texto;
        char trunc, relleno, just;
        const char* expected;
    } cases[] = {
        {5, "abc", 'D', '0', 'D', "00abc"}, {5, "abc", 'D', '0', 'I', "abc00"},
        {2, "abcd", 'D', ' ', 'D', "ab"},   {2, "abcd", 'I', ' ', 'D', "cd"},
        {2, "abcd", 'X', ' ', 'D', ""},     {5, "abc", 'D', '0', 'X', ""},
        {5, "abc", 'D', '0', 'd', ""},      {3, "abc", 'X', '0', 'X', "abc"},
        {0, "abc", 'D', '0', 'D', ""},      {-1, "abc", 'D', '0', 'D', ""},
        {0, "", 'D', '0', 'D', ""},         {3, "", 'D', '*', 'I', "***"},
        {3, "añoñé", 'D', ' ', 'D', "año"}, {2, "añoñé", 'I', ' ', 'D', "ñé"},
        {4, "ñ", 'D', '-', 'D', "---ñ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.largo) + " " + c.texto + " " + c.trunc + c.just);
        EXPECT_EQ(lib.CorregirLongitud(c.largo, c.texto, c.trunc, c.relleno, c.just), c.expected);
    }
}

// The pattern is lowered before use, so upper-case patterns behave as their lower-case forms and
// the AM/PM mark comes out as "pm". NN stands for the minutes, as the 7 of 15:07:09 shows.
TEST_F(NumerosTest, FormatearFechaReadsThePatternInLowerCase) {
    rtl::TDateTime dt = rtl::EncodeDate(2019, 3, 5) + rtl::EncodeTime(15, 7, 9, 0);
    EXPECT_EQ(lib.FormatearFecha(dt, "YYYY/MM/DD"), lib.FormatearFecha(dt, "yyyy/mm/dd"));
    EXPECT_EQ(lib.FormatearFecha(dt, "DD-MMM-YYYY"), "05-mar-2019");
    EXPECT_EQ(lib.FormatearFecha(dt, "HH:NN:SS"), "15:07:09");
    EXPECT_EQ(lib.FormatearFecha(dt, "H:NN AM/PM"), "3:07 pm");
}

} // namespace
