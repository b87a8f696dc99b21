// Report engine figures: a one-page report of 300 variable requests (the
// size of the annual survey) and a 10,000-row list, each prepared and
// exported to PDF. Targets: the page under 50 ms; the list prepared under
// 1 s, exported under 3 s, peak memory under 200 MB (peak_rss_mb).
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/bench_support.h"
#include "platform/report/memory_dataset.h"
#include "platform/report/report.h"
#include "tests/support/list_report.h"

namespace {

// 100 cells of one variable each and 100 totals of two: 300 requests.
QByteArray onePageTemplate() {
    std::string vars, cells;
    for (int i = 0; i < 200; ++i)
        vars += "<variable name=\"V" + std::to_string(i) + "\"/>";
    for (int i = 0; i < 100; ++i) {
        // Five pairs to a row, 39 apart, and twenty rows, 12 apart: i = 7 lands at x = 78, y = 12.
        // The last row starts at 228 and ends at 233, inside the band's height of 250.
        double x = (i % 5) * 39, y = (i / 5) * 12;
        std::string pos =
            "y=\"" + std::to_string(y) + "\" w=\"19\" h=\"5\" frame=\"all\" numberFormat=\"%2.0n\"";
        cells += "<text name=\"C" + std::to_string(i) + "\" x=\"" + std::to_string(x) + "\" " +
                 pos + " text=\"[V" + std::to_string(i) + "]\"/>";
        // The angle brackets are escaped because the expression sits in an XML attribute. S7 adds
        // V107 and V7, so V0 to V99 are asked for twice and V100 to V199 once, which makes the 300
        // requests.
        cells += "<text name=\"S" + std::to_string(i) + "\" x=\"" + std::to_string(x + 19) + "\" " +
                 pos + " text=\"[&lt;V" + std::to_string(i + 100) + "&gt;+&lt;V" +
                 std::to_string(i) + "&gt;]\"/>";
    }
    return QByteArray::fromStdString(
        "<report name=\"Pagina\" version=\"1\"><variables><category name=\" Globales\">" + vars +
        "</category></variables><datasets><dataset name=\"Q\"/></datasets>"
        "<pageHeader name=\"PH\" height=\"10\"><text name=\"P\" w=\"50\" h=\"5\" text=\"Página "
        "[PAGE#]\"/></pageHeader>"
        "<masterData name=\"M\" dataset=\"Q\" height=\"250\">" +
        cells + "</masterData></report>");
}

struct OnePage {
    report::Report rpt;
    report::MemoryDataset q{{"x"}};
    OnePage() {
        // A single row, so that the master band with its 200 cells is printed once.
        q.addRow({int32_t(1)});
        rpt.loadTemplateFromData(onePageTemplate(), "pagina.xml");
        rpt.setDataset("Q", &q);
        // Answers 1234 whatever the name asked for, so the lookup itself costs next to nothing and
        // a total comes to 2468.
        rpt.setGetValue([](const std::string&, rtl::Variant& v) { v = 1234.0; });
    }
};

// Left unprepared on purpose: BM_ListPrepare times the preparation, while BM_ListPdfExport does it
// once before its loop.
struct List {
    report::Report rpt;
    report::MemoryDataset q{{"cod", "txt", "val"}};
    List() {
        testing_support::FillListRows(q, 10000);
        rpt.loadTemplateFromData(testing_support::ListReportTemplate(), "lista.xml");
        rpt.setDataset("Q", &q);
    }
};

void BM_OnePagePrepare(benchmark::State& state) {
    OnePage p;
    for (auto _ : state)
        p.rpt.prepareReport();
    state.counters["pages"] = p.rpt.prepared().pageCount();
}
BENCHMARK(BM_OnePagePrepare)->Unit(benchmark::kMillisecond);

void BM_OnePagePrepareAndPdf(benchmark::State& state) {
    OnePage p;
    QTemporaryDir dir;
    for (auto _ : state) {
        p.rpt.prepareReport();
        // The same file is written again on each iteration; the temporary directory removes it at
        // the end.
        p.rpt.exportTo("PDF", dir.filePath("p.pdf"));
    }
}
BENCHMARK(BM_OnePagePrepareAndPdf)->Unit(benchmark::kMillisecond);

void BM_ListPrepare(benchmark::State& state) {
    List l;
    for (auto _ : state)
        l.rpt.prepareReport();
    state.counters["pages"] = l.rpt.prepared().pageCount();
    // The high-water mark belongs to the whole process and does not go down, so it includes
    // whatever ran earlier. Filter to this benchmark alone to get the list's own figure.
    state.counters["peak_rss_mb"] = bench_support::PeakRssMb();
}
BENCHMARK(BM_ListPrepare)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListPdfExport(benchmark::State& state) {
    List l;
    l.rpt.prepareReport();
    QTemporaryDir dir;
    for (auto _ : state)
        l.rpt.exportTo("PDF", dir.filePath("l.pdf"));
    state.counters["peak_rss_mb"] = bench_support::PeakRssMb();
}
BENCHMARK(BM_ListPdfExport)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

// Reports are built inside the benchmark functions, which run once the GUI application exists; Qt
// needs it for fonts and painting.
int main(int argc, char** argv) {
    return bench_support::RunInGuiApplication(argc, argv);
}
