/*
 * Writes a prepared report as a PDF, painting each page through the shared paintPage. The output
 * goes to a QSaveFile that replaces the target only on commit, after painter and writer have
 * finished, so an exception on the way leaves the target as it was. The title comes from the
 * settings or, when blank there, from the report, and goes into both the document information and
 * the XMP metadata.
 */
#include "platform/report/pdf_exporter.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/report/page_painter.h"
#include "platform/rtl/exceptions.h"

namespace report {

namespace {

QByteArray xmpMetadata(const PdfSettings& s, const QString& title) {
    // The texts are placed inside XML, where a title such as "A & B" would break the packet unless
    // it became "A &amp; B".
    auto esc = [](const QString& t) { return t.toHtmlEscaped().toUtf8(); };
    QByteArray x = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                   "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                   "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                   "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>";
    x += "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + esc(title) +
         "</rdf:li></rdf:Alt></dc:title>";
    // Author and subject reach the document only through this packet, and a blank one leaves its
    // element out.
    if (!s.author.isEmpty())
        x += "<dc:creator><rdf:Seq><rdf:li>" + esc(s.author) + "</rdf:li></rdf:Seq></dc:creator>";
    if (!s.subject.isEmpty())
        x += "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" + esc(s.subject) +
             "</rdf:li></rdf:Alt></dc:description>";
    x += "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    return x;
}

} // namespace

void PdfExporter::exportReport(const PreparedReport& report, const QString& path,
                               const ExportProgressFn& progress) {
    // QSaveFile writes beside the target and renames at the end: a failed
    // export leaves neither a partial file nor a damaged earlier one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw rtl::EInOutError("Cannot create file \"" + path.toStdString() + "\". " +
                               file.errorString().toStdString());
    QString title = settings_.title.isEmpty() ? report.title : settings_.title;
    {
        // The block ends the writer's life before the commit, since it may still write to the file
        // while it is destroyed.
        QPdfWriter writer(&file);
        // At 600 dpi a 210 mm wide page is about 4961 units across, and paintPage scales to this
        // resolution.
        writer.setResolution(settings_.resolution);
        writer.setTitle(title);
        writer.setCreator(settings_.creator);
        writer.setDocumentXmpMetadata(xmpMetadata(settings_, title));
        auto sizeOf = [](const PreparedPage& p) {
            return QPageSize(QSizeF(p.widthMm, p.heightMm), QPageSize::Millimeter, QString(),
                             QPageSize::FuzzyMatch);
        };
        // Beginning to paint starts the first page, so its size must be set before that; later
        // sizes are likewise set before newPage.
        if (report.pageCount() > 0) writer.setPageSize(sizeOf(report.pages[0]));
        // Without margins the painter's origin is the paper's corner, where paintPage expects it.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            throw rtl::EInOutError("Cannot write file \"" + path.toStdString() + "\"");
        for (int i = 0; i < report.pageCount(); ++i) {
            if (i > 0) {
                writer.setPageSize(sizeOf(report.pages[i]));
                writer.newPage();
            }
            paintPage(report, i, painter);
            // Reported after the page is painted and counted from 1: three pages give (1, 3), (2,
            // 3), (3, 3).
            if (progress && settings_.ShowProgress) progress(i + 1, report.pageCount());
        }
        painter.end();
    }
    // Write errors that QSaveFile met earlier also surface here, and the target is then left
    // untouched.
    if (!file.commit())
        throw rtl::EInOutError("Cannot write file \"" + path.toStdString() + "\". " +
                               file.errorString().toStdString());
}

} // namespace report
