// Generating the demo database: a main company of 1,000 employees with three years of payroll
// (target: under 30 s), written to an SQLite file as tarvel-demo-db writes it.

#include "bench/demo_database.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void BM_GenerateDemoDatabase(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench-demo-db-" + std::to_string(getpid()) + ".db"))
                                 .string();
    db::DemoOptions options;
    options.employees = static_cast<int>(state.range(0));
    std::size_t rows = 0;
    for (auto _ : state)
        rows = bench_support::WriteDemoDatabase(path, options);
    std::filesystem::remove(path);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_GenerateDemoDatabase)
    ->Arg(1000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    std::printf("target: a company of 1,000 employees with three years of payroll in under 30 s\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
