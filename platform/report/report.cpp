/*
 * Holds one report's template, bindings and prepared pages and hands them to the preparing engine,
 * the preview and the exporters. A load replaces the template and drops the pages; a preparation
 * turns template and bindings into new pages, which preview and export then read. A template must
 * therefore be loaded before datasets are bound or pages prepared. The preview hook and the modal
 * runner are shared by all reports in the process.
 */
#include "platform/report/report.h"

#include <QGuiApplication>

#include "platform/report/preview_dialog.h"
#include "platform/report/template_loader.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

namespace report {

namespace {
// Built on the first call, so a hook can be set before a report exists.
std::function<void(PreviewDialog&)>& previewHook() {
    static std::function<void(PreviewDialog&)> hook;
    return hook;
}
std::function<int(QDialog&)>& modalRunner() {
    static std::function<int(QDialog&)> runner;
    return runner;
}
} // namespace

Report::Report(QObject* parent) : QObject(parent) {}
Report::~Report() = default;

void Report::loadTemplate(const QString& path) {
    // The pages are dropped only after the load has succeeded: when it throws, the earlier
    // template and its pages stay.
    tpl_ = report::loadTemplate(path);
    prepared_.clear();
}

void Report::loadTemplateFromData(const QByteArray& xml, const QString& name) {
    tpl_ = report::loadTemplateFromData(xml, name);
    prepared_.clear();
}

const ReportTemplate& Report::reportTemplate() const {
    if (!tpl_) throw rtl::Exception("the report has no template");
    return *tpl_;
}

void Report::setDataset(const std::string& name, ReportDataset* dataset) {
    const DatasetDecl* d = reportTemplate().findDataset(name);
    if (!d) throw rtl::Exception(tpl_->file.toStdString() + ": no dataset named '" + name + "'");
    // Keyed by the declared spelling: findDataset ignores case, so binding "QRYGNEMPRE" and then
    // "QryGnEmpre" sets one entry, not two.
    bindings_.datasets[d->name] = dataset;
}

void Report::setGetValue(GetValueFn fn) {
    bindings_.getValue = std::move(fn);
}

void Report::setBeforePrint(const std::string& handler, BeforePrintFn fn) {
    bindings_.handlers[handler] = std::move(fn);
}

void Report::setPrintTime(rtl::TDateTime when) {
    bindings_.printTime = when;
    fixedTime_ = true;
}

void Report::prepareReport() {
    const ReportTemplate& t = reportTemplate();
    // Text is measured with the fonts of the platform's font database.
    if (!QGuiApplication::instance())
        throw rtl::Exception("the report engine needs a QGuiApplication");
    prepared_.clear();
    // The copy takes the clock's time and the progress callback, so bindings_ keeps neither and
    // the next preparation reads the clock again.
    Bindings b = bindings_;
    if (!fixedTime_) b.printTime = rtl::Now();
    b.progress = [this](int pages) { emit pagePrepared(pages); };
    prepared_ = report::prepareReport(t, b);
}

void Report::showReport(bool clearPrepared, QWidget* parent) {
    if (clearPrepared || prepared_.pageCount() == 0) prepareReport();
    showPreparedReport(parent);
}

void Report::showPreparedReport(QWidget* parent) {
    PreviewDialog dlg(prepared_, parent);
    dlg.setZoom(preview_.zoom);
    // With an empty caption the title comes from the template, so this throws when none is loaded.
    dlg.setWindowTitle(preview_.caption.isEmpty() ? QString::fromStdString(reportTemplate().name)
                                                  : preview_.caption);
    if (previewHook())
        previewHook()(dlg);
    else if (modalRunner())
        modalRunner()(dlg);
    else
        dlg.exec();
}

void Report::exportTo(const std::string& exporter, const QString& path,
                      const ExportProgressFn& progress) const {
    ReportExporter* e = ExporterRegistry::instance().find(exporter);
    if (!e) throw rtl::Exception("no exporter named '" + exporter + "'");
    // A preparation always gives at least one page: none means nothing was prepared.
    if (prepared_.pageCount() == 0) throw rtl::Exception("the report has not been prepared");
    runExporter(*e, prepared_, path, progress);
}

void Report::setPreviewHook(std::function<void(PreviewDialog&)> hook) {
    previewHook() = std::move(hook);
}

void Report::setModalRunner(std::function<int(QDialog&)> runner) {
    modalRunner() = std::move(runner);
}

} // namespace report
