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

    // The PDF filter's further settings, under the names the layouts give them.
    // When on, the progress callback hears of each page.
    bool ShowProgress = true;

    // Settings this platform has no use for, kept as the layouts set them: the file is always
    // written through a temporary file (UseFileCache), asking before overwriting is the
    // preview's (OverwritePrompt), every page prints whole (DataOnly, PrintOptimized,
    // Background, HTMLTags, Transparency; pictures are embedded as they are, whatever Quality
    // says), and the document carries no protection, outline, viewer preferences or PDF/A
    // profile.
    enum Protection : unsigned { ePrint = 1u, eModify = 2u, eCopy = 4u, eAnnot = 8u };
    bool UseFileCache = true;
    bool OverwritePrompt = false;
    bool DataOnly = false;
    bool PrintOptimized = false;
    bool Outline = false;
    bool Background = false;
    bool HTMLTags = true;
    int Quality = 95;
    bool Transparency = false;
    unsigned ProtectionFlags = ePrint | eModify | eCopy | eAnnot;
    bool HideToolbar = false;
    bool HideMenubar = false;
    bool HideWindowUI = false;
    bool FitWindow = false;
    bool CenterWindow = false;
    bool PrintScaling = false;
    bool PdfA = false;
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
