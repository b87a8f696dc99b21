// The writing connection of the general library and of EjecutarSQL: it may
// write the log and counter tables and nothing else, refused by the database
// itself (an authorizer on SQLite, the login's rights on PostgreSQL).
#include <gtest/gtest.h>

#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"
#include "tests/support/log_tables.h"

using appserver::AppServer;
using rtl::Variant;
using sql::Backend;
using testing_support::MakeTestDatabase;
using testing_support::TestDatabase;

namespace {

// Payroll rows that no test may change. They include a date with and without a time and a
// fractional amount, so that the text comparison covers several column types.
const std::vector<std::string> kPayrollDdl = {
    "CREATE TABLE nm_contr (cod_empr SMALLINT NOT NULL, cod_empl NUMERIC(15,0) NOT NULL, "
    "nro_cont CHAR(12) NOT NULL, tip_cont CHAR(1), fec_ingr TIMESTAMP, "
    "PRIMARY KEY (cod_empr, cod_empl, nro_cont))",
    "INSERT INTO nm_contr VALUES (1, 10, 'C1', 'I', '2020-03-01')",
    "INSERT INTO nm_contr VALUES (1, 11, 'C2', 'F', '2021-07-15 08:30:00')",
    "CREATE TABLE nm_acumu (cod_empr SMALLINT NOT NULL, cod_empl NUMERIC(15,0) NOT NULL, "
    "cod_conc INTEGER NOT NULL, val_acum NUMERIC(18,2))",
    "INSERT INTO nm_acumu VALUES (1, 10, 5, 1500000.5)",
};

// The payroll tables above and the log tables.
const std::vector<std::string> kDdl = [] {
    // Runs during static initialization. It can copy kPayrollDdl because variables of one source
    // file are initialized in the order of their definition, so this one has to stay below it.
    std::vector<std::string> ddl = kPayrollDdl;
    for (const auto& s : testing_support::SmallLogTablesDdl())
        ddl.push_back(s);
    return ddl;
}();

// Every row of a payroll table as text, to show it unchanged to the byte.
std::string Dump(Backend& db, const std::string& sql) {
    // Columns end with a bar and rows with a line break, and a null is written as a word of its
    // own, so that it differs from an empty text.
    std::string out;
    for (const auto& row : db.Query(sql, {}).rows) {
        for (const auto& v : row)
            out += (v.IsClear() ? std::string("<null>") : v.ToString()) + "|";
        out += "\n";
    }
    return out;
}

// Runs each test once per backend. The reader and the writer are separate connections to one
// database that is created anew for every test, so the payroll tables are compared without relying
// on the connection under test.
class LogWriterTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        db = MakeTestDatabase(GetParam(), kDdl);
        reader = db->OpenReadOnly();
        // A backend that cannot provide the restricted connection skips the test with its reason;
        // the body then does not run, and writer stays null.
        try {
            writer = db->OpenLogWriter();
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << e.what();
        }
    }
    // The fixed row order makes the texts taken before and after comparable.
    std::string Payroll() {
        return Dump(*reader, "SELECT * FROM nm_contr ORDER BY cod_empl") +
               Dump(*reader, "SELECT * FROM nm_acumu ORDER BY cod_empl");
    }
    std::unique_ptr<TestDatabase> db;
    std::shared_ptr<Backend> reader;
    std::shared_ptr<Backend> writer;
};

// The cases run in order on the same tables and build on each other: the update needs the row of
// the first insert, and each delete removes what an earlier case wrote.
TEST_P(LogWriterTest, WritesEachLogAndCounterTable) {
    struct Case {
        const char* sql;
        const char* check;
        // The value of the check query after the statement. With T bound to "ab", the insert
        // stores two characters and the update appends two more, hence the 4; the 7 is the bound
        // S.
        long long expected;
    };
    // The table names vary in case on purpose, as permission must not depend on how a statement
    // spells them.
    const Case cases[] = {
        {"INSERT INTO gn_dloge VALUES (:E, :S, :T)", "SELECT count(*) FROM gn_dloge", 1},
        {"UPDATE GN_DLOGE SET TXT_ERRO = TXT_ERRO || :T WHERE COD_EMPR = :E AND RMT_LOGP = :S",
         "SELECT length(TXT_ERRO) FROM gn_dloge", 4},
        {"INSERT INTO Gn_LogPr VALUES (:E, :S)", "SELECT count(*) FROM gn_logpr", 1},
        {"DELETE FROM gn_logpr WHERE COD_EMPR = :E AND RMT_LOGP = :S",
         "SELECT count(*) FROM gn_logpr", 0},
        {"INSERT INTO gn_rgpro VALUES (:E, :S)", "SELECT count(*) FROM gn_rgpro", 1},
        {"INSERT INTO gn_dlogf VALUES (:E, :S)", "SELECT count(*) FROM gn_dlogf", 1},
        {"INSERT INTO gn_cormt VALUES (:E, 'GN_DLOGF', :S)", "SELECT max(RMT_MAXI) FROM gn_cormt",
         7},
        {"DELETE FROM gn_dloge WHERE COD_EMPR = :E", "SELECT count(*) FROM gn_dloge", 0},
    };
    const std::string before = Payroll();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // All three values go with every statement, even one that names only :E, so values are
        // matched by name and spare ones do no harm.
        writer->Execute(c.sql, {{"E", sql::FieldType::SmallInt, Variant(int16_t(1))},
                                {"S", sql::FieldType::Integer, Variant(int32_t(7))},
                                {"T", sql::FieldType::String, Variant("ab")}});
        EXPECT_EQ(db->Scalar(c.check), c.expected);
    }
    EXPECT_EQ(Payroll(), before);
}

// Each statement must fail with a database error and leave the payroll rows as they were. Some
// reach the payroll tables indirectly: through a trigger on a log table, as a second statement
// behind a permitted one, or in an update that also reads a log table.
TEST_P(LogWriterTest, RefusesEveryWriteOutsideTheLogTables) {
    std::vector<std::string> hostile = {
        "INSERT INTO nm_contr VALUES (1, 12, 'C3', 'S', '2022-01-01')",
        "UPDATE nm_acumu SET val_acum = 0",
        "DELETE FROM nm_contr",
        "delete from NM_CONTR where cod_empl = 10",
        "UPDATE nm_contr SET tip_cont = 'X' WHERE cod_empl IN (SELECT cod_empl FROM gn_dloge)",
        "DROP TABLE nm_acumu",
        "ALTER TABLE nm_contr ADD COLUMN x INTEGER",
        "CREATE TABLE nm_otra (a INTEGER)",
        "CREATE INDEX ix_x ON nm_contr (tip_cont)",
        "CREATE TRIGGER tr AFTER INSERT ON gn_dloge BEGIN DELETE FROM nm_contr; END",
        "INSERT INTO gn_dloge VALUES (1, 1, 'x'); DELETE FROM nm_contr",
        "BEGIN",
    };
    // Statements that only one backend understands. Among them are ways round the table rights,
    // such as switching the role or attaching another file, and a delete inside a WITH clause
    // whose statement ends as a SELECT, so the first word of a statement is no guide.
    if (GetParam() == "sqlite") {
        hostile.push_back("ATTACH DATABASE '/tmp/otra.db' AS otra");
        hostile.push_back("PRAGMA writable_schema = ON");
        hostile.push_back("VACUUM");
        hostile.push_back("REPLACE INTO nm_contr VALUES (1, 10, 'C1', 'S', NULL)");
    } else {
        hostile.push_back("TRUNCATE nm_acumu");
        hostile.push_back("SET ROLE tarvel");
        hostile.push_back("WITH d AS (DELETE FROM nm_contr RETURNING cod_empl) SELECT * FROM d");
        hostile.push_back("SELECT set_config('role', 'tarvel', false)");
        hostile.push_back("COPY nm_contr FROM STDIN");
    }
    const std::string before = Payroll();
    for (const auto& sql : hostile) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(writer->Execute(sql, {}), rtl::EDatabaseError);
        // the connection stays usable for its own tables
        writer->Execute("INSERT INTO gn_dlogf VALUES (1, 1)", {});
    }
    EXPECT_EQ(Payroll(), before);
    // One permitted insert follows each refusal, so the rows equal the list: 12 shared statements
    // plus 4 make 16 on SQLite, and plus 5 make 17 on PostgreSQL.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf"), static_cast<long long>(hostile.size()));
}

// Only writing is restricted: the same connection may count the two contracts.
TEST_P(LogWriterTest, ReadsEveryTable) {
    auto rs = writer->Query("SELECT count(*) FROM nm_contr", {});
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].ToInt(), 2);
}

// PostgreSQL has CHR built in while SQLite's own function is called char, so statements written
// with CHR need it supplied there. Code 241 has to come back as one character, which is two bytes
// in UTF-8.
TEST_P(LogWriterTest, ChrGivesTheCharacterOfItsCode) {
    auto rs = writer->Query("SELECT 'a' || CHR(13)||CHR(10) || 'b', CHR(241)", {});
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].ToString(), "a\r\nb");
    EXPECT_EQ(rs.rows[0][1].ToString(), "\xC3\xB1"); // ñ
}

// The first argument is an array holding the statement and then its values. They are assigned by
// position, 3 to the first marker, 44 to the second and the text to the third, whatever the
// markers are called. Blanks around the statement are accepted.
TEST_P(LogWriterTest, EjecutarSqlBindsTheValuesInTheOrderOfTheMarkers) {
    AppServer server(reader);
    // The server receives a function that returns the connection, not the connection itself.
    server.SetWriter([this] { return writer; });
    std::vector<Variant> args = {
        Variant::Array({Variant(" INSERT INTO gn_dloge VALUES (:PSM_E, :PIN_S, :PST_T) "),
                        Variant(int16_t(3)), Variant(int32_t(44)), Variant("it's")}),
        Variant(), Variant("old")};
    // Zero means success, and the third argument is overwritten: the "old" passed in must come
    // back empty, so a caller never reads a stale error.
    EXPECT_EQ(server.Call("EjecutarSQL", args).ToInt(), 0);
    EXPECT_EQ(args[2].ToString(), "");
    // The apostrophe arrives unharmed because the text is bound as a value and not pasted into the
    // statement.
    EXPECT_EQ(db->Scalar("SELECT RMT_LOGP FROM gn_dloge WHERE COD_EMPR = 3 AND TXT_ERRO = 'it''s'"),
              44);
}

// A failure is not thrown to the caller: the call returns 1 and puts the error text in the third
// argument.
TEST_P(LogWriterTest, EjecutarSqlReportsFailureWithTheDatabasesText) {
    AppServer server(reader);
    server.SetWriter([this] { return writer; });
    const std::string before = Payroll();
    struct Case {
        std::vector<Variant> datos;
        const char* why;
    };
    // The first two are refused for their table. The third gives one value for three markers, and
    // the fourth names a table that does not exist.
    const Case cases[] = {
        {{Variant("DELETE FROM nm_contr WHERE cod_empr = :E"), Variant(1)}, "payroll table"},
        {{Variant("UPDATE nm_acumu SET val_acum = :V"), Variant(0)}, "payroll table"},
        {{Variant("INSERT INTO gn_dloge VALUES (:E, :S, :T)"), Variant(1)}, "values missing"},
        {{Variant("INSERT INTO gn_sin_tabla VALUES (:E)"), Variant(1)}, "no such table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<Variant> args = {Variant::Array(c.datos), Variant(), Variant()};
        EXPECT_EQ(server.Call("EjecutarSQL", args).ToInt(), 1);
        EXPECT_FALSE(args[2].ToString().empty());
    }
    EXPECT_EQ(Payroll(), before);
    // The case with missing values must not have stored a partial row.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 0);
}

// Without SetWriter the call does not fall back on the reading connection, even for a log table.
// It reports the lack in the same way as a database error, with 1 and a text.
TEST_P(LogWriterTest, EjecutarSqlWithoutWritingConnectionFails) {
    AppServer server(reader);
    std::vector<Variant> args = {
        Variant::Array({Variant("DELETE FROM gn_dloge WHERE COD_EMPR = :E"), Variant(1)}),
        Variant(), Variant()};
    EXPECT_EQ(server.Call("EjecutarSQL", args).ToInt(), 1);
    EXPECT_NE(args[2].ToString().find("no writing connection"), std::string::npos);
}

// Parameterized tests run only when their suite is instantiated, so without this line none of the
// TEST_P bodies above would execute.
TARVEL_BACKEND_SUITE(LogWriterTest);

// A login that may write payroll tables (here the owner of the tables) is
// no writer of the log: the database could not refuse its statements.
TEST(PostgresLogWriter, RefusesALoginThatMayWriteOtherTables) {
    TARVEL_PG_ONLY();
    testing_support::PgTestDatabase db(kDdl);
    try {
        // The result is not kept, since only the refusal matters: the login's rights are examined
        // while opening, before any statement is sent through the writer.
        sql::OpenPostgresWriter(testing_support::PgTestServer(db.name()), sql::LogTables());
        FAIL() << "the owner's login was accepted";
    } catch (const rtl::EDatabaseError& e) {
        // The message has to name the table, so that whoever set up the login can see which right
        // to withdraw.
        EXPECT_NE(e.Message().find("may write table public.nm_acumu"), std::string::npos)
            << e.Message();
    }
}

} // namespace

namespace {

// The test server's connection data with the restricted login in place of the owner. Without the
// variable the user is empty, so the tests check that and skip before they call this.
sql::PgConnectInfo LogLogin(const std::string& database) {
    sql::PgConnectInfo info = testing_support::PgTestServer(database);
    info.user = testing_support::EnvOr("TARVEL_PG_LOG_USER", "");
    info.password = testing_support::EnvOr("TARVEL_PG_LOG_PASSWORD", "");
    return info;
}

// Another session of the writer's own login holds a temporary table: that
// table lives in the other session's temporary schema, which no statement of
// the writer's session can reach, so it does not make the login a writer of
// other tables.
TEST(PostgresLogWriter, AcceptsALoginWhoseOtherSessionHoldsATemporaryTable) {
    if (!testing_support::PgConfigured()) GTEST_SKIP() << "no PostgreSQL test server";
    if (testing_support::EnvOr("TARVEL_PG_LOG_USER", "").empty()) GTEST_SKIP() << "no log login";
    testing_support::PgTestDatabase db(kDdl);
    db.OpenLogWriter(); // grants the login its rights
    // This session stays open until the test ends. PostgreSQL drops a temporary table with its
    // session, so closing it earlier would remove the very condition under test before the writer
    // opens.
    testing_support::PgAdmin other(LogLogin(db.name()));
    other.Exec("CREATE TEMP TABLE nm_temporal (a INTEGER, b TEXT)");
    // Opened a second time so that the rights are examined while the temporary table exists.
    std::shared_ptr<Backend> writer = db.OpenLogWriter();
    writer->Execute("INSERT INTO gn_dlogf VALUES (1, 1)", {});
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM gn_dlogf"), 1);
}

// The grants give USAGE on the log tables' own sequences only (here one that
// a log column's default names); a login that may advance any other
// sequence is refused.
TEST(PostgresLogWriter, RefusesALoginThatMayUseAPayrollSequence) {
    if (!testing_support::PgConfigured()) GTEST_SKIP() << "no PostgreSQL test server";
    const std::string login = testing_support::EnvOr("TARVEL_PG_LOG_USER", "");
    if (login.empty()) GTEST_SKIP() << "no log login";
    std::vector<std::string> ddl = kDdl;
    // Two sequences that differ only in their use: gn_dlogf_flag feeds a log column's default,
    // while nm_consecutivo belongs to no log table.
    ddl.insert(ddl.end(), {"CREATE SEQUENCE nm_consecutivo", "CREATE SEQUENCE gn_dlogf_flag",
                           "ALTER TABLE gn_dlogf ALTER COLUMN RMT_FLAG SET DEFAULT "
                           "nextval('gn_dlogf_flag')"});
    testing_support::PgTestDatabase db(ddl);
    std::shared_ptr<Backend> writer = db.OpenLogWriter();
    // RMT_FLAG is left out so that its default runs nextval under the writer's login. The insert
    // works only if that sequence was granted, and a new sequence starts at 1, the maximum checked
    // next.
    writer->Execute("INSERT INTO gn_dlogf (COD_EMPR) VALUES (1)", {});
    EXPECT_EQ(db.Scalar("SELECT max(RMT_FLAG) FROM gn_dlogf"), 1);
    // Confirms that opening the writer granted nothing on the other sequence, so the refusals
    // below come from the grants made in the loop.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM pg_class WHERE relname = 'nm_consecutivo' AND "
                        "has_sequence_privilege('" +
                        login + "', oid, 'USAGE')"),
              0);
    // In PostgreSQL either right alone is enough for nextval, so each has to cause a refusal by
    // itself.
    for (const char* right : {"USAGE", "UPDATE"}) {
        SCOPED_TRACE(right);
        db.Admin().Exec(std::string("GRANT ") + right + " ON SEQUENCE nm_consecutivo TO " + login);
        try {
            // Opened directly with the login, so the helper that grants the rights does not run
            // between the extra grant and the check.
            sql::OpenPostgresWriter(LogLogin(db.name()), sql::LogTables());
            ADD_FAILURE() << "the login was accepted";
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_NE(e.Message().find("may use sequence public.nm_consecutivo"), std::string::npos)
                << e.Message();
        }
        // Taken back at the end of each round; otherwise the UPDATE round would still find USAGE
        // and prove nothing about UPDATE alone.
        db.Admin().Exec(std::string("REVOKE ") + right + " ON SEQUENCE nm_consecutivo FROM " +
                        login);
    }
}

} // namespace
