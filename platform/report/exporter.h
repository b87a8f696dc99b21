#pragma once
// Exporters receive the prepared report and nothing of the engine: the
// spreadsheet export plugs in here as one more exporter.
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/prepared_report.h"

namespace report {

using ExportProgressFn = std::function<void(int pageDone, int pageCount)>;

class ReportExporter {
public:
    virtual ~ReportExporter() = default;
    virtual std::string name() const = 0;    // "PDF", "PNG", "XLS"
    virtual QString description() const = 0; // shown in the preview's export menu
    virtual QString suffix() const = 0;      // file name suffix without the dot
    // Writes the whole report to path, overwriting without asking. A path
    // that cannot be written raises rtl::EInOutError naming it; a failed
    // export leaves no partial file behind.
    virtual void exportReport(const PreparedReport& report, const QString& path,
                              const ExportProgressFn& progress) = 0;
};

// Runs exporter on report: every failure, out of memory (std::bad_alloc) and
// any other exception included, comes back as one rtl::EInOutError naming
// path (the platform's own errors as they were raised), so that a caller that
// shows the message stays usable. The exporters leave no partial file.
void runExporter(ReportExporter& exporter, const PreparedReport& report, const QString& path,
                 const ExportProgressFn& progress);

class ExporterRegistry {
public:
    // The registry of the process, with the standard exporters in it.
    static ExporterRegistry& instance();
    // Replaces an exporter of the same name.
    void add(std::unique_ptr<ReportExporter> exporter);
    ReportExporter* find(const std::string& name) const;
    std::vector<ReportExporter*> all() const;

private:
    std::vector<std::unique_ptr<ReportExporter>> exporters_;
};

// The one place where exporters are registered; every further exporter is
// added here.
void registerStandardExporters(ExporterRegistry& registry);

} // namespace report
