// Exporting a 10,000-row list report to the binary spreadsheet format, from
// its prepared pages to the file on disk. Target: under 2 s, peak memory
// under 200 MB (the "peak_rss_mb" counter: the process's high-water mark).
#include "platform/xls/page_export.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sys/resource.h>

namespace {

// 200 pages of a title, column captions and 50 rows of five columns.
std::vector<xls::Page> ListReport(int rows) {
    std::vector<xls::Page> pages;
    auto text = [](double l, double t, double w, double h, std::string s) {
        xls::PageItem it;
        it.left = l;
        it.top = t;
        it.width = w;
        it.height = h;
        it.text = std::move(s);
        it.frameSides = xls::kFrameBottom;
        return it;
    };
    // One page per 50 rows: 10,000 rows give 200 pages of 256 items each (a title, five captions
    // and 250 cells).
    for (int first = 0; first < rows; first += 50) {
        xls::Page p;
        p.widthMm = 210;
        p.heightMm = 297;
        auto title = text(10, 10, 190, 8, "Lista de empleados");
        title.font.bold = true;
        title.hAlign = xls::HAlign::Center;
        p.items.push_back(title);
        const char* captions[] = {"Código", "Nombre", "Cargo", "Ingreso", "Salario"};
        // Six edges for five columns: the last one, 200, is only the right side of the salary
        // column. A width is the next edge minus its own, so the name column takes 90 - 30 = 60.
        const double lefts[] = {10, 30, 90, 140, 165, 200};
        for (int c = 0; c < 5; ++c)
            p.items.push_back(text(lefts[c], 20, lefts[c + 1] - lefts[c], 6, captions[c]));
        // The minimum cuts the last page short when the rows are no multiple of 50: 120 rows would
        // give pages of 50, 50 and 20.
        for (int i = first; i < std::min(rows, first + 50); ++i) {
            // Rows start where the captions end (20 + 6). The fiftieth has its top at 26 + 49 * 5
            // = 271 and ends at 276, within the page height of 297.
            double top = 26 + (i - first) * 5;
            // Carries the printed text and the numeric value side by side; the two must be given
            // the same figure.
            auto num = [&](int c, std::string printed, double v) {
                auto it = text(lefts[c], top, lefts[c + 1] - lefts[c], 5, std::move(printed));
                it.isNumber = true;
                it.number = v;
                it.hAlign = xls::HAlign::Right;
                return it;
            };
            p.items.push_back(num(0, std::to_string(1000 + i), 1000 + i));
            p.items.push_back(
                text(lefts[1], top, 60, 5, "Empleado número " + std::to_string(i + 1)));
            p.items.push_back(text(lefts[2], top, 50, 5, i % 3 ? "Analista" : "Auxiliar contable"));
            // Adding 10 keeps the day between 10 and 29, so it has two digits and is valid in
            // January.
            p.items.push_back(text(lefts[3], top, 25, 5, "2024-01-" + std::to_string(10 + i % 20)));
            char salary[32];
            // Row 1 prints 1001234.50 and the last row 13343765.50, well inside the buffer.
            std::snprintf(salary, sizeof salary, "%.2f", 1000000 + i * 1234.5);
            p.items.push_back(num(4, salary, 1000000 + i * 1234.5));
        }
        pages.push_back(std::move(p));
    }
    return pages;
}

void BM_ExportTenThousandRowList(benchmark::State& state) {
    // Built before the loop, so the time covers the export and not the making of the pages.
    const auto pages = ListReport(10000);
    const std::string path =
        (std::filesystem::temp_directory_path() / "bench-xls-export.xls").string();
    for (auto _ : state) {
        xls::ExportPages(pages, xls::ExportSettings{}, path);
    }
    // The size has to be read before the file is removed below.
    state.counters["file_kb"] = double(std::filesystem::file_size(path)) / 1024;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExportTenThousandRowList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
