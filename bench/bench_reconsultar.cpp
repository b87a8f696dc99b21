// The re-query of a lookup dataset: the path taken on every keystroke of a
// code edit. Runs on the demo database when TARVEL_DEMO_DB names one (built
// by tarvel-demo-db), otherwise on a database of 1,000 related positions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "tests/support/consulta_cargo.h"
#include "tests/support/testdb.h"

using rtl::Variant;

namespace {

// Members are destroyed in reverse order of declaration, so the dataset goes before its connection
// and the temporary database outlives the server that has it open.
struct Fixture {
    std::unique_ptr<testing_support::TempDb> tmp;
    std::shared_ptr<appserver::AppServer> server;
    data::SDCOMConnection conn;
    data::SClientDataSet q;
    TDtmGnLibre lib;

    Fixture() {
        std::string path;
        if (const char* demo = std::getenv("TARVEL_DEMO_DB")) {
            path = demo;
        } else {
            // The recursive insert gives codes C00001 to C01000 for company 1; i = 42 becomes
            // C00042, the code BM_ProviderRoundTrip looks up. DIR01 is added apart, as both
            // benchmarks ask for it.
            std::vector<std::string> ddl = {
                "CREATE TABLE nm_carel (COD_EMPR SMALLINT, COD_CARE VARCHAR(6), "
                "NOM_CARE VARCHAR(128), PRIMARY KEY (COD_EMPR, COD_CARE))",
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                "INSERT INTO nm_carel SELECT 1, printf('C%05d', i), 'Cargo ' || i FROM n",
                "INSERT INTO nm_carel VALUES (1, 'DIR01', 'Dirección')",
            };
            tmp = std::make_unique<testing_support::TempDb>(ddl);
            path = tmp->path();
        }
        server = std::make_shared<appserver::AppServer>(sql::OpenSqlite(path, true));
        conn.SetServer(server);
        testing_support::ConsultaDeCargo(q, conn, 0);
    }
};

void BM_ReConsultarUnchanged(benchmark::State& state) {
    Fixture f;
    // This first query costs the single request that the check after the loop allows. The timed
    // calls repeat the same values, so if they reached the server the count would rise above 1 and
    // the run would be marked as an error.
    f.lib.ReConsultar(f.q, {Variant("1"), Variant("DIR01")});
    const std::vector<Variant> values{Variant("1"), Variant("DIR01")};
    for (auto _ : state)
        f.lib.ReConsultar(f.q, values);
    if (f.server->RequestCount() != 1) state.SkipWithError("the unchanged path reached the server");
}
BENCHMARK(BM_ReConsultarUnchanged);

void BM_ProviderRoundTrip(benchmark::State& state) {
    Fixture f;
    const std::vector<Variant> a{Variant("1"), Variant("DIR01")};
    // Differs from the other set in the code alone. The loop starts with this one and alternates,
    // so two calls in a row do not carry equal values.
    const std::vector<Variant> b{Variant("1"), Variant("C00042")};
    bool flip = false;
    for (auto _ : state) {
        f.lib.ReConsultar(f.q, flip ? a : b); // a changed value: one request
        flip = !flip;
    }
    // A total for the run, not a figure per iteration: compare it with the iteration count.
    state.counters["requests"] = static_cast<double>(f.server->RequestCount());
}
BENCHMARK(BM_ProviderRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
