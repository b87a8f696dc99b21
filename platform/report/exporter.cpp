/*
 * Runs exporters behind one error boundary and keeps the list from which they are picked by name.
 * The registry owns its exporters; find and all lend plain pointers, which stay valid until add
 * replaces that exporter or the registry goes.
 */
#include "platform/report/exporter.h"

#include "platform/report/pdf_exporter.h"
#include "platform/report/png_exporter.h"
#include "platform/report/xls_exporter.h"
#include "platform/rtl/exceptions.h"

#include <exception>
#include <new>

namespace report {

void runExporter(ReportExporter& exporter, const PreparedReport& report, const QString& path,
                 const ExportProgressFn& progress) {
    const std::string file = "Cannot write file \"" + path.toStdString() + "\": ";
    try {
        exporter.exportReport(report, path, progress);
    } catch (const rtl::Exception&) {
        // Handlers are tried in order: this one keeps the platform's error type and text, and
        // bad_alloc must precede std::exception, its base class.
        throw;
    } catch (const std::bad_alloc&) {
        throw rtl::EInOutError(file + "not enough memory to export the report");
    } catch (const std::exception& e) {
        throw rtl::EInOutError(file + e.what());
    } catch (...) {
        throw rtl::EInOutError(file + "the export failed");
    }
}

ExporterRegistry& ExporterRegistry::instance() {
    // An object, not a pointer: the module that holds the registry can be
    // unloaded, and its exporters must go with it.
    static ExporterRegistry r = [] {
        // Filled through a local object because calling instance() from here would re-enter the
        // unfinished static initialization.
        ExporterRegistry reg;
        registerStandardExporters(reg);
        return reg;
    }();
    return r;
}

void ExporterRegistry::add(std::unique_ptr<ReportExporter> exporter) {
    for (auto& e : exporters_)
        if (e->name() == exporter->name()) {
            // The newcomer takes the old place in the list, and the old exporter is destroyed at
            // once.
            e = std::move(exporter);
            return;
        }
    exporters_.push_back(std::move(exporter));
}

ReportExporter* ExporterRegistry::find(const std::string& name) const {
    // Names are compared exactly, so "pdf" does not find "PDF"; an unknown name gives null.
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
