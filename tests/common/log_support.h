#pragma once
// A library instance logging to a test database of the payroll schema over
// a writer of the log tables, as a process of the suite would use it.
#include <memory>
#include <string>
#include <vector>

#include "common/UGnLibre.h"
#include "platform/sql/backend.h"
#include "tests/support/schema_backends.h"

namespace testing_support {

// The library, with the running program's file name of the test's choice.
class LibreDePrueba : public TDtmGnLibre {
public:
    std::string ejecutable = "test_gnlibre_log";

protected:
    std::string ArchivoEjecutable() const override { return ejecutable; }
};

class LogFixture : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        db = MakeSchemaTestDatabase(GetParam(), Rows());
        try {
            lib.DBGnLibre.DriverID = db->LogWriterDriver();
            lib.DBGnLibre.Params.clear();
            for (const auto& [k, v] : db->LogWriterParams())
                lib.DBGnLibre.Params[k] = v;
            lib.DBGnLibre.Open();
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << e.what();
        }
        reader = db->OpenReadOnly();
    }
    virtual std::vector<std::string> Rows() {
        return {"INSERT INTO gn_progr (COD_PROG, NOM_PROG) VALUES ('PROCESO', 'Proceso')",
                "INSERT INTO gn_progr (COD_PROG, NOM_PROG) VALUES ('XNMRUVEX', 'DANE')"};
    }
    // Starts the log of session 7, company 1, thread 0.
    void Iniciar(const std::string& programa = "PROCESO", const std::string& usuario = "ana") {
        lib.InicLog(programa, 1, 7, lib.DBGnLibre, usuario, 45000.0, "", 0);
    }
    std::vector<std::string> Textos(const std::string& where = "1 = 1") {
        std::vector<std::string> r;
        for (const auto& row : reader
                                   ->Query("SELECT TXT_ERRO FROM gn_dloge WHERE " + where +
                                               " ORDER BY RMT_LOGP, RMT_THRD, ACT_HORA",
                                           {})
                                   .rows)
            r.push_back(row[0].ToString());
        return r;
    }
    std::unique_ptr<TestDatabase> db;
    std::shared_ptr<sql::Backend> reader;
    LibreDePrueba lib;
};

} // namespace testing_support
