#pragma once
// A report as a module uses it: a template loaded from a resource, the
// datasets known by their user names, the get-value callback, the
// before-print handlers, and the prepared pages with their preview and
// exports.
//
//   report::Report rpt;
//   rpt.loadTemplate(":/survey/frxRptPersonal.xml");
//   rpt.setDataset("QryGnEmpre", &empresa);          // a report::ReportDataset
//   rpt.setGetValue([&](const std::string& n, rtl::Variant& v) { ... });
//   rpt.setBeforePrint("PageHeader1OnBeforePrint", [&](report::ScriptContext& s) { ... });
//   rpt.showReport(true);                            // prepare anew and preview
//   rpt.exportTo("PDF", "/tmp/x.pdf");               // or export what is prepared
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/report/exporter.h"
#include "platform/report/preparer.h"
#include "platform/report/report_template.h"

class QWidget;

namespace report {

class PreviewDialog;

// What the preview offers (the layouts' preview settings).
struct PreviewOptions {
    double zoom = 1.0;
    bool allowEdit = false; // editing of prepared pages is never offered
    QString caption;        // window title; empty: the report's name
};

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // Loads the template (a file or a ":/" resource). Raises rtl::Exception
    // naming the file, the object and the reason for a malformed template.
    void loadTemplate(const QString& path);
    void loadTemplateFromData(const QByteArray& xml, const QString& name);
    const ReportTemplate& reportTemplate() const;

    // Binds a declared dataset (by its user name) to a cursor; nullptr unbinds.
    // The report does not own it.
    void setDataset(const std::string& name, ReportDataset* dataset);
    // Asked for every occurrence of a variable: value comes in as declared and
    // goes out as the callback leaves it.
    void setGetValue(GetValueFn fn);
    void setBeforePrint(const std::string& handler, BeforePrintFn fn);
    // [DATE] and [TIME] print this moment; without it, the clock when the
    // preparation starts.
    void setPrintTime(rtl::TDateTime when);

    // Discards the prepared pages and prepares anew. Exceptions of the
    // callback and the handlers reach the caller unchanged; the prepared
    // pages are then empty.
    void prepareReport();
    const PreparedReport& prepared() const { return prepared_; }
    PreparedReport& prepared() { return prepared_; }

    // Prepares (anew when clearPrepared or nothing is prepared yet) and shows
    // the preview modally.
    void showReport(bool clearPrepared = true, QWidget* parent = nullptr);
    void showPreparedReport(QWidget* parent = nullptr);
    PreviewOptions& previewOptions() { return preview_; }

    // Exports the prepared pages with a registered exporter ("PDF", "PNG", "XLS").
    void exportTo(const std::string& exporter, const QString& path,
                  const ExportProgressFn& progress = {}) const;

    // Instead of running the preview's modal loop, hand the dialog to this
    // hook (tests, the host's scripted runs). Empty: exec() as usual.
    static void setPreviewHook(std::function<void(PreviewDialog&)> hook);

signals:
    // A page has been laid out during prepareReport().
    void pagePrepared(int pages);

private:
    std::unique_ptr<ReportTemplate> tpl_;
    Bindings bindings_;
    bool fixedTime_ = false;
    PreparedReport prepared_;
    PreviewOptions preview_;
};

} // namespace report
