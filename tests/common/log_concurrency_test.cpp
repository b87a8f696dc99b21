// The library's writing connection as an operator meets it: a writer killed
// inside a commit, a long read on another connection, eight writers at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "tests/common/log_support.h"
#include "tests/support/backend_suite.h"
#include "tests/support/schemadb.h"
#include "tests/support/sqlite_shim_vfs.h"

using rtl::Variant;
using testing_support::KillPoint;
using testing_support::LibreDePrueba;
using testing_support::LogFixture;
using testing_support::SqliteShimVfs;

namespace {

const Variant kPedidoBanderas =
    Variant::Array({Variant(1), Variant("GN_DLOGF"), Variant("RMT_FLAG")});

void Conectar(TDtmGnLibre& lib, const std::string& driver,
              const std::map<std::string, std::string>& params) {
    lib.DBGnLibre.DriverID = driver;
    lib.DBGnLibre.Params.clear();
    for (const auto& [k, v] : params)
        lib.DBGnLibre.Params[k] = v;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long long Numero(sql::Backend& db, const std::string& sql) {
    const auto rs = db.Query(sql, {});
    return rs.rows.empty() || rs.rows[0][0].IsClear() ? -1 : rs.rows[0][0].ToInt64();
}

// Each case kills a writer of the library (a batch of 50 cached messages,
// then a counter, then the connection's close) at one moment of its work
// and names the state that the next session must find.
TEST(KilledWriter, TheNextSessionOpensReadOnlyAndFindsTheLastCommittedState) {
    struct Case {
        KillPoint kill;
        const char* estado;
        long long filas;    // GN_DLOGE rows the next session sees
        long long contador; // the flags' counter it sees
    };
    const Case cases[] = {
        {KillPoint::WalCommitMark,
         "killed with the batch's pages written and its commit mark not: rolled back, the "
         "session's row and counter of before are all there is",
         1, 1},
        {KillPoint::FirstDatabaseWrite,
         "killed at its first write into the database file (a rollback journal would be hot "
         "by then; with the write-ahead log the batch and the counter are committed and the "
         "file was being brought up to date)",
         51, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.estado);
        testing_support::SchemaDb file{{"INSERT INTO gn_progr (COD_PROG) VALUES ('PROCESO')"}};
        {
            LibreDePrueba lib;
            Conectar(lib, "SQLite", {{"Database", file.path()}});
            lib.InicLog("PROCESO", 1, 7, lib.DBGnLibre, "ana", 45000.0, "", 0);
            lib.GrabarLog(Variant("E0"), "antes");
            ASSERT_EQ(lib.GenerarRMT(kPedidoBanderas), 1);
        }
        const int status = testing_support::RunInChild(c.kill, [&] {
            LibreDePrueba lib;
            Conectar(lib, "SQLite", {{"Database", file.path()}});
            lib.InicLogCache("PROCESO", 1, 8, lib.DBGnLibre, "ana", 45000.0, "", 0);
            for (int i = 1; i <= 50; ++i)
                lib.GrabarLog(Variant(i), "en lote");
            lib.GenerarRMT(kPedidoBanderas);
        });
        if (!testing_support::KilledBySigkill(status)) {
            ADD_FAILURE() << "the writer was not killed (wait status " << status << ")";
            continue;
        }

        // The next session: its read-only connection opens and reads, and
        // recovering wrote nothing into the database file.
        const std::string antes = Bytes(file.path());
        std::shared_ptr<sql::Backend> lector;
        try {
            lector = sql::OpenSqlite(file.path(), true);
            EXPECT_EQ(Numero(*lector, "SELECT count(*) FROM gn_dloge"), c.filas);
            EXPECT_EQ(Numero(*lector, "SELECT count(*) FROM gn_dloge WHERE TXT_ERRO = "
                                      "'<b>E0</b>  antes'"),
                      1);
            EXPECT_EQ(Numero(*lector, "SELECT RMT_MAXI FROM gn_cormt"), c.contador);
        } catch (const rtl::Exception& e) {
            ADD_FAILURE() << "the read-only connection failed: " << e.Message();
        }
        lector.reset();
        EXPECT_TRUE(Bytes(file.path()) == antes) << "a reader wrote into the database file";

        // The next writer goes on from there.
        LibreDePrueba lib;
        Conectar(lib, "SQLite", {{"Database", file.path()}});
        lib.InicLog("PROCESO", 1, 9, lib.DBGnLibre, "ana", 45000.0, "", 0);
        lib.GrabarLog(Variant("E0"), "después");
        EXPECT_EQ(lib.GenerarRMT(kPedidoBanderas), c.contador + 1);
        EXPECT_EQ(file.Scalar("SELECT count(*) FROM gn_dloge"), c.filas + 1);
        EXPECT_EQ(file.Scalar("SELECT count(*) FROM pragma_integrity_check WHERE "
                              "integrity_check = 'ok'"),
                  1);
    }
}

// One batch of the cached log is one transaction: one commit's syncs for the
// fifty rows, not each row's own.
TEST(CachedBatch, FiftyRowsCostTheSyncsOfOneCommit) {
    testing_support::SchemaDb file{{"INSERT INTO gn_progr (COD_PROG) VALUES ('PROCESO')"}};
    SqliteShimVfs::Install();
    {
        LibreDePrueba lib;
        Conectar(lib, "SQLite", {{"Database", file.path()}});
        lib.InicLogCache("PROCESO", 1, 7, lib.DBGnLibre, "ana", 45000.0, "", 0);
        for (int i = 1; i <= 49; ++i)
            lib.GrabarLog(Variant(i), "mensaje");
        SqliteShimVfs::ResetSyncs();
        lib.GrabarLog(Variant(50), "mensaje");
        EXPECT_LE(SqliteShimVfs::Syncs(), 3);
        EXPECT_EQ(file.Scalar("SELECT count(*) FROM gn_dloge"), 50);
    }
    SqliteShimVfs::Uninstall();
}

// A read on another connection that lasts until the test ends it: a read
// transaction holding its snapshot (and, with a rollback journal, the
// file's shared lock).
class LecturaLarga {
public:
    LecturaLarga(testing_support::TestDatabase& db, const std::string& backend) {
        if (backend == "postgresql") {
            auto& pg = dynamic_cast<testing_support::PgTestDatabase&>(db);
            pg_ = std::make_unique<testing_support::PgAdmin>(
                testing_support::PgTestServer(pg.name()));
            pg_->Exec("BEGIN ISOLATION LEVEL REPEATABLE READ");
            pg_->Scalar("SELECT count(*) FROM gn_dloge, gn_cormt, gn_dlogf");
            return;
        }
        const auto& file = dynamic_cast<testing_support::SqliteTestDatabase&>(db);
        sqlite3_open_v2(file.path().c_str(), &sqlite_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(sqlite_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(sqlite_, "SELECT count(*) FROM gn_dloge, gn_cormt, gn_dlogf", -1, &stmt_,
                           nullptr);
        if (sqlite3_step(stmt_) != SQLITE_ROW)
            throw std::runtime_error(std::string("long read: ") + sqlite3_errmsg(sqlite_));
    }
    ~LecturaLarga() {
        if (pg_) pg_->Exec("COMMIT");
        sqlite3_finalize(stmt_);
        sqlite3_exec(sqlite_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(sqlite_);
    }

private:
    std::unique_ptr<testing_support::PgAdmin> pg_;
    sqlite3* sqlite_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

using ParallelWritersTest = LogFixture;

// Eight parallel workers of one session, each with its own thread number
// and connection (opened while the others write), log directly and cached
// and draw numbers from one counter, while a read on another connection
// lasts longer than any of them: every message and every number is written.
TEST_P(ParallelWritersTest, EveryMessageAndEveryCounterIsWrittenBesideALongRead) {
    constexpr int kHilos = 8, kMensajes = 15, kEnCache = 60;
    const std::string driver = db->LogWriterDriver();
    const auto params = db->LogWriterParams();
    std::mutex m;
    std::vector<std::string> errores;
    std::vector<int32_t> numeros;
    {
        LecturaLarga lectura(*db, GetParam());
        std::vector<std::thread> hilos;
        for (int h = 1; h <= kHilos; ++h)
            hilos.emplace_back([&, h] {
                try {
                    LibreDePrueba l;
                    Conectar(l, driver, params);
                    l.DBGnLibre.Open();
                    l.InicLog("PROCESO", 1, 7, l.DBGnLibre, "ana", 45000.0, "", h);
                    for (int i = 1; i <= kMensajes; ++i) {
                        l.GrabarLog(Variant(i), "hilo " + std::to_string(h));
                        const int32_t n = l.GenerarRMT(kPedidoBanderas);
                        std::lock_guard<std::mutex> g(m);
                        numeros.push_back(n);
                    }
                    l.InicLogCache("PROCESO", 1, 8, l.DBGnLibre, "ana", 45000.0, "", h);
                    for (int i = 1; i <= kEnCache; ++i)
                        l.GrabarLog(Variant(i), "en caché");
                    l.AplicarLogCache();
                } catch (const rtl::Exception& e) {
                    std::lock_guard<std::mutex> g(m);
                    errores.push_back("thread " + std::to_string(h) + ": " + e.Message());
                }
            });
        for (auto& t : hilos)
            t.join();
    }
    EXPECT_EQ(errores, std::vector<std::string>{});
    for (int h = 1; h <= kHilos; ++h) {
        SCOPED_TRACE("thread " + std::to_string(h));
        std::string esperado;
        for (int i = 1; i <= kMensajes; ++i)
            esperado += (i > 1 ? "\r\n" : "") + ("<b>" + std::to_string(i) + "</b>  hilo ") +
                        std::to_string(h);
        EXPECT_EQ(Textos("RMT_LOGP = 7 AND RMT_THRD = " + std::to_string(h)),
                  std::vector<std::string>{esperado});
        EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge WHERE RMT_LOGP = 8 AND RMT_THRD = " +
                             std::to_string(h)),
                  kEnCache);
    }
    std::sort(numeros.begin(), numeros.end());
    std::vector<int32_t> todos(kHilos * kMensajes);
    for (size_t i = 0; i < todos.size(); ++i)
        todos[i] = static_cast<int32_t>(i + 1);
    EXPECT_EQ(numeros, todos);
    EXPECT_EQ(db->Scalar("SELECT RMT_MAXI FROM gn_cormt WHERE COD_EMPR = 1"), kHilos * kMensajes);
}

TARVEL_BACKEND_SUITE(ParallelWritersTest);

} // namespace
