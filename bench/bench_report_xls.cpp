// The spreadsheet export of a report the engine prepared: the 10,000-row
// list (the same list as the engine's own figures) from its prepared pages
// to the .xls file on disk. Target: under 2 s, peak memory under 200 MB
// (peak_rss_mb: the process's high-water mark, preparation included).
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "platform/report/memory_dataset.h"
#include "platform/report/report.h"
#include "platform/report/xls_exporter.h"

namespace {

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

QByteArray listTemplate() {
    return QByteArray(R"(<report name="Lista" version="1">
      <datasets><dataset name="Q"/></datasets>
      <pageHeader name="PH" height="12"><text name="P" w="50" h="5" style="bold" text="Página [PAGE#]"/></pageHeader>
      <masterData name="M" dataset="Q" height="5">
        <text name="N" w="15" h="5" halign="right" text="[&lt;LINE&gt;]"/>
        <text name="C" x="15" w="25" h="5" text="[Q.cod]"/>
        <text name="T" x="40" w="110" h="5" text="[Q.txt]">
          <highlight condition="(&lt;LINE&gt; MOD 2)&lt;&gt;0" fill="15329769"/></text>
        <text name="V" x="150" w="45" h="5" halign="right" numberFormat="%2.0n" text="[Q.val]"/>
        <footer name="F" height="6"><text name="S" x="150" w="45" h="5" numberFormat="%2.0n"
          text="[SUM(&lt;Q.&quot;val&quot;&gt;,M,1)]"/></footer>
      </masterData>
      <pageFooter name="PF" height="8"><text name="U" w="80" h="5" text="Tarvel by Velanta"/></pageFooter>
    </report>)");
}

struct List {
    report::Report rpt;
    report::MemoryDataset q{{"cod", "txt", "val"}};
    List() {
        for (int i = 0; i < 10000; ++i)
            q.addRow({"E" + std::to_string(i), "Línea de la lista número " + std::to_string(i),
                      int32_t(i * 3)});
        rpt.loadTemplateFromData(listTemplate(), "lista.xml");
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
    state.counters["peak_rss_mb"] = peakRssMb();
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
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_ListToSpreadsheetPages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
