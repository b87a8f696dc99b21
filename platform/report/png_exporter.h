#pragma once
// Page images: one PNG file per page.
#include <QImage>

#include "platform/report/exporter.h"

namespace report {

// The page painted on white at dpi dots per inch.
QImage renderPageImage(const PreparedReport& report, int index, double dpi);

class PngExporter : public ReportExporter {
public:
    explicit PngExporter(double dpi = 150) : dpi_(dpi) {}
    std::string name() const override { return "PNG"; }
    QString description() const override { return "Imágenes PNG"; }
    QString suffix() const override { return "png"; }
    // path "dir/name.png" writes "dir/name-1.png", "dir/name-2.png", ...
    void exportReport(const PreparedReport& report, const QString& path,
                      const ExportProgressFn& progress) override;
    static QString pageFileName(const QString& path, int page);

private:
    double dpi_;
};

} // namespace report
