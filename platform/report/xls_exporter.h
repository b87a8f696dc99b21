#pragma once
// The binary spreadsheet (.xls) export: the prepared pages laid on a grid by
// the spreadsheet writer, texts in cells, numbers as numbers, boxes and lines
// as cell borders, pictures anchored over the cells they covered.
#include <QString>
#include <vector>

#include "platform/report/exporter.h"
#include "platform/xls/page_export.h"

namespace report {

// The filter's settings, with the values the module's data module keeps.
struct XlsSettings {
    bool UseFileCache = true;     // the workbook is always written beside the target first
    bool ShowProgress = true;     // the progress callback hears of each page
    bool OverwritePrompt = false; // asking is the preview's business; the export replaces
    bool DataOnly = false;
    double RowHeightScale = 1.0;
    int ChunkSize = 0;        // pages per sheet; 0: every page on one sheet
    double Inaccuracy = 10.0; // tenths of a millimetre: edges closer than this share a grid line
    bool FitPages = false;    // print the sheet fitted to one page wide
    bool Pictures = true;
    int ParallelPages = 0;
};

class XlsExporter : public ReportExporter {
public:
    XlsExporter() = default;
    explicit XlsExporter(XlsSettings s) : settings_(s) {}
    std::string name() const override { return "XLS"; }
    QString description() const override { return "Excel"; }
    QString suffix() const override { return "xls"; }
    void exportReport(const PreparedReport& report, const QString& path,
                      const ExportProgressFn& progress) override;
    XlsSettings& settings() { return settings_; }
    const XlsSettings& settings() const { return settings_; }

    // What the writer receives for the prepared pages; pictures are only
    // converted when `withPictures`.
    static std::vector<xls::Page> spreadsheetPages(const PreparedReport& report,
                                                   bool withPictures = true);
    // The writer's settings for ours, progress reported through `progress`.
    static xls::ExportSettings writerSettings(const XlsSettings& s, const QString& sheetName,
                                              const ExportProgressFn& progress);

private:
    XlsSettings settings_;
};

} // namespace report
