/*
 * Checks the text-level SQL helpers: rewriting named markers into numbered placeholders, listing
 * parameter names, spotting a second statement and accepting identifiers. The cases concentrate on
 * where a colon or semicolon has no special meaning, namely inside literals, quoted names,
 * comments and casts.
 */
#include <gtest/gtest.h>

#include "platform/sql/sqltext.h"

using sql::ParseNamedParams;
using sql::PlaceholderStyle;

struct MarkerCase {
    const char* sql;
    const char* expected;
    // One entry per marker in order of appearance, so names[0] belongs to placeholder 1.
    std::vector<std::string> names;
};

// Skipped text does not use up a number: in "-- :X\n, :Y" the comment ends at the line break and
// :Y becomes ?1. A repeated :P yields ?1 and ?2 with the name listed twice, which keeps values and
// placeholders aligned one to one.
TEST(NamedParams, MarkersOutsideLiteralsAndComments) {
    const MarkerCase cases[] = {
        {"where a =:COD_EMPR", "where a =?1", {"COD_EMPR"}},
        {"where a = :COD_EMPR and b=:X", "where a = ?1 and b=?2", {"COD_EMPR", "X"}},
        {"where a = ':NOT_A_PARAM'", "where a = ':NOT_A_PARAM'", {}},
        {"where a = 'it''s :X'", "where a = 'it''s :X'", {}},
        {"select \"a:b\" from t", "select \"a:b\" from t", {}},
        {"select x::int from t", "select x::int from t", {}},
        {"select 1 -- :X\n, :Y", "select 1 -- :X\n, ?1", {"Y"}},
        {"select /* :X */ :Y", "select /* :X */ ?1", {"Y"}},
        {"where t = '10:30' and d=:D", "where t = '10:30' and d=?1", {"D"}},
        {"a=:P and b=:P", "a=?1 and b=?2", {"P", "P"}},
    };
    for (const auto& c : cases) {
        auto r = ParseNamedParams(c.sql, PlaceholderStyle::Question);
        EXPECT_EQ(r.sql, c.expected) << c.sql;
        EXPECT_EQ(r.names, c.names) << c.sql;
    }
    EXPECT_EQ(ParseNamedParams("a=:P", PlaceholderStyle::Dollar).sql, "a=$1");
    // Unlike the parser's list, this one drops repeats without regard to case and keeps the first
    // spelling, so :P and :p give a single P.
    EXPECT_EQ(sql::ParamNames("a=:P and b=:p and c=:Q"), (std::vector<std::string>{"P", "Q"}));
}

// A semicolon counts only when another statement follows it; blanks, line ends or a comment do
// not. In the last case the doubled quote keeps the literal open over the first semicolon, and the
// second one separates the statements.
TEST(NamedParams, SeveralStatements) {
    EXPECT_FALSE(sql::HasSeveralStatements("select 1"));
    EXPECT_FALSE(sql::HasSeveralStatements("select 1;  \r\n"));
    EXPECT_FALSE(sql::HasSeveralStatements("select ';' from t"));
    EXPECT_FALSE(sql::HasSeveralStatements("select 1; -- done"));
    EXPECT_TRUE(sql::HasSeveralStatements("select 1; drop table t"));
    EXPECT_TRUE(sql::HasSeveralStatements("select 'x'';'; delete from t"));
}

// The one rule for names that enter SQL text (the demo writers' tables and
// columns, the lookup dialog's criteria fields).
TEST(SqlIdentifier, LettersDigitsAndUnderscoresOnly) {
    // A leading digit is accepted, as 2024 shows, but the empty name, blanks, quotes, dots and the
    // non-ASCII ñ are not.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"gn_empre", true}, {"COD_EMPR", true}, {"_x1", true},     {"2024", true},
        {"", false},        {"a b", false},     {"a;drop", false}, {"nom-empr", false},
        {"a.b", false},     {"\"a\"", false},   {"año", false},    {"a'--", false},
        {"a\tb", false},    {"a\nb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sql::IsIdentifier(c.name), c.ok) << c.name;
}
