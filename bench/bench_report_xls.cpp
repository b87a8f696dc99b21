// The spreadsheet export of a report the engine prepared: the 10,000-row
// list (the same list as the engine's own figures) from its prepared pages
// to the .xls file on disk. Target: under 2 s, peak memory under 200 MB
// (peak_rss_mb: the process's high-water mark, preparation included).
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/bench_support.h"
#include "platform/report/memory_dataset.h"
#include "platform/report/report.h"
#include "platform/report/xls_exporter.h"
#include "tests/support/list_report.h"

namespace {

struct List {
    report::Report rpt;
    report::MemoryDataset q{{"cod", "txt", "val"}};
    List() {
        testing_support::FillListRows(q, 10000);
        rpt.loadTemplateFromData(testing_support::ListReportTemplate(), "lista.xml");
        rpt.setDataset("Q", &q);
        rpt.prepareReport();
    }
};

List& list() {
    static List l;
    return l;
}

// The whole export: pages handed over, laid on the grid, file written.
void BM_ListXlsExport(benchmark::State& state) {
    List& l = list();
    QTemporaryDir dir;
    const QString path = dir.filePath("lista.xls");
    for (auto _ : state)
        l.rpt.exportTo("XLS", path);
    state.counters["pages"] = l.rpt.prepared().pageCount();
    state.counters["file_mb"] = QFileInfo(path).size() / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = bench_support::PeakRssMb();
}
BENCHMARK(BM_ListXlsExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// Only the hand-over: prepared items to the writer's page items.
void BM_ListToSpreadsheetPages(benchmark::State& state) {
    List& l = list();
    size_t items = 0;
    for (auto _ : state) {
        auto pages = report::XlsExporter::spreadsheetPages(l.rpt.prepared());
        items = 0;
        for (const auto& p : pages)
            items += p.items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = double(items);
    state.counters["peak_rss_mb"] = bench_support::PeakRssMb();
}
BENCHMARK(BM_ListToSpreadsheetPages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return bench_support::RunInGuiApplication(argc, argv);
}
