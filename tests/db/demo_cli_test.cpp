// tarvel-demo-db as a user runs it: bad arguments and unusable paths give a clear message and
// a non-zero exit, and no run leaves a partial file behind.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status;
    std::string output;
};

// The tools are built next to the test programs; TARVEL_BIN_DIR names that directory when the
// test runner sets it.
std::string Binary() {
    const char* dir = std::getenv("TARVEL_BIN_DIR");
    const fs::path bin =
        dir && *dir ? fs::path(dir) : fs::read_symlink("/proc/self/exe").parent_path();
    return (bin / "tarvel-demo-db").string();
}

Outcome Demo(const std::string& args) {
    Outcome r{-1, ""};
    FILE* pipe = popen((Binary() + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe))
        r.output += buf;
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class DemoCli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tarvel-demo-cli-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }
    fs::path dir_;
};

TEST_F(DemoCli, BadArgumentsAreRefusedBeforeAnyFileIsWritten) {
    const std::string out = " --out " + Path("x.db");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"", "--out FILE is required"},
        {"--out", "--out needs a value"},
        {"--bogus" + out, "unknown argument '--bogus'"},
        {"--employees abc" + out, "--employees needs a whole number from "},
        {"--employees 5" + out, "not '5'"},
        {"--employees 100001" + out, "not '100001'"},
        {"--employees ' 300'" + out, "not ' 300'"},
        {"--year 12" + out, "--year needs a whole number from 1990 to 2100, not '12'"},
        {"--year 2025x" + out, "not '2025x'"},
        {"--seed -1" + out, "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
        {"--seed 18446744073709551616" + out, "not '18446744073709551616'"},
        {"--seed" + out, "--seed needs a whole number"},
    };
    for (const Case& c : cases) {
        const Outcome r = Demo(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("tarvel-demo-db: ", 0), 0u) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << c.args;
    }
    EXPECT_EQ(Entries(), 0u);
}

// A password in --pg would be seen by every user of the machine: refused in one line before
// any connection (the servers named here do not exist), in each form libpq reads.
TEST_F(DemoCli, APasswordInTheConnectionStringIsRefused) {
    for (const char* pg : {"'host=127.0.0.1 port=1 dbname=d password=secreto-pg'",
                           "'postgresql://u:secreto-pg@127.0.0.1:1/d'",
                           "'postgresql://127.0.0.1:1/d?password=secreto-pg'"}) {
        const Outcome r = Demo(std::string("--pg ") + pg);
        EXPECT_EQ(r.status, 1) << pg << "\n" << r.output;
        EXPECT_EQ(r.output,
                  "tarvel-demo-db: --pg: the connection string holds a password; put it in "
                  "PGPASSWORD or ~/.pgpass\n");
    }
}

TEST_F(DemoCli, WritesADatabaseAndRefusesToOverwriteItWithoutForce) {
    const std::string db = Path("demo.db");
    Outcome r = Demo("--seed 3 --employees 40 --out " + db);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("wrote " + db), std::string::npos) << r.output;
    EXPECT_EQ(Entries(), 1u); // no temporary file left next to it

    const auto size = fs::file_size(db);
    r = Demo("--seed 4 --employees 40 --out " + db);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(db + " already exists; use --force to replace it"), std::string::npos)
        << r.output;
    EXPECT_EQ(fs::file_size(db), size);

    r = Demo("--seed 4 --employees 45 --force --out " + db);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Entries(), 1u);
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn, "select count(*) from bi_emple where cod_empr = 1", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 45);
    sqlite3_finalize(stmt);
    // The file is in write-ahead-log mode from the start: no session's writer, killed inside
    // a commit, leaves a rollback journal that the next session's read-only reader cannot undo.
    ASSERT_EQ(sqlite3_prepare_v2(conn, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(conn);
}

TEST_F(DemoCli, UnusablePathsFailWithTheSystemsReasonAndLeaveNothing) {
    Outcome r = Demo("--out " + Path("missing/dir/demo.db"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("cannot write " + Path("missing/dir/demo.db") +
                            ": No such file or directory"),
              std::string::npos)
        << r.output;

    // A directory in the way: refused as existing, and with --force the move fails.
    fs::create_directories(dir_ / "taken");
    r = Demo("--employees 40 --out " + Path("taken"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("already exists"), std::string::npos) << r.output;
    r = Demo("--employees 40 --force --out " + Path("taken"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("cannot write " + Path("taken") + ": Is a directory"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(Entries(), 1u); // the directory itself, no temporary database
}

TEST_F(DemoCli, AnInterruptedRunLeavesNoFile) {
    const std::string binary = Binary();
    const std::string out = Path("big.db");
    std::vector<std::string> args = {binary, "--employees", "100000", "--out", out};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    // Wait until the temporary file exists, then stop the run.
    for (int i = 0; i < 200 && Entries() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(DemoCli, HelpPrintsTheUsage) {
    const Outcome r = Demo("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("usage: tarvel-demo-db --out FILE"), std::string::npos) << r.output;
}

TEST_F(DemoCli, GathersStatisticsForTheFigureIndexes) {
    const std::string db = Path("demo.db");
    Outcome r = Demo("--employees 40 --out " + db);
    ASSERT_EQ(r.status, 0) << r.output;
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const char* index : {"ix_nm_contr_area", "ix_nm_contr_window", "ix_bi_emple_figures",
                              "ix_nm_acumu_contr", "ix_nm_autol_contr", "ix_nm_propa_contr"}) {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(conn, "select count(*) from sqlite_stat1 where idx = ?", -1,
                                     &stmt, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(stmt, 1, index, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), 1) << index;
        sqlite3_finalize(stmt);
    }
    sqlite3_close(conn);
}

} // namespace
