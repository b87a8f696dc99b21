// tarvel-report-sample OUTDIR: prepares the engine's sample report and
// writes sample.pdf, sample.xls and one PNG per page (sample-1.png, ...)
// into OUTDIR.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "platform/report/png_exporter.h"
#include "platform/report/sample/sample_report.h"
#include "platform/rtl/exceptions.h"

namespace {

// The sample only writes files: without a display (and no platform asked
// for) it takes the offscreen platform rather than letting Qt abort for want
// of one.
void OffscreenWithoutDisplay() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char** argv) {
    OffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    QString out = QString::fromLocal8Bit(argv[1]);
    try {
        if (!QDir().mkpath(out))
            throw rtl::EInOutError("Cannot create folder \"" + out.toStdString() + "\"");
        auto data = report::sample::makeSampleData();
        report::Report rpt;
        report::sample::bindSample(rpt, *data);
        rpt.prepareReport();
        rpt.exportTo("PDF", out + "/sample.pdf");
        rpt.exportTo("XLS", out + "/sample.xls");
        rpt.exportTo("PNG", out + "/sample.png");
        std::printf("%s/sample.pdf\n", out.toLocal8Bit().constData());
        std::printf("%s/sample.xls\n", out.toLocal8Bit().constData());
        for (int i = 1; i <= rpt.prepared().pageCount(); ++i)
            std::printf("%s\n", report::PngExporter::pageFileName(out + "/sample.png", i)
                                    .toLocal8Bit()
                                    .constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
