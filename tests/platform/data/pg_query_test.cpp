// The direct connection of the general library on PostgreSQL: DriverID "PG"
// with the server, database and login in its parameters.
#include <gtest/gtest.h>

#include "platform/appserver/connect.h"
#include "platform/data/query.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the table starts with the one row for
// company 1 every time, and an update made by one test is not seen by another.
class PgDirect : public ::testing::Test {
protected:
    void SetUp() override {
        TARVEL_PG_ONLY();
        db = std::make_unique<testing_support::PgTestDatabase>(std::vector<std::string>{
            "CREATE TABLE gn_empre (cod_empr SMALLINT PRIMARY KEY, nom_empr CHAR(80))",
            "INSERT INTO gn_empre VALUES (1, 'Manufacturas Andinas')",
        });
        // The server data is asked for by the database's name, so the database has to be created
        // first.
        server = testing_support::PgTestServer(db->name());
    }
    std::unique_ptr<testing_support::PgTestDatabase> db;
    sql::PgConnectInfo server;
};

TEST_F(PgDirect, OpensFromItsParametersAndReportsDriverPG) {
    data::SDatabase c;
    c.Name = "DbNomina";
    c.DriverID = "PG";
    // Here the port travels inside Server as "host:port"; the next test passes it as a parameter
    // of its own.
    c.Params = {{"Server", server.host + ":" + std::to_string(server.port)},
                {"Database", db->name()},
                {"User_Name", server.user},
                {"Password", server.password}};
    c.Open();
    EXPECT_EQ(c.Backend().DriverId(), "PG");
    EXPECT_EQ(c.ActualDriverID(), "PG");
    EXPECT_FALSE(c.Backend().ReadOnly());
    data::SQuery q;
    // The query holds a bare pointer to c. Being declared after it, q is destroyed first and never
    // points to a dead connection.
    q.Connection = &c;
    q.SetSQL({"update gn_empre set nom_empr = :N where cod_empr = :C"});
    q.Params.ParamByName("N").SetAsString("Nuevo nombre");
    q.Params.ParamByName("C").SetAsSmallInt(1);
    EXPECT_EQ(q.ExecSQL(), 1);
    // Reads the row back through the fixture, not through q. The column is CHAR(80), but
    // PostgreSQL ignores the padding blanks when it compares CHAR values, so the short literal
    // matches.
    EXPECT_EQ(db->Scalar("select count(*) from gn_empre where nom_empr = 'Nuevo nombre'"), 1);
}

TEST_F(PgDirect, PortParameterAndBadParametersAreClearErrors) {
    data::SDatabase c;
    c.Name = "DbNomina";
    // The driver name is accepted in lower case too.
    c.DriverID = "pg";
    c.Params = {{"Server", server.host},
                {"Port", std::to_string(server.port)},
                {"Database", db->name()},
                {"User_Name", server.user}};
    c.Open();
    EXPECT_TRUE(c.Connected());
    data::SDatabase bad;
    bad.Name = "DbMala";
    bad.DriverID = "PG";
    // 99999 lies above 65535, the highest TCP port. The second attempt below leaves out Database
    // instead.
    bad.Params = {{"Server", server.host}, {"Port", "99999"}, {"Database", db->name()}};
    EXPECT_THROW(bad.Open(), rtl::EDatabaseError);
    bad.Params = {{"Server", server.host}};
    EXPECT_THROW(bad.Open(), rtl::EDatabaseError);
    EXPECT_FALSE(bad.Connected());
}

TEST_F(PgDirect, SessionWithProtocolPostgresqlReachesTheDatabaseReadOnly) {
    auto app = appserver::ConnectPostgres(
        db->name(), server.host + ":" + std::to_string(server.port), server.user, server.password);
    EXPECT_EQ(app->backend().DriverId(), "PG");
    auto rs = app->RunProvider("DtsPGnEmpre", "select nom_empr from gn_empre", {});
    ASSERT_EQ(rs.rows.size(), 1u);
    // Equal without the blanks that pad a CHAR(80), so they are gone by the time the value reaches
    // the caller.
    EXPECT_EQ(rs.rows[0][0].ToString(), "Manufacturas Andinas");
    // The same login could write through SDatabase above; a session refuses the delete with an
    // error.
    EXPECT_THROW(app->RunProvider("DtsPTemporal", "delete from gn_empre", {}), rtl::EDatabaseError);
    try {
        appserver::ConnectPostgres("no_such_database_here",
                                   server.host + ":" + std::to_string(server.port), server.user,
                                   "s3creto-Pw");
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        std::string m = e.what();
        // The message has to tell which database was asked for, yet must not repeat the password
        // given.
        EXPECT_NE(m.find("no_such_database_here"), std::string::npos) << m;
        EXPECT_EQ(m.find("s3creto-Pw"), std::string::npos) << m;
    }
}

} // namespace
