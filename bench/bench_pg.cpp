// The provider round trip of a lookup dataset (close, open with a new code,
// read the row) on SQLite and on PostgreSQL over loopback, and the ratio of
// the two. PostgreSQL runs when TARVEL_PG_HOST names a server (with
// TARVEL_PG_PORT and TARVEL_PG_USER, as the tests read them); without one its
// case is left out and the ratio is not printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

#include "platform/appserver/appserver.h"
#include "platform/data/remote.h"
#include "tests/support/backends.h"

using data::FieldType;
using rtl::Variant;

namespace {

const std::vector<std::string> kDdl = {
    "CREATE TABLE nm_carel (COD_EMPR SMALLINT NOT NULL, COD_CARE VARCHAR(6) NOT NULL, "
    "NOM_CARE VARCHAR(128) NOT NULL, PRIMARY KEY (COD_EMPR, COD_CARE))",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
    "INSERT INTO nm_carel SELECT 1, 'C' || (10000 + i), 'Cargo ' || i FROM n",
};

void BM_ProviderRoundTrip(benchmark::State& state, const std::string& backend) {
    std::unique_ptr<testing_support::TestDatabase> db;
    try {
        db = testing_support::MakeTestDatabase(backend, kDdl);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    auto server = std::make_shared<appserver::AppServer>(db->OpenReadOnly());
    data::SDCOMConnection conn;
    conn.SetServer(server);
    data::SClientDataSet q;
    q.Name = "QryNmCarelDi";
    q.RemoteServer = &conn;
    q.ProviderName = "DtsPNmCarelDi";
    q.SetSQL({" SELECT COD_CARE, NOM_CARE FROM NM_CAREL ", "  WHERE COD_EMPR  =:COD_EMPR",
              "    AND COD_CARE     =:COD_CARE"});
    q.Params.Add("COD_EMPR", FieldType::SmallInt).SetValue(Variant(int16_t(1)));
    q.Params.Add("COD_CARE", FieldType::String).SetValue(Variant(""));
    int i = 0;
    for (auto _ : state) {
        q.Close();
        q.Params[1].SetValue(Variant("C" + std::to_string(10001 + i++ % 1000)));
        q.Open();
        benchmark::DoNotOptimize(q.FieldByName("NOM_CARE").AsString());
    }
    if (q.RecordCount() != 1) state.SkipWithError("the lookup found no row");
}

// Keeps each case's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const auto& backend : testing_support::TestBackends())
        benchmark::RegisterBenchmark(("BM_ProviderRoundTrip/" + backend).c_str(),
                                     BM_ProviderRoundTrip, backend)
            ->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto lite = reporter.times.find("BM_ProviderRoundTrip/sqlite");
    auto post = reporter.times.find("BM_ProviderRoundTrip/postgresql");
    if (!testing_support::PgConfigured())
        std::printf(
            "PostgreSQL: no server configured (TARVEL_PG_HOST); its round trip was not measured\n");
    else if (lite != reporter.times.end() && post != reporter.times.end() && lite->second > 0)
        std::printf(
            "provider round trip, PostgreSQL over loopback / SQLite: %.1fx (%.1f us / %.1f us)\n",
            post->second / lite->second, post->second, lite->second);
    benchmark::Shutdown();
    return 0;
}
