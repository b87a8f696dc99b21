// Load to window handle: XVeLoadDllW on a small payroll database until the
// survey window's handle comes back, then unload (unload timed apart).
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

#include "host/module.h"
#include "platform/rtl/bstr.h"
#include "tests/support/testdb.h"

namespace {

// Times the module's exported load and unload calls on one temporary database, each in its own
// benchmark. The main function opens the module and hands it and the database over through these
// two globals before the benchmarks run, and Load reads both. Each iteration pairs one load with
// one unload, so the next one starts again from the unloaded state.
host::Module* gModule = nullptr;
testing_support::TempDb* gDb = nullptr;

uintptr_t Load() {
    auto w = [](const std::string& s) { return rtl::Utf8ToUtf16(s); };
    static const auto p = w("sqlite"), s = w(""), u = w("ADMIN"), pw = w(""), c = w("1"), x = w(""),
                      v = w("1.0;2026-12-27");
    // Only the path is converted on each call; the fixed arguments are static and converted once.
    // Named strings keep the c_str pointers valid until the call returns.
    const auto a = w(gDb->path());
    return gModule->Exports().XVeLoadDllW(0, p.c_str(), a.c_str(), s.c_str(), u.c_str(), pw.c_str(),
                                          c.c_str(), x.c_str(), v.c_str());
}

void BM_LoadToWindowHandle(benchmark::State& state) {
    for (auto _ : state) {
        const uintptr_t h = Load();
        benchmark::DoNotOptimize(h);
        state.PauseTiming();
        gModule->Exports().XVeUnLoadDll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadToWindowHandle)->Unit(benchmark::kMillisecond);

void BM_Unload(benchmark::State& state) {
    for (auto _ : state) {
        // The load is needed to have something to unload, but its time is kept out of the figure.
        state.PauseTiming();
        Load();
        state.ResumeTiming();
        gModule->Exports().XVeUnLoadDll();
    }
}
BENCHMARK(BM_Unload)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::vector<std::string> ddl = {
        "CREATE TABLE gn_empre (cod_empr SMALLINT PRIMARY KEY, nom_empr VARCHAR(60))"};
    for (int i = 1; i <= 50; ++i)
        ddl.push_back("INSERT INTO gn_empre VALUES (" + std::to_string(i) + ", 'Empresa " +
                      std::to_string(i) + "')");
    // Declared before the module, so it is destroyed after it and the database outlasts the module
    // object.
    testing_support::TempDb db(ddl);
    gDb = &db;
    host::Module module;
    std::string err;
    if (!module.Open(MODULE_FILE, err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    module.KeepLoaded();
    gModule = &module;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
