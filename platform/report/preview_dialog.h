#pragma once
// The preview: the prepared pages at a zoom, a page navigator, find, print,
// page setup, export and quick export, save and load of the prepared report,
// an outline of the pages to jump to, and tools that fit the page to the
// window. Editing of the prepared pages is not offered: its button shows,
// disabled. Every control has an object name, so a test or the host can find
// and drive it.
#include <QDialog>
#include <QImage>
#include <memory>

#include "platform/report/exporter.h"
#include "platform/report/prepared_report.h"

class QLabel;
class QListWidget;
class QMenu;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace report {

class PageView;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // Shows report, which must outlive the dialog; loading a prepared report
    // from a file replaces its pages.
    explicit PreviewDialog(PreparedReport& report, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    double zoom() const { return zoom_; }
    void setZoom(double zoom);         // 1.0 is 100 %; kept between 0.25 and 4
    int page() const { return page_; } // zero-based
    void setPage(int index);
    int pageCount() const { return report_.pageCount(); }

    // Finds the next item holding text (ignoring case) after the last one
    // found, turning to its page; false when there is none.
    bool findText(const QString& text);
    // Writes the prepared pages with a registered exporter, showing progress
    // when a display is there, overwriting without asking.
    void exportTo(const std::string& exporter, const QString& path);
    void exportTo(const char* exporter, const QString& path) {
        exportTo(std::string(exporter), path);
    }
    // The same for the host's scripts: the exporter by name in any case
    // ("pdf", "xls"); false, with the reason on standard error, when there is
    // no such exporter or the file cannot be written.
    Q_INVOKABLE bool exportTo(const QString& format, const QString& file);
    // Quick export: the registered exporter whose suffix the path has ("xls"
    // writes a spreadsheet), else the first one (PDF).
    void quickExport(const QString& path);
    static ReportExporter* quickExporterFor(const QString& path);
    // The save dialog's filters of every registered exporter, "Excel (*.xls)" among them.
    QString exportFilters() const;
    void savePrepared(const QString& path);
    void loadPrepared(const QString& path);
    // Prints every page on printer (the default printer unless set up).
    void printTo(QPrinter& printer);
    QPrinter& printer();

    // The image the page view shows now.
    QImage currentPageImage() const;

    // The tools: the zoom at which the page's width, or the whole page,
    // fills the page area as it is now.
    void fitWidth();
    void fitPage();
    // The outline: one entry per prepared page ("Página 1" ...); choosing
    // one turns to that page. Hidden until its button shows it.
    QListWidget* outline() const { return outline_; }

private slots:
    void onPrint();
    void onPageSetup();
    void onOpen();
    void onSave();
    void onExport();
    void onQuickExport();
    void onFind();
    void fillExportMenu();
    void fillOutline();

private:
    void refresh();
    QSizeF pageSizeAt100() const; // pixels of the page view at zoom 1
    void runExport(const std::string& exporter, const QString& path);

    PreparedReport& report_;
    std::unique_ptr<QPrinter> printer_;
    double zoom_ = 1.0;
    int page_ = 0;
    QString lastFind_;
    int lastHit_ = -1;
    QToolBar* toolbar_ = nullptr;
    QMenu* exportMenu_ = nullptr; // "ExportMenu": one entry per registered exporter
    QMenu* toolsMenu_ = nullptr;  // "ToolsMenu"
    QListWidget* outline_ = nullptr;
    QSpinBox* pageEdit_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
};

} // namespace report
