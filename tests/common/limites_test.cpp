// The text limits of the log and flag tables, as both backends must take them.
#include <gtest/gtest.h>

#include <regex>

#include "common/UGnLibreLimites.h"
#include "db/schema.h"
#include "platform/rtl/strutils.h"

namespace {

// Each limit is the length that db/schema.sql gives the column, so that a
// change of the schema that the library does not follow fails here.
TEST(LimitesTest, EachLimitIsTheColumnsLengthInTheSchema) {
    // The patterns below match case and spell CREATE TABLE and the types in capitals, so the
    // schema is raised to capitals first.
    const std::string schema = rtl::UpperCase(db::SchemaSql());
    for (const auto& l : gnlibre::LimitesTexto()) {
        SCOPED_TRACE(std::string(l.tabla) + "." + l.columna);
        std::smatch tabla;
        ASSERT_TRUE(std::regex_search(
            schema, tabla, std::regex("CREATE TABLE " + std::string(l.tabla) + " \\(([^;]*)\\);")));
        // The smatch of the next search points into the string it searched, so the table's body
        // needs a named copy that outlives it.
        const std::string columnas = tabla[1].str();
        std::smatch columna;
        // The line break and blanks before the name keep it from matching the tail of a longer
        // column name. For a column declared VARCHAR(8), group 1 is VARCHAR and group 3 is 8.
        ASSERT_TRUE(std::regex_search(columnas, columna,
                                      std::regex("\\n\\s*" + std::string(l.columna) +
                                                 " (VARCHAR|CHAR|TEXT)(\\((\\d+)\\))?")));
        if (columna[1] == "TEXT")
            EXPECT_EQ(l.caracteres, 0);
        else
            EXPECT_EQ(l.caracteres, std::stoi(columna[3].str()));
    }
}

TEST(LimitesTest, Utf8IsTakenAsPostgresqlTakesIt) {
    struct Case {
        const char* que;
        std::string texto;
        bool valido;
    };
    // The cases stand on both sides of each border: F4 8F BF BF is U+10FFFF and F4 90 80 80 would
    // be U+110000; E0 80 AF spells the slash, 2F, in three bytes where one is due.
    const Case cases[] = {
        {"ASCII", "Fin del cálculo", true},
        {"two, three and four bytes", "ñ€𝄞", true},
        {"the last code point", "\xf4\x8f\xbf\xbf", true},
        {"empty", "", true},
        {"a Latin-1 byte", "c\xe1lculo", false},
        {"a lone continuation", "\x80", false},
        {"an overlong NUL", "\xc0\x80", false},
        {"an overlong slash of three bytes", "\xe0\x80\xaf", false},
        {"an overlong of four bytes", "\xf0\x8f\xbf\xbf", false},
        {"a surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"F5", "\xf5\x80\x80\x80", false},
        {"cut at the end", "fin \xe2\x82", false},
        {"cut by ASCII", "\xe2\x82x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(gnlibre::EsUtf8(c.texto), c.valido);
    }
}

TEST(LimitesTest, CharactersAreCountedAsTheColumnsCountThem) {
    // Twelve bytes but eight characters: three ñ and one ú take two bytes each.
    EXPECT_EQ(gnlibre::CaracteresSinBlancosFinales("ñandúñañ"), 8);
    EXPECT_EQ(gnlibre::CaracteresSinBlancosFinales("ana       "), 3);
    // Only the blanks at the end are left out: two leading ones, a, the inner one and b make 5.
    EXPECT_EQ(gnlibre::CaracteresSinBlancosFinales("  a b  "), 5);
    EXPECT_EQ(gnlibre::CaracteresSinBlancosFinales("𝄞"), 1);
}

} // namespace
