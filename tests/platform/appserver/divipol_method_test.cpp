/*
 * Calls the server's DiviPol method by name, which turns up to four place codes into names. The
 * fixture builds a small SQLite database and a server on it; Llamar passes the codes and keeps the
 * argument vector, from which Nombres and the tests read the names and the error text. A result of
 * zero goes with an empty error text, any other result with a filled one.
 */
#include <gtest/gtest.h>

#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/testdb.h"

using rtl::Variant;

namespace {

class DiviPolMethodTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first level is looked up in gn_paise and the other three in gn_divip, where a zero
        // marks the levels below a row: 5,0,0 is ANTIOQUIA, 5,1,0 MEDELLIN and 5,1,3 a place
        // within it. The last row has a quote in its name.
        db = std::make_unique<testing_support::TempDb>(std::vector<std::string>{
            "CREATE TABLE gn_paise (cod_pais SMALLINT PRIMARY KEY, nom_pais VARCHAR(40))",
            "INSERT INTO gn_paise VALUES (169, 'COLOMBIA')",
            "CREATE TABLE gn_divip (cod_pais SMALLINT, cod_dpto SMALLINT, cod_mpio SMALLINT, "
            "cod_loca SMALLINT, nom_mpio VARCHAR(30))",
            "INSERT INTO gn_divip VALUES (169, 5, 0, 0, 'ANTIOQUIA')",
            "INSERT INTO gn_divip VALUES (169, 5, 1, 0, 'MEDELLIN')",
            "INSERT INTO gn_divip VALUES (169, 5, 1, 3, 'SAN ANTONIO DE PRADO')",
            "INSERT INTO gn_divip VALUES (169, 5, 2, 0, 'L''ESPERANZA')",
        });
        server = std::make_unique<appserver::AppServer>(sql::OpenSqlite(db->path(), true));
    }

    // Calls the method as a remote client would: codes in, names and text back.
    Variant Llamar(Variant codigos) {
        // The method writes into slots 1 and 2, so they are set afresh for each call and nothing
        // is left over from the one before.
        args = {std::move(codigos), Variant::Array({}), Variant("")};
        return server->Call("DiviPol", args);
    }

    std::vector<std::string> Nombres() const {
        std::vector<std::string> r;
        for (const auto& v : args[1].Items())
            r.push_back(v.ToString());
        return r;
    }

    std::unique_ptr<testing_support::TempDb> db;
    std::unique_ptr<appserver::AppServer> server;
    std::vector<Variant> args;
};

TEST_F(DiviPolMethodTest, IsRegisteredByTheServer) {
    EXPECT_TRUE(server->HasMethod("DiviPol"));
}

// A code that finds no row gives NO EXISTE, and so does a missing or null code in the first three
// levels. The fourth may be absent: there zero or no code gives an empty name, but 9, which is not
// found, gives NO EXISTE. For 169 and 5 alone the result is COLOMBIA, ANTIOQUIA, NO EXISTE and an
// empty name.
TEST_F(DiviPolMethodTest, NamesOfEachLevel) {
    using V = std::vector<std::string>;
    const struct {
        Variant codigos;
        V expected;
    } cases[] = {
        {Variant::Array({Variant(169), Variant(5), Variant(1), Variant(3)}),
         V{"COLOMBIA", "ANTIOQUIA", "MEDELLIN", "SAN ANTONIO DE PRADO"}},
        {Variant::Array({Variant(169), Variant(5), Variant(2), Variant(0)}),
         V{"COLOMBIA", "ANTIOQUIA", "L'ESPERANZA", ""}},
        {Variant::Array({Variant(169), Variant(5)}), V{"COLOMBIA", "ANTIOQUIA", "NO EXISTE", ""}},
        {Variant::Array({Variant(1), Variant(5), Variant(1), Variant(9)}),
         V{"NO EXISTE", "NO EXISTE", "NO EXISTE", "NO EXISTE"}},
        {Variant::Array({Variant("169"), Variant::Null(), Variant(), Variant(0)}),
         V{"COLOMBIA", "NO EXISTE", "NO EXISTE", ""}},
        {Variant::Array({}), V{"NO EXISTE", "NO EXISTE", "NO EXISTE", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Llamar(c.codigos).ToInt(), 0);
        EXPECT_EQ(Nombres(), c.expected);
        EXPECT_EQ(args[2].ToString(), "");
    }
}

// Refused are a value that is no array, an array of five codes, and a text that is not wholly a
// number; the text "169" is accepted in the cases above. No names come back with an error.
TEST_F(DiviPolMethodTest, BadCodesGiveAnErrorTextAndANonZeroResult) {
    const Variant malos[] = {
        Variant(169),
        Variant::Array({Variant(1), Variant(2), Variant(3), Variant(4), Variant(5)}),
        Variant::Array({Variant("169 OR 1=1")}),
    };
    for (const auto& m : malos) {
        EXPECT_NE(Llamar(m).ToInt(), 0);
        EXPECT_FALSE(args[2].ToString().empty());
        EXPECT_EQ(args[1].Count(), 0u);
    }
}

TEST_F(DiviPolMethodTest, ADatabaseErrorComesBackAsText) {
    // A valid database that lacks the place tables, so the first lookup fails inside the database.
    auto vacia = std::make_unique<testing_support::TempDb>(
        std::vector<std::string>{"CREATE TABLE otra (x INTEGER)"});
    server = std::make_unique<appserver::AppServer>(sql::OpenSqlite(vacia->path(), true));
    // The failure must not leave Call as an exception: the result is 1 and the text names the
    // missing table.
    EXPECT_EQ(Llamar(Variant::Array({Variant(169)})).ToInt(), 1);
    EXPECT_NE(args[2].ToString().find("gn_paise"), std::string::npos) << args[2].ToString();
}

} // namespace
