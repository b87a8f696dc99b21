#pragma once
// PDF through QPdfWriter: fonts embedded, one PDF page per prepared page at
// the page's own paper size.
#include <QString>

#include "platform/report/exporter.h"

namespace report {

struct PdfSettings {
    QString title;  // empty: the report's title
    QString author; // written to the document's metadata
    QString subject;
    QString creator = "Tarvel";
    int resolution = 600; // dpi of the drawing grid; text stays vector
};

class PdfExporter : public ReportExporter {
public:
    PdfExporter() = default;
    explicit PdfExporter(PdfSettings s) : settings_(std::move(s)) {}
    std::string name() const override { return "PDF"; }
    QString description() const override { return "Archivo PDF"; }
    QString suffix() const override { return "pdf"; }
    void exportReport(const PreparedReport& report, const QString& path,
                      const ExportProgressFn& progress) override;
    PdfSettings& settings() { return settings_; }

private:
    PdfSettings settings_;
};

} // namespace report
