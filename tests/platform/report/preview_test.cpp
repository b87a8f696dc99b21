#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

#include "platform/report/preview_dialog.h"
#include "platform/report/sample/sample_report.h"
#include "platform/rtl/exceptions.h"

namespace report {
namespace {

// The sample report, prepared.
struct Preparado {
    // Declared before the report, so it is destroyed after the report that was bound to it.
    std::unique_ptr<sample::SampleData> data = sample::makeSampleData();
    Report rpt;
    Preparado() {
        sample::bindSample(rpt, *data);
        rpt.prepareReport();
    }
};

TEST(Preview, ZoomNavigateFindExportSaveAndLoad) {
    Preparado p;
    PreviewDialog dlg(p.rpt.prepared());
    EXPECT_EQ(dlg.objectName(), "PreviewDialog");
    EXPECT_EQ(dlg.pageCount(), 2);
    EXPECT_DOUBLE_EQ(dlg.zoom(), 1.0);
    QSize at100 = dlg.currentPageImage().size();
    dlg.setZoom(2.0);
    // Twice the zoom gives twice the width; the 2 pixels of slack allow for rounding to whole
    // pixels.
    EXPECT_NEAR(dlg.currentPageImage().width(), 2 * at100.width(), 2);
    // Zoom is clamped: asking for 100 leaves the dialog at 4.0.
    dlg.setZoom(100);
    EXPECT_DOUBLE_EQ(dlg.zoom(), 4.0);
    dlg.setZoom(1.0);

    // Pages count from 0 and out-of-range requests are clamped, so 5 lands on the last page, 1,
    // and -1 on page 0.
    dlg.setPage(5);
    EXPECT_EQ(dlg.page(), 1);
    dlg.setPage(-1);
    EXPECT_EQ(dlg.page(), 0);

    EXPECT_TRUE(dlg.findText("nota 100"));
    EXPECT_EQ(dlg.page(), 1);
    // Both pages carry this word. The new search lands on page 0 although the dialog stood on page
    // 1, and repeating it moves on to page 1.
    EXPECT_TRUE(dlg.findText("Página"));
    EXPECT_EQ(dlg.page(), 0);
    EXPECT_TRUE(dlg.findText("Página"));
    EXPECT_EQ(dlg.page(), 1);
    EXPECT_FALSE(dlg.findText("no está"));

    QTemporaryDir dir;
    dlg.exportTo("PDF", dir.filePath("a.pdf"));
    dlg.quickExport(dir.filePath("b.pdf"));
    EXPECT_TRUE(QFile::exists(dir.filePath("a.pdf")));
    EXPECT_TRUE(QFile::exists(dir.filePath("b.pdf")));
    // Overwritten without asking.
    dlg.exportTo("PDF", dir.filePath("a.pdf"));

    // The host's scripts name the format in any case, by the invokable method.
    struct Caso {
        const char* formato;
        QString archivo;
        bool escrito;
    };
    // The last two rows must come back as false through the call, with no file left behind: one
    // names a format that is not exported, the other a folder that does not exist.
    const Caso casos[] = {
        {"pdf", dir.filePath("c.pdf"), true},
        {"xls", dir.filePath("c.xls"), true},
        {"doc", dir.filePath("c.doc"), false},
        {"pdf", dir.filePath("no/existe/c.pdf"), false},
    };
    for (const Caso& c : casos) {
        // Starts as the opposite of the expected answer, so a call that never sets its result
        // fails the comparison below.
        bool ok = !c.escrito;
        ASSERT_TRUE(QMetaObject::invokeMethod(
            &dlg, "exportTo", Qt::DirectConnection, Q_RETURN_ARG(bool, ok),
            Q_ARG(QString, QString(c.formato)), Q_ARG(QString, c.archivo)));
        EXPECT_EQ(ok, c.escrito) << c.formato << " " << c.archivo.toStdString();
        EXPECT_EQ(QFile::exists(c.archivo), c.escrito) << c.archivo.toStdString();
    }

    // Printing goes through the same painter; a PDF printer stands for paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    dlg.printTo(printer);
    EXPECT_GT(QFileInfo(dir.filePath("printed.pdf")).size(), 1000);

    // A round trip through the file: the second dialog goes from 0 pages to the 2 that were saved.
    dlg.savePrepared(dir.filePath("r.trp"));
    PreparedReport other;
    PreviewDialog dlg2(other);
    EXPECT_EQ(dlg2.pageCount(), 0);
    dlg2.loadPrepared(dir.filePath("r.trp"));
    EXPECT_EQ(dlg2.pageCount(), 2);
    for (const char* name :
         {"PrintButton", "OpenButton", "SaveButton", "ExportButton", "QuickExportButton",
          "ZoomInButton", "ZoomOutButton", "FindButton", "PageSetupButton", "NextPageButton"})
        EXPECT_TRUE(dlg.findChild<QObject*>(name)) << name;
}

// An exporter that fails as an exporter may: out of memory, a library's own exception, or
// something that is no exception class at all.
class FailingExporter : public ReportExporter {
public:
    std::function<void()> fail;
    std::string name() const override { return "FALLA"; }
    QString description() const override { return "Falla"; }
    QString suffix() const override { return "falla"; }
    void exportReport(const PreparedReport&, const QString&, const ExportProgressFn&) override {
        fail();
    }
};

// Only the platform's errors were caught: std::bad_alloc of a spreadsheet export escaped the
// preview's Export handler. Every failure is one error naming the file, and the preview goes
// on exporting.
TEST(Preview, EveryExportFailureIsOneErrorAndThePreviewStaysUsable) {
    Preparado p;
    PreviewDialog dlg(p.rpt.prepared());
    auto owned = std::make_unique<FailingExporter>();
    FailingExporter* failing = owned.get();
    ExporterRegistry::instance().add(std::move(owned));
    QTemporaryDir dir;
    const QString path = dir.filePath("r.falla");
    const std::string file = "Cannot write file \"" + path.toStdString() + "\": ";
    struct {
        std::function<void()> fail;
        std::string message;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, file + "not enough memory to export the report"},
        {[] { throw std::length_error("vector::reserve"); }, file + "vector::reserve"},
        {[] { throw 42; }, file + "the export failed"},
        {[] { throw rtl::EInOutError("Cannot create file \"x\""); }, "Cannot create file \"x\""},
    };
    for (const auto& c : cases) {
        failing->fail = c.fail;
        try {
            dlg.exportTo("FALLA", path);
            ADD_FAILURE() << c.message;
        } catch (const rtl::EInOutError& e) {
            EXPECT_EQ(e.Message(), c.message);
        } catch (...) {
            ADD_FAILURE() << "escaped: " << c.message;
        }
        bool ok = true;
        ASSERT_TRUE(QMetaObject::invokeMethod(&dlg, "exportTo", Qt::DirectConnection,
                                              Q_RETURN_ARG(bool, ok), Q_ARG(QString, "falla"),
                                              Q_ARG(QString, path)));
        EXPECT_FALSE(ok) << c.message;
        EXPECT_EQ(dlg.pageCount(), 2);
        dlg.exportTo("PDF", dir.filePath("after.pdf"));
        EXPECT_TRUE(QFile::exists(dir.filePath("after.pdf")));
        QFile::remove(dir.filePath("after.pdf"));
    }
    // The report's own export goes the same way.
    failing->fail = [] { throw std::bad_alloc(); };
    EXPECT_THROW(p.rpt.exportTo("FALLA", path), rtl::EInOutError);
}

TEST(Preview, ShowReportPreparesAnewAndOpensThePreview) {
    auto data = sample::makeSampleData();
    Report rpt;
    sample::bindSample(rpt, *data);
    int shown = 0, pages = 0;
    QObject::connect(&rpt, &Report::pagePrepared, [&](int n) { pages = n; });
    Report::setPreviewHook([&](PreviewDialog& d) {
        ++shown;
        EXPECT_EQ(d.pageCount(), 2);
    });
    rpt.showReport(true);
    // Counts the data requests so far. The number stands still when the prepared pages are reused
    // and grows when the report is prepared anew.
    int requests = data->requests;
    rpt.showReport(false); // keeps the prepared pages
    EXPECT_EQ(data->requests, requests);
    rpt.showReport(true);
    EXPECT_GT(data->requests, requests);
    // The hook captures this test's locals by reference and would outlive them if it stayed
    // installed.
    Report::setPreviewHook({});
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(pages, 2);
}

// A script presses the preview's buttons as a user does: every one of them,
// the close button last, must be on the toolbar, not in its overflow menu.
TEST(Preview, EveryToolbarButtonShowsWhenThePreviewOpens) {
    Preparado p;
    PreviewDialog dlg(p.rpt.prepared());
    dlg.show();
    // Lets the pending show and layout events run, so that visibility reflects the toolbar's real
    // width.
    QApplication::processEvents();
    auto* barra = dlg.findChild<QToolBar*>("PreviewToolBar");
    ASSERT_TRUE(barra);
    int botones = 0;
    for (QAction* a : barra->actions()) {
        QWidget* w = barra->widgetForAction(a);
        if (a->isSeparator() || !w) continue;
        EXPECT_TRUE(w->isVisible()) << a->objectName().toStdString();
        ++botones;
    }
    // Without this the loop would also pass on a toolbar that had no buttons to check.
    EXPECT_GT(botones, 0);
    QAction* cerrar = dlg.findChild<QAction*>("CloseButton");
    ASSERT_TRUE(cerrar);
    EXPECT_TRUE(barra->widgetForAction(cerrar)->isVisible());
    dlg.close();
}

// The outline lists the prepared pages; choosing one turns to it, and
// turning the page moves the outline's choice along.
TEST(Preview, TheOutlineListsThePagesAndTurnsToTheOneChosen) {
    Preparado p;
    PreviewDialog dlg(p.rpt.prepared());
    dlg.show();
    QApplication::processEvents();
    auto* boton = dlg.findChild<QAction*>("OutlineButton");
    ASSERT_TRUE(boton);
    QListWidget* indice = dlg.outline();
    ASSERT_TRUE(indice);
    EXPECT_EQ(indice->objectName(), "OutlineList");
    EXPECT_FALSE(indice->isVisible());
    boton->trigger();
    EXPECT_TRUE(indice->isVisible());
    ASSERT_EQ(indice->count(), 2);
    EXPECT_EQ(indice->item(0)->text(), "Página 1");
    EXPECT_EQ(indice->item(1)->text(), "Página 2");
    indice->setCurrentRow(1);
    EXPECT_EQ(dlg.page(), 1);
    dlg.setPage(0);
    EXPECT_EQ(indice->currentRow(), 0);
    boton->trigger();
    EXPECT_FALSE(indice->isVisible());

    // A prepared report loaded from a file brings its own pages.
    QTemporaryDir dir;
    PreparedReport una;
    una.pages.resize(1);
    una.save(dir.filePath("una.trp"));
    dlg.loadPrepared(dir.filePath("una.trp"));
    EXPECT_EQ(indice->count(), 1);
    dlg.close();
}

// The tools fit the page's width, or the whole page, to the page area; edit
// shows, disabled: the prepared pages cannot be edited.
TEST(Preview, ToolsFitThePageToTheWindowAndEditIsDisabled) {
    Preparado p;
    PreviewDialog dlg(p.rpt.prepared());
    dlg.show();
    QApplication::processEvents();
    auto* herramientas = dlg.findChild<QAction*>("ToolsButton");
    ASSERT_TRUE(herramientas);
    ASSERT_TRUE(herramientas->menu());
    EXPECT_EQ(herramientas->menu()->objectName(), "ToolsMenu");
    auto* ancho = dlg.findChild<QAction*>("FitWidthAction");
    auto* entera = dlg.findChild<QAction*>("FitPageAction");
    ASSERT_TRUE(ancho && entera);
    const QWidget* area = dlg.findChild<QScrollArea*>("PageScroll")->viewport();

    ancho->trigger();
    QApplication::processEvents();
    const int w = dlg.currentPageImage().width() + 20;
    EXPECT_LE(w, area->width());
    EXPECT_GE(w, area->width() - 30);
    EXPECT_NE(dlg.zoom(), 1.0);

    entera->trigger();
    QApplication::processEvents();
    const QSize s = dlg.currentPageImage().size() + QSize(20, 20);
    EXPECT_LE(s.width(), area->width());
    EXPECT_LE(s.height(), area->height());
    EXPECT_GE(s.height(), area->height() - 2); // the 400 mm page is tall: its height decides

    auto* editar = dlg.findChild<QAction*>("EditButton");
    ASSERT_TRUE(editar);
    EXPECT_FALSE(editar->isEnabled());
    auto* barra = dlg.findChild<QToolBar*>("PreviewToolBar");
    EXPECT_TRUE(barra->widgetForAction(editar)->isVisible());
    dlg.close();
}

} // namespace
} // namespace report
