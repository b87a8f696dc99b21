/*
 * Exercises ReConsultar, which either keeps the rows of an open dataset or assigns new parameter
 * values and opens it again. The fixture creates a database for the backend under test, places an
 * application server over a read-only connection to it and links a client dataset to that server.
 * Comparing the server's request count before and after a call tells whether the rows were fetched
 * again. The last test goes through the overload for a query attached directly to a database.
 */
#include <gtest/gtest.h>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"
#include "tests/support/consulta_cargo.h"

using data::FieldType;
using data::SClientDataSet;
using rtl::Variant;

namespace {

// The rows are chosen for the tests below. Prototype 5 exists in two companies, 4464 is what 70000
// becomes in 16 bits, and DIR01 and DIR02 provide two rows so that a cursor can move away from the
// first.
const std::vector<std::string> kDdl = {
    "CREATE TABLE nm_tprot (cod_empr SMALLINT NOT NULL, cod_prot SMALLINT NOT NULL, "
    "nom_prot CHAR(40), PRIMARY KEY (cod_empr, cod_prot))",
    "INSERT INTO nm_tprot VALUES (1, 5, 'Salario integral')",
    "INSERT INTO nm_tprot VALUES (1, 7, 'Horas ordinarias')",
    "INSERT INTO nm_tprot VALUES (1, 4464, 'Prototipo alto')",
    "INSERT INTO nm_tprot VALUES (2, 5, 'Otra empresa')",
    "CREATE TABLE nm_carel (COD_EMPR SMALLINT, COD_CARE VARCHAR(6), NOM_CARE VARCHAR(128))",
    "INSERT INTO nm_carel VALUES (1, 'DIR01', 'Dirección')",
    "INSERT INTO nm_carel VALUES (1, 'DIR02', 'Dirección 2')",
};

class ReConsultarTest : public ::testing::TestWithParam<std::string> {
protected:
    // The server is built on the database and the connection needs the server, so the order of
    // these steps matters. The lookup is not opened here: each test starts with q closed and a
    // request count of zero.
    void SetUp() override {
        db = testing_support::MakeTestDatabase(GetParam(), kDdl);
        server = std::make_shared<appserver::AppServer>(db->OpenReadOnly());
        conn.SetServer(server);
        conn.Name = "DCOMCnction";
        MakePrototypeLookup(q, "QryNmTprotSI", data::ParamType::Unknown);
    }

    // kind is the point of this helper: ReConsultar reports an unassigned parameter of kind Input
    // but lets one of kind Unknown through.
    void MakePrototypeLookup(SClientDataSet& ds, const std::string& name, data::ParamType kind) {
        ds.Name = name;
        ds.RemoteServer = &conn;
        ds.ProviderName = "DtsPNmTprotSI";
        ds.SetSQL({"select cod_prot,nom_prot from nm_tprot ", "where cod_empr  =:COD_EMPR",
                   "   and  cod_prot   =:COD_PROT"});
        // Both parameters start with the value 0, which counts as assigned. A test that needs an
        // unassigned one has to call Clear on it.
        ds.Params.Add("COD_EMPR", FieldType::SmallInt, kind).SetValue(Variant(int16_t(0)));
        ds.Params.Add("COD_PROT", FieldType::SmallInt, kind).SetValue(Variant(int16_t(0)));
        ds.AddField("cod_prot", FieldType::SmallInt).Required = true;
        ds.AddField("nom_prot", FieldType::FixedChar, 40);
    }

    uint64_t Requests() const { return server->RequestCount(); }

    // Members are destroyed in reverse order, so the dataset goes before the connection it points
    // to, and both go before the server and the database.
    std::unique_ptr<testing_support::TestDatabase> db;
    std::shared_ptr<appserver::AppServer> server;
    data::SDCOMConnection conn;
    SClientDataSet q;
    TDtmGnLibre lib;
};

// The parameters already hold the values passed in, so a comparison alone would find nothing to
// do. A closed dataset must be opened all the same, at the cost of one request.
TEST_P(ReConsultarTest, ClosedDatasetOpensEvenWithEqualValues) {
    q.Params[0].SetAsSmallInt(1);
    q.Params[1].SetAsSmallInt(5);
    lib.ReConsultar(q, {Variant("1"), Variant("5")});
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(q.FieldByName("nom_prot").AsString(), "Salario integral");
}

TEST_P(ReConsultarTest, EqualValuesComparedAsVariantsSendNoRequestAndGoBackToFirstRow) {
    data::SClientDataSet all;
    all.Name = "QryTodos";
    all.RemoteServer = &conn;
    all.ProviderName = "DtsPTemporal";
    all.SetCommandText("select * from nm_carel where COD_EMPR = :COD_EMPR order by COD_CARE");
    all.Params.Add("COD_EMPR", FieldType::SmallInt);
    lib.ReConsultar(all, {Variant("1")});
    // Moving to the second row first makes the return to the first one visible after the next
    // call.
    all.Next();
    ASSERT_EQ(all.FieldByName("COD_CARE").AsString(), "DIR02");
    uint64_t before = Requests();
    lib.ReConsultar(all, {Variant("1")}); // the text 1 against the 16-bit integer 1
    EXPECT_EQ(Requests(), before);
    EXPECT_EQ(all.FieldByName("COD_CARE").AsString(), "DIR01");
}

// One different value among equal ones is enough to query again, and closing, assigning and
// opening cost a single request in total.
TEST_P(ReConsultarTest, OneChangedValueSendsExactlyOneRequest) {
    lib.ReConsultar(q, {Variant("1"), Variant("5")});
    uint64_t before = Requests();
    lib.ReConsultar(q, {Variant("1"), Variant("7")});
    EXPECT_EQ(Requests(), before + 1);
    EXPECT_EQ(q.Params[1].Value().ToInt(), 7);
    EXPECT_EQ(q.FieldByName("nom_prot").AsString(), "Horas ordinarias");
}

// An empty list means "same parameters, fresh rows": nothing is assigned, yet the request is sent
// even though the dataset was already open.
TEST_P(ReConsultarTest, EmptyListReopensWithParametersUnchanged) {
    lib.ReConsultar(q, {Variant("1"), Variant("5")});
    uint64_t before = Requests();
    lib.ReConsultar(q, {});
    EXPECT_EQ(Requests(), before + 1);
    EXPECT_EQ(q.Params[1].Value().ToInt(), 5);
    EXPECT_TRUE(q.Active());
}

// Null in the list never counts as equal, so the query runs again, but it is not written to the
// parameter. The company stays at 1, not at null or 0.
TEST_P(ReConsultarTest, NullValueForcesRequeryAndKeepsThePreviousValue) {
    lib.ReConsultar(q, {Variant("1"), Variant("5")});
    uint64_t before = Requests();
    lib.ReConsultar(q, {Variant::Null(), Variant("5")});
    EXPECT_EQ(Requests(), before + 1);
    EXPECT_EQ(q.Params[0].Value().ToInt(), 1);
}

// Null assigns nothing, so the cleared input parameter is still unassigned when the check runs.
// The message counts positions from 1, which makes Params[0] "parámetro 1". The check comes after
// all the assignments and before the opening, hence the 7 in the second parameter and no request
// at all.
TEST_P(ReConsultarTest, UnassignedInputParameterIsReportedByPositionAndName) {
    SClientDataSet hours;
    MakePrototypeLookup(hours, "QryNmTprotHrO", data::ParamType::Input);
    hours.Params[0].Clear();
    try {
        lib.ReConsultar(hours, {Variant::Null(), Variant("7")});
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "No se ha asignado el parámetro 1 de la consulta QryNmTprotHrO");
    }
    EXPECT_FALSE(hours.Active());
    EXPECT_EQ(hours.Params[1].Value().ToInt(), 7); // assigned before the check
    EXPECT_EQ(Requests(), 0u);
}

// With kind Unknown the null goes on to the database. In SQL a comparison with null is not true
// for any row, so the result is empty and no error appears.
TEST_P(ReConsultarTest, UnassignedParameterOfUnknownKindIsNotReported) {
    q.Params[0].Clear();
    lib.ReConsultar(q, {Variant::Null(), Variant("5")});
    EXPECT_TRUE(q.Active());
    EXPECT_TRUE(q.IsEmpty()); // company null: no row
}

TEST_P(ReConsultarTest, EmptyResultStaysOpenWithoutCurrentRow) {
    lib.ReConsultar(q, {Variant("1"), Variant("99")});
    EXPECT_TRUE(q.Active());
    EXPECT_TRUE(q.IsEmpty());
    // Reading a field without a current row gives null instead of raising an error.
    EXPECT_TRUE(q.FieldByName("nom_prot").IsNull());
}

// The value is cut to the 16 bits of the parameter's type, not rejected: 70000 - 65536 = 4464, a
// code that exists in the table.
TEST_P(ReConsultarTest, SmallIntTakesTheLowSixteenBits) {
    lib.ReConsultar(q, {Variant("1"), Variant("70000")});
    EXPECT_EQ(q.Params[1].Value().ToInt(), 4464);
    EXPECT_EQ(q.FieldByName("nom_prot").AsString(), "Prototipo alto");
}

TEST_P(ReConsultarTest, ForceFlagReopensWithEqualValues) {
    lib.ReConsultar(q, {Variant("1"), Variant("5")});
    uint64_t before = Requests();
    lib.ReConsultar(q, {Variant("1"), Variant("5")}, true);
    EXPECT_EQ(Requests(), before + 1);
    // The last argument forces a request only when it is true. With false the equal values are
    // recognised again and the count stays where the forced call left it.
    lib.ReConsultar(q, {Variant("1"), Variant("5")}, false);
    EXPECT_EQ(Requests(), before + 1);
}

// The same failure has two outcomes, depending on whether the dataset was open. Closed, the values
// are assigned in order, so those before the bad one remain; open, the values are compared first
// and the error arises before anything is closed or sent.
TEST_P(ReConsultarTest, ConversionErrorsNameTheValueAndLeaveTheDocumentedState) {
    // In the assignment of a closed dataset: it stays closed.
    try {
        lib.ReConsultar(q, {Variant("1"), Variant("x' OR '1'='1")});
        FAIL();
    } catch (const rtl::EVariantTypeCastError& e) {
        EXPECT_NE(std::string(e.what()).find("x' OR '1'='1"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.Params[0].Value().ToInt(), 1); // assigned up to the failing position
    // In the comparison of an open dataset: it stays open with its rows.
    lib.ReConsultar(q, {Variant("1"), Variant("5")});
    uint64_t before = Requests();
    EXPECT_THROW(lib.ReConsultar(q, {Variant("1"), Variant("5a")}), rtl::EVariantTypeCastError);
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.FieldByName("nom_prot").AsString(), "Salario integral");
    EXPECT_EQ(Requests(), before);
}

// The surplus value raises the error in both states, and each time the dataset stays as it was:
// closed in the first call, open in the third.
TEST_P(ReConsultarTest, MoreValuesThanParametersIsAListIndexError) {
    EXPECT_THROW(lib.ReConsultar(q, {Variant("1"), Variant("5"), Variant("9")}), rtl::EListError);
    EXPECT_FALSE(q.Active());
    lib.ReConsultar(q, {Variant("1"), Variant("5")});
    EXPECT_THROW(lib.ReConsultar(q, {Variant("1"), Variant("5"), Variant("9")}), rtl::EListError);
    EXPECT_TRUE(q.Active());
}

// The value travels as a parameter, so its quotes and its OR are part of the code searched for and
// match no row. Were it pasted into the statement, the condition would hold for other rows. The
// second lookup shows that the same query does find a real code.
TEST_P(ReConsultarTest, QuotedCodeIsLookedUpAsData) {
    SClientDataSet carel;
    testing_support::ConsultaDeCargo(carel, conn, 0);
    lib.ReConsultar(carel, {Variant("1"), Variant("x' OR '1'='1")});
    EXPECT_TRUE(carel.Active());
    EXPECT_TRUE(carel.IsEmpty());
    lib.ReConsultar(carel, {Variant("1"), Variant("DIR01")});
    EXPECT_EQ(carel.FieldByName("NOM_CARE").AsString(), "Dirección");
}

TEST_P(ReConsultarTest, DirectQueryOverloadsBehaveTheSame) {
    data::SDatabase dbc;
    dbc.Attach(db->OpenReadWrite());
    data::SQuery sq;
    sq.Name = "QryDirecta";
    sq.Connection = &dbc;
    sq.SetSQL(
        {"select nom_prot from nm_tprot where cod_empr = :COD_EMPR and cod_prot = :COD_PROT"});
    // The two parameters come from the :names in the statement, not from calls to Add as in the
    // client datasets. Without them the indexing below would have nothing to reach.
    ASSERT_EQ(sq.ParamCount(), 2);
    // The types are set by hand so that the values given as text are converted to 16-bit integers,
    // as in the client datasets above.
    sq.Params[0].SetDataType(FieldType::SmallInt);
    sq.Params[1].SetDataType(FieldType::SmallInt);
    // The query's own parameters are input parameters: both must be given.
    EXPECT_THROW(lib.ReConsultar(sq, {Variant("1")}), rtl::Exception);
    lib.ReConsultar(sq, {Variant("1"), Variant("7")});
    EXPECT_EQ(sq.FieldByName("nom_prot").AsString(), "Horas ordinarias");
    // The value changes and the flag is set too, so this covers the overload that takes the flag.
    lib.ReConsultar(sq, {Variant("1"), Variant("5")}, true);
    EXPECT_EQ(sq.FieldByName("nom_prot").AsString(), "Salario integral");
}

TARVEL_BACKEND_SUITE(ReConsultarTest);

} // namespace
