// The provider round trip of a lookup dataset (close, open with a new code,
// read the row) on SQLite and on PostgreSQL over loopback, and the ratio of
// the two, always from the medians (of the repetitions, or the reported
// median when only aggregates are reported). PostgreSQL runs when
// TARVEL_PG_HOST names a server (with TARVEL_PG_PORT and TARVEL_PG_USER, as
// the tests read them); without one its case is left out and a line says so
// in place of the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>

#include "platform/appserver/appserver.h"
#include "platform/data/remote.h"
#include "tests/support/backends.h"
#include "tests/support/consulta_cargo.h"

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
    testing_support::ConsultaDeCargo(q, conn, 1);
    int i = 0;
    for (auto _ : state) {
        q.Close();
        q.Params[1].SetValue(Variant("C" + std::to_string(10001 + i++ % 1000)));
        q.Open();
        benchmark::DoNotOptimize(q.FieldByName("NOM_CARE").AsString());
    }
    if (q.RecordCount() != 1) state.SkipWithError("the lookup found no row");
}

// Keeps each case's times per iteration for the ratio: every repetition's,
// and the median the library computes over repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Iteration)
                repetitions_[name].push_back(r.GetAdjustedRealTime());
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians_[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::optional<double> Median(const std::string& name) const {
        if (auto m = medians_.find(name); m != medians_.end()) return m->second;
        auto found = repetitions_.find(name);
        if (found == repetitions_.end() || found->second.empty()) return std::nullopt;
        std::vector<double> t = found->second;
        std::sort(t.begin(), t.end());
        const size_t n = t.size();
        return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> repetitions_;
    std::map<std::string, double> medians_;
};

// A reporter of our own does not get the library's reading of the output
// flags, so --benchmark_color and --benchmark_counters_tabular are read
// here as the library reads them ("auto": colour on a terminal).
benchmark::ConsoleReporter::OutputOptions OutputOptions(int argc, char** argv) {
    std::string color = "auto";
    bool tabular = false;
    auto isTrue = [](const std::string& v) {
        return v == "true" || v == "yes" || v == "1" || v == "on" || v.empty();
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--benchmark_color") color = "true";
        if (a.rfind("--benchmark_color=", 0) == 0)
            color = a.substr(std::strlen("--benchmark_color="));
        if (a == "--benchmark_counters_tabular") tabular = true;
        if (a.rfind("--benchmark_counters_tabular=", 0) == 0)
            tabular = isTrue(a.substr(std::strlen("--benchmark_counters_tabular=")));
    }
    bool on = isTrue(color);
    if (color == "auto") {
        const char* term = std::getenv("TERM");
        on = isatty(STDOUT_FILENO) && term && *term && std::strcmp(term, "dumb") != 0;
    }
    int o = benchmark::ConsoleReporter::OO_None;
    if (on) o |= benchmark::ConsoleReporter::OO_Color;
    if (tabular) o |= benchmark::ConsoleReporter::OO_Tabular;
    return static_cast<benchmark::ConsoleReporter::OutputOptions>(o);
}

} // namespace

int main(int argc, char** argv) {
    const auto options = OutputOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const auto& backend : testing_support::TestBackends())
        benchmark::RegisterBenchmark(("BM_ProviderRoundTrip/" + backend).c_str(),
                                     BM_ProviderRoundTrip, backend)
            ->Unit(benchmark::kMicrosecond);
    RatioReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto lite = reporter.Median("BM_ProviderRoundTrip/sqlite");
    const auto post = reporter.Median("BM_ProviderRoundTrip/postgresql");
    if (!testing_support::PgConfigured())
        std::printf(
            "PostgreSQL: no server configured (TARVEL_PG_HOST); its round trip was not measured\n");
    else if (lite && post && *lite > 0)
        std::printf("provider round trip, PostgreSQL over loopback / SQLite, medians: %.1fx (%.1f "
                    "us / %.1f us)\n",
                    *post / *lite, *post, *lite);
    else
        std::printf("provider round trip, PostgreSQL over loopback / SQLite: not measured (%s)\n",
                    !lite && !post ? "neither case ran"
                    : !lite        ? "the SQLite case did not run"
                                   : "the PostgreSQL case did not run");
    benchmark::Shutdown();
    return 0;
}
