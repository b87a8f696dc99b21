#pragma once
// The binary spreadsheet (.xls) export: the prepared pages laid on a grid by
// the spreadsheet writer, texts in cells, numbers as numbers, boxes and lines
// as cell borders, pictures anchored over the cells they covered.
#include <QString>
#include <vector>

#include "platform/report/exporter.h"
#include "platform/xls/page_export.h"

namespace report {

class XlsExporter : public ReportExporter {
public:
    XlsExporter() = default;
    // The filter's settings are the writer's (its sheet name and progress are set per export).
    explicit XlsExporter(xls::ExportSettings s) : settings_(std::move(s)) {}
    std::string name() const override { return "XLS"; }
    QString description() const override { return "Excel"; }
    QString suffix() const override { return "xls"; }
    void exportReport(const PreparedReport& report, const QString& path,
                      const ExportProgressFn& progress) override;
    xls::ExportSettings& settings() { return settings_; }
    const xls::ExportSettings& settings() const { return settings_; }

    // What the writer receives for the prepared pages; pictures are only
    // converted when `withPictures`.
    static std::vector<xls::Page> spreadsheetPages(const PreparedReport& report,
                                                   bool withPictures = true);
    // The filter's settings for one export: sheets named after the report, progress reported
    // through `progress`.
    static xls::ExportSettings writerSettings(xls::ExportSettings s, const QString& sheetName,
                                              const ExportProgressFn& progress);

private:
    xls::ExportSettings settings_;
};

} // namespace report
