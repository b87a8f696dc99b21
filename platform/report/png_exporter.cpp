/*
 * Turns the pages of a prepared report into PNG files, one image at a time. exportReport names,
 * renders and commits the pages in order, and an exception on the way removes the files this call
 * has already committed. renderPageImage also works alone and returns the image in memory.
 */
#include "platform/report/png_exporter.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>

#include "platform/report/page_painter.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/guard.h"

namespace report {

QImage renderPageImage(const PreparedReport& report, int index, double dpi) {
    if (index < 0 || index >= report.pageCount())
        throw rtl::EListError("page " + std::to_string(index + 1) + " of " +
                              std::to_string(report.pageCount()));
    const PreparedPage& p = report.pages[index];
    double dpmm = dpi / 25.4;
    // Rounds to the nearest pixel: 215.9 mm at 150 dpi gives 1275. The lower bound of 1 keeps a
    // tiny page from making a null image.
    QImage img(std::max(1, int(p.widthMm * dpmm + 0.5)), std::max(1, int(p.heightMm * dpmm + 0.5)),
               QImage::Format_RGB32);
    int dpm = int(dpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPage(report, index, painter);
    painter.end();
    return img;
}

QString PngExporter::pageFileName(const QString& path, int page) {
    QString base = path;
    // "out.PNG" with page 3 gives "out-3.png"; a path without the suffix is kept whole.
    if (base.endsWith(".png", Qt::CaseInsensitive)) base.chop(4);
    return base + "-" + QString::number(page) + ".png";
}

void PngExporter::exportReport(const PreparedReport& report, const QString& path,
                               const ExportProgressFn& progress) {
    // A page that cannot be written takes the pages written before it away.
    std::vector<QString> written;
    rtl::UndoOnFailure removeWritten([&] {
        for (const auto& w : written)
            QFile::remove(w);
    });
    for (int i = 0; i < report.pageCount(); ++i) {
        QString name = pageFileName(path, i + 1);
        QSaveFile f(name);
        if (!f.open(QIODevice::WriteOnly))
            throw rtl::EInOutError("Cannot create file \"" + name.toStdString() + "\". " +
                                   f.errorString().toStdString());
        if (!renderPageImage(report, i, dpi_).save(&f, "PNG") || !f.commit())
            throw rtl::EInOutError("Cannot write file \"" + name.toStdString() + "\". " +
                                   f.errorString().toStdString());
        // Listed only after commit and before progress runs, so an exception from progress removes
        // this page too.
        written.push_back(name);
        if (progress) progress(i + 1, report.pageCount());
    }
}

} // namespace report
