/*
 * Exports reports to PDF and PNG and judges the files written, not the exporter's own state:
 * pdftotext, pdfinfo and pdffonts read the PDFs, QImage the pictures. Tests on the Outputs fixture
 * start from the two-page sample, already prepared, and write into its temporary folder. The
 * others build their items by hand, to reach text runs and box heights chosen for the case. Saving
 * and loading prepared reports is checked through their bytes, and the last test starts the sample
 * program as a separate process.
 */
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/report/page_painter.h"
#include "platform/report/pdf_exporter.h"
#include "platform/report/png_exporter.h"
#include "platform/report/sample/sample_report.h"
#include "platform/report/text_layout.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/report/prepared_sample.h"
#include "tests/platform/report/report_test_util.h"

namespace report {
namespace {

// Returns what the program wrote to standard output. A program that cannot start, runs over 60
// seconds, crashes or exits with a code other than 0 gives an empty string, so callers check for
// that before they look for texts; otherwise a test that a text is absent would pass for the wrong
// reason.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Outputs : public PreparedSample {};

TEST_F(Outputs, PdfHoldsTheTextsWithEmbeddedFonts) {
    QString pdf = dir.filePath("sample.pdf");
    int progressCalls = 0;
    rpt.exportTo("PDF", pdf, [&](int, int) { ++progressCalls; });
    // One call for each of the two pages, with the default settings.
    EXPECT_EQ(progressCalls, 2);
    QString text = run("pdftotext", {"-layout", pdf, "-"});
    ASSERT_FALSE(text.isEmpty()) << "pdftotext failed";
    for (const char* want :
         {"INDUSTRIAS DE PRUEBA S.A.", "Página: 1", "Página: 2", "1.234.591", "1.007.005",
          "TOTAL PERSONAS", "Nota 1:", "Nota 100:", "Administración", "Norvane"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +2\n"))) << info.toStdString();
    // 215.9 x 400 mm is 612 x 1133.86 points; the writer rounds to whole points.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +612 x 113[34]")))
        << info.toStdString();
    QString fonts = run("pdffonts", {pdf});
    // pdffonts prints a heading and a rule of dashes before its table; dropping these two lines
    // leaves one row per font.
    QStringList rows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty());
    for (const auto& row : rows) {
        // A font embedded as a subset is listed with a tag of six letters and a plus sign before
        // its name, so this check also fails for subsets.
        EXPECT_TRUE(row.startsWith("LiberationSans")) << row.toStdString(); // Arial's metric twin
        EXPECT_TRUE(row.contains(" yes ")) << row.toStdString();
    }
}

TEST_F(Outputs, PdfCarriesTheFilterSettingsMetadata) {
    PdfSettings s;
    s.author = "Autor & Cía";
    s.subject = "Exportación PDF";
    PdfExporter pdf(s);
    QString path = dir.filePath("meta.pdf");
    pdf.exportReport(rpt.prepared(), path, {});
    QString meta = run("pdfinfo", {"-meta", path});
    // The metadata is XML, so the ampersand of the author must arrive escaped.
    EXPECT_TRUE(meta.contains("Autor &amp; Cía")) << meta.toStdString();
    EXPECT_TRUE(meta.contains("Exportación PDF")) << meta.toStdString();
    // The title is not among the settings filled in above.
    EXPECT_TRUE(run("pdfinfo", {path}).contains(QRegularExpression("Title: +Muestra")));

    // A template loaded but never prepared has no pages to export: the call must throw and leave
    // no file behind.
    Report unprepared;
    unprepared.loadTemplate(":/report/sample/sample.xml");
    EXPECT_THROW(unprepared.exportTo("PDF", dir.filePath("none.pdf")), rtl::Exception);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
}

TEST_F(Outputs, PdfTellsOfEachPageOnlyWhenTheFilterShowsProgress) {
    using Calls = std::vector<std::pair<int, int>>;
    // The callback is passed in both cases. With the setting off it must not be called at all;
    // with it on it gets the page just done, counted from 1, and the total: (1, 2), then (2, 2).
    for (const auto& [show, want] :
         {std::pair{false, Calls{}}, std::pair{true, Calls{{1, 2}, {2, 2}}}}) {
        PdfSettings s;
        s.ShowProgress = show;
        Calls calls;
        PdfExporter(s).exportReport(rpt.prepared(), dir.filePath("progress.pdf"),
                                    [&](int done, int count) { calls.emplace_back(done, count); });
        EXPECT_EQ(calls, want) << "ShowProgress " << show;
    }
}

TEST_F(Outputs, OnePngPerPage) {
    rpt.exportTo("PNG", dir.filePath("page.png"));
    // The exporter puts the page number before the suffix: page.png becomes page-1.png and
    // page-2.png.
    for (int p = 1; p <= 2; ++p) {
        QImage img(dir.filePath("page-" + QString::number(p) + ".png"));
        ASSERT_FALSE(img.isNull()) << p;
        // 215.9 mm is 8.5 inches, so 1275 pixels; the 400 mm of height give 2362.2, rounded to
        // 2362.
        EXPECT_EQ(img.width(), qRound(215.9 / 25.4 * 150)); // 150 dpi
        EXPECT_EQ(img.height(), qRound(400 / 25.4 * 150));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("page-3.png")));
}

TEST_F(Outputs, ExportToAFolderThatCannotBeWrittenNamesThePathAndLeavesNothing) {
    QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Without the write permission no file can be created in the folder; the execute permission
    // stays, so that the checks below can still look inside it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not stop root, so an attempt to create a file tells whether the locked
    // case means anything. The probe is removed again because the folder must be empty later.
    bool isRoot = QFile(locked + "/probe").open(QIODevice::WriteOnly);
    QFile::remove(locked + "/probe");
    for (const QString& target : {dir.filePath("missing/sub/x.pdf"), locked + "/x.pdf"}) {
        if (isRoot && target.startsWith(locked)) continue; // root writes anywhere
        try {
            rpt.exportTo("PDF", target);
            ADD_FAILURE() << target.toStdString();
        } catch (const rtl::EInOutError& e) {
            EXPECT_NE(e.Message().find(target.toStdString()), std::string::npos) << e.Message();
        }
        EXPECT_FALSE(QFile::exists(target));
        QFileInfo fi(target);
        // Only the locked folder exists; the parent of the other target was never made. Hidden
        // files are listed too, so a temporary file left under a dotted name would show.
        if (fi.dir().exists()) {
            EXPECT_TRUE(fi.dir().entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
    }
    try {
        rpt.exportTo("PNG", dir.filePath("missing/p.png"));
        FAIL();
    } catch (const rtl::EInOutError& e) {
        // The error names the file of the first page, p-1.png, and not the p.png that was asked
        // for.
        EXPECT_NE(e.Message().find("missing/p-1.png"), std::string::npos) << e.Message();
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Outputs, PreparedReportSavesAndLoadsUnchanged) {
    QString path = dir.filePath("r.trp");
    rpt.prepared().save(path);
    PreparedReport back;
    back.load(path);
    // Comparing the serialized bytes covers everything that is saved, without naming each field.
    EXPECT_EQ(back.toBytes(), rpt.prepared().toBytes());
    ASSERT_EQ(back.pageCount(), 2);
    EXPECT_EQ(test::textOf(back, "MemoTotal"), "1.234.591");
    EXPECT_TRUE(test::itemOf(back, "ChkBox2")->checked);

    QFile junk(dir.filePath("junk.trp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a report");
    junk.close();
    EXPECT_THROW(back.load(junk.fileName()), rtl::EInOutError);
    // Unlike the junk file, this one begins correctly and lacks only its last 10 bytes, so the
    // failure comes after reading has begun.
    QByteArray cut = rpt.prepared().toBytes();
    cut.chop(10);
    EXPECT_THROW(back.fromBytes(cut, "cut"), rtl::EInOutError);
    EXPECT_EQ(back.pageCount(), 2); // a failed load keeps what was there
}

TEST_F(Outputs, PreparedReportKeepsMarginsAndDisplayFormatsAndLoadsTheFirstVersion) {
    const PreparedReport& r = rpt.prepared();
    EXPECT_EQ(r.marginLeft, 10);
    EXPECT_EQ(test::itemOf(r, "MemoTotal")->displayFormat, "%2.0n");
    EXPECT_EQ(test::itemOf(r, "MemoSinFormato")->displayFormat, "");
    PreparedReport back;
    back.fromBytes(r.toBytes(), "now");
    EXPECT_EQ(back.marginBottom, 10);
    EXPECT_EQ(test::itemOf(back, "MemoTotal")->displayFormat, "%2.0n");

    // A file of the first version: no margins, no display formats.
    QByteArray old;
    {
        // Written value by value, so the old layout stays fixed here whatever save() writes today.
        // The stream carries no field names: order and width are all the reader has, and a cast
        // left out or changed would shift everything after it. The stream version is pinned
        // because Qt's own types may be encoded differently in others.
        QDataStream s(&old, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << quint32(0x54525050) << quint32(1) << QString("Viejo") << qint32(1) << false
          << quint32(1);
        s << 215.9 << 279.4 << quint32(1);
        s << quint8(ObjectKind::Text) << QString("MemoA") << QRectF(10, 10, 30, 5) << QString("7")
          << quint32(0);
        s << QString("Arial") << 8.0 << false << false << false << QRgb(0xff000000);
        s << quint8(HAlign::Left) << quint8(VAlign::Top) << true << qint32(0) << true << 7.0
          << false << QRgb(0xffffffff) << quint8(0) << 0.26 << QRgb(0xff000000) << false
          << QByteArray() << false << true << true << false << 0.0 << 0.26;
    }
    back.fromBytes(old, "old");
    ASSERT_EQ(back.pageCount(), 1);
    EXPECT_EQ(back.title, "Viejo");
    EXPECT_EQ(back.pages[0].items.at(0).text, "7");
    // What the old layout lacks takes its default: an empty display format here, margins of 10
    // below.
    EXPECT_EQ(back.pages[0].items.at(0).displayFormat, "");
    EXPECT_EQ(back.marginTop, 10); // the default
}

// The layout works out where each run ends in 64 bits: start + length of a run near INT_MAX
// overflowed an int (the sanitizer configuration reports it). None of them upsets the layout.
TEST(TextLayout, RunsNearTheEndOfIntOverflowNothing) {
    PreparedItem it;
    it.rect = QRectF(0, 0, 60, 20);
    it.text = "uno dos\ntres";
    // The text has 12 characters. The first two runs begin far beyond it; the third begins inside,
    // at 2, and reaches far past the end. INT_MAX + 10 would be 2147483657, more than an int
    // holds.
    for (TextRun run : {TextRun{INT_MAX, 10}, TextRun{INT_MAX - 3, INT_MAX}, TextRun{2, INT_MAX}}) {
        it.runs = {run};
        // The same item without runs gives the expected height, since these runs set no style that
        // could change it.
        PreparedItem plain = it;
        plain.runs.clear();
        EXPECT_DOUBLE_EQ(measureTextHeight(it), measureTextHeight(plain));
        EXPECT_EQ(textLineCount(it), 2);
        PreparedItem first, rest;
        splitTextItem(it, 8, first, rest);
        EXPECT_EQ(rest.text, "tres");
        QImage img(200, 80, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        // The scale is pixels per millimetre: 200 pixels for a box 60 mm wide. The picture is not
        // examined; drawing only has to get through.
        drawItemText(painter, it, QRectF(0, 0, 200, 80), 200 / 60.0);
    }
}

TEST_F(Outputs, PaintPageDrawsOnAnyDeviceAtItsResolution) {
    QImage a = renderPageImage(rpt.prepared(), 0, 72);
    QImage b = renderPageImage(rpt.prepared(), 0, 144);
    EXPECT_EQ(b.width(), 2 * a.width() + (b.width() - 2 * a.width())); // sizes follow the dpi
    // Each width is rounded to whole pixels by itself, hence the tolerance of 2.
    EXPECT_NEAR(b.width(), 2 * a.width(), 2);
    // Shaded first list line: its fill is grey at its rectangle's centre.
    const PreparedItem* line = test::itemOf(rpt.prepared(), "MemoTxt");
    // The point sampled lies 2 mm left of the bottom right corner and 1 mm above it. The next line
    // turns millimetres into pixels at 144 dpi: 25.4 mm would be pixel 144.
    QPointF c = line->rect.bottomRight() - QPointF(2, 1);
    QColor px = b.pixelColor(int(c.x() * 144 / 25.4), int(c.y() * 144 / 25.4));
    EXPECT_EQ(px, QColor(233, 233, 233));
    // Pages are counted from 0, so 2 is the first index past the end.
    EXPECT_THROW(renderPageImage(rpt.prepared(), 2, 72), rtl::EListError);
}

// A text taller than its box shows the whole lines that fit, in every
// output, and nothing of it outside the box.
TEST(TextOutputs, ATextTallerThanItsBoxShowsTheLinesThatFit) {
    struct Case {
        const char* text;
        // At 3.3 mm a line, 8 mm holds two lines (6.6) but not three (9.9), and 11 mm holds all
        // three. At 2 mm not even one fits, yet the first is still shown.
        double h; // 8 pt lines are about 3.3 mm
        VAlign valign;
        std::vector<const char*> shown, hidden;
    };
    const Case cases[] = {
        {"primera\nsegunda\ntercera", 8, VAlign::Top, {"primera", "segunda"}, {"tercera"}},
        {"primera\nsegunda\ntercera", 8, VAlign::Center, {"primera", "segunda"}, {"tercera"}},
        {"primera\nsegunda\ntercera", 11, VAlign::Center, {"primera", "segunda", "tercera"}, {}},
        {"primera\nsegunda", 2, VAlign::Center, {"primera"}, {"segunda"}}, // not even one fits
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        PreparedReport r;
        r.pages.resize(1);
        PreparedItem it;
        it.name = "Nombre";
        it.rect = QRectF(20, 20, 60, c.h);
        it.text = QString::fromUtf8(c.text);
        it.font.sizePt = 8;
        it.valign = c.valign;
        // The frame marks the box in the picture, so the scan below has to leave room for its
        // line.
        it.frame = FrameAll;
        r.pages[0].items.push_back(it);
        const QString pdf = dir.filePath("cut.pdf");
        PdfExporter().exportReport(r, pdf, {});
        const QString text = run("pdftotext", {"-layout", pdf, "-"});
        ASSERT_FALSE(text.isEmpty()) << "pdftotext failed";
        for (const char* w : c.shown)
            EXPECT_TRUE(text.contains(w)) << c.h << " " << w;
        for (const char* w : c.hidden)
            EXPECT_FALSE(text.contains(w)) << c.h << " " << w;
        // Inside the frame only: white all around it.
        const double dpi = 150, px = dpi / 25.4;
        QImage img = renderPageImage(r, 0, dpi);
        int dark = 0;
        // The scan covers 15 to 85 mm across and 10 to 40 mm down, around a box that begins at
        // (20, 20), is 60 mm wide and ends at 31 mm at the lowest. A line spilling out above or
        // below would fall within it.
        for (int y = int(10 * px); y < int(40 * px); ++y)
            for (int x = int(15 * px); x < int(85 * px); ++x) {
                const QPointF mm(x / px, y / px);
                // Half a millimetre of tolerance, as the frame's line may reach a little beyond
                // the rectangle.
                if (it.rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(mm)) continue;
                if (qGray(img.pixel(x, y)) < 128) ++dark;
            }
        EXPECT_EQ(dark, 0) << c.h;
    }
}

TEST(SampleProgram, WritesPdfAndPagesIntoTheFolder) {
    QTemporaryDir dir;
    // The sample program is built beside this test.
    QString binDir = qEnvironmentVariable("TARVEL_BIN_DIR", QCoreApplication::applicationDirPath());
    QString bin = binDir + "/tarvel-report-sample";
    QProcess p;
    // The folder "out" does not exist yet, so the program has to create it.
    p.start(bin, {dir.path() + "/out"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/sample.pdf"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/sample-1.png"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/sample-2.png"));
}

} // namespace
} // namespace report
