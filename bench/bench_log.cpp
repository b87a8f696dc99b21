// The writing half of the general library on the embedded SQLite default:
// one message of the error log written directly (a count and an insert or
// an append) and cached (written in batches of 50), and one counter of
// GenerarRMT (a locked unit of a read, a MAX and an update).
#include <benchmark/benchmark.h>

#include "common/UGnLibre.h"
#include "tests/support/schemadb.h"

using rtl::Variant;

namespace {

struct Fixture {
    testing_support::SchemaDb file{{"INSERT INTO gn_progr (COD_PROG) VALUES ('PROCESO')"}};
    TDtmGnLibre lib;
    Fixture() { lib.UsarArchivoDeSesion(file.path()); }
};

void BM_GrabarLogDirecto(benchmark::State& state) {
    Fixture f;
    int32_t sesion = 0;
    for (auto _ : state) {
        // A new session every 20 messages: the row's text stays short.
        if (sesion == 0 || state.iterations() % 20 == 0)
            f.lib.InicLog("PROCESO", 1, ++sesion, f.lib.DBGnLibre, "ana", 45000.0, "", 0);
        f.lib.GrabarLog(Variant("E01"), "Mensaje de error del proceso");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GrabarLogDirecto)->Unit(benchmark::kMicrosecond);

void BM_GrabarLogCache(benchmark::State& state) {
    Fixture f;
    f.lib.InicLogCache("PROCESO", 1, 1, f.lib.DBGnLibre, "ana", 45000.0, "", 0);
    for (auto _ : state)
        f.lib.GrabarLog(Variant("E01"), "Mensaje de error del proceso");
    f.lib.AplicarLogCache();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GrabarLogCache)->Unit(benchmark::kMicrosecond);

void BM_GenerarRMT(benchmark::State& state) {
    Fixture f;
    const Variant pedido = Variant::Array({Variant(1), Variant("GN_DLOGF"), Variant("RMT_FLAG")});
    for (auto _ : state)
        benchmark::DoNotOptimize(f.lib.GenerarRMT(pedido));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerarRMT)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
