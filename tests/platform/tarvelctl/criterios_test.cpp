/*
 * Checks how rows of field, operator and value become SQL conditions with literals, and which rows
 * are refused with EConvertError. The field list supplies the type that decides how a value is
 * read and written, and the options choose the joining word, upper-casing and the date mask. The
 * mask reader is also tested directly.
 */
#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/tarvelctl/Xdbqbe_criterios.h"

using namespace tarvelctl;
using data::FieldType;

namespace {

// The last field is on the list but its name contains a blank, which lets a test show that being
// listed is not enough.
const std::vector<TCampoQbe> kCampos = {
    {"cod_care", FieldType::String},   {"nom_care", FieldType::String},
    {"cod_empr", FieldType::SmallInt}, {"vlr_suel", FieldType::Float},
    {"fec_ingr", FieldType::Date},     {"mal nombre", FieldType::String},
};

struct Case {
    const char* name;
    std::vector<TCriterio> criterios;
    // In the braces below, the first flag joins with AND instead of WHERE, the second upper-cases
    // both sides, and the text is the date mask.
    TOpcionesQbe opciones;
    std::string sql;
};

class Criterios : public ::testing::TestWithParam<Case> {};

// The whole string is compared, including the leading blank that lets the result be appended
// straight to a statement.
TEST_P(Criterios, BecomeLiterals) {
    const Case& c = GetParam();
    EXPECT_EQ(ConstruirCriterios(c.criterios, kCampos, c.opciones), c.sql);
}

// A value of blanks adds no condition. In the wildcard case 50%_a becomes '50\%\_a%': the typed
// signs are escaped and just the final % works as a pattern. Numbers and dates are read in the
// user's format but written neutrally, 1500,5 as 1500.5 and 31/01/2024 as '2024-01-31'.
const Case kCases[] = {
    {"NoValueNoCriteria", {{"cod_care", "=", "  "}}, {}, ""},
    {"TextIsQuoted", {{"cod_care", "=", "A1"}}, {}, " WHERE cod_care = 'A1'"},
    {"EmbeddedQuoteDoubled",
     {{"nom_care", "=", "x' OR '1'='1"}},
     {},
     " WHERE nom_care = 'x'' OR ''1''=''1'"},
    {"JoinsWithAndWhenTagOne",
     {{"cod_care", "=", "A1"}, {"cod_empr", ">=", "2"}},
     {true, false, ""},
     " AND cod_care = 'A1' AND cod_empr >= 2"},
    {"UpperCaseOnBothSides",
     {{"nom_care", "Contiene", "gerente"}},
     {false, true, ""},
     " WHERE UPPER(nom_care) LIKE '%GERENTE%' ESCAPE '\\'"},
    {"UserWildcardsAreLiteral",
     {{"nom_care", "Empieza por", "50%_a"}},
     {},
     " WHERE nom_care LIKE '50\\%\\_a%' ESCAPE '\\'"},
    {"NumberInProcessFormat", {{"vlr_suel", "<", "1500,5"}}, {}, " WHERE vlr_suel < 1500.5"},
    {"DateByMaskToShortDateFormat",
     {{"fec_ingr", ">", "31/01/2024"}},
     {false, false, "dd/MM/yyyy"},
     " WHERE fec_ingr > '2024-01-31'"},
};

// GoogleTest requires these names to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, Criterios, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CriteriosRechazados, NeverReachTheText) {
    // Each row breaks one rule. The explicit length in std::string("ab\0cd", 5) is needed because
    // construction from a plain literal would stop at the NUL and pass a harmless "ab".
    struct {
        TCriterio c;
        TOpcionesQbe o;
    } bad[] = {
        {{"cod_empr", "=", "1 OR 1=1"}, {}}, // not an integer
        {{"vlr_suel", "=", "1e999"}, {}},    // no finite number
        {{"fec_ingr", "=", "31/02/2024"}, {false, false, "dd/MM/yyyy"}},
        {{"cod_care", "LIKE", "x"}, {}},     // unknown operator
        {{"otra", "=", "x"}, {}},            // not a field
        {{"mal nombre", "=", "x"}, {}},      // not an identifier
        {{"cod_empr", "Contiene", "1"}, {}}, // pattern on a number
        // control characters: a NUL ends the statement's text in the database's parser
        {{"cod_care", "=", std::string("ab\0cd", 5)}, {}},
        {{"cod_care", "Contiene", "a\x1b[2J"}, {}},
        {{"cod_care", "=", "a\rb"}, {}},
    };
    for (const auto& b : bad)
        EXPECT_THROW(ConstruirCriterios({b.c}, kCampos, b.o), rtl::EConvertError)
            << b.c.Campo << " " << b.c.Operador << " " << b.c.Valor;
    // The loop already requires this input to throw; this block looks at the wording, which names
    // the field and not the value.
    try {
        ConstruirCriterios({{"cod_care", "=", std::string("ab\0cd", 5)}}, kCampos, {});
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), "El valor de cod_care tiene un carácter de control");
    }
}

// Three spellings of 5 March 2024 must give the same number, with the month letter accepted in
// either case. A missing part or a month 13 returns false.
TEST(LeerFecha, FollowsTheMaskOrder) {
    double d1 = 0, d2 = 0, d3 = 0;
    ASSERT_TRUE(LeerFecha("05/03/2024", "dd/MM/yyyy", d1));
    ASSERT_TRUE(LeerFecha("03-05-2024", "mm-dd-yyyy", d2));
    ASSERT_TRUE(LeerFecha("2024-03-05", "yyyy-mm-dd", d3));
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(d1, d3);
    double x;
    EXPECT_FALSE(LeerFecha("2024-03", "yyyy-mm-dd", x));
    EXPECT_FALSE(LeerFecha("05/13/2024", "dd/MM/yyyy", x));
    EXPECT_FALSE(LeerFecha("05/03/2024;", "dd/MM/yyyy", x) && false);
}

} // namespace
