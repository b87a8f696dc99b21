// The PostgreSQL server stops under an open connection and comes back. This
// program stops and starts the test cluster (TARVEL_PG_CTL_DATA, with
// TARVEL_PG_BIN and, under root, TARVEL_PG_CTL_USER), so CTest runs it alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/appserver/appserver.h"
#include "platform/data/query.h"
#include "platform/data/remote.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"

// posix_spawnp takes the child's environment as an argument, so pg_ctl gets this process's own.
extern char** environ;

using rtl::Variant;
using sql::FieldType;
using testing_support::EnvOr;

namespace {

// pg_ctl with the given arguments, without a shell; true when it succeeded.
bool PgCtl(const std::vector<std::string>& args) {
    std::vector<std::string> argv;
    std::string user = EnvOr("TARVEL_PG_CTL_USER", "");
    // With a user set the command reads "runuser -u NAME -- pg_ctl -D ...". The "--" ends
    // runuser's own options, so that -D and what follows reach pg_ctl.
    if (!user.empty()) argv = {"runuser", "-u", user, "--"};
    std::string bin = EnvOr("TARVEL_PG_BIN", "");
    // Without a directory the bare name is looked up through PATH.
    argv.push_back(bin.empty() ? "pg_ctl" : bin + "/pg_ctl");
    argv.push_back("-D");
    argv.push_back(EnvOr("TARVEL_PG_CTL_DATA", ""));
    argv.push_back("-s"); // errors only
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv, so argv must not change from here until the
    // child has been spawned. The closing null is how the spawn call finds the end of the list.
    std::vector<char*> ptrs;
    for (auto& a : argv)
        ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    posix_spawn_file_actions_t quiet; // its errors on stderr, its chatter nowhere
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // posix_spawnp returns the error number itself instead of setting errno, and pid holds a
    // usable value only when that number is 0.
    int rc = posix_spawnp(&pid, ptrs[0], &quiet, nullptr, ptrs.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A pg_ctl killed by a signal has no exit code, so WIFEXITED is asked first and such an end
    // counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool StartServer() {
    // With -w pg_ctl returns once the server accepts connections, or fails after the 60 seconds of
    // -t. A true result therefore means that a test may connect straight away.
    return PgCtl(
        {"-l", EnvOr("TARVEL_PG_CTL_DATA", "") + "/restart.log", "-w", "-t", "60", "start"});
}

// Starts the server again however the test ends, for the tests after it.
struct ServerBack {
    ~ServerBack() {
        // "status" exits with a nonzero code when no server runs, so PgCtl gives false and the
        // start follows. After a test that has already restarted the server this does nothing.
        if (!PgCtl({"status"})) StartServer();
    }
};

class PgServerStopped : public ::testing::Test {
protected:
    void SetUp() override {
        TARVEL_PG_ONLY();
        // A skip in SetUp keeps the test body from running, so db is null in no test that
        // executes.
        if (EnvOr("TARVEL_PG_CTL_DATA", "").empty())
            GTEST_SKIP() << "no PostgreSQL test cluster to stop (TARVEL_PG_CTL_DATA)";
        db = std::make_unique<testing_support::PgTestDatabase>(std::vector<std::string>{
            "CREATE TABLE gn_empre (cod_empr SMALLINT PRIMARY KEY, nom_empr CHAR(80))",
            "INSERT INTO gn_empre VALUES (1, 'Manufacturas Andinas')",
            "INSERT INTO gn_empre VALUES (2, 'Textiles del Valle')",
        });
    }
    std::unique_ptr<testing_support::PgTestDatabase> db;
};

TEST_F(PgServerStopped, OpenFailsWithTheServersMessageAndWorksOnceItIsBack) {
    auto server = std::make_shared<appserver::AppServer>(db->OpenReadOnly());
    data::SDCOMConnection conn;
    conn.SetServer(server);
    data::SClientDataSet q;
    q.Name = "QryGnEmpre";
    q.RemoteServer = &conn;
    q.ProviderName = "DtsPGnEmpre";
    q.SetCommandText("select * from gn_empre order by cod_empr");
    data::SDatabase direct;
    direct.Attach(db->OpenReadWrite());
    data::SQuery sq;
    sq.Name = "QryDirecta";
    sq.Connection = &direct;
    sq.SetSQL({"select count(*) from gn_empre"});

    // Both paths work once before the stop, so that the first failure below is the loss of a
    // session already in use and not a first connection that never succeeded.
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    q.Close();
    sq.Open();
    sq.Close();

    // Declared before the stop, so a failed ASSERT also brings the server back. As the last local
    // it is destroyed first, which puts the server up before the connections above and the
    // fixture's database are released.
    ServerBack back;
    // Fast mode ends the open sessions. The smart mode would wait for them to leave, and they are
    // held by this very test.
    ASSERT_TRUE(PgCtl({"-m", "fast", "-w", "stop"}));
    for (int attempt = 0; attempt < 2; ++attempt) { // the loss, then the refused reconnection
        try {
            q.Open();
            ADD_FAILURE() << "opened with the server stopped";
        } catch (const rtl::EDatabaseError& e) {
            std::string m = e.what();
            std::string prefix =
                "Provider \"DtsPGnEmpre\" (" + server->backend().Description() + "): ";
            EXPECT_EQ(m.rfind(prefix, 0), 0u) << m;
            EXPECT_GT(m.size(), prefix.size() + 10) << m; // the server's or libpq's words follow
        }
        // A failed open has to leave the dataset closed, or the next pass would not be a fresh
        // attempt.
        EXPECT_FALSE(q.Active());
        EXPECT_THROW(sq.Open(), rtl::EDatabaseError);
        EXPECT_FALSE(sq.Active());
    }

    ASSERT_TRUE(StartServer());
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("nom_empr").AsString(), "Manufacturas Andinas");
    sq.Open();
    EXPECT_EQ(sq.Fields(0).AsInteger(), 2);
    // Still read-only after the new connection.
    EXPECT_THROW(server->RunProvider("DtsPTemporal", "delete from gn_empre", {}),
                 rtl::EDatabaseError);
    EXPECT_EQ(db->Scalar("select count(*) from gn_empre"), 2);
}

// The server stops while the statement runs (fast shutdown ends it at once).
TEST_F(PgServerStopped, StatementRunningWhenTheServerStopsFailsAndTheNextOpenWorksOnceItIsBack) {
    auto server = std::make_shared<appserver::AppServer>(db->OpenReadOnly());
    data::SDCOMConnection conn;
    conn.SetServer(server);
    data::SClientDataSet slow;
    slow.Name = "QryLenta";
    slow.RemoteServer = &conn;
    slow.ProviderName = "DtsPTemporal";
    // pg_sleep runs for each of the two rows, so undisturbed the statement takes about 40 seconds.
    // Finishing below the 15 second limit further down shows that the stop cut it short.
    slow.SetCommandText("select cod_empr, pg_sleep(20) from gn_empre");
    ServerBack back;
    // Written by the thread and read after join, which makes the access orderly without a lock.
    std::string message;
    auto started = std::chrono::steady_clock::now();
    std::thread opening([&] {
        try {
            slow.Open();
        } catch (const rtl::EDatabaseError& e) {
            message = e.what();
        }
    });
    // Gives the statement time to reach the server, so that the stop meets it running.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The result is kept and asserted after join. An ASSERT here would leave the function with the
    // thread still joinable, and its destructor would end the whole program.
    bool stopped = PgCtl({"-m", "fast", "-w", "stop"});
    opening.join();
    ASSERT_TRUE(stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    EXPECT_NE(message.find("Provider \"DtsPTemporal\""), std::string::npos) << message;
    EXPECT_NE(message.find("terminating connection"), std::string::npos)
        << message; // the server's words
    EXPECT_FALSE(slow.Active());
    ASSERT_TRUE(StartServer());
    slow.SetCommandText("select cod_empr from gn_empre");
    slow.Open();
    EXPECT_EQ(slow.RecordCount(), 2);
}

} // namespace
