/*
 * Shows one page of a prepared report at a time, drawing the window from four pieces of state:
 * page_, zoom_, lastFind_ and lastHit_. Toolbar, page box and outline handlers change that state
 * and end in refresh(), which works out the outlined item, has PageView render the page and brings
 * the labels, page box and outline into line with signals blocked. Printing and page setup share
 * the one QPrinter that printer() creates; exports meet in runExport(), which looks the exporter
 * up by name. The file slots ask for a path and turn rtl::Exception into a message box, while the
 * methods they call let it through.
 */
#include "platform/report/preview_dialog.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/report/exporter.h"
#include "platform/report/page_painter.h"
#include "platform/report/png_exporter.h"
#include "platform/rtl/exceptions.h"

namespace report {

// Paints one page at the dialog's zoom, with the item last found outlined.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setObjectName("PageView"); }

    // Renders at once and keeps the image, so scrolling and repainting don't render again; a
    // changed report shows only after another call. At 96 logical dpi and zoom 1.25 the page is
    // rendered at 120 dpi, making dpmm_ about 4.72 pixels per millimetre. A page index out of
    // range leaves a null image. The name hides QWidget::show() for callers that hold a PageView.
    void show(const PreparedReport* report, int page, double zoom, QRectF mark) {
        report_ = report;
        page_ = page;
        mark_ = mark;
        image_ = QImage();
        if (report_ && page_ >= 0 && page_ < report_->pageCount()) {
            double dpi = logicalDpiX() * zoom;
            image_ = renderPageImage(*report_, page_, dpi);
            dpmm_ = dpi / 25.4;
        }
        // The 20 extra pixels are the 10 pixel gap on each side that paintEvent draws around the
        // page. A fixed size is what gives the scroll area its scrolling range.
        setFixedSize(image_.isNull() ? QSize(10, 10) : image_.size() + QSize(20, 20));
        update();
    }
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        if (image_.isNull()) return;
        p.drawImage(10, 10, image_);
        // The mark is in millimetres from the page corner, so it is scaled by dpmm_ and shifted by
        // the gap: at 4.72 pixels per millimetre, x = 20 lands near pixel 104.
        if (!mark_.isNull()) {
            p.setPen(QPen(Qt::red, 2));
            p.drawRect(QRectF(10 + mark_.x() * dpmm_, 10 + mark_.y() * dpmm_, mark_.width() * dpmm_,
                              mark_.height() * dpmm_));
        }
    }

private:
    const PreparedReport* report_ = nullptr;
    int page_ = 0;
    QRectF mark_;
    QImage image_;
    // Pixels per millimetre of image_; set together with it, and not read while the image is null.
    double dpmm_ = 1;
};

PreviewDialog::PreviewDialog(PreparedReport& report, QWidget* parent)
    : QDialog(parent), report_(report) {
    setObjectName("PreviewDialog");
    resize(900, 1000);
    auto* layout = new QVBoxLayout(this);
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName("PreviewToolBar");
    // Adds a named toolbar button; slot may be a member function or a lambda. The lambdas read
    // members such as outline_ when clicked, so a button can be added before the widget it acts on
    // exists.
    auto action = [&](const char* name, const QString& text, auto slot) {
        QAction* a = toolbar_->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("PrintButton", tr("Imprimir"), &PreviewDialog::onPrint);
    action("OpenButton", tr("Abrir"), &PreviewDialog::onOpen);
    action("SaveButton", tr("Guardar"), &PreviewDialog::onSave);
    action("ExportButton", tr("Exportar"), &PreviewDialog::onExport);
    exportMenu_ = new QMenu(this);
    exportMenu_->setObjectName("ExportMenu");
    fillExportMenu();
    // Exporters registered after the dialog opened show up too.
    connect(exportMenu_, &QMenu::aboutToShow, this, &PreviewDialog::fillExportMenu);
    action("QuickExportButton", tr("Exportación rápida"), &PreviewDialog::onQuickExport);
    toolbar_->addSeparator();
    action("ZoomOutButton", "-", [this] { setZoom(zoom_ / 1.25); });
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName("ZoomLabel");
    toolbar_->addWidget(zoomLabel_);
    action("ZoomInButton", "+", [this] { setZoom(zoom_ * 1.25); });
    action("Zoom100Button", "100%", [this] { setZoom(1.0); });
    toolbar_->addSeparator();
    findEdit_ = new QLineEdit(this);
    findEdit_->setObjectName("FindEdit");
    findEdit_->setPlaceholderText(tr("Buscar"));
    findEdit_->setMaximumWidth(160);
    toolbar_->addWidget(findEdit_);
    connect(findEdit_, &QLineEdit::returnPressed, this, &PreviewDialog::onFind);
    action("FindButton", tr("Buscar"), &PreviewDialog::onFind);
    QAction* outline =
        action("OutlineButton", tr("Índice"), [this](bool on) { outline_->setVisible(on); });
    // Being checkable makes triggered carry the new checked state, which the slot above uses as
    // the list's visibility.
    outline->setCheckable(true);
    action("PageSetupButton", tr("Configurar página"), &PreviewDialog::onPageSetup);
    // What a reader reaches for besides the zoom buttons: the page's width,
    // or the whole page, in the window.
    toolsMenu_ = new QMenu(this);
    toolsMenu_->setObjectName("ToolsMenu");
    toolsMenu_->addAction(tr("Ajustar al ancho"), this, &PreviewDialog::fitWidth)
        ->setObjectName("FitWidthAction");
    toolsMenu_->addAction(tr("Página completa"), this, &PreviewDialog::fitPage)
        ->setObjectName("FitPageAction");
    QAction* tools = toolbar_->addAction(tr("Herramientas"));
    tools->setObjectName("ToolsButton");
    tools->setMenu(toolsMenu_);
    // The action has no slot of its own, so a plain click has to open the menu.
    if (auto* b = qobject_cast<QToolButton*>(toolbar_->widgetForAction(tools)))
        b->setPopupMode(QToolButton::InstantPopup);
    // Editing of the prepared pages is off: the button shows that it is.
    QAction* edit = toolbar_->addAction(tr("Editar"));
    edit->setObjectName("EditButton");
    edit->setEnabled(false);
    toolbar_->addSeparator();
    // The page buttons pass targets past either end without checking, because setPage clamps them.
    action("FirstPageButton", "|<", [this] { setPage(0); });
    action("PriorPageButton", "<", [this] { setPage(page_ - 1); });
    pageEdit_ = new QSpinBox(this);
    pageEdit_->setObjectName("PageEdit");
    toolbar_->addWidget(pageEdit_);
    // The box counts from 1 and page_ from 0. The comparison skips a render when the box already
    // agrees with the page.
    connect(pageEdit_, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != page_) setPage(v - 1);
    });
    pageCountLabel_ = new QLabel(this);
    pageCountLabel_->setObjectName("PageCountLabel");
    toolbar_->addWidget(pageCountLabel_);
    action("NextPageButton", ">", [this] { setPage(page_ + 1); });
    action("LastPageButton", ">|", [this] { setPage(pageCount() - 1); });
    action("CloseButton", tr("Cerrar"), &QDialog::accept);
    layout->addWidget(toolbar_);

    auto* body = new QHBoxLayout;
    outline_ = new QListWidget(this);
    outline_->setObjectName("OutlineList");
    outline_->setMaximumWidth(160);
    outline_->hide();
    connect(outline_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != page_) setPage(row);
    });
    body->addWidget(outline_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("PageScroll");
    scroll_->setAlignment(Qt::AlignHCenter);
    // The scroll area leaves its widget's size alone unless told to resize it, so the fixed size
    // that PageView sets for each image holds.
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);
    body->addWidget(scroll_, 1);
    layout->addLayout(body, 1);
    // Wide enough for the whole toolbar: at 900 pixels its last buttons,
    // the close button among them, fell into the overflow menu.
    const QMargins m = layout->contentsMargins();
    resize(std::max(width(), toolbar_->sizeHint().width() + m.left() + m.right()), height());
    // Comes last because refresh() touches the view, both labels, the page box and the outline,
    // all of which must exist by then.
    refresh();
}

// Defined here, where QPrinter is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
PreviewDialog::~PreviewDialog() = default;

// The zoom buttons multiply or divide by 1.25, so from 100 % the steps are 125, 156, 195 and so
// on, until the clamp stops them at 400 %.
void PreviewDialog::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    refresh();
}

void PreviewDialog::setPage(int index) {
    if (pageCount() == 0) return;
    page_ = std::clamp(index, 0, pageCount() - 1);
    refresh();
}

// Redraws everything from the current state; whatever changes the page, zoom, hit or report has to
// end here. A page index past the end, as after the report shrank, is first pulled back to the
// last page, or to 0 when there are none.
void PreviewDialog::refresh() {
    if (page_ >= pageCount()) page_ = std::max(0, pageCount() - 1);
    QRectF mark;
    // lastHit_ is an index into the result of a fresh search for lastFind_, hence the bounds
    // check. The mark is set only on the hit's own page: it goes when the user turns away and
    // returns when they come back.
    if (lastHit_ >= 0) {
        auto hits = report_.find(lastFind_);
        if (lastHit_ < static_cast<int>(hits.size()) && hits[lastHit_].first == page_)
            mark = report_.pages[page_].items[hits[lastHit_].second].rect;
    }
    view_->show(&report_, page_, zoom_, mark);
    zoomLabel_->setText(QString::number(qRound(zoom_ * 100)) + " %");
    // Without the blocker, setRange and setValue could emit valueChanged and re-enter setPage, and
    // so refresh(), halfway through this update.
    QSignalBlocker block(pageEdit_);
    pageEdit_->setRange(pageCount() ? 1 : 0, std::max(1, pageCount()));
    pageEdit_->setValue(page_ + 1);
    pageCountLabel_->setText(" / " + QString::number(pageCount()));
    fillOutline();
}

// Entries are rebuilt only when the page count changes, since their text depends on nothing but
// the number. Signals are blocked so that selecting the current row doesn't turn the page again.
void PreviewDialog::fillOutline() {
    QSignalBlocker block(outline_);
    if (outline_->count() != pageCount()) {
        outline_->clear();
        for (int i = 0; i < pageCount(); ++i)
            outline_->addItem(tr("Página %1").arg(i + 1));
    }
    outline_->setCurrentRow(pageCount() ? page_ : -1);
}

// Uses the same logical dpi as PageView, so the fitted zoom matches what is rendered: at 96 dpi a
// page 210 mm wide is about 794 pixels. With no current page the size is empty, and the fit
// methods then do nothing.
QSizeF PreviewDialog::pageSizeAt100() const {
    if (page_ < 0 || page_ >= pageCount()) return {};
    const PreparedPage& p = report_.pages[page_];
    const double dpmm = view_->logicalDpiX() / 25.4;
    return QSizeF(p.widthMm * dpmm, p.heightMm * dpmm);
}

// The page view keeps a gap of 10 pixels around the page.
void PreviewDialog::fitWidth() {
    const QSizeF page = pageSizeAt100();
    if (page.isEmpty()) return;
    // A page fitted to the width is taller than the window: leave room for
    // the scroll bar it brings.
    int w = scroll_->viewport()->width();
    // With a viewport of 860 pixels, a hidden scroll bar 16 wide and a page of 794, the zoom
    // becomes (860 - 16 - 20) / 794, about 1.04.
    if (!scroll_->verticalScrollBar()->isVisible())
        w -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    setZoom((w - 20) / page.width());
}

void PreviewDialog::fitPage() {
    const QSizeF page = pageSizeAt100();
    if (page.isEmpty()) return;
    const QSize room = scroll_->viewport()->size() - QSize(20, 20);
    // The tighter direction decides: room of 900 by 700 for a page of 794 by 1123 gives min(1.13,
    // 0.62), so the height sets the zoom. setZoom still applies its limits, so a very small window
    // may not show the whole page.
    setZoom(std::min(room.width() / page.width(), room.height() / page.height()));
}

bool PreviewDialog::findText(const QString& text) {
    auto hits = report_.find(text);
    // Must run before lastFind_ is overwritten. The comparison heeds case, so searching "Total"
    // after "total" starts again from the first hit.
    if (text != lastFind_) lastHit_ = -1;
    lastFind_ = text;
    if (hits.empty()) {
        lastHit_ = -1;
        refresh();
        return false;
    }
    // Steps to the next hit and wraps round: with three hits, repeated calls give 0, 1, 2, 0. A
    // reset to -1 makes the next search land on hit 0, whichever page is showing.
    lastHit_ = (lastHit_ + 1) % static_cast<int>(hits.size());
    page_ = hits[lastHit_].first;
    refresh();
    return true;
}

QImage PreviewDialog::currentPageImage() const {
    return view_->image();
}

// Created on first use and then kept, so what the user picks in page setup is still in force when
// printing. With no pages the printer keeps its default paper size.
QPrinter& PreviewDialog::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (pageCount() > 0) {
            const PreparedPage& p = report_.pages[0];
            printer_->setPageSize(QPageSize(QSizeF(p.widthMm, p.heightMm), QPageSize::Millimeter));
        }
        // Puts the painter's origin at the corner of the paper instead of the printable area,
        // matching item positions measured from the page corner.
        printer_->setFullPage(true);
        printer_->setDocName(report_.title);
    }
    return *printer_;
}

void PreviewDialog::printTo(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) throw rtl::EInOutError("the printer cannot be started");
    // The printer's range counts from 1, and 0 means no range was set. Pages 2 to 9 of a five-page
    // report become indexes 1 to 4.
    int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    int to = printer.toPage() > 0 ? std::min(printer.toPage(), pageCount()) - 1 : pageCount() - 1;
    for (int i = from; i <= to; ++i) {
        // begin() has already opened the first sheet; calling newPage() for it too would put out a
        // blank one.
        if (i > from) printer.newPage();
        paintPage(report_, i, painter);
    }
    painter.end();
}

void PreviewDialog::onPrint() {
    // The dialog writes the chosen page range into the shared printer, where printTo reads it
    // back.
    QPrintDialog dlg(&printer(), this);
    dlg.setObjectName("PrintDialog");
    dlg.setMinMax(1, std::max(1, pageCount()));
    if (dlg.exec() == QDialog::Accepted) printTo(printer());
}

void PreviewDialog::onPageSetup() {
    QPageSetupDialog dlg(&printer(), this);
    dlg.setObjectName("PageSetupDialog");
    dlg.exec();
}

void PreviewDialog::savePrepared(const QString& path) {
    report_.save(path);
}

void PreviewDialog::loadPrepared(const QString& path) {
    // Runs before the view state is touched, so if loading throws, the page and hit stay as they
    // were. lastFind_ is kept, but with the hit cleared the same search starts over in the new
    // pages.
    report_.load(path);
    page_ = 0;
    lastHit_ = -1;
    refresh();
}

void PreviewDialog::onOpen() {
    QString path =
        QFileDialog::getOpenFileName(this, tr("Abrir"), QString(), tr("Reporte preparado (*.trp)"));
    if (path.isEmpty()) return;
    try {
        loadPrepared(path);
    } catch (const rtl::Exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.Message()));
    }
}

void PreviewDialog::onSave() {
    QString path = QFileDialog::getSaveFileName(this, tr("Guardar"), QString(),
                                                tr("Reporte preparado (*.trp)"), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    try {
        savePrepared(path);
    } catch (const rtl::Exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.Message()));
    }
}

// An unknown name throws before any progress window is made. The window belongs to a unique_ptr,
// so it also goes away when the exporter throws.
void PreviewDialog::runExport(const std::string& exporter, const QString& path) {
    ReportExporter* e = ExporterRegistry::instance().find(exporter);
    if (!e) throw rtl::Exception("no exporter named '" + exporter + "'");
    // Progress is shown only where there is a screen to show it on.
    std::unique_ptr<QProgressDialog> progress;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::platformName() != "offscreen") {
        progress =
            std::make_unique<QProgressDialog>(tr("Exportando..."), QString(), 0, pageCount(), this);
        progress->setObjectName("ExportProgress");
        // Exports expected to finish within 300 ms show no window.
        progress->setMinimumDuration(300);
    }
    runExporter(*e, report_, path, [&](int done, int) {
        if (progress) progress->setValue(done);
    });
}

void PreviewDialog::exportTo(const std::string& exporter, const QString& path) {
    runExport(exporter, path);
}

bool PreviewDialog::exportTo(const QString& format, const QString& file) {
    try {
        // Upper-casing turns "pdf" into "PDF", so only exporters registered under upper-case names
        // can be reached here. The std::string argument selects the throwing overload, so this
        // doesn't call itself.
        exportTo(format.toUpper().toStdString(), file);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
}

ReportExporter* PreviewDialog::quickExporterFor(const QString& path) {
    auto all = ExporterRegistry::instance().all();
    if (all.empty()) throw rtl::Exception("no exporter is registered");
    // Only the part after the last dot counts: "ventas.2.XLS" gives "XLS", which matches "xls". A
    // path with no suffix, or an unknown one, falls through to the first exporter.
    const QString suffix = QFileInfo(path).suffix();
    for (ReportExporter* e : all)
        if (e->suffix().compare(suffix, Qt::CaseInsensitive) == 0) return e;
    return all.front();
}

void PreviewDialog::quickExport(const QString& path) {
    runExport(quickExporterFor(path)->name(), path);
}

void PreviewDialog::fillExportMenu() {
    // Clearing deletes the menu's old actions, so none may be held across a refill.
    exportMenu_->clear();
    for (ReportExporter* e : ExporterRegistry::instance().all()) {
        QAction* a = exportMenu_->addAction(e->description());
        a->setObjectName(QString::fromStdString("Export" + e->name()));
        // onExport reads the exporter's name back from here.
        a->setData(QString::fromStdString(e->name()));
    }
}

// onQuickExport rebuilds these entries to recognise the chosen filter, so the wording must stay
// the same in both places.
QString PreviewDialog::exportFilters() const {
    QStringList filters;
    for (ReportExporter* e : ExporterRegistry::instance().all())
        filters << e->description() + " (*." + e->suffix() + ")";
    return filters.join(";;");
}

void PreviewDialog::onExport() {
    // Opening the menu emits aboutToShow, which refills it first, so the returned action is from
    // the fresh list. It is null when the menu is dismissed.
    QAction* chosen = exportMenu_->exec(QCursor::pos());
    if (!chosen) return;
    std::string name = chosen->data().toString().toStdString();
    ReportExporter* e = ExporterRegistry::instance().find(name);
    if (!e) return;
    QString path = QFileDialog::getSaveFileName(
        this, tr("Exportar"), report_.title + "." + e->suffix(),
        e->description() + " (*." + e->suffix() + ")", nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    try {
        exportTo(name, path);
    } catch (const rtl::Exception& ex) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(ex.Message()));
    }
}

void PreviewDialog::onQuickExport() {
    auto all = ExporterRegistry::instance().all();
    if (all.empty()) return;
    // One dialog for every format: the chosen filter (or the name's suffix)
    // picks the exporter.
    QString filter;
    QString path = QFileDialog::getSaveFileName(
        this, tr("Exportación rápida"), report_.title + "." + all.front()->suffix(),
        exportFilters(), &filter, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    // A typed suffix wins over the filter. For "ventas" with the filter "Excel (*.xls)", the path
    // becomes "ventas.xls", and quickExport then chooses by that suffix.
    if (QFileInfo(path).suffix().isEmpty())
        for (ReportExporter* e : all)
            if (filter == e->description() + " (*." + e->suffix() + ")") {
                path += "." + e->suffix();
                break;
            }
    try {
        quickExport(path);
    } catch (const rtl::Exception& ex) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(ex.Message()));
    }
}

void PreviewDialog::onFind() {
    // By the time the message shows, findText has already cleared the old mark and redrawn the
    // page.
    if (!findText(findEdit_->text()))
        QMessageBox::information(this, windowTitle(), tr("Texto no encontrado"));
}

} // namespace report
