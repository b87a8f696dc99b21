// The two-year comparison run, from the OK button to the prepared pages, on
// the demo company of 1,000 employees with three years of payroll (2025 as
// the processed year, 2026 as the following one). Target: under 0.5 s. The
// figure "requests" is the application-server requests of one run: every
// variable the layout asks for is one query, a total asks its members again.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/demo_database.h"
#include "bench/ventana_modulo.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/radiogroup.h"

namespace {

bench_support::VentanaModulo* gVentana = nullptr;

// The codes that give every cell of the demo company a value (db/README.md).
void Entradas(TFrmNmRuvex& f) {
    f.EdtAnoP->SetText("2025");
    f.EdtAnoC->SetText("2026");
    for (auto [edit, codigo] : {std::pair{f.EdtDirec, "DIR01"},
                                {f.EdtAdmon, "ADM01"},
                                {f.EdtMcdo, "MCD01"},
                                {f.EdtConta, "CON01"},
                                {f.EdtProfe, "PRO01"},
                                {f.EdtOpera, "OPE01"},
                                {f.EdtCosto1, "510"},
                                {f.EdtCosto2, "520"},
                                {f.EdtModa, "PR"},
                                {f.EdtDoctor, "DO"},
                                {f.EdtMaster, "MA"},
                                {f.EdtEspec, "ES"}})
        edit->SetText(codigo);
    f.RdGReporte->SetItemIndex(2);
}

void BM_ComparativoOkToPreparedPages(benchmark::State& state) {
    TFrmNmRuvex& f = *FrmNmRuvex;
    Entradas(f);
    // The preview opens on the prepared pages and closes at once.
    report::Report::setPreviewHook([](report::PreviewDialog&) {});
    const uint64_t antes = gVentana->Peticiones();
    for (auto _ : state)
        f.BitBtnAceptaClick(nullptr);
    report::Report::setPreviewHook({});
    state.counters["requests"] = benchmark::Counter(
        static_cast<double>(gVentana->Peticiones() - antes), benchmark::Counter::kAvgIterations);
    const report::PreparedReport& r = DtmNmRuvex->frxRptComparativo.prepared();
    state.counters["pages"] = r.pageCount();
    if (r.pageCount() == 0) state.SkipWithError("nothing prepared");
}
BENCHMARK(BM_ComparativoOkToPreparedPages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::printf("target: the comparison run, OK to prepared pages, under 0.5 s\n");
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench-comparativo-" + std::to_string(getpid()) + ".db"))
                                 .string();
    db::DemoOptions demo;
    demo.employees = 1000;
    demo.year = 2025;
    bench_support::WriteDemoDatabase(path, demo);
    bool limpio = false;
    {
        bench_support::VentanaModulo ventana(path);
        gVentana = &ventana;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        limpio = ventana.SinMensajes();
    }
    std::filesystem::remove(path);
    return limpio ? 0 : 1;
}
