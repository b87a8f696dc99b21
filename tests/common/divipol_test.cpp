/*
 * Exercises the lookup of country, department, municipality and locality names by code, along two
 * paths. LocalQuerys fills four datasets through a connection on its first call and then searches
 * them in memory; DiviPol sends the codes to the application server and writes the returned names
 * into fields of a dataset. Both run against a small SQLite database served by an in-process
 * AppServer, whose request count shows which path reached the server. The later tests build on the
 * first fixture and add the dataset that receives the names.
 */
#include <gtest/gtest.h>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/data/clientdataset.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/backends.h"

using rtl::Variant;

namespace {

// The zeros in the key of gn_divip set the level of a row: (169, 5, 0, 0) is a department, (169,
// 5, 1, 0) a municipality and (169, 5, 1, 3) a locality. The gaps matter as much as the rows:
// BELLO has no localities and CARABOBO no municipalities, and the tests count on those misses. The
// rows with country 0 and department 0 are there to show that a zero code is not found even when
// it has a row.
const std::vector<std::string> kDdl = {
    "CREATE TABLE gn_paise (cod_pais SMALLINT NOT NULL PRIMARY KEY, nom_pais VARCHAR(40) NOT NULL, "
    "abr_pais VARCHAR(8), ind_pais INTEGER, cod_mone SMALLINT, act_usua VARCHAR(8), "
    "act_hora TIMESTAMP, act_esta VARCHAR(1))",
    "INSERT INTO gn_paise (cod_pais, nom_pais, abr_pais) VALUES (0, 'SIN PAIS', '')",
    "INSERT INTO gn_paise (cod_pais, nom_pais, abr_pais, ind_pais, cod_mone) "
    "VALUES (169, 'COLOMBIA', 'COL', 57, 1)",
    "INSERT INTO gn_paise (cod_pais, nom_pais, abr_pais) VALUES (862, 'VENEZUELA', 'VEN')",
    "CREATE TABLE gn_divip (cod_pais SMALLINT NOT NULL, cod_dpto SMALLINT NOT NULL, "
    "cod_mpio SMALLINT NOT NULL, cod_loca SMALLINT NOT NULL, nom_mpio VARCHAR(30) NOT NULL, "
    "act_usua VARCHAR(8), act_hora TIMESTAMP, act_esta VARCHAR(1), "
    "PRIMARY KEY (cod_pais, cod_dpto, cod_mpio, cod_loca))",
    // departments
    "INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) "
    "VALUES (169, 5, 0, 0, 'ANTIOQUIA')",
    "INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) "
    "VALUES (169, 0, 0, 0, 'SIN DEPARTAMENTO')",
    "INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) "
    "VALUES (862, 7, 0, 0, 'CARABOBO')",
    // municipalities
    "INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) "
    "VALUES (169, 5, 1, 0, 'MEDELLIN')",
    "INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) "
    "VALUES (169, 5, 88, 0, 'BELLO')",
    // localities
    "INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) "
    "VALUES (169, 5, 1, 3, 'SANTA ELENA')",
};

// The order country, department, municipality, locality is fixed, because the case tables fill
// this struct by position.
struct Nombres {
    std::string pais, dpto, mpio, loca;
};

// GoogleTest builds a new fixture for each test, so every test starts with closed datasets and its
// own server.
class DiviPolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The database comes first because the server is built on a read-only connection taken
        // from it, and the connection object needs that server before any lookup.
        db = testing_support::MakeTestDatabase("sqlite", kDdl);
        server = std::make_shared<appserver::AppServer>(db->OpenReadOnly());
        conn.SetServer(server);
        conn.Name = "DCOMCnction";
    }

    Nombres Buscar(const Variant& pais, const Variant& dpto, const Variant& mpio,
                   const Variant& loca) {
        // The "x" marks make an output that LocalQuerys leaves untouched visible: a test that
        // expects an empty name passes only if the method really cleared it.
        Nombres n{"x", "x", "x", "x"};
        lib.LocalQuerys(conn, pais, dpto, mpio, loca, n.pais, n.dpto, n.mpio, n.loca);
        return n;
    }

    std::unique_ptr<testing_support::TestDatabase> db;
    std::shared_ptr<appserver::AppServer> server;
    // The datasets inside lib keep a pointer to conn in RemoteServer. Members are destroyed in
    // reverse order, so lib must stay declared after conn to go away before it.
    data::SDCOMConnection conn;
    TDtmGnLibre lib;
};

TEST_F(DiviPolTest, FirstCallLoadsFourDatasetsAndLaterCallsStayInMemory) {
    EXPECT_EQ(lib.QryPais.CommandText(), "select * from gn_paise\r\n");
    // One request per dataset gives the count of four, and the locality dataset is loaded even
    // though the locality code is null.
    Buscar(Variant(169), Variant(5), Variant(1), Variant::Null());
    EXPECT_EQ(server->RequestCount(), 4u);
    for (auto* q : {&lib.QryPais, &lib.QryDpto, &lib.QryMpio, &lib.QryLoca}) {
        EXPECT_TRUE(q->Active()) << q->Name;
        EXPECT_TRUE(q->Filtered()) << q->Name;
        EXPECT_EQ(q->ProviderName, "DtsPTemporal");
        EXPECT_EQ(q->RemoteServer, &conn);
    }
    // Other codes, with a municipality and a locality that have no row. The unchanged count shows
    // that neither a new filter nor a miss goes back to the server.
    Buscar(Variant(862), Variant(7), Variant(2), Variant(7));
    EXPECT_EQ(server->RequestCount(), 4u);
}

TEST_F(DiviPolTest, EachLevelIsSearchedOnItsOwn) {
    // A country, department or municipality without a match gives "NO EXISTE". The locality
    // differs: null or 0 means none was asked for and gives an empty name, while 7 without a row
    // gives "NO EXISTE". Text codes find the same rows as numbers, so "862" and "7" lead to
    // VENEZUELA and CARABOBO.
    const struct {
        const char* caso;
        Variant pais, dpto, mpio, loca;
        Nombres expected;
    } cases[] = {
        {"all found, no locality",
         Variant(169),
         Variant(5),
         Variant(1),
         Variant::Null(),
         {"COLOMBIA", "ANTIOQUIA", "MEDELLIN", ""}},
        {"locality found",
         Variant(int16_t(169)),
         Variant(int16_t(5)),
         Variant(int16_t(1)),
         Variant(int16_t(3)),
         {"COLOMBIA", "ANTIOQUIA", "MEDELLIN", "SANTA ELENA"}},
        {"locality 0 without row",
         Variant(169),
         Variant(5),
         Variant(88),
         Variant(0),
         {"COLOMBIA", "ANTIOQUIA", "BELLO", ""}},
        {"locality 7 without row",
         Variant(169),
         Variant(5),
         Variant(88),
         Variant(7),
         {"COLOMBIA", "ANTIOQUIA", "BELLO", "NO EXISTE"}},
        {"department of another country",
         Variant(169),
         Variant(7),
         Variant(1),
         Variant::Null(),
         {"COLOMBIA", "NO EXISTE", "NO EXISTE", ""}},
        {"null country",
         Variant::Null(),
         Variant(5),
         Variant(1),
         Variant::Null(),
         {"NO EXISTE", "NO EXISTE", "NO EXISTE", ""}},
        {"missing country, department still searched",
         Variant(999),
         Variant(5),
         Variant(1),
         Variant::Null(),
         {"NO EXISTE", "NO EXISTE", "NO EXISTE", ""}},
        {"codes 0 are dropped by the filters",
         Variant(0),
         Variant(0),
         Variant(0),
         Variant(0),
         {"NO EXISTE", "NO EXISTE", "NO EXISTE", ""}},
        {"country 0 row never found",
         Variant(169),
         Variant(0),
         Variant(1),
         Variant::Null(),
         {"COLOMBIA", "NO EXISTE", "NO EXISTE", ""}},
        {"codes as texts",
         Variant("862"),
         Variant("7"),
         Variant("1"),
         Variant::Null(),
         {"VENEZUELA", "CARABOBO", "NO EXISTE", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        Nombres n = Buscar(c.pais, c.dpto, c.mpio, c.loca);
        EXPECT_EQ(n.pais, c.expected.pais);
        EXPECT_EQ(n.dpto, c.expected.dpto);
        EXPECT_EQ(n.mpio, c.expected.mpio);
        EXPECT_EQ(n.loca, c.expected.loca);
    }
    // Ten lookups ran on the same lib, and only the first one loaded anything.
    EXPECT_EQ(server->RequestCount(), 4u);
}

TEST_F(DiviPolTest, ALoadThatFailsIsTriedAgainWithTheNextConnection) {
    // This database lacks the tables that the datasets select from, so the very first load fails.
    auto vacia = testing_support::MakeTestDatabase("sqlite", {"CREATE TABLE otra (x INTEGER)"});
    auto otro = std::make_shared<appserver::AppServer>(vacia->OpenReadOnly());
    data::SDCOMConnection malo(otro);
    Nombres n;
    EXPECT_THROW(lib.LocalQuerys(malo, Variant(169), Variant(5), Variant(1), Variant::Null(),
                                 n.pais, n.dpto, n.mpio, n.loca),
                 rtl::EDatabaseError);
    // The failed dataset must stay closed. If it counted as open, the next call would search it
    // without loading its rows.
    EXPECT_FALSE(lib.QryPais.Active());
    n = Buscar(Variant(169), Variant(5), Variant(1), Variant::Null());
    EXPECT_EQ(n.pais, "COLOMBIA");
    EXPECT_EQ(lib.QryPais.RemoteServer, &conn);
    // Once open, a dataset keeps its rows whatever connection is passed later.
    uint64_t antes = otro->RequestCount();
    // The bad connection now does no harm because nothing is loaded through it. The count is
    // compared with a reading taken just before, so requests made by the failed attempt play no
    // part.
    lib.LocalQuerys(malo, Variant(169), Variant(5), Variant(1), Variant::Null(), n.pais, n.dpto,
                    n.mpio, n.loca);
    EXPECT_EQ(n.mpio, "MEDELLIN");
    EXPECT_EQ(otro->RequestCount(), antes);
}

// --- DiviPol through the application server -----------------------------

class DiviPolServidorTest : public DiviPolTest {
protected:
    // The base SetUp has to run first to create the server. Fields are defined before
    // CreateDataSet, and Append opens the record that DiviPol writes into; its fields start null,
    // which the error tests rely on.
    void SetUp() override {
        DiviPolTest::SetUp();
        empresa.AddField("nom_pais", data::FieldType::String, 40);
        empresa.AddField("nom_dpto", data::FieldType::String, 30);
        empresa.AddField("nom_mpio", data::FieldType::String, 30);
        empresa.AddField("nom_loca", data::FieldType::String, 30);
        empresa.CreateDataSet();
        empresa.Append();
    }
    // Matched by position with the codes passed to DiviPol: the first field takes the country
    // name, the last the locality name.
    const std::vector<std::string> campos = {"nom_pais", "nom_dpto", "nom_mpio", "nom_loca"};
    data::TClientDataSet empresa{"CdsEmpresa"};
};

TEST_F(DiviPolServidorTest, WritesTheNamesIntoTheNamedFields) {
    lib.DiviPol(conn, empresa, {Variant(169), Variant(5), Variant(1), Variant(3)}, campos);
    EXPECT_EQ(empresa.FieldByName("nom_pais").AsString(), "COLOMBIA");
    EXPECT_EQ(empresa.FieldByName("nom_dpto").AsString(), "ANTIOQUIA");
    EXPECT_EQ(empresa.FieldByName("nom_mpio").AsString(), "MEDELLIN");
    EXPECT_EQ(empresa.FieldByName("nom_loca").AsString(), "SANTA ELENA");
    // All four names come back in a single request, where LocalQuerys needs four for its first
    // load.
    EXPECT_EQ(server->RequestCount(), 1u);
}

TEST_F(DiviPolServidorTest, NullCodesTravelAsZero) {
    lib.DiviPol(conn, empresa, {Variant(169), Variant(5), Variant(88), Variant::Null()}, campos);
    EXPECT_EQ(empresa.FieldByName("nom_mpio").AsString(), "BELLO");
    EXPECT_EQ(empresa.FieldByName("nom_loca").AsString(), "");
    // Same record as before, so these values also show that a later call overwrites the names of
    // an earlier one.
    lib.DiviPol(conn, empresa, {Variant(169), Variant(7), Variant(1), Variant(9)}, campos);
    EXPECT_EQ(empresa.FieldByName("nom_dpto").AsString(), "NO EXISTE");
    EXPECT_EQ(empresa.FieldByName("nom_loca").AsString(), "NO EXISTE");
}

TEST_F(DiviPolServidorTest, ServerErrorTextBecomesTheExceptionAndNoFieldIsWritten) {
    // A code that is no number is the server's error, not a crash.
    try {
        lib.DiviPol(conn, empresa, {Variant("abc"), Variant(5)}, campos);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("abc"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(empresa.FieldByName("nom_pais").IsNull());
    // Replaces the server's own method to show the reply that DiviPol reads: a result other than 0
    // means failure, and the text in args[2] becomes the message of the exception.
    server->RegisterMethod("DiviPol", [](std::vector<Variant>& args) {
        args[2] = Variant("Base de datos no disponible");
        return Variant(3);
    });
    try {
        lib.DiviPol(conn, empresa, {Variant(169)}, campos);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Base de datos no disponible");
    }
    // Still null after both failures, so the result is checked before the first field is written.
    EXPECT_TRUE(empresa.FieldByName("nom_pais").IsNull());
}

// Names are written one field at a time and nothing is rolled back, so a caller that catches the
// exception may hold a record that is partly filled.
TEST_F(DiviPolServidorTest, UnknownFieldAndMissingNamesRaiseAfterTheEarlierFields) {
    EXPECT_THROW(lib.DiviPol(conn, empresa, {Variant(169), Variant(5), Variant(1), Variant(0)},
                             {"nom_pais", "no_hay"}),
                 rtl::EDatabaseError);
    EXPECT_EQ(empresa.FieldByName("nom_pais").AsString(), "COLOMBIA");
    // A result of 0 means success, with the names in args[1]. This reply holds one name for four
    // fields: the first is written, and reading the second raises EVariantError.
    server->RegisterMethod("DiviPol", [](std::vector<Variant>& args) {
        args[1] = Variant::Array({Variant("SOLO PAIS")});
        return Variant(0);
    });
    EXPECT_THROW(lib.DiviPol(conn, empresa, {Variant(1)}, campos), rtl::EVariantError);
    EXPECT_EQ(empresa.FieldByName("nom_pais").AsString(), "SOLO PAIS");
}

} // namespace
