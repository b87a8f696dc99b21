/*
 * Runs client statements through AppServer against real test databases and checks what comes back.
 * For each test the fixture builds a fresh database from kDdl and hands the server a read-only
 * connection; the server's answers are then compared with the data, and the database is queried
 * directly to see that nothing changed. The parameterized tests run once for each backend name of
 * the suite. Covered are bound parameters, column types, refused statements, error texts and
 * methods called by name; a last test opens bad SQLite files.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/appserver/appserver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"

using appserver::AppServer;
using rtl::Variant;
using sql::BoundParam;
using sql::FieldType;
using testing_support::MakeTestDatabase;
using testing_support::TestDatabase;

namespace {

// The rows sit on the borders the tests need: DIR01 exists in companies 1 and 2, typed has one
// full row and one of nulls, and the contracts leave on the last day of 2024, on the first of
// 2025, or not at all.
const std::vector<std::string> kDdl = {
    "CREATE TABLE nm_carel (COD_EMPR SMALLINT NOT NULL, COD_CARE VARCHAR(6) NOT NULL, "
    "NOM_CARE VARCHAR(128) NOT NULL, PRIMARY KEY (COD_EMPR, COD_CARE))",
    "INSERT INTO nm_carel VALUES (1, 'DIR01', 'Dirección general')",
    "INSERT INTO nm_carel VALUES (1, 'ADM01', 'Administración')",
    "INSERT INTO nm_carel VALUES (2, 'DIR01', 'Otra empresa')",
    "CREATE TABLE typed (c_small SMALLINT, c_int INTEGER, c_big BIGINT, c_num NUMERIC(15,2), "
    "c_dbl DOUBLE PRECISION, c_char CHAR(8), c_vchar VARCHAR(20), c_date DATE, c_ts TIMESTAMP, "
    "c_text TEXT, c_blob BLOB)",
    "INSERT INTO typed VALUES (7, 70000, 5000000000, 1234.5, 0.25, 'AB', 'texto', "
    "'2024-12-31', '2024-02-29 13:45:10', 'largo', x'00FF10')",
    "INSERT INTO typed VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
    "CREATE TABLE nm_contr (cod_empr SMALLINT, cod_empl DOUBLE PRECISION, nro_cont VARCHAR(12), "
    "fec_ingr TIMESTAMP, fec_deja TIMESTAMP)",
    "INSERT INTO nm_contr VALUES (1, 10, 'C1', '2020-03-01', '2024-12-31')",
    "INSERT INTO nm_contr VALUES (1, 11, 'C2', '2020-03-01', '2025-01-01')",
    "INSERT INTO nm_contr VALUES (1, 12, 'C3', '2024-12-31', '2024-12-31')",
    "INSERT INTO nm_contr VALUES (1, 13, 'C4', '2021-05-01', NULL)",
};

class AppServerTest : public ::testing::TestWithParam<std::string> {
protected:
    // The database must exist before the server, which takes its connection from it.
    void SetUp() override {
        db = MakeTestDatabase(GetParam(), kDdl);
        server = std::make_unique<AppServer>(db->OpenReadOnly());
    }
    // Declared before server so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<AppServer> server;
};

TEST_P(AppServerTest, ProviderRunsTheClientsStatementWithBoundParameters) {
    // The odd spacing, the line breaks and the markers glued to the equals sign must all be
    // accepted. DIR01 occurs in two companies, so a single row comes back just when both
    // parameters are bound.
    auto rs = server->RunProvider(
        "DtsPNmCarelDi",
        " SELECT COD_CARE, NOM_CARE FROM NM_CAREL \r\n  WHERE COD_EMPR  =:COD_EMPR\r\n"
        "    AND COD_CARE     =:COD_CARE\r\n",
        {{"COD_EMPR", FieldType::SmallInt, Variant(int16_t(1))},
         {"COD_CARE", FieldType::String, Variant("DIR01")}});
    ASSERT_EQ(rs.rows.size(), 1u);
    ASSERT_EQ(rs.columns.size(), 2u);
    EXPECT_EQ(rs.columns[0].type, FieldType::String);
    // The size is the declared length, from VARCHAR(6).
    EXPECT_EQ(rs.columns[0].size, 6);
    EXPECT_EQ(rs.rows[0][1].ToString(), "Dirección general");
    EXPECT_EQ(server->RequestCount(), 1u);
}

// The client rebuilds its fields from these types, so each declared column type has to come back
// as its own field type. NUMERIC and DOUBLE PRECISION both become Float, while DATE and TIMESTAMP
// stay apart.
TEST_P(AppServerTest, ColumnTypesMapBackToFieldTypes) {
    auto rs = server->RunProvider("DtsPTemporal", "select * from typed", {});
    ASSERT_EQ(rs.rows.size(), 2u);
    const FieldType expected[] = {FieldType::SmallInt, FieldType::Integer, FieldType::LargeInt,
                                  FieldType::Float,    FieldType::Float,   FieldType::FixedChar,
                                  FieldType::String,   FieldType::Date,    FieldType::DateTime,
                                  FieldType::Memo,     FieldType::Blob};
    // Must hold before the loop below, which uses the same index for both lists.
    ASSERT_EQ(rs.columns.size(), std::size(expected));
    for (size_t i = 0; i < rs.columns.size(); ++i)
        EXPECT_EQ(rs.columns[i].type, expected[i]) << rs.columns[i].name;
    EXPECT_EQ(rs.columns[5].size, 8);
    const auto& r = rs.rows[0];
    EXPECT_EQ(r[0].Type(), rtl::VarType::SmallInt);
    EXPECT_EQ(r[0].ToInt(), 7);
    EXPECT_EQ(r[1].ToInt(), 70000);
    EXPECT_EQ(r[2].ToInt64(), 5000000000LL);
    EXPECT_DOUBLE_EQ(r[3].ToDouble(), 1234.5);
    EXPECT_EQ(r[7].Type(), rtl::VarType::Date);
    EXPECT_DOUBLE_EQ(r[7].ToDateTime(), rtl::EncodeDate(2024, 12, 31));
    // A moment is one number, the date plus the time as a part of a day, so the two encoded values
    // are added.
    EXPECT_DOUBLE_EQ(r[8].ToDateTime(),
                     rtl::EncodeDate(2024, 2, 29) + rtl::EncodeTime(13, 45, 10, 0));
    // The length is given because the first byte is zero; without it the string would end there
    // and be empty.
    EXPECT_EQ(r[10].RawText(), std::string("\x00\xFF\x10", 3));
    for (const auto& v : rs.rows[1])
        EXPECT_TRUE(v.IsNull());
}

// SQLite declares no type for an expression, so the type has to be found from the values. The
// count gives an integer 4, the sum of a DOUBLE PRECISION column a float, the highest contract
// number a string, and the sum plus 0.5 a float.
TEST_P(AppServerTest, ExpressionColumnsTakeTheTypeOfTheirValues) {
    auto rs = server->RunProvider("DtsPTemporal",
                                  "select count(*) as n, sum(cod_empl) as s, max(nro_cont) as m, "
                                  "sum(cod_empl * 0) + 0.5 as f, "
                                  "sum(case when 1 = 0 then 1 end) as empty from nm_contr",
                                  {});
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.columns[0].type, FieldType::Integer);
    EXPECT_EQ(rs.rows[0][0].ToInt(), 4);
    EXPECT_EQ(rs.columns[1].type, FieldType::Float);
    EXPECT_EQ(rs.columns[2].type, FieldType::String);
    EXPECT_EQ(rs.columns[3].type, FieldType::Float);
    EXPECT_TRUE(rs.rows[0][4].IsNull()); // an empty sum stays null
}

// Each statement would be valid on a writable connection. It must fail with an error that names
// the provider, and the table must keep its three rows.
TEST_P(AppServerTest, StatementsThatWriteFailAndChangeNothing) {
    const char* writes[] = {
        "DELETE FROM nm_carel",
        "UPDATE nm_carel SET NOM_CARE = 'x'",
        "INSERT INTO nm_carel VALUES (9, 'X', 'X')",
        "DROP TABLE nm_carel",
        "CREATE TABLE other (a INTEGER)",
    };
    for (const char* sql : writes) {
        try {
            server->RunProvider("DtsPTemporal", sql, {});
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining statements.
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("DtsPTemporal"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(db->Scalar("select count(*) from nm_carel"), 3);
    EXPECT_EQ(db->Scalar("select count(*) from nm_carel where NOM_CARE = 'x'"), 0);
}

// The whole text must be refused, not cut after the first statement: dropping the rest quietly
// would hide it from the caller.
TEST_P(AppServerTest, SecondStatementIsRefused) {
    EXPECT_THROW(server->RunProvider("DtsPTemporal", "select 1; delete from nm_carel", {}),
                 rtl::EDatabaseError);
    EXPECT_EQ(db->Scalar("select count(*) from nm_carel"), 3);
}

TEST_P(AppServerTest, QuoteInAValueIsDataNotSql) {
    // Pasted between quotes unchanged, this value would close the literal and add a condition that
    // is true for all three rows. Bound, or with its quotes doubled by QuotedStr, it is one odd
    // code that matches none.
    const std::string hostile = "x' OR '1'='1";
    auto bound =
        server->RunProvider("DtsPTemporal", "select * from nm_carel where COD_CARE = :COD_CARE",
                            {{"COD_CARE", FieldType::String, Variant(hostile)}});
    EXPECT_TRUE(bound.rows.empty());
    auto literal = server->RunProvider(
        "DtsPTemporal", "select * from nm_carel where COD_CARE = " + rtl::QuotedStr(hostile), {});
    EXPECT_TRUE(literal.rows.empty());
    EXPECT_EQ(db->Scalar("select count(*) from nm_carel"), 3);
}

TEST_P(AppServerTest, UnknownProviderIsNamed) {
    try {
        server->RunProvider("DtsPNoExiste", "select 1", {});
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("DtsPNoExiste"), std::string::npos);
    }
}

// The error has to tell a user which provider and which database failed, and keep the database's
// text, here the name of the absent table.
TEST_P(AppServerTest, RejectedStatementNamesProviderAndDatabaseAndCarriesItsMessage) {
    try {
        server->RunProvider("DtsPGnEmpre", "select x from nowhere", {});
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("DtsPGnEmpre"), std::string::npos) << m;
        EXPECT_NE(m.find(db->Where()), std::string::npos) << m;
        EXPECT_NE(m.find("nowhere"), std::string::npos) << m; // the database's own words
    }
}

// A marker without a value must raise an error; taken as null, it would just give an empty result
// and hide the mistake.
TEST_P(AppServerTest, MissingParameterIsAnError) {
    EXPECT_THROW(
        server->RunProvider("DtsPTemporal", "select * from nm_carel where COD_EMPR = :X", {}),
        rtl::EDatabaseError);
}

// Dates written into the text in the short date format compare with the
// stored dates: a contract leaving on 31 December is in the year, one leaving
// on 1 January is not, and a contract without a leaving date is in none.
TEST_P(AppServerTest, ShortDateLiteralsCompareWithDateColumns) {
    auto rs = server->RunProvider(
        "DtsPTemporal",
        "select nro_cont from nm_contr where fec_ingr <= '2024-12-31' and fec_deja between "
        "'2024-01-01' and '2024-12-31' order by nro_cont",
        {});
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_EQ(rs.rows[0][0].ToString(), "C1");
    EXPECT_EQ(rs.rows[1][0].ToString(), "C3");
    // The same limits as bound DateTime values must find the same two contracts, C1 and C3. The
    // null date of C4 fails both comparisons.
    auto bound = server->RunProvider(
        "DtsPTemporal", "select count(*) from nm_contr where fec_deja >= :I and fec_deja <= :F",
        {{"I", FieldType::DateTime, Variant::FromDate(rtl::EncodeDate(2024, 1, 1))},
         {"F", FieldType::DateTime, Variant::FromDate(rtl::EncodeDate(2024, 12, 31))}});
    EXPECT_EQ(bound.rows[0][0].ToInt(), 2);
}

// The handler gets the caller's own vector, so 21 in the first slot comes back as 42 in the
// second, apart from the return value 0.
TEST_P(AppServerTest, MethodsAreCalledByNameWithArgumentsByReference) {
    server->RegisterMethod("Doble", [](std::vector<Variant>& args) {
        args[1] = Variant(args[0].ToInt() * 2);
        return Variant(0);
    });
    // The second slot must be there before the call, since the handler assigns to it without
    // enlarging the vector.
    std::vector<Variant> args{Variant(21), Variant()};
    EXPECT_EQ(server->Call("Doble", args).ToInt(), 0);
    EXPECT_EQ(args[1].ToInt(), 42);
    EXPECT_THROW(server->Call("NoExiste", args), rtl::Exception);
    // The call of the unknown method is counted too: one for Doble and one for NoExiste.
    EXPECT_EQ(server->RequestCount(), 2u);
}

TARVEL_BACKEND_SUITE(AppServerTest);

TEST(SqliteBackend, MissingOrUnreadableFileIsNamed) {
    try {
        sql::OpenSqlite("/nonexistent/dir/payroll.db", true);
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/payroll.db"), std::string::npos);
    }
    // Made with no statements; it is used for its temporary directory, where the junk file goes.
    testing_support::TempDb tmp({});
    std::string junk = tmp.dir() + "/junk.db";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // file is opened.
    std::ofstream(junk) << "this is not a database, just some text that is long enough........";
    try {
        // SQLite itself opens such a file without complaint and notices the wrong format at the
        // first read, so OpenSqlite has to read something before it returns.
        sql::OpenSqlite(junk, true);
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(junk), std::string::npos) << e.what();
    }
}

} // namespace
