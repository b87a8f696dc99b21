// The writing half of the general library on the embedded SQLite default:
// messages of the error log per second written directly (a count and an
// insert or an append per message, each committed) and cached (written in
// batches of 50, one transaction each); the cost per message of a session
// of 200 cached messages beside an empty log and beside 400,000 rows already
// written; a long cached run (time and memory); one counter of GenerarRMT.
// Figures only: each is the median of five runs.
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "common/UGnLibre.h"
#include "tests/support/schemadb.h"

using rtl::Variant;

namespace {

const char* const kMensaje = "Mensaje de error del proceso";

struct Fixture {
    testing_support::SchemaDb file{{"INSERT INTO gn_progr (COD_PROG) VALUES ('PROCESO')"}};
    TDtmGnLibre lib;
    Fixture() { lib.UsarArchivoDeSesion(file.path()); }
};

// Rows of other sessions already in the log, numbered as the database
// numbers them.
void LlenarLog(const std::string& path, int filas) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const std::string sql =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(filas) +
        ") INSERT INTO gn_dloge (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, "
        "COD_PROG, FEC_PROC, RMT_ERRO, RMT_THRD, TXT_ERRO) SELECT 'ana', '2025-01-01 08:00:00', "
        "'A', 1, 100000 + i / 50, 'ana', 'PROCESO', '2025-01-01', i, 0, '<b>E01</b>  anterior' "
        "FROM n";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Seconds of one run, the median of five.
double Mediana(const std::function<double()>& corrida) {
    std::vector<double> t;
    for (int i = 0; i < 5; ++i)
        t.push_back(corrida());
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

template <class Fn> double Segundos(Fn fn) {
    const auto inicio = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

double Directo(int mensajes) {
    Fixture f;
    return Segundos([&] {
        for (int i = 0; i < mensajes; ++i) {
            // A new session every 20 messages: the row's text stays short.
            if (i % 20 == 0)
                f.lib.InicLog("PROCESO", 1, 1 + i / 20, f.lib.DBGnLibre, "ana", 45000.0, "", 0);
            f.lib.GrabarLog(Variant("E01"), kMensaje);
        }
    });
}

// A session of cached messages, applied at its end, beside the rows given.
double EnCache(int mensajes, int filasPrevias) {
    Fixture f;
    if (filasPrevias > 0) LlenarLog(f.file.path(), filasPrevias);
    f.lib.InicLogCache("PROCESO", 1, 1, f.lib.DBGnLibre, "ana", 45000.0, "", 0);
    return Segundos([&] {
        for (int i = 0; i < mensajes; ++i)
            f.lib.GrabarLog(Variant("E01"), kMensaje);
        f.lib.AplicarLogCache();
    });
}

double PicoDeMemoriaMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

} // namespace

int main() {
    constexpr int kDirectos = 400, kCache = 2000, kSesion = 200, kPrevias = 400000;
    const double directo = Mediana([] { return Directo(kDirectos); }) / kDirectos;
    const double cache = Mediana([] { return EnCache(kCache, 0); }) / kCache;
    std::printf("direct log: %8.0f messages/s (%.1f us a message)\n", 1 / directo, directo * 1e6);
    std::printf("cached log: %8.0f messages/s (%.1f us a message), %.1fx the direct log's\n",
                1 / cache, cache * 1e6, directo / cache);

    const double vacio = Mediana([] { return EnCache(kSesion, 0); });
    const double lleno = Mediana([] { return EnCache(kSesion, kPrevias); });
    std::printf("%d cached messages beside an empty log:  %7.2f ms (%.1f us a message)\n", kSesion,
                vacio * 1e3, vacio / kSesion * 1e6);
    std::printf("%d cached messages beside %d rows: %7.2f ms (%.1f us a message), %.2fx\n", kSesion,
                kPrevias, lleno * 1e3, lleno / kSesion * 1e6, lleno / vacio);

    const double largo = EnCache(80000, 0);
    std::printf("80000 cached messages: %.2f s (%.1f us a message), peak memory %.1f MB\n", largo,
                largo / 80000 * 1e6, PicoDeMemoriaMb());

    const double rmt = Mediana([] {
                           Fixture f;
                           const Variant pedido = Variant::Array(
                               {Variant(1), Variant("GN_DLOGF"), Variant("RMT_FLAG")});
                           return Segundos([&] {
                               for (int i = 0; i < 200; ++i)
                                   f.lib.GenerarRMT(pedido);
                           });
                       }) /
                       200;
    std::printf("GenerarRMT: %.1f us a counter\n", rmt * 1e6);
    return 0;
}
