/*
 * Checks the helpers that work on text and SQL: splitting a phrase into words, cutting the WHERE
 * clause out of a statement and changing the ordering of an open query. The first two need nothing
 * but the library object. VerOrden rewrites the statement and opens it again, so VerOrdenTest adds
 * a temporary SQLite table and a query already open on it.
 */
#include <gtest/gtest.h>

#include "common/UGnLibre.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "tests/support/backends.h"

namespace {

class TextoSqlTest : public ::testing::Test {
protected:
    TDtmGnLibre lib;
};

// Only the space separates words, and runs of spaces give no empty words. Other control characters
// stay in the word they touch.
TEST_F(TextoSqlTest, SepararPalabrasSplitsOnBlanksOnly) {
    const struct {
        std::string frase;
        TArrayPalabras expected;
    } cases[] = {
        {"  uno   dos", {"uno", "dos"}},
        {"", {}},
        {"     ", {}},
        {"uno", {"uno"}},
        {"uno dos ", {"uno", "dos"}},
        {"a\tb c", {"a\tb", "c"}},          // a tab stays inside its word
        {"uno \t\r\n dos", {"uno", "dos"}}, // a word of control characters only is skipped
        {"x\n y", {"x\n", "y"}},            // kept unchanged otherwise
        {"año  ñandú", {"año", "ñandú"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frase);
        EXPECT_EQ(lib.SepararPalabras(c.frase), c.expected);
    }
}

// The phrase has 10000 × 8 + 3 = 80003 characters, more than a 16-bit length can hold, and the
// last word proves that the end was reached.
TEST_F(TextoSqlTest, SepararPalabrasTakesLongPhrasesWhole) {
    std::string frase;
    for (int i = 0; i < 10000; ++i)
        frase += "palabra ";
    frase += "fin";
    TArrayPalabras palabras = lib.SepararPalabras(frase);
    ASSERT_EQ(palabras.size(), 10001u);
    EXPECT_EQ(palabras.back(), "fin");
}

// The clause starts at the first WHERE, in any case, and ends before ORDER BY, or before GROUP BY
// when there is no ORDER BY. It keeps the original case and the blank before the keyword that ends
// it. In the quoted 'Where' example the earlier keyword wins, so the literal does no harm.
TEST_F(TextoSqlTest, SentenciaWhere) {
    const struct {
        std::string sql, expected;
    } cases[] = {
        {"select * from nm_contr", ""},
        {"select * from nm_contr where cod_empr = 1", "where cod_empr = 1"},
        {"select * from nm_contr WHERE cod_empr = 1 ORDER BY cod_empl", "WHERE cod_empr = 1 "},
        {"select cod_empr, count(*) from nm_contr Where ind_acti = 'A' group by cod_empr",
         "Where ind_acti = 'A' "},
        // ORDER BY counts even with a GROUP BY in between.
        {"select cod_empr from nm_contr where x = 1 group by cod_empr order by 1",
         "where x = 1 group by cod_empr "},
        {"select * from t where a = 'Where' order by a", "where a = 'Where' "},
        // A GROUP BY ahead of the WHERE gives no clause.
        {"select * from (select a from t group by a) s where a > 1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // The dataset is never opened, so neither a connection nor the tables named in the
        // statements are needed.
        data::SClientDataSet q("QryPrueba");
        q.SetCommandText(c.sql);
        EXPECT_EQ(lib.SentenciaWhere(q), c.expected);
    }
}

// --- VerOrden on a query over a small table --------------------------------

class VerOrdenTest : public TextoSqlTest {
protected:
    // The rows go in as BETA, GAMMA, ALFA, an order that matches neither the codes nor the names,
    // so a result in insertion order would be noticed.
    void SetUp() override {
        tdb = std::make_unique<testing_support::TempDb>(std::vector<std::string>{
            "CREATE TABLE nm_contr (cod_empr INTEGER, cod_empl INTEGER, nom_empl TEXT)",
            "INSERT INTO nm_contr VALUES (1, 20, 'BETA')",
            "INSERT INTO nm_contr VALUES (1, 10, 'GAMMA')",
            "INSERT INTO nm_contr VALUES (1, 30, 'ALFA')",
        });
        db.Attach(sql::OpenSqlite(tdb->path(), false));
        q.Name = "QryContr";
        q.Connection = &db;
        q.SetSQL(
            {"select cod_empl, nom_empl from nm_contr", "where cod_empr = 1", "order by cod_empl"});
        q.Open();
    }

    // Reads the rows in their current order and leaves the cursor past the last one.
    std::vector<std::string> Nombres() {
        std::vector<std::string> r;
        for (q.First(); !q.Eof(); q.Next())
            r.push_back(q.FieldByName("nom_empl").AsString());
        return r;
    }

    // Declared first and so destroyed last, after the database connection and the query that use
    // its file.
    std::unique_ptr<testing_support::TempDb> tdb;
    data::SDatabase db;
    data::SQuery q;
};

TEST_F(VerOrdenTest, ReplacesTheOrderingAndReopens) {
    ASSERT_EQ(Nombres(), (std::vector<std::string>{"GAMMA", "BETA", "ALFA"}));
    lib.VerOrden(q, "nom_empl");
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(Nombres(), (std::vector<std::string>{"ALFA", "BETA", "GAMMA"}));
    EXPECT_NE(q.SQLText().find(" ORDER BY nom_empl"), std::string::npos) << q.SQLText();
    lib.VerOrden(q, "cod_empl DESC");
    // Codes 30, 20, 10 give the same names as the ordering by name did, so the check on the text
    // below is what proves that the old ordering was replaced and not extended.
    EXPECT_EQ(Nombres(), (std::vector<std::string>{"ALFA", "BETA", "GAMMA"}));
    EXPECT_EQ(rtl::UpperCase(q.SQLText()).find("ORDER BY NOM_EMPL"), std::string::npos);
}

// Blanks are a valid request to drop the ordering, not an error, and the WHERE and its three rows
// remain.
TEST_F(VerOrdenTest, ABlankOrderingRemovesTheOrderBy) {
    lib.VerOrden(q, "   ");
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(rtl::UpperCase(q.SQLText()).find("ORDER BY"), std::string::npos) << q.SQLText();
    EXPECT_EQ(q.RecordCount(), 3);
}

// Shows the accepted grammar: a column, a table and column, or a column position, each with an
// optional ASC or DESC in any case, separated by commas with free blanks.
TEST_F(VerOrdenTest, OrderingListsAccepted) {
    const char* listas[] = {"cod_empl",
                            "2",
                            "nom_empl desc, cod_empl ASC",
                            "nm_contr.cod_empl",
                            " cod_empl , 1 desc ",
                            "NOM_EMPL Desc"};
    for (const char* l : listas) {
        SCOPED_TRACE(l);
        EXPECT_NO_THROW(lib.VerOrden(q, l));
        EXPECT_TRUE(q.Active());
    }
}

// The list becomes part of the statement, so its form is checked first. A stray comma, a second
// direction, a third name part, a comment, a quote or any other word is refused, and the query
// keeps its text and stays open.
TEST_F(VerOrdenTest, AnythingButAnOrderingListIsRefusedBeforeTheQueryIsTouched) {
    const std::string antes = q.SQLText();
    const char* malas[] = {"cod_empl; DROP TABLE nm_contr",
                           "cod_empl -- comentario",
                           "cod_empl,",
                           ",cod_empl",
                           "cod_empl desc asc",
                           "cod_empl descending",
                           "(select 1)",
                           "nom_empl COLLATE NOCASE",
                           "a.b.c",
                           "cod_empl'",
                           "cod_empl/**/desc"};
    for (const char* m : malas) {
        SCOPED_TRACE(m);
        EXPECT_THROW(lib.VerOrden(q, m), rtl::Exception);
        EXPECT_EQ(q.SQLText(), antes);
        EXPECT_TRUE(q.Active());
    }
    EXPECT_EQ(tdb->Scalar("select count(*) from nm_contr"), 3);
}

// The name has a valid form and passes the check, so the error comes from the database on
// reopening. By then the query has been closed, unlike after a refused list.
TEST_F(VerOrdenTest, AStatementThatFailsLeavesTheQueryClosed) {
    EXPECT_THROW(lib.VerOrden(q, "no_hay_tal_columna"), rtl::EDatabaseError);
    EXPECT_FALSE(q.Active());
}

} // namespace
