// Prepared-report files (the preview's Open button): any file is loaded or refused with the
// loader's error; a report that loads is painted and exported to PDF and to a spreadsheet,
// each ending or raising the platform's error. The exports go to files of the process's own.
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "platform/report/exporter.h"
#include "platform/report/pdf_exporter.h"
#include "platform/report/png_exporter.h"
#include "platform/report/prepared_report.h"
#include "platform/report/xls_exporter.h"
#include "platform/rtl/exceptions.h"

// fontconfig keeps what it matched for each new family name until the process ends (its cache,
// which it never frees): every fuzzed font name adds to it, and the leak checker would report
// it at exit. Nothing of ours is suppressed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_prepared";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static const QString base = "/tmp/tarvel-fuzz-prepared-" + QString::number(::getpid());
    static const struct Cleanup {
        ~Cleanup() {
            QFile::remove(base + ".pdf");
            QFile::remove(base + ".xls");
        }
    } cleanup;
    report::PreparedReport r;
    try {
        r.fromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                    "fuzz.trp");
    } catch (const rtl::Exception&) {
        return 0;
    }
    // A few pages painted at a low resolution: what the preview and the printer do, at a cost
    // the fuzzer can pay for every input; the exports take every page.
    for (int i = 0; i < std::min(r.pageCount(), 4); ++i)
        report::renderPageImage(r, i, 10);
    report::PdfExporter pdf;
    pdf.settings().resolution = 72;
    report::XlsExporter xls;
    for (auto [exporter, suffix] :
         {std::pair<report::ReportExporter*, const char*>{&pdf, ".pdf"},
          std::pair<report::ReportExporter*, const char*>{&xls, ".xls"}}) {
        try {
            report::runExporter(*exporter, r, base + suffix, {});
        } catch (const rtl::Exception&) {
        }
    }
    return 0;
}
