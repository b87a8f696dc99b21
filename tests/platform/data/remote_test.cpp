/*
 * Sends queries from a client dataset through a connection object to an application server in the
 * same process, which runs them on a read-only connection to a test database. The fixture wires
 * that chain once, and the tests vary the declared fields, the provider name and the missing
 * parts. The last test leaves the server out and writes through a direct connection to the same
 * database. Every test runs once for each backend that the suite supplies as its parameter.
 */
#include <gtest/gtest.h>

#include "platform/appserver/appserver.h"
#include "platform/data/query.h"
#include "platform/data/remote.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"

using data::FieldType;
using rtl::Variant;

namespace {

// The tests rely on these two rows: the first has a four-byte image, the second a null one. The
// columns after nom_empr may be null, so a later insert can leave them out.
const std::vector<std::string> kDdl = {
    "CREATE TABLE gn_empre (cod_empr SMALLINT PRIMARY KEY, nom_empr CHAR(80) NOT NULL, "
    "nit_empr NUMERIC(15,0), bmp_repo BLOB)",
    "INSERT INTO gn_empre VALUES (1, 'Manufacturas Andinas', 900123456, x'89504E47')",
    "INSERT INTO gn_empre VALUES (2, 'Textiles del Valle', 800999111, NULL)",
};

class RemoteDataSetTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        db = testing_support::MakeTestDatabase(GetParam(), kDdl);
        server = std::make_shared<appserver::AppServer>(db->OpenReadOnly());
        conn.SetServer(server);
        q.Name = "QryGnEmpre";
        q.RemoteServer = &conn;
        q.ProviderName = "DtsPGnEmpre";
        q.SetSQL({"select * from gn_empre", "where cod_empr  =:COD_EMPR"});
        q.Params.Add("COD_EMPR", FieldType::SmallInt).SetValue(Variant(int16_t(1)));
    }
    // Members are destroyed in reverse order, so q goes before the connection it points to, and
    // the database goes last.
    std::unique_ptr<testing_support::TestDatabase> db;
    std::shared_ptr<appserver::AppServer> server;
    data::SDCOMConnection conn;
    data::SClientDataSet q;
};

TEST_P(RemoteDataSetTest, FieldsComeFromTheResultWhenNoneAreDeclared) {
    q.Open();
    // Each SQL line ends in CR LF, the last one included, and the blanks inside the lines are kept
    // as written.
    EXPECT_EQ(q.CommandText(), "select * from gn_empre\r\nwhere cod_empr  =:COD_EMPR\r\n");
    EXPECT_EQ(q.FieldCount(), 4);
    EXPECT_EQ(q.FieldByName("NOM_EMPR").AsString(), "Manufacturas Andinas");
    // The bytes 89 50 4E 47 come back unchanged. The escape \x89 ends before P, which is no
    // hexadecimal digit.
    EXPECT_EQ(q.FieldByName("bmp_repo").AsBytes(), "\x89PNG");
    q.Close();
    EXPECT_EQ(q.FieldCount(), 0); // made from the result, dropped with it
}

TEST_P(RemoteDataSetTest, DeclaredFieldsBindByNameAndAMissingColumnIsAnError) {
    q.AddField("nom_empr", FieldType::FixedChar, 80).Required = true;
    q.AddField("nit_empr", FieldType::Float);
    q.Open();
    EXPECT_DOUBLE_EQ(q.FieldByName("nit_empr").AsFloat(), 900123456.0);
    // Once fields are declared, the other columns of "select *" are not added. FindField answers a
    // missing name with null, where FieldByName throws.
    EXPECT_EQ(q.FindField("cod_empr"), nullptr);
    q.Close();
    data::SClientDataSet bad;
    bad.Name = "QryMala";
    bad.RemoteServer = &conn;
    bad.ProviderName = "DtsPTemporal";
    bad.SetCommandText("select nom_empr from gn_empre");
    bad.AddField("no_such_column", FieldType::String, 10);
    // Declaring an unknown column is accepted; the mismatch comes out when the result is bound in
    // Open.
    EXPECT_THROW(bad.Open(), rtl::EDatabaseError);
    EXPECT_FALSE(bad.Active());
}

TEST_P(RemoteDataSetTest, FailedOpenLeavesTheDatasetClosedAndTheNextOpenWorks) {
    // Only the provider name is wrong, so restoring it is enough for the same object to open. The
    // parameter value 1 is still set and selects one row.
    q.ProviderName = "DtsPNoExiste";
    EXPECT_THROW(q.Open(), rtl::EDatabaseError);
    EXPECT_FALSE(q.Active());
    q.ProviderName = "DtsPGnEmpre";
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_P(RemoteDataSetTest, WithoutServerOrProviderTheMessageSaysWhichDataset) {
    data::SClientDataSet orphan;
    orphan.Name = "QrySola";
    try {
        // With neither server nor provider set, Open has to fail before any query can be sent, and
        // the dataset's own name is what lets a reader find the culprit.
        orphan.Open();
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("QrySola"), std::string::npos);
    }
}

TEST_P(RemoteDataSetTest, DirectConnectionReadsAndWrites) {
    data::SDatabase dbc;
    // Attach hands over a connection that is already open, so no driver name or parameters are
    // needed.
    dbc.Attach(db->OpenReadWrite());
    data::SQuery ins;
    ins.Connection = &dbc;
    ins.SetSQL({"INSERT INTO gn_empre (cod_empr, nom_empr) VALUES (:C, :N)"});
    // SetSQL creates the parameters from the :C and :N markers; the lookups by name below depend
    // on that.
    ASSERT_EQ(ins.ParamCount(), 2);
    ins.Params.ParamByName("C").SetAsSmallInt(3);
    ins.Params.ParamByName("N").SetAsString("Nueva");
    EXPECT_EQ(ins.ExecSQL(), 1);
    EXPECT_EQ(db->Scalar("select count(*) from gn_empre"), 3);
    // Changing the statement keeps the values of parameters that stay.
    ins.SetSQL({"select nom_empr from gn_empre where cod_empr = :C"});
    EXPECT_EQ(ins.ParamCount(), 1);
    // C still holds 3, so this finds the row inserted above without setting the parameter again.
    ins.Open();
    EXPECT_EQ(ins.FieldByName("nom_empr").AsString(), "Nueva");
}

// Parameterised tests do not run without an instantiation; this one provides the values that
// GetParam returns.
TARVEL_BACKEND_SUITE(RemoteDataSetTest);

} // namespace
