// Texts where hand-written scanners and the database usually disagree about
// what a literal, a quoted name or a comment is, run through every guard of
// both backends: the named-parameter reader, the one-statement guard, the
// read-only guard and the writer's allow-list. Each database reads them its
// own way (PostgreSQL nests block comments and knows $$ and E'' strings;
// SQLite does not); what matters is that every guard of a backend reads them
// as that backend's database does.
#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/sql/sqltext.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"
#include "tests/support/log_tables.h"

using rtl::Variant;
using sql::SqlDialect;

namespace {

struct Reading {
    std::vector<std::string> names; // the markers the database binds
    const char* value;              // the statement's one value; null: refused
};

struct TextCase {
    const char* sql;
    Reading sqlite;
    Reading postgres;
};

const TextCase kCases[] = {
    {"SELECT /* /* */ :P */ 1 AS r", {{"P"}, nullptr}, {{}, "1"}},
    {"SELECT 1 AS r /* :P without end", {{}, "1"}, {{}, nullptr}},
    {"SELECT $$ :P ; $$ AS r", {{"P"}, nullptr}, {{}, " :P ; "}},
    {"SELECT $t$ it's :P $t$ AS r", {{}, nullptr}, {{}, " it's :P "}},
    {"SELECT E'\\' ; :P' AS r", {{"P"}, nullptr}, {{}, "' ; :P"}},
    {"SELECT 'it''s ; :P' AS r", {{}, "it's ; :P"}, {{}, "it's ; :P"}},
    {"SELECT 1 AS \"a;:P\"", {{}, "1"}, {{}, "1"}},
    {"SELECT \"a\"\"b\" FROM (SELECT 1 AS \"a\"\"b\") t", {{}, "1"}, {{}, "1"}},
    {"SELECT :P AS r -- done", {{"P"}, "x"}, {{"P"}, "x"}},
    {"SELECT 'a' AS r --", {{}, "a"}, {{}, "a"}},
    {"SELECT '10:30' || :P AS r", {{"P"}, "10:30x"}, {{"P"}, "10:30x"}},
    {"SELECT :P::text AS r", {{"P"}, nullptr}, {{"P"}, "x"}},
    {"SELECT 1 AS r; -- :P", {{}, "1"}, {{}, "1"}},
    {"SELECT 1 AS r; /* /* */ ; */", {{}, nullptr}, {{}, "1"}},
    {"SELECT 1 AS r /* ; */ ; SELECT 2", {{}, nullptr}, {{}, nullptr}},
    {"SELECT 1 AS r /* /* */ , set_config('work_mem', '1MB', false) */", {{}, nullptr}, {{}, "1"}},
};

class SqlTextGuardsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SqlTextGuardsTest, EveryGuardReadsTheTextAsTheDatabaseDoes) {
    const bool pg = GetParam() == "postgresql";
    auto db = testing_support::MakeTestDatabase(GetParam(), testing_support::SmallLogTablesDdl());
    std::vector<std::pair<std::string, std::shared_ptr<sql::Backend>>> connections = {
        {"read-only", db->OpenReadOnly()}, {"read-write", db->OpenReadWrite()}};
    try {
        connections.emplace_back("log writer", db->OpenLogWriter());
    } catch (const std::runtime_error& e) {
        ADD_FAILURE() << e.what();
    }
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.sql);
        const Reading& expected = pg ? c.postgres : c.sqlite;
        const SqlDialect dialect = pg ? SqlDialect::Postgres : SqlDialect::Sqlite;
        EXPECT_EQ(sql::ParamNames(c.sql, dialect), expected.names);
        EXPECT_EQ(sql::DialectOfDriver(connections[0].second->DriverId()), dialect);
        for (const auto& [kind, backend] : connections) {
            SCOPED_TRACE(kind);
            const std::vector<sql::BoundParam> params = {
                {"P", sql::FieldType::String, Variant("x")}};
            if (!expected.value) {
                EXPECT_THROW(backend->Query(c.sql, params), rtl::EDatabaseError);
                continue;
            }
            try {
                sql::ResultSet rs = backend->Query(c.sql, params);
                ASSERT_EQ(rs.rows.size(), 1u);
                EXPECT_EQ(rs.rows[0][0].ToString(), expected.value);
            } catch (const rtl::EDatabaseError& e) {
                ADD_FAILURE() << e.Message();
            }
        }
    }
}

// PostgreSQL's parser and the guards read a statement's tree by recursion as
// deep as the text nests: a text that nests a hundred thousand times is
// refused or answered, never a crash.
TEST_P(SqlTextGuardsTest, ATextThatNestsDeeplyIsReadWithoutOverflow) {
    auto db = testing_support::MakeTestDatabase(GetParam(), testing_support::SmallLogTablesDdl());
    std::string text = "SELECT 'a'";
    for (int i = 0; i < 100000; ++i)
        text += " || 'a'";
    text += " AS r";
    for (const auto& backend : {db->OpenReadOnly(), db->OpenLogWriter()}) {
        try {
            sql::ResultSet rs = backend->Query(text, {});
            ASSERT_EQ(rs.rows.size(), 1u);
            EXPECT_EQ(rs.rows[0][0].ToString(), std::string(100001, 'a'));
        } catch (const rtl::EDatabaseError&) {
            // the database's own limit of depth
        }
    }
}

TARVEL_BACKEND_SUITE(SqlTextGuardsTest);

} // namespace
