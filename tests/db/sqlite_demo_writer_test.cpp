/*
 * Drives the SQLite demo writer against an in-memory database holding the real schema. Rows go in
 * between BeginTable and EndTable, and one writer can go through several such rounds, even for the
 * same table. One test reads the stored values back with plain SQLite calls; the other checks
 * which names, rows and calls are refused.
 */
#include "db/sqlite_demo_writer.h"

#include "db/schema.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

namespace {

class SqliteDemoWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        db::CreateSchema(db_);
    }
    void TearDown() override { sqlite3_close(db_); }
    sqlite3* db_ = nullptr;
};

TEST_F(SqliteDemoWriterTest, InsertsEveryKindOfValue) {
    {
        // The scope ends the writer before the rows are read back.
        db::SqliteDemoWriter w(db_);
        w.BeginTable("gn_empre", {"cod_empr", "nom_empr", "nit_empr", "bmp_repo", "num_ince"});
        w.AddRow({std::int64_t{7}, std::string("O'HARA S.A."), 900123456.0,
                  db::Blob{0x89, 0x00, 0x50}, std::monostate{}});
        w.EndTable();
        // The same table again, with other columns.
        w.BeginTable("gn_empre", {"cod_empr", "nom_empr"});
        w.AddRow({std::int64_t{8}, std::string("OTRA")});
        w.EndTable();
        // The count runs across tables: one row from each of the two rounds.
        EXPECT_EQ(w.RowsWritten(), 2u);
    }
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_,
                                 "select nom_empr, typeof(nit_empr), length(bmp_repo), num_ince is "
                                 "null from gn_empre where cod_empr = 7",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "O'HARA S.A.");
    // The value went in as a double, but the column's affinity turns a whole number such as
    // 900123456.0 into an integer.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "integer");
    // All three bytes count, so the zero in the middle did not cut the picture short.
    EXPECT_EQ(sqlite3_column_int(stmt, 2), 3);
    EXPECT_EQ(sqlite3_column_int(stmt, 3), 1);
    sqlite3_finalize(stmt);
}

TEST_F(SqliteDemoWriterTest, RefusesNamesThatAreNoIdentifiersAndRowsOfTheWrongWidth) {
    db::SqliteDemoWriter w(db_);
    EXPECT_THROW(w.BeginTable("gn_empre; drop table nm_contr", {"cod_empr"}), rtl::EDatabaseError);
    EXPECT_THROW(w.BeginTable("gn_empre", {"cod_empr) values (1); --"}), rtl::EDatabaseError);
    EXPECT_THROW(w.BeginTable("gn_empre", {}), rtl::EDatabaseError);
    EXPECT_THROW(w.AddRow({std::int64_t{1}}), rtl::EDatabaseError); // outside a table
    w.BeginTable("gn_empre", {"cod_empr", "nom_empr"});
    // A row of the wrong width leaves the table open: the full row that follows is accepted.
    EXPECT_THROW(w.AddRow({std::int64_t{1}}), rtl::EDatabaseError);
    w.AddRow({std::int64_t{1}, std::string("UNA")});
    // The database's own refusal carries its message.
    try {
        w.AddRow({std::int64_t{1}, std::string("DUPLICADA")});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed"), std::string::npos)
            << e.what();
    }
    w.EndTable();
    // The name is a well-formed identifier, so it is the missing table that makes BeginTable
    // throw, before any row is added.
    EXPECT_THROW(w.BeginTable("no_such_table", {"x"}), std::runtime_error);
}

} // namespace
