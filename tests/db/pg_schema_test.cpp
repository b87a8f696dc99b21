// The payroll schema and the demo company on PostgreSQL: the same tables,
// columns and field types as on SQLite, and the same rows from the generator.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "db/demo_generator.h"
#include "db/pg_demo_writer.h"
#include "db/pg_schema.h"
#include "db/schema.h"
#include "db/sqlite_demo_writer.h"
#include "platform/rtl/strutils.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"
#include "tests/support/paths.h"

namespace {

// Checks the schema text alone, with no server. Lines that start with a comment mark are dropped
// first, but a comment after code on the same line stays in and would count as code.
TEST(PgSchema, DerivedFromTheOneSchemaWithBinaryColumnsAsBytea) {
    const std::string& pg = db::PostgresSchemaSql();
    std::string code; // without its comments, which may name the type
    // rfind with position 0 can only match at the start, so this is a prefix test on the trimmed
    // line: an indented "-- BLOB" goes, while "x BYTEA, -- BLOB" is kept whole.
    for (const auto& line : rtl::SplitString(pg, '\n'))
        if (rtl::Trim(line).rfind("--", 0) != 0) code += line + "\n";
    // Upper case makes the search catch any spelling of the type. It is a substring search, so a
    // column with those four letters in its name would fail it too.
    EXPECT_EQ(rtl::UpperCase(code).find("BLOB"), std::string::npos);
    EXPECT_NE(pg.find("bmp_repo BYTEA"), std::string::npos);
    EXPECT_NE(pg.find("DOUBLE PRECISION"), std::string::npos);
    auto tables = db::SchemaTables();
    for (const char* t : {"gn_empre", "nm_contr", "nm_acumu", "gn_dloge"})
        EXPECT_NE(std::find(tables.begin(), tables.end(), t), tables.end()) << t;
}

// Gives each test a PostgreSQL database of its own with an open libpq connection, and a path for a
// SQLite counterpart. Neither holds the schema yet: a test calls CreateSqlite and
// CreatePostgresSchema when it wants them, or lets the command under test do it.
class PgSchemaOnServer : public ::testing::Test {
protected:
    void SetUp() override {
        TARVEL_PG_ONLY();
        pg = std::make_unique<testing_support::PgTestDatabase>(std::vector<std::string>{});
        // The last argument, 0, makes libpq take dbname literally instead of expanding it as a
        // connection string.
        conn = PQconnectdbParams(Keys(), Values(), 0);
        ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
        sqlitePath = sqlite.path();
    }
    void TearDown() override {
        // PQconnectdbParams returns an object even when the connection failed, and that object
        // must be freed too. TearDown also runs after SetUp stopped early, when conn is still
        // null. The connection closes here before the member pg is destroyed.
        if (conn) PQfinish(conn);
    }
    // Runs parallel to Values() by index, so a key added here needs its value at the same place
    // there. The null ends the list.
    const char* const* Keys() {
        static const char* keys[] = {"host", "port", "dbname", "user", nullptr};
        return keys;
    }
    // The array points into info and port, so these are members that outlive the call. The tests
    // of the command line read them again later, which works because SetUp has filled them.
    const char* const* Values() {
        info = testing_support::PgTestServer(pg->name());
        port = std::to_string(info.port);
        // A null value for user makes libpq fall back to its default, as if the key had not been
        // given.
        values = {info.host.c_str(), port.c_str(), info.database.c_str(),
                  info.user.empty() ? nullptr : info.user.c_str(), nullptr};
        return values.data();
    }
    // Uses a connection of its own and closes it, so that the tests can reopen the finished file
    // by path.
    void CreateSqlite() {
        sqlite3* c = nullptr;
        sqlite3_open(sqlitePath.c_str(), &c);
        db::CreateSchema(c);
        sqlite3_close(c);
    }

    std::unique_ptr<testing_support::PgTestDatabase> pg;
    testing_support::TempDb sqlite{{}};
    std::string sqlitePath;
    PGconn* conn = nullptr;
    sql::PgConnectInfo info;
    std::string port;
    std::vector<const char*> values;
};

// Creates both forms and asks each for the columns of each table through the same query interface,
// so what is compared is the field types the program sees, not the declared SQL types.
TEST_F(PgSchemaOnServer, BothFormsDeclareTheSameTablesColumnsAndFieldTypes) {
    CreateSqlite();
    db::CreatePostgresSchema(conn);
    auto lite = sql::OpenSqlite(sqlitePath, true);
    auto post = pg->OpenReadOnly();
    for (const auto& table : db::SchemaTables()) {
        // The condition is never true: no rows come back, but the result still describes its
        // columns.
        auto a = lite->Query("select * from " + table + " where 1 = 0", {});
        auto b = post->Query("select * from " + table + " where 1 = 0", {});
        // Must stop the test on a difference, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(a.columns.size(), b.columns.size()) << table;
        for (size_t i = 0; i < a.columns.size(); ++i) {
            // Case is ignored because PostgreSQL folds unquoted names to lower case while SQLite
            // keeps them as written: COD_CARE on one side is cod_care on the other.
            EXPECT_TRUE(rtl::SameText(a.columns[i].name, b.columns[i].name)) << table;
            EXPECT_EQ(a.columns[i].type, b.columns[i].type) << table << "." << a.columns[i].name;
            EXPECT_EQ(a.columns[i].size, b.columns[i].size) << table << "." << a.columns[i].name;
        }
    }
    // Nothing but the schema's tables.
    EXPECT_EQ(
        pg->Scalar("select count(*) from information_schema.tables where table_schema = 'public'"),
        static_cast<long long>(db::SchemaTables().size()));
}

// The table made beforehand collides with the schema's own nm_contr, so creation fails at that
// statement. The second call passes true to replace what is there and has to succeed over the same
// obstacle.
TEST_F(PgSchemaOnServer, SchemaOnAFailingDatabaseLeavesNothingAndReplaceStartsAfresh) {
    PQclear(PQexec(conn, "CREATE TABLE nm_contr (x INTEGER)")); // in the way
    EXPECT_THROW(db::CreatePostgresSchema(conn), std::runtime_error);
    // The one table left is the obstacle itself: whatever was created before the failure has been
    // undone.
    EXPECT_EQ(
        pg->Scalar("select count(*) from information_schema.tables where table_schema = 'public'"),
        1);
    db::CreatePostgresSchema(conn, true);
    EXPECT_EQ(
        pg->Scalar("select count(*) from information_schema.tables where table_schema = 'public'"),
        static_cast<long long>(db::SchemaTables().size()));
}

// Runs the generator twice with the same options, once into each database, and takes the SQLite
// result as the expected one. The fixed seed is what makes the two runs comparable.
TEST_F(PgSchemaOnServer, DemoWriterFillsTheSameRowsAsOnSqlite) {
    db::DemoOptions options;
    options.seed = 7;
    options.employees = db::DemoGenerator::MinEmployees();
    CreateSqlite();
    sqlite3* lc = nullptr;
    sqlite3_open(sqlitePath.c_str(), &lc);
    // One transaction around all the inserts; otherwise SQLite would commit each one separately,
    // which is far slower.
    sqlite3_exec(lc, "BEGIN", nullptr, nullptr, nullptr);
    db::DemoSummary expected;
    {
        // The inner scope destroys the writer before the commit and the close: sqlite3_close
        // refuses while a prepared statement is still open.
        db::SqliteDemoWriter w(lc);
        expected = db::DemoGenerator(options).Generate(w);
    }
    sqlite3_exec(lc, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(lc);

    db::CreatePostgresSchema(conn);
    db::DemoSummary got;
    {
        db::PgDemoWriter w(conn);
        got = db::DemoGenerator(options).Generate(w);
    }
    // Compares the writers' own tallies, table by table; the loop below then counts the stored
    // rows, so a tally that is equal but wrong is caught as well.
    EXPECT_EQ(got.rows, expected.rows);
    for (const auto& [table, rows] : expected.rows)
        EXPECT_EQ(pg->Scalar("select count(*) from " + table), static_cast<long long>(rows))
            << table;
    // Values, dates and pictures arrive as the generator made them.
    const char* checks[] = {
        "select cast(round(sum(val_acum)) as bigint) from nm_acumu",
        "select count(*) from nm_contr where fec_deja between '2025-01-01' and '2025-12-31'",
        "select count(*) from nm_contr where fec_ingr <= '2024-12-31'",
        "select sum(length(bmp_repo)) from gn_empre",
        "select count(distinct cod_empl) from nm_contr",
    };
    // Each query has to be valid in both dialects and yield one whole number. The sum of val_acum
    // is rounded because adding floating-point values in another order can change the last digits.
    for (const char* sql : checks)
        EXPECT_EQ(pg->Scalar(sql), sqlite.Scalar(sql)) << sql;
}

// Result of one command run. The status is -1 when the command could not be started or did not
// exit normally, so it can't be mistaken for an exit code.
struct Outcome {
    int status;
    std::string output;
};

// The arguments pass through the shell, so callers must quote them. Error output is merged into
// the same pipe, which lets the tests search messages and normal output together.
Outcome DemoDb(const std::string& args) {
    Outcome r{-1, ""};
    FILE* pipe =
        popen((testing_support::BinDir() + "/tarvel-demo-db " + args + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    // Reads to the end before pclose; closing the pipe early could break the command's writes and
    // change its status.
    while (std::fgets(buf, sizeof buf, pipe))
        r.output += buf;
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Three runs on one database: the first fills it, the second must be refused because it is no
// longer empty, and the third replaces the contents with --force.
TEST_F(PgSchemaOnServer, DemoCommandFillsAPostgresDatabaseAndReplacesOnlyWithForce) {
    // Host, port, user and the database name are plain words: no quoting needed inside.
    const std::string target = "--pg 'host=" + info.host + " port=" + port +
                               " dbname=" + pg->name() +
                               (info.user.empty() ? "" : " user=" + info.user) + "' --employees " +
                               std::to_string(db::DemoGenerator::MinEmployees());
    Outcome r = DemoDb(target);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("wrote PostgreSQL database " + pg->name()), std::string::npos)
        << r.output;
    const long long contracts = pg->Scalar("select count(*) from nm_contr");
    EXPECT_GT(contracts, 0);
    r = DemoDb(target + " --seed 2");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("use --force"), std::string::npos) << r.output;
    // The refused run, although given another seed, left the contract count as the first run made
    // it.
    EXPECT_EQ(pg->Scalar("select count(*) from nm_contr"), contracts);
    r = DemoDb(target + " --seed 2 --force");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_GT(pg->Scalar("select count(*) from nm_contr"), 0);
    // A password in the connection string is refused, in one line, before any connection.
    r = DemoDb("--pg 'host=127.0.0.1 port=1 dbname=x password=s3creto-Pw'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output.find("s3creto-Pw"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    // A match at position 0 means the message opens the output. A connection attempt would have
    // reported something else first.
    EXPECT_EQ(r.output.rfind("tarvel-demo-db: --pg: the connection string holds a password", 0), 0)
        << r.output;
}

// Runs the real command and then reads PostgreSQL's catalogs, since its output would not show
// whether the tables were analyzed and vacuumed.
TEST_F(PgSchemaOnServer, DemoCommandLeavesStatisticsAndEveryPageVisibleToAll) {
    // The planner needs both to answer the survey's figures from the indexes alone.
    Outcome r = DemoDb("--pg 'host=" + info.host + " port=" + port + " dbname=" + pg->name() +
                       (info.user.empty() ? "" : " user=" + info.user) + "' --employees " +
                       std::to_string(db::DemoGenerator::MinEmployees()));
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* t : {"nm_contr", "nm_acumu", "nm_autol", "nm_propa", "bi_emple"}) {
        const std::string table = t;
        // pg_stats has rows for a table only once it has been analyzed.
        EXPECT_GT(pg->Scalar("select count(*) from pg_stats where schemaname = current_schema() "
                             "and tablename = '" +
                             table + "'"),
                  0)
            << table;
        // Pages in the table minus pages marked all-visible: with 12 and 12 the result is 0, with
        // 12 and 9 it is 3. An index-only scan still has to visit the table for each row on an
        // unmarked page.
        EXPECT_EQ(pg->Scalar("select relpages - relallvisible from pg_class where relname = '" +
                             table + "'"),
                  0)
            << table;
    }
}

} // namespace
