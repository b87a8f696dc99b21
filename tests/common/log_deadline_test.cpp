// The library's writing connection on a PostgreSQL server that stops
// answering: every call gives up after the statement timeout (here 1 s) plus
// at most a second, and the first call after the server answers again works
// on a new session. The server is frozen by a relay of the test's own
// (tests/support/freezing_relay.h), which keeps the connection open as a
// stopped server process does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>

#include "platform/rtl/exceptions.h"
#include "tests/common/log_support.h"
#include "tests/support/backend_suite.h"
#include "tests/support/freezing_relay.h"

using rtl::Variant;
using namespace std::chrono_literals;

namespace {

class WriterDeadlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        TARVEL_PG_ONLY();
        if (const char* v = std::getenv("TARVEL_PG_STATEMENT_TIMEOUT")) saved_ = v;
        ::setenv("TARVEL_PG_STATEMENT_TIMEOUT", "1", 1);
        db = testing_support::MakeSchemaTestDatabase(
            "postgresql", {"INSERT INTO gn_progr (COD_PROG, NOM_PROG) VALUES ('PROCESO', 'P')"});
        relay =
            std::make_unique<testing_support::FreezingRelay>(testing_support::PgTestServer().port);
        std::map<std::string, std::string> params;
        try {
            params = db->LogWriterParams();
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << e.what();
        }
        params["Server"] = "127.0.0.1";
        params["Port"] = std::to_string(relay->Port());
        lib.DBGnLibre.DriverID = "PG";
        lib.DBGnLibre.Params = params;
        lib.DBGnLibre.Open();
        lib.InicLog("PROCESO", 1, 7, lib.DBGnLibre, "ana", 45000.0, "", 0);
        char tmpl[] = "/tmp/tarvel-deadline-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        lib.InicBanderas(dir_ + "/banderas.txt", lib.DBGnLibre, "ana", 45000.0);
    }
    void TearDown() override {
        if (relay) relay->Thaw();
        if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
        if (saved_.empty())
            ::unsetenv("TARVEL_PG_STATEMENT_TIMEOUT");
        else
            ::setenv("TARVEL_PG_STATEMENT_TIMEOUT", saved_.c_str(), 1);
    }

    // Runs the call on the frozen server: it must end, by an error or normally, within the
    // timeout plus a second. A call that blocks is released by thawing (the relay then closes
    // its side) so that the test ends either way.
    void WithinTheDeadline(const std::string& what, const std::function<void()>& call,
                           bool mustFail = true) {
        const auto start = std::chrono::steady_clock::now();
        auto done = std::async(std::launch::async, [&] {
            try {
                call();
                return std::string();
            } catch (const std::exception& e) {
                return std::string(e.what());
            }
        });
        if (done.wait_for(2s) != std::future_status::ready) {
            ADD_FAILURE() << what << " still waits on the frozen server after 2 s";
            relay->Thaw();
        }
        const std::string error = done.get();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, 2s) << what;
        if (mustFail)
            EXPECT_NE(error.find("did not answer within 1 s"), std::string::npos)
                << what << ": " << error;
        else
            EXPECT_EQ(error, "") << what;
    }

    std::unique_ptr<testing_support::TestDatabase> db;
    std::unique_ptr<testing_support::FreezingRelay> relay;
    testing_support::LibreDePrueba lib;
    std::string dir_, saved_;
};

TEST_F(WriterDeadlineTest, EveryCallGivesUpOnAFrozenServerAndTheNextOneWorks) {
    const Variant pedido = Variant::Array({Variant(1), Variant("GN_DLOGF"), Variant("RMT_FLAG")});
    struct Case {
        const char* what;
        std::function<void()> call;
        bool touchesTheServer;
    };
    const Case cases[] = {
        {"GrabarLog", [&] { lib.GrabarLog(Variant(1), "Sin contrato"); }, true},
        {"GenerarRMT", [&] { lib.GenerarRMT(pedido); }, true},
        {"GenerarBandera", [&] { lib.GenerarBandera("Fin del cálculo"); }, true},
        {"CerrarLog",
         [&] {
             rtl::TDateTime fin = 0;
             lib.CerrarLog(45000.0, fin);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.call(); // a working session first
        relay->Freeze();
        WithinTheDeadline(c.what, c.call, c.touchesTheServer);
        relay->Thaw();
        EXPECT_NO_THROW(c.call()) << "after the server answers again";
    }
    // The messages of a session and thread are lines of one row: the first call and the one
    // after the thaw, not the one the frozen server never received.
    std::string texto;
    for (const auto& r : db->OpenReadOnly()->Query("SELECT TXT_ERRO FROM gn_dloge", {}).rows)
        texto += r[0].ToString() + "\n";
    EXPECT_EQ(texto, "<b>1</b>  Sin contrato\r\n<b>1</b>  Sin contrato\n");
}

// The login check runs a few statements on every new session: a server that stops answering
// between the log-in and the check fails the connection within the deadline too.
TEST_F(WriterDeadlineTest, TheLoginCheckGivesUpOnAFrozenServer) {
    lib.DBGnLibre.Close();
    relay->FreezeAtFirstQuery();
    WithinTheDeadline("the login check", [&] { lib.DBGnLibre.Open(); });
    relay->Thaw();
    EXPECT_NO_THROW(lib.DBGnLibre.Open());
    EXPECT_NO_THROW(lib.GrabarLog(Variant(1), "Conectado"));
}

} // namespace
