// Process flags and record counters of the general library, on every
// configured backend.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/rtl/exceptions.h"
#include "tests/common/log_support.h"
#include "tests/support/backend_suite.h"

using rtl::Variant;
using testing_support::LogFixture;

namespace {

namespace fs = std::filesystem;

// Packs the request for GenerarRMT as a three-element array in the order company, table, column.
Variant Pedido(int empresa, const std::string& tabla, const std::string& columna) {
    return Variant::Array({Variant(empresa), Variant(tabla), Variant(columna)});
}

// Adds a scratch folder for flag files to the log fixture, from which db, lib and Iniciar are
// inherited.
class BanderasTest : public LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be tested
        // here before going on. dir then stays empty, which TearDown checks before removing
        // anything.
        if (IsSkipped()) return;
        char tmpl[] = "/tmp/tarvel-banderas-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // A file that cannot be opened gives an empty list, so it can also be asked for error files
    // that may not exist.
    std::vector<std::string> Lineas(const std::string& archivo) {
        std::ifstream in(archivo);
        std::vector<std::string> r;
        for (std::string l; std::getline(in, l);)
            r.push_back(l);
        return r;
    }
    // Rows of GN_DLOGF of company 1 with numbers 1 ... 15.
    void FlagsHasta15() {
        auto owner = db->OpenReadWrite();
        for (int n : {1, 7, 15})
            owner->Execute("INSERT INTO gn_dlogf (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, "
                           "RMT_LOGP, COD_USUA, COD_PROG, RMT_FLAG) VALUES ('x', '2024-01-01', "
                           "'A', 1, 1, 'x', 'x', " +
                               std::to_string(n) + ")",
                           {});
        // Company 2 holds a much higher number. A search for the maximum that ignored the company
        // would continue at 91 instead of 16.
        owner->Execute("INSERT INTO gn_dlogf (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, "
                       "COD_USUA, COD_PROG, RMT_FLAG) VALUES ('x', '2024-01-01', 'A', 2, 1, "
                       "'x', 'x', 90)",
                       {});
    }
    std::string dir;
};

TEST_P(BanderasTest, TheCounterIsNeverAtOrBelowTheTablesHighestNumber) {
    struct Case {
        const char* fila; // the counter row before, or nullptr for none
        const char* tabla;
        int numero;
    };
    // The result is one more than the larger of the counter and the table's maximum of 15: a
    // counter of 10 gives 16, one of 20 gives 21. A missing or NULL counter leaves the 15 to
    // decide. The table name may come in any case, but the counter row stays under the upper-case
    // name.
    const Case cases[] = {
        {nullptr, "GN_DLOGF", 16},
        {nullptr, "gn_dlogf", 16},
        {"(1, 'GN_DLOGF', 10)", "GN_DLOGF", 16},
        {"(1, 'GN_DLOGF', 20)", "GN_DLOGF", 21},
        {"(1, 'GN_DLOGF', 20)", "gn_DlogF", 21},
        {"(1, 'GN_DLOGF', NULL)", "GN_DLOGF", 16},
        {"(2, 'GN_DLOGF', 5)", "GN_DLOGF", 16}, // another company's counter
    };
    FlagsHasta15();
    auto owner = db->OpenReadWrite();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fila ? c.fila : "no row") + " " + c.tabla);
        // Every case starts without counters, so the number left by the previous case cannot
        // influence it.
        owner->Execute("DELETE FROM gn_cormt", {});
        if (c.fila) owner->Execute(std::string("INSERT INTO gn_cormt VALUES ") + c.fila, {});
        EXPECT_EQ(lib.GenerarRMT(Pedido(1, c.tabla, "RMT_FLAG")), c.numero);
        // One row for the company shows that an existing counter is updated and not joined by a
        // second one under another spelling.
        EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt WHERE COD_EMPR = 1"), 1);
        EXPECT_EQ(db->Scalar("SELECT RMT_MAXI FROM gn_cormt WHERE COD_EMPR = 1 AND NOM_TABL = "
                             "'GN_DLOGF'"),
                  c.numero);
        // No row was added to gn_dlogf, so this next number can come only from the counter stored
        // by the first call. The column name is in lower case this time.
        EXPECT_EQ(lib.GenerarRMT(Pedido(1, c.tabla, "rmt_flag")), c.numero + 1);
    }
}

TEST_P(BanderasTest, ACompanyWithoutRowsStartsAtOne) {
    EXPECT_EQ(lib.GenerarRMT(Pedido(3, "gn_dlogf", "RMT_FLAG")), 1);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt WHERE COD_EMPR = 3 AND NOM_TABL = "
                         "'GN_DLOGF' AND RMT_MAXI = 1"),
              1);
}

TEST_P(BanderasTest, InvalidNamesAreRefusedBeforeAnyStatement) {
    struct Case {
        const char* tabla;
        const char* columna;
    };
    // SQL cannot bind table and column names as parameters, so a name must be refused unless it is
    // a plain identifier. The cases try a semicolon, a bracket with a comment mark, a blank, a
    // quote and empty names.
    const Case cases[] = {
        {"GN_DLOGF; DELETE FROM nm_contr", "RMT_FLAG"},
        {"GN_DLOGF", "RMT_FLAG) AS SECUENCIAL FROM nm_contr --"},
        {"gn dlogf", "RMT_FLAG"},
        {"", "RMT_FLAG"},
        {"GN_DLOGF", ""},
        {"nm_contr\"", "cod_empl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tabla) + " / " + c.columna);
        EXPECT_THROW(lib.GenerarRMT(Pedido(1, c.tabla, c.columna)), rtl::Exception);
    }
    // An array without the column is refused as well.
    EXPECT_THROW(lib.GenerarRMT(Variant::Array({Variant(1), Variant("GN_DLOGF")})), rtl::Exception);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt"), 0);
    // An unknown table is the database's error, and the counter unit leaves nothing.
    EXPECT_THROW(lib.GenerarRMT(Pedido(1, "gn_nada", "RMT_X")), rtl::EDatabaseError);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt"), 0);
    // A first number of 1 confirms that none of the refused or failed requests used one up.
    EXPECT_EQ(lib.GenerarRMT(Pedido(1, "GN_DLOGF", "RMT_FLAG")), 1);
}

TEST_P(BanderasTest, FlagsAreLinesOfTheFileAndConsecutiveRows) {
    FlagsHasta15();
    Iniciar();
    const std::string archivo = dir + "/nuevo/nivel/banderas.txt";
    // Neither nuevo nor nivel exists yet, so the start has to create the folders as well as the
    // file.
    lib.InicBanderas(archivo, lib.DBGnLibre, "beto", 45100.0);
    lib.GenerarBandera("Inicio del cálculo");
    lib.GenerarBandera("Fin");
    lib.CerrarBanderas(0, 0);
    EXPECT_EQ(Lineas(archivo), (std::vector<std::string>{"Inicio del cálculo", "Fin"}));
    // The first flag takes 16 because the table already reaches 15. The user is 'ana' although
    // 'beto' was passed above: codes already set by the log are kept.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf WHERE RMT_FLAG = 16 AND TXT_FLAG = "
                         "'Inicio del cálculo' AND COD_USUA = 'ana' AND COD_PROG = 'PROCESO' AND "
                         "RMT_LOGP = 7 AND COD_EMPR = 1 AND ACT_ESTA = 'A'"),
              1);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf WHERE RMT_FLAG = 17 AND TXT_FLAG = 'Fin'"),
              1);

    // After the close, no flag without a new start; a new start appends.
    EXPECT_THROW(lib.GenerarBandera("tarde"), rtl::EInOutError);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf WHERE TXT_FLAG = 'tarde'"), 0);
    lib.InicBanderas(archivo, lib.DBGnLibre, "beto", 45100.0);
    lib.GenerarBandera("otra vez");
    lib.CerrarBanderas(0, 0);
    // Two lines from the first run and one from the second: reopening must not truncate the file.
    // The row number likewise goes on from 17 to 18.
    EXPECT_EQ(Lineas(archivo).size(), 3u);
    EXPECT_EQ(db->Scalar("SELECT RMT_FLAG FROM gn_dlogf WHERE TXT_FLAG = 'otra vez'"), 18);
}

TEST_P(BanderasTest, AFlagFileWhoseFolderCannotBeMadeWritesNothing) {
    Iniciar();
    // A regular file stands where a folder would be needed, so the path below it cannot be
    // created.
    std::ofstream(dir + "/archivo") << "x";
    EXPECT_THROW(lib.InicBanderas(dir + "/archivo/sub/banderas.txt", lib.DBGnLibre, "ana", 0),
                 rtl::EInOutError);
    // The failed start must leave no query behind; the next flag is then refused and neither a row
    // nor a counter appears.
    EXPECT_EQ(lib.gQrTemporalB, nullptr);
    EXPECT_THROW(lib.GenerarBandera("nada"), rtl::EInOutError);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf"), 0);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt"), 0);
}

TEST_P(BanderasTest, EmptyCodesAreFilledWithoutReplacingTheLogs) {
    // Iniciar is not called here, so the codes are still empty and take their values from the
    // start: the program from the executable's name without its extension, the user and date from
    // the arguments.
    lib.ejecutable = "Proceso.Exe";
    lib.InicBanderas(dir + "/b.txt", lib.DBGnLibre, "beto", 45100.0);
    EXPECT_EQ(lib.gStCodProg, "Proceso");
    EXPECT_EQ(lib.gStCodUsua, "beto");
    EXPECT_EQ(lib.gDtFecProc, 45100.0);
    lib.CerrarBanderas(0, 0);
}

// Two processes asking for numbers of the same company and table at once:
// every number is handed out once.
TEST_P(BanderasTest, TwoProcessesNeverReceiveTheSameNumber) {
    constexpr int kPorProceso = 150;
    // Read before the fork so that both children can open connections of their own with the same
    // settings.
    const auto driver = db->LogWriterDriver();
    const auto params = db->LogWriterParams();
    std::vector<pid_t> hijos;
    for (int p = 0; p < 2; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int rc = 0;
            try {
                // Each child builds its own library object, since a database connection must not
                // be shared across a fork. It lives inside the try block, so it and the output
                // file are closed before _exit.
                TDtmGnLibre propio;
                propio.DBGnLibre.DriverID = driver;
                propio.DBGnLibre.Params.clear();
                for (const auto& [k, v] : params)
                    propio.DBGnLibre.Params[k] = v;
                std::ofstream out(dir + "/numeros" + std::to_string(p));
                for (int i = 0; i < kPorProceso; ++i)
                    out << propio.GenerarRMT(Pedido(4, "GN_DLOGF", "RMT_FLAG")) << "\n";
            } catch (const std::exception& e) {
                // A test failure recorded in the child would be lost with its memory, so the
                // message goes through a file that the parent prints.
                std::ofstream(dir + "/error" + std::to_string(p)) << e.what();
                rc = 1;
            }
            // _exit skips the exit handlers and the destructors of the fixture copied from the
            // parent, so the child does not clean up what the parent still uses.
            _exit(rc);
        }
        hijos.push_back(pid);
    }
    for (pid_t h : hijos) {
        int status = 0;
        waitpid(h, &status, 0);
        // A child killed by a signal fails here too, as WIFEXITED is then false.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (Lineas(dir + "/error0").empty() ? "" : Lineas(dir + "/error0")[0])
            << (Lineas(dir + "/error1").empty() ? "" : Lineas(dir + "/error1")[0]);
    }
    // 300 distinct numbers with 1 as the lowest and 300 as the highest can only be 1 to 300
    // without a gap.
    std::set<int> vistos;
    for (int p = 0; p < 2; ++p)
        for (const auto& l : Lineas(dir + "/numeros" + std::to_string(p)))
            EXPECT_TRUE(vistos.insert(std::stoi(l)).second) << "number " << l << " given twice";
    EXPECT_EQ(vistos.size(), 2u * kPorProceso);
    EXPECT_EQ(*vistos.begin(), 1);
    EXPECT_EQ(*vistos.rbegin(), 2 * kPorProceso);
    EXPECT_EQ(db->Scalar("SELECT RMT_MAXI FROM gn_cormt WHERE COD_EMPR = 4"), 2 * kPorProceso);
}

TARVEL_BACKEND_SUITE(BanderasTest);

} // namespace
