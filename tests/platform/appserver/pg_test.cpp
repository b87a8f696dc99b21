// What only the PostgreSQL backend has: its form of the table definitions,
// the session's server address, connection errors and the guards that keep a
// provider's session read-only. The behaviour both databases share is in the
// parameterised suites.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "platform/appserver/appserver.h"
#include "platform/appserver/connect.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/pg_ddl.h"
#include "platform/sql/server_address.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"

using rtl::Variant;
using sql::FieldType;
using sql::PostgresDdl;
using testing_support::PgTestServer;

namespace {

// The pairs fix where the rewriting stops. BLOB counts only as a whole word, so blob_repo and
// BLOBS stay, and text in string literals, quoted names and comments is left alone. A hex literal
// x'00FF10' becomes '\x00ff10'::bytea with its digits in lower case, while the x that ends box'1'
// starts no literal.
TEST(PostgresDdl, RewritesBinaryTypeAndLiteralsOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"CREATE TABLE t (a BLOB, b blob NOT NULL)", "CREATE TABLE t (a BYTEA, b BYTEA NOT NULL)"},
        {"INSERT INTO t VALUES (x'00FF10', X'ab')",
         "INSERT INTO t VALUES ('\\x00ff10'::bytea, '\\xab'::bytea)"},
        {"c_dbl DOUBLE PRECISION, c_num NUMERIC(15,2)",
         "c_dbl DOUBLE PRECISION, c_num NUMERIC(15,2)"},
        {"blob_repo BLOB, ab BLOBS, max(x)", "blob_repo BYTEA, ab BLOBS, max(x)"},
        {"SELECT 'BLOB x''00''' AS \"BLOB\"", "SELECT 'BLOB x''00''' AS \"BLOB\""},
        {"-- a BLOB column\n/* x'00' BLOB */ a BLOB", "-- a BLOB column\n/* x'00' BLOB */ a BYTEA"},
        {"box'1'", "box'1'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PostgresDdl(c.in), c.out) << c.in;
}

// A missing port gives 5432 and blanks around the whole text are dropped. An IPv6 address needs
// brackets, since in a bare "::1" the colons of the address cannot be told from the one before a
// port. An empty host, an empty port after the colon, and a host with an inner blank or an equals
// sign are refused.
TEST(ServerAddress, HostAndPortOfTheSessionsServerArgument) {
    struct Case {
        const char* in;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"db.example:5433", true, "db.example", 5433},
        {"127.0.0.1", true, "127.0.0.1", 5432},
        {" 10.0.0.5:6000 ", true, "10.0.0.5", 6000},
        {"[::1]:55432", true, "::1", 55432},
        {"[::1]", true, "::1", 5432},
        {"::1", false, "", 0},
        {"", false, "", 0},
        {":5432", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:54x", false, "", 0},
        {"host dbname=x:5432", false, "", 0},
        {"host=evil", false, "", 0},
    };
    for (const auto& c : cases) {
        std::string host;
        int port = 0;
        ASSERT_EQ(sql::ParseServerAddress(c.in, host, port), c.ok) << c.in;
        // For refused text the host and port columns are only fillers, so they are not compared.
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.in;
            EXPECT_EQ(port, c.port) << c.in;
        }
    }
}

// One rule for a port, in a session's server argument and in a direct
// connection's Port parameter.
TEST(ServerAddress, PortIsDigitsFromOneTo65535) {
    const struct {
        const char* in;
        bool ok;
        int port;
    } cases[] = {
        {"5432", true, 5432},      {"1", true, 1},    {"65535", true, 65535},
        {"0005433", true, 5433},   {"0", false, 0},   {"65536", false, 0},
        {"99999999999", false, 0}, {"", false, 0},    {" 5432", false, 0},
        {"54 32", false, 0},       {"54x", false, 0}, {"-1", false, 0},
        {"+5432", false, 0},
    };
    for (const auto& c : cases) {
        // A starting value that no port can have shows that a refused text leaves the caller's
        // variable untouched.
        int port = -7;
        ASSERT_EQ(sql::ParsePort(c.in, port), c.ok) << c.in;
        EXPECT_EQ(port, c.ok ? c.port : -7) << c.in;
        std::string host;
        int serverPort = 0;
        // The same text behind "h:" has to get the same verdict, which ties both parsers to one
        // rule. The empty text becomes "h:", a colon without a port, and is refused as well.
        EXPECT_EQ(sql::ParseServerAddress(std::string("h:") + c.in, host, serverPort), c.ok)
            << c.in;
    }
}

TEST(SessionConnection, MalformedServerAndEmptyAliasAreClearErrors) {
    // Turns the outcome of a call into text, so that a call that does not throw shows up as "no
    // error" in the comparison. An exception of another type passes through and fails the test.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const rtl::EDatabaseError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { appserver::ConnectPostgres("nomina", "h:x", "u", "p"); }),
              "Application server \"h:x\" is not of the form host:port");
    // An alias of one blank counts as empty. The server argument is well formed here, so that the
    // alias is the sole cause of the error.
    EXPECT_EQ(message([] { appserver::ConnectPostgres(" ", "h:5432", "u", "p"); }),
              "Connection alias is empty: it must name the payroll database");
}

// Nothing listens on port 1 of the loopback: refused at once, no server needed.
TEST(PostgresConnection, ServerThatDoesNotAnswerIsOneErrorWithoutThePassword) {
    sql::PgConnectInfo info{"127.0.0.1", 1, "nomina", "tarvel", "s3creto-Pw", 5};
    try {
        sql::OpenPostgres(info, true);
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        std::string m = e.what();
        // rfind with position 0 can match only at the start, so this checks a prefix. The reason
        // for the failure follows it and is left open, because its wording depends on the system.
        EXPECT_EQ(m.rfind("Cannot connect to PostgreSQL database nomina on 127.0.0.1:1: ", 0), 0u)
            << m;
        EXPECT_EQ(m.find("s3creto-Pw"), std::string::npos) << m;
        // The client library's messages may hold line breaks, but the error given to the caller
        // has to stay on one line.
        EXPECT_EQ(m.find('\n'), std::string::npos) << m;
    }
}

// Gives each test a database of its own with a single row. PostgreSQL has no BLOB type and reads
// x'00FF' as a bit string, so the table is written in the form that PostgresDdl turns into BYTEA.
// The two bytes 00 FF are what the blob parameter test later searches for.
class PgOnly : public ::testing::Test {
protected:
    void SetUp() override {
        TARVEL_PG_ONLY();
        db = std::make_unique<testing_support::PgTestDatabase>(std::vector<std::string>{
            "CREATE TABLE gn_empre (cod_empr SMALLINT PRIMARY KEY, nom_empr CHAR(20), bmp_repo "
            "BLOB)",
            "INSERT INTO gn_empre VALUES (1, 'Manufacturas', x'00FF')",
        });
    }
    std::unique_ptr<testing_support::PgTestDatabase> db;
};

// The first pass asks for a database that does not exist, the second uses the existing one with an
// unknown role. Both errors must name the database that was asked for, and the second must name
// the role too, while the password appears in neither.
TEST_F(PgOnly, RefusedLoginAndMissingDatabaseAreOneErrorNamingTheDatabase) {
    auto info = PgTestServer("no_such_database_here");
    info.password = "s3creto-Pw";
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            info = PgTestServer(db->name());
            info.user = "no_such_role_here";
            info.password = "s3creto-Pw";
        }
        try {
            sql::OpenPostgres(info, true);
            ADD_FAILURE() << "connected";
        } catch (const rtl::EDatabaseError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("Cannot connect to PostgreSQL database " + info.database),
                      std::string::npos)
                << m;
            EXPECT_NE(m.find(i == 0 ? "no_such_database_here" : "no_such_role_here"),
                      std::string::npos)
                << m;
            EXPECT_EQ(m.find("s3creto-Pw"), std::string::npos) << m;
        }
    }
}

TEST_F(PgOnly, ReportsItsDriverAndWhereItIsWithoutPassword) {
    auto info = PgTestServer(db->name());
    info.password = "s3creto-Pw";
    auto b = sql::OpenPostgres(info, true);
    EXPECT_EQ(b->DriverId(), "PG");
    // The whole text is compared, so a password or any other addition to the description would
    // fail here.
    EXPECT_EQ(b->Description(), "PostgreSQL database " + db->name() + " on " + info.host + ":" +
                                    std::to_string(info.port));
    EXPECT_TRUE(b->ReadOnly());
}

// A provider's session serves every later request: a statement that would
// leave it writable, or inside a transaction, is refused and undone, and the
// next write still fails.
TEST_F(PgOnly, ProviderSessionCannotBeMadeWritable) {
    // One server object takes all the attempts in turn, so a setting that one of them managed to
    // change would still be there for the statements after it.
    appserver::AppServer server(db->OpenReadOnly());
    // The list reaches the session's state by different routes: a function call inside a SELECT,
    // SET, a transaction opened behind a comment, and a reset to the defaults. COPY would leave
    // the connection in its copy state instead of returning rows, and a DO block carries its
    // statements inside a string.
    const char* attempts[] = {
        "select set_config('default_transaction_read_only', 'off', false)",
        "SET default_transaction_read_only = off",
        "SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE",
        "/* x */ BEGIN READ WRITE",
        "start transaction read write",
        "RESET ALL",
        "COPY gn_empre TO STDOUT",
        "DO $$ BEGIN PERFORM 1; END $$",
    };
    for (const char* sql : attempts) {
        EXPECT_THROW(server.RunProvider("DtsPTemporal", sql, {}), rtl::EDatabaseError) << sql;
        // The DELETE is the real probe: it fails only while the session is still read-only,
        // whatever the attempt before it did.
        EXPECT_THROW(server.RunProvider("DtsPTemporal", "DELETE FROM gn_empre", {}),
                     rtl::EDatabaseError)
            << "after " << sql;
    }
    // Writes hidden inside a reading statement meet the read-only session too.
    for (const char* sql :
         {"WITH d AS (DELETE FROM gn_empre RETURNING *) SELECT * FROM d",
          "SELECT * FROM gn_empre FOR UPDATE", "EXPLAIN ANALYZE DELETE FROM gn_empre"}) {
        try {
            server.RunProvider("DtsPTemporal", sql, {});
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("read-only transaction"), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(db->Scalar("select count(*) from gn_empre"), 1);
    auto rs = server.RunProvider("DtsPGnEmpre", "select nom_empr from gn_empre", {});
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.rows[0][0].ToString(), "Manufacturas"); // char(20) without its padding
    // The padding is gone from the value, but the column still reports its declared width.
    EXPECT_EQ(rs.columns[0].size, 20);
}

// ":X is null" gives the server nothing to infer the parameter's type from.
TEST_F(PgOnly, ParameterWithoutContextTakesTheTypeOfItsValue) {
    auto b = db->OpenReadOnly();
    // One binding serves both places where :N stands. With the single row coded 1, the value 1
    // matches and counts 1, the value 2 counts 0, and null makes the first condition true and
    // counts 1.
    const std::string sql = "select count(*) from gn_empre where :N is null or cod_empr = :N";
    EXPECT_EQ(b->Query(sql, {{"N", FieldType::Integer, Variant(1)}}).rows[0][0].ToInt(), 1);
    EXPECT_EQ(b->Query(sql, {{"N", FieldType::Integer, Variant(2)}}).rows[0][0].ToInt(), 0);
    EXPECT_EQ(b->Query(sql, {{"N", FieldType::Integer, Variant::Null()}}).rows[0][0].ToInt(), 1);
    auto rs =
        b->Query("select :D is null as n", {{"D", FieldType::Date, Variant::FromDate(45657)}});
    EXPECT_FALSE(rs.rows[0][0].ToBool());
}

TEST_F(PgOnly, BinaryValuesTravelUnchanged) {
    auto b = db->OpenReadWrite();
    // The length is given because the text begins with a NUL, at which a plain C string would end.
    // The quote, the backslash and the "\x", which also opens PostgreSQL's hex form of a bytea,
    // would be altered by any step that treated the value as SQL text.
    const std::string bytes("\x00\x01'\\x\xff", 6);
    EXPECT_EQ(b->Execute("update gn_empre set bmp_repo = :B where cod_empr = 1",
                         {{"B", FieldType::Blob, Variant::AnsiText(bytes)}}),
              1);
    auto rs = b->Query("select bmp_repo, length(bmp_repo) from gn_empre", {});
    EXPECT_EQ(rs.rows[0][0].RawText(), bytes);
    EXPECT_EQ(rs.rows[0][1].ToInt(), 6);
}

// Statements are prepared on the server once per text; a writing connection
// may drop them or change the tables they read, and the next run still works.
TEST_F(PgOnly, PreparedStatementsSurviveDeallocateAndAlteredTables) {
    auto b = db->OpenReadWrite();
    // The text has to stay the same for all three runs, since the prepared statement belongs to
    // the text.
    const std::string sql = "select * from gn_empre where cod_empr = :C";
    const std::vector<sql::BoundParam> c1{{"C", FieldType::SmallInt, Variant(int16_t(1))}};
    EXPECT_EQ(b->Query(sql, c1).rows.size(), 1u);
    // Drops the statement on the server behind the back of the client side, so the next run works
    // only if the text is prepared again.
    b->Execute("DEALLOCATE ALL", {});
    EXPECT_EQ(b->Query(sql, c1).rows.size(), 1u);
    // A new column changes what "select *" returns, and PostgreSQL refuses to run an old prepared
    // statement whose result type has changed. The next run must get past that and show four
    // columns, the three of the fixture and the new one.
    b->Execute("ALTER TABLE gn_empre ADD COLUMN dig_veri SMALLINT", {});
    auto rs = b->Query(sql, c1);
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.columns.size(), 4u);
    // A blob parameter where the text was prepared without one.
    EXPECT_EQ(b->Query("select count(*) from gn_empre where bmp_repo = :B",
                       {{"B", FieldType::Blob, Variant::AnsiText(std::string("\x00\xff", 2))}})
                  .rows[0][0]
                  .ToInt(),
              1);
}

// A session's server process that stops answering (here: stopped with SIGSTOP; its machine
// still acknowledges the packets, so TCP alone never notices) fails the statement after the
// statement timeout instead of blocking the window; the next statement connects again.
TEST_F(PgOnly, AServerThatStopsAnsweringFailsTheStatementAndTheNextOneReconnects) {
    auto info = PgTestServer(db->name());
    // One second keeps the test short, and the same number appears in the expected message.
    info.statementTimeoutSeconds = 1;
    auto b = sql::OpenPostgres(info, true);
    // The signals below go to this process id, so the server has to run on this machine and under
    // a user this program may signal.
    const auto pid =
        static_cast<pid_t>(b->Query("SELECT pg_backend_pid() AS p", {}).rows.at(0).at(0).ToInt64());
    // Wakes the server process however the test ends. Being declared after b it acts before b is
    // closed and before the fixture drops its database, and a process left stopped could not react
    // to either.
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};
    ASSERT_EQ(::kill(pid, SIGSTOP), 0) << "cannot stop the server process " << pid;
    try {
        b->Query("SELECT nom_empr FROM gn_empre", {});
        ADD_FAILURE() << "the stopped server answered";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The database server did not answer within 1 s (PostgreSQL database " +
                      db->name() + " on " + info.host + ":" + std::to_string(info.port) +
                      "); the next request connects again");
    }
    auto rs = b->Query("SELECT pg_backend_pid() AS p, nom_empr FROM gn_empre", {});
    ASSERT_EQ(rs.rows.size(), 1u);
    // A different process id shows that the query ran in a new session, not in the old one woken
    // up.
    EXPECT_NE(rs.rows[0][0].ToInt64(), pid) << "a new session";
    EXPECT_EQ(rtl::Trim(rs.rows[0][1].ToString()), "Manufacturas");
    EXPECT_TRUE(b->ReadOnly());
    // Read-only is a property of the session, so the reconnection has to set it up again.
    EXPECT_THROW(b->Execute("DELETE FROM gn_empre", {}), rtl::EDatabaseError)
        << "the new session is read-only too";
}

// An unset or empty variable gives 60 and whole numbers up to 86400, one day, are taken as they
// are. Zero, negative numbers, a unit as in "2s" and anything larger give -1, the mark of an
// invalid setting. The variable is changed between calls, so the function has to read it afresh
// each time.
TEST(PgStatementTimeout, ComesFromTheEnvironmentInWholeSeconds) {
    const std::pair<const char*, int> cases[] = {
        {nullptr, 60}, {"", 60},   {"5", 5},      {"86400", 86400},       {"0", -1},
        {"-3", -1},    {"2s", -1}, {"86401", -1}, {"99999999999999", -1},
    };
    for (const auto& [value, expected] : cases) {
        if (value)
            setenv("TARVEL_PG_STATEMENT_TIMEOUT", value, 1);
        else
            unsetenv("TARVEL_PG_STATEMENT_TIMEOUT");
        EXPECT_EQ(sql::PgStatementTimeoutSetting(), expected) << (value ? value : "(unset)");
    }
    // The order matters: info is created while the bad value is set, and the variable is removed
    // before the connection is opened. The error can therefore come only from the value info took
    // when it was created, and it is raised on opening, not on creation.
    setenv("TARVEL_PG_STATEMENT_TIMEOUT", "abc", 1);
    sql::PgConnectInfo info;
    info.host = "127.0.0.1";
    info.database = "nomina";
    unsetenv("TARVEL_PG_STATEMENT_TIMEOUT");
    try {
        sql::OpenPostgres(info, true);
        ADD_FAILURE() << "opened";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("TARVEL_PG_STATEMENT_TIMEOUT"), std::string::npos)
            << e.what();
    }
}

} // namespace
