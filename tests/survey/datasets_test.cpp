/*
 * Runs the survey data module's lookup datasets against a small seeded schema database, on the
 * backend named by GetParam(). One fixture wires server, connection and data module by hand; the
 * other takes them ready-made from a support class. Tests mostly query through the general
 * library's ReConsultar, which takes a dataset and its parameter values, and then read the
 * dataset's state and fields. The server's request counter shows whether a call was answered
 * without a round trip. Expected values depend on the seeded rows, so the two must change
 * together.
 */
#include <gtest/gtest.h>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"
#include "survey/DNmRuvex.h"
#include "tests/support/backend_suite.h"
#include "tests/support/modulo_encuesta.h"
#include "tests/support/schema_backends.h"

using rtl::Variant;

namespace {

// Several seed rows exist to be refused for one reason each: OTR01 belongs to company 2, cost
// centre 11 is inactive and CU has education type N.
class SurveyDatasetsTest : public ::testing::TestWithParam<std::string> {
protected:
    SurveyDatasetsTest()
        : db(testing_support::MakeSchemaTestDatabase(
              GetParam(),
              {
                  "INSERT INTO gn_empre (cod_empr, nom_empr, dir_empr, tel_empr, nit_empr, "
                  "num_ince) "
                  "VALUES (1, 'Manufacturas Andinas', 'Calle 1', '555', 900123456, 'A-1')",
                  "INSERT INTO nm_carel (COD_EMPR, COD_CARE, NOM_CARE) VALUES (1, 'DIR01', "
                  "'Dirección')",
                  "INSERT INTO nm_carel (COD_EMPR, COD_CARE, NOM_CARE) VALUES (2, 'OTR01', 'Otra')",
                  "INSERT INTO nm_tprot (cod_empr, cod_prot, nom_prot) VALUES (1, 7, 'Horas')",
                  "INSERT INTO gn_ccost (cod_empr, cod_ccos, nom_ccos, ind_acti) VALUES (1, 10, "
                  "'I+D', 'A')",
                  "INSERT INTO gn_ccost (cod_empr, cod_ccos, nom_ccos, ind_acti) VALUES (1, 11, "
                  "'Viejo', 'I')",
                  "INSERT INTO bi_modac (COD_EMPR, TIP_EDUC, COD_MODI, NOM_MODI) VALUES (1, 'F', "
                  "'DO', 'Doctorado')",
                  "INSERT INTO bi_modac (COD_EMPR, TIP_EDUC, COD_MODI, NOM_MODI) VALUES (1, 'N', "
                  "'CU', 'Curso')",
              })) {
        server = std::make_shared<appserver::AppServer>(db->OpenReadOnly());
        conn.SetServer(server);
        dtm.ResolverConexion(&conn);
    }

    // Asks for company 1 and the given code, both as text. The dataset stays open on the row
    // found, so a test can read its fields next.
    bool Found(data::SClientDataSet& q, const std::string& code) {
        lib.ReConsultar(q, {Variant("1"), Variant(code)});
        return !q.IsEmpty();
    }

    // Members are destroyed in reverse order, so the data module goes before the connection whose
    // address it was given, and the database goes last.
    std::unique_ptr<testing_support::TestDatabase> db;
    std::shared_ptr<appserver::AppServer> server;
    data::SDCOMConnection conn;
    TDtmNmRuvex dtm;
    TDtmGnLibre lib;
};

TEST_P(SurveyDatasetsTest, TwentyLookupsEachWithItsProviderParametersFieldsAndSource) {
    const char* names[] = {"QryNmCarelDi",  "QryNmCarelAd",  "QryNmCarelMc",   "QryNmCarelCo",
                           "QryNmCarelPr",  "QryNmCarelOp",  "QryNmTprotSI",   "QryNmTprotSS",
                           "QryNmTprotSP",  "QryNmTprotSSt", "QryNmTprotSena", "QryNmTprotOtro",
                           "QryNmTprotHrO", "QryNmTprotHrE", "QryGnCcost1",    "QryGnCcost2",
                           "QryBiModac",    "QryBiModacDoc", "QryBiModacMast", "QryBiModacEspe"};
    for (const char* n : names) {
        data::SClientDataSet* q = dtm.FindDataSet(n);
        ASSERT_NE(q, nullptr) << n;
        // Skipping the three letters of "Qry" leaves the shared stem: QryNmCarelDi has provider
        // DtsPNmCarelDi and data source DtsNmCarelDi.
        EXPECT_EQ(q->ProviderName, std::string("DtsP") + (n + 3));
        EXPECT_TRUE(server->HasProvider(q->ProviderName)) << n;
        ASSERT_EQ(q->Params.Count(), 2) << n;
        EXPECT_EQ(q->Params[0].Name(), "COD_EMPR");
        EXPECT_EQ(q->FieldCount(), 2) << n;
        EXPECT_EQ(q->Fields(0).Name, std::string(n) + q->Fields(0).FieldName());
        EXPECT_FALSE(q->Active());
        data::TDataSource* src = dtm.FindDataSource(std::string("Dts") + (n + 3));
        ASSERT_NE(src, nullptr) << n;
        EXPECT_EQ(src->DataSet(), q);
        // Every lookup runs against the payroll schema.
        lib.ReConsultar(*q, {Variant("1"), Variant("1")});
        // Active shows that the statement ran, not that it found a row: no seeded area has code
        // "1". The value is numeric text because a lookup on nm_tprot raises for a code that is no
        // number.
        EXPECT_TRUE(q->Active()) << n;
    }
    EXPECT_EQ(dtm.QryNmTprotHrO.Params[1].Kind(), data::ParamType::Input);
    EXPECT_EQ(dtm.QryNmTprotSI.Params[1].Kind(), data::ParamType::Unknown);
}

TEST_P(SurveyDatasetsTest, CataloguesAnswerOnlyTheCompanysActiveRowsExactlyAsTyped) {
    EXPECT_TRUE(Found(dtm.QryNmCarelDi, "DIR01"));
    EXPECT_EQ(dtm.QryNmCarelDi.FieldByName("NOM_CARE").AsString(), "Dirección");
    EXPECT_FALSE(Found(dtm.QryNmCarelAd, "OTR01"));  // another company's code
    EXPECT_FALSE(Found(dtm.QryNmCarelMc, "dir01"));  // not changed in case
    EXPECT_FALSE(Found(dtm.QryNmCarelCo, " DIR01")); // nor trimmed
    EXPECT_TRUE(Found(dtm.QryGnCcost1, "10"));
    EXPECT_FALSE(Found(dtm.QryGnCcost2, "11")); // inactive
    EXPECT_TRUE(Found(dtm.QryBiModac, "DO"));
    EXPECT_FALSE(Found(dtm.QryBiModacDoc, "CU")); // another education type
    // The code is compared as a number, so "007" finds the row seeded as 7, and the field reads
    // back "7" rather than the text typed.
    EXPECT_TRUE(Found(dtm.QryNmTprotHrO, "007"));
    EXPECT_EQ(dtm.QryNmTprotHrO.FieldByName("cod_prot").AsString(), "7");
    // Text that is no number raises instead of giving an empty result.
    EXPECT_THROW(Found(dtm.QryNmTprotSI, "7a"), rtl::EVariantTypeCastError);
}

TEST_P(SurveyDatasetsTest, ReopeningWithTheSameValuesDoesNotReachTheServer) {
    ASSERT_TRUE(Found(dtm.QryNmCarelDi, "DIR01"));
    // Read after the first call, which may send a request of its own; only the repeat with equal
    // values must leave the counter unchanged.
    uint64_t before = server->RequestCount();
    ASSERT_TRUE(Found(dtm.QryNmCarelDi, "DIR01"));
    EXPECT_EQ(server->RequestCount(), before);
}

TEST_P(SurveyDatasetsTest, CompanyHeaderAndContractsMatchThePayrollTables) {
    lib.ReConsultar(dtm.QryGnEmpre, {Variant("1")});
    EXPECT_EQ(dtm.QryGnEmpre.FieldByName("nom_empr").AsString(), "Manufacturas Andinas");
    EXPECT_DOUBLE_EQ(dtm.QryGnEmpre.FieldByName("nit_empr").AsFloat(), 900123456.0);
    EXPECT_EQ(dtm.QryGnEmpre.FieldByName("num_ince").Origin, "num_ince");
    // All ninety-five contract fields exist in the contract table.
    EXPECT_EQ(dtm.QryNmContr.FieldCount(), 95);
    // Opened directly, without parameter values. The seed holds no contracts, so the point is that
    // the statement runs on the schema.
    dtm.QryNmContr.Open();
    EXPECT_TRUE(dtm.QryNmContr.IsEmpty());
}

TARVEL_BACKEND_SUITE(SurveyDatasetsTest);

} // namespace

namespace {

// The location row names its department and municipality through the
// general library; a municipality missing from the political division
// prints "NO EXISTE".
class SurveyLocation : public ::testing::TestWithParam<std::string> {};

// A department is the gn_divip row with municipality 0. Company 1 takes its names from 169, 11, 0
// and 169, 11, 1. Company 3 points at department 76 and municipality 892, and only the department
// has a row.
TEST_P(SurveyLocation, DepartmentAndMunicipalityNamesAreCalculated) {
    auto db = testing_support::MakeSchemaTestDatabase(
        GetParam(),
        {
            "INSERT INTO gn_paise (cod_pais, nom_pais) VALUES (169, 'COLOMBIA')",
            "INSERT INTO gn_divip VALUES (169, 11, 0, 0, 'BOGOTÁ, D.C.', NULL, NULL, NULL)",
            "INSERT INTO gn_divip VALUES (169, 11, 1, 0, 'BOGOTÁ, D.C.', NULL, NULL, NULL)",
            "INSERT INTO gn_divip VALUES (169, 76, 0, 0, 'VALLE DEL CAUCA', NULL, NULL, NULL)",
            "INSERT INTO nm_parss (COD_EMPR, fax_empr, cod_pais, cod_dpto, cod_mpio, COD_LOCA) "
            "VALUES (1, '601 555', 169, 11, 1, 0)",
            "INSERT INTO nm_parss (COD_EMPR, fax_empr, cod_pais, cod_dpto, cod_mpio, COD_LOCA) "
            "VALUES (3, NULL, 169, 76, 892, 0)",
        });
    testing_support::ModuloDeDatos modulo(db->OpenReadOnly());
    TDtmGnLibre& lib = modulo.lib;
    TDtmNmRuvex& dtm = modulo.dtm;
    lib.ReConsultar(dtm.QryNmParss, {Variant("1")});
    EXPECT_EQ(dtm.QryNmParss.FieldByName("DtfNmbDpto").AsString(), "BOGOTÁ, D.C.");
    EXPECT_EQ(dtm.QryNmParss.FieldByName("DtfNmbMpio").AsString(), "BOGOTÁ, D.C.");
    // The calculated names must follow the dataset to its new row. This company also tells the two
    // fields apart, since for company 1 both hold the same text.
    lib.ReConsultar(dtm.QryNmParss, {Variant("3")});
    EXPECT_EQ(dtm.QryNmParss.FieldByName("DtfNmbDpto").AsString(), "VALLE DEL CAUCA");
    EXPECT_EQ(dtm.QryNmParss.FieldByName("DtfNmbMpio").AsString(), "NO EXISTE");
    // A company without a location row: open and empty.
    lib.ReConsultar(dtm.QryNmParss, {Variant("2")});
    EXPECT_TRUE(dtm.QryNmParss.Active());
    EXPECT_TRUE(dtm.QryNmParss.IsEmpty());
}

TARVEL_BACKEND_SUITE(SurveyLocation);

} // namespace
