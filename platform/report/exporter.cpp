/*
 * Keeps one process-wide list of report exporters, looked up by name. The first call to instance()
 * builds the list with the standard exporters in it; callers then work through plain pointers to
 * objects the registry owns.
 */
#include "platform/report/exporter.h"

#include "platform/report/pdf_exporter.h"
#include "platform/report/png_exporter.h"
#include "platform/report/xls_exporter.h"

namespace report {

ExporterRegistry& ExporterRegistry::instance() {
    static ExporterRegistry* r = [] {
        auto* reg = new ExporterRegistry;
        registerStandardExporters(*reg);
        return reg;
    }();
    return *r;
}

void ExporterRegistry::add(std::unique_ptr<ReportExporter> exporter) {
    for (auto& e : exporters_)
        if (e->name() == exporter->name()) {
            // Replacing in place keeps the position in all() but destroys the old exporter, so
            // pointers obtained earlier from find() or all() dangle.
            e = std::move(exporter);
            return;
        }
    exporters_.push_back(std::move(exporter));
}

ReportExporter* ExporterRegistry::find(const std::string& name) const {
    for (const auto& e : exporters_)
        if (e->name() == name) return e.get();
    return nullptr;
}

std::vector<ReportExporter*> ExporterRegistry::all() const {
    std::vector<ReportExporter*> v;
    for (const auto& e : exporters_)
        v.push_back(e.get());
    return v;
}

void registerStandardExporters(ExporterRegistry& registry) {
    registry.add(std::make_unique<PdfExporter>());
    registry.add(std::make_unique<PngExporter>());
    registry.add(std::make_unique<XlsExporter>());
}

} // namespace report
