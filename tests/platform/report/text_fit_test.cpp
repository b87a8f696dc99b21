// A text never shows outside its box, in any output: a one-line text too
// wide for its box is painted smaller, down to the floor, and past the floor
// shows its start. Read back from the PDF's text layer (pdftotext -bbox:
// where a reader's search and copy find each word) and from the PNG's pixels.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include "platform/report/exporter.h"
#include "platform/report/png_exporter.h"
#include "platform/report/text_layout.h"

namespace report {
namespace {

struct Word {
    QRectF box; // mm on the page
    QString text;
};

std::vector<Word> pdfWords(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed";
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                                       "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    constexpr double mm = 25.4 / 72;
    std::vector<Word> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
        out.push_back({QRectF(x0 * mm, y0 * mm, (x1 - x0) * mm, (y1 - y0) * mm),
                       QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText()});
    }
    return out;
}

PreparedItem textItem(QRectF rect, double sizePt, QString text) {
    PreparedItem it;
    it.kind = ObjectKind::Text;
    it.name = "Memo";
    it.rect = rect;
    it.font.family = "Arial";
    it.font.sizePt = sizePt;
    it.text = std::move(text);
    it.valign = VAlign::Center;
    return it;
}

// One page holding only the item.
PreparedReport pageOf(const PreparedItem& it) {
    PreparedReport r;
    r.title = "T";
    r.pages.emplace_back();
    r.pages[0].items = {it};
    return r;
}

// Every dark pixel of the page at 300 dpi lies inside the item's rectangle.
bool inkOnlyInside(const PreparedReport& r, const QRectF& rect) {
    const double dpmm = 300 / 25.4;
    const QImage img = renderPageImage(r, 0, 300);
    const QRect inside =
        QRectF(rect.x() * dpmm, rect.y() * dpmm, rect.width() * dpmm, rect.height() * dpmm)
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 200 && !inside.contains(x, y)) return false;
    return true;
}

struct Case {
    const char* what;
    PreparedItem item;
    enum Shows { Whole, Start, Nothing } shows;
};

PreparedItem bold(PreparedItem it) {
    it.font.bold = true;
    return it;
}

PreparedItem with(PreparedItem it, HAlign h, bool wrap, int rotation = 0) {
    it.halign = h;
    it.wordWrap = wrap;
    it.rotation = rotation;
    return it;
}

std::vector<Case> cases() {
    const QString cause = QString::fromUtf8("Cierre por remodelación de la planta");
    const QString cause40 = QString::fromUtf8("Cierre por remodelación de planta y sede");
    const QString name =
        "MONTAJES MECANICOS DE MAQUINARIA PESADA DEL MAGDALENA MEDIO DE MOMPOS WOLFRAMIO";
    QString many;
    for (int i = 1; i <= 40; ++i)
        many += QString("palabra%1 ").arg(i);
    const QString word = QString(150, 'W');
    QString control;
    for (int i = 0; i < 60; ++i)
        control += QChar(1 + i % 31);
    return {
        {"the survey's cause field, centred, no wrap",
         with(textItem({176.5, 110, 23, 3.4}, 7, cause), HAlign::Center, false), Case::Whole},
        {"a cause of 40 characters",
         with(textItem({176.5, 110, 23, 3.4}, 7, cause40), HAlign::Center, false), Case::Whole},
        {"a company name in a one-line box that wraps",
         with(bold(textItem({40.4, 12, 162, 5}, 9, name)), HAlign::Left, true), Case::Whole},
        {"right-aligned and too wide",
         with(textItem({100, 30, 30, 5}, 8, "Temporales contratados por empresas"), HAlign::Right,
              false),
         Case::Whole},
        {"turned a quarter, too long for its cell",
         with(textItem({10, 40, 10, 32}, 10, QString::fromUtf8("Administración y ventas")),
              HAlign::Center, true, 90),
         Case::Whole},
        {"past the floor, no wrap",
         with(textItem({20, 80, 23, 3.4}, 7, many), HAlign::Center, false), Case::Start},
        {"past the floor, wrapping in a one-line box",
         with(textItem({20, 90, 40, 5}, 7, many), HAlign::Left, true), Case::Start},
        {"one very long word, no wrap",
         with(textItem({20, 100, 40, 5}, 7, word), HAlign::Center, false), Case::Start},
        {"one very long word, wrapping in a tall box",
         with(textItem({20, 110, 40, 12}, 7, word), HAlign::Left, true), Case::Start},
        {"control characters", with(textItem({20, 130, 20, 5}, 7, control), HAlign::Center, false),
         Case::Start},
        {"a box narrower than its padding",
         with(textItem({20, 140, 0.8, 5}, 7, "Cierre"), HAlign::Center, false), Case::Nothing},
    };
}

TEST(TextFit, NoWordOfATextLiesOutsideItsBoxInThePdfOrThePng) {
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const PreparedReport r = pageOf(c.item);
        const QString pdf = dir.filePath(QString("t%1.pdf").arg(++n));
        ExporterRegistry::instance().find("PDF")->exportReport(r, pdf, {});
        const std::vector<Word> words = pdfWords(pdf);
        QStringList texts;
        const QRectF box = c.item.rect.adjusted(-0.05, -0.05, 0.05, 0.05);
        for (const Word& w : words) {
            EXPECT_TRUE(box.contains(w.box))
                << w.text.toStdString() << " at " << w.box.x() << ", " << w.box.y() << " "
                << w.box.width() << " x " << w.box.height();
            texts << w.text;
        }
        const QString shown = texts.join(' ');
        const QString full = c.item.text.simplified();
        if (c.shows == Case::Nothing) {
            EXPECT_TRUE(words.empty());
        } else if (c.shows == Case::Whole) {
            EXPECT_EQ(shown.toStdString(), full.toStdString());
        } else if (!c.item.text.startsWith(QChar(1))) {
            // Its start, never its middle.
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_TRUE(full.startsWith(shown.left(12))) << shown.toStdString();
            EXPECT_LT(shown.size(), full.size());
        }
        EXPECT_TRUE(inkOnlyInside(r, c.item.rect));
    }
}

// Shrinking stops at the floor: a text that fits at the floor prints no
// smaller than it, and a text at its own size when it fits.
TEST(TextFit, ATextShrinksOnlyAsMuchAsItMustAndNotPastTheFloor) {
    QTemporaryDir dir;
    struct Height {
        const char* what;
        PreparedItem item;
        double minPt, maxPt; // the size its words print at
    };
    QString many;
    for (int i = 1; i <= 40; ++i)
        many += QString("palabra%1 ").arg(i);
    const Height heights[] = {
        {"fits", textItem({20, 20, 60, 5}, 7, "Manufacturas Andinas"), 6.8, 7.2},
        {"a little too wide",
         with(textItem({20, 30, 20, 5}, 7, "Manufacturas Andinas"), HAlign::Left, false), 4.5, 6.7},
        {"far too wide", with(textItem({20, 40, 23, 5}, 7, many), HAlign::Left, false),
         kTextFloorPt * 0.97, kTextFloorPt * 1.03},
    };
    int n = 0;
    for (const Height& h : heights) {
        SCOPED_TRACE(h.what);
        const QString pdf = dir.filePath(QString("h%1.pdf").arg(++n));
        ExporterRegistry::instance().find("PDF")->exportReport(pageOf(h.item), pdf, {});
        const auto words = pdfWords(pdf);
        ASSERT_FALSE(words.empty());
        // pdftotext's word box is the font's ascent and descent: 1.117 of its size.
        const double pt = words[0].box.height() / 25.4 * 72 / 1.117;
        EXPECT_GE(pt, h.minPt);
        EXPECT_LE(pt, h.maxPt);
    }
}

// An empty or one-character text stands where its alignment puts it, at its
// own size.
TEST(TextFit, AShortTextKeepsItsAlignment) {
    QTemporaryDir dir;
    const QRectF rect(50, 50, 20, 5);
    struct Align {
        HAlign h;
        double centreX; // expected centre of the word, mm
    };
    const double half = 0.5 * 7 * 25.4 / 72 * 0.667; // half the advance of "X" at 7 pt
    const Align aligns[] = {{HAlign::Left, 50 + kTextPadX + half},
                            {HAlign::Center, 60},
                            {HAlign::Right, 70 - kTextPadX - half}};
    int n = 0;
    for (const Align& a : aligns) {
        for (bool wrap : {true, false}) {
            const QString pdf = dir.filePath(QString("a%1.pdf").arg(++n));
            ExporterRegistry::instance().find("PDF")->exportReport(
                pageOf(with(textItem(rect, 7, "X"), a.h, wrap)), pdf, {});
            const auto words = pdfWords(pdf);
            ASSERT_EQ(words.size(), 1u);
            EXPECT_NEAR(words[0].box.center().x(), a.centreX, 0.1) << int(a.h) << wrap;
            EXPECT_NEAR(words[0].box.center().y(), rect.center().y(), 0.2) << int(a.h) << wrap;
        }
    }
    const QString empty = dir.filePath("empty.pdf");
    ExporterRegistry::instance().find("PDF")->exportReport(pageOf(textItem(rect, 7, "")), empty,
                                                           {});
    EXPECT_TRUE(pdfWords(empty).empty());
}

// A word longer than its line, an e-mail, breaks after its own punctuation
// rather than wherever the line is full; a line without punctuation in its
// second half still breaks where it is full.
TEST(TextFit, AWordLongerThanItsLineBreaksAfterItsPunctuation) {
    QTemporaryDir dir;
    struct Break {
        QString text;
        std::vector<QString> lines;
    };
    const Break breaks[] = {
        {"gerencia.administrativa.y.financiera.montajes.mecanico@magdalenamedio.com.co",
         {"gerencia.administrativa.y.financiera.montajes.mecanico@", "magdalenamedio.com.co"}},
        {"gerencia.administrativayfinancieramontajesmecanicoydemas@magdalenamedio.com.co",
         {"gerencia.administrativayfinancieramontajesmecanicoydemas@", "magdalenamedio.com.co"}},
    };
    int n = 0;
    for (const Break& b : breaks) {
        SCOPED_TRACE(b.text.toStdString());
        PreparedItem it = textItem({20, 20, 91, 6.1}, 7, b.text);
        const QString pdf = dir.filePath(QString("b%1.pdf").arg(++n));
        ExporterRegistry::instance().find("PDF")->exportReport(pageOf(it), pdf, {});
        std::vector<QString> got;
        for (const Word& w : pdfWords(pdf))
            got.push_back(w.text);
        EXPECT_EQ(got, b.lines);
    }
    // No mark in the line's second half: broken where the line is full.
    PreparedItem it = textItem({20, 20, 40, 6.1}, 7, "a.b" + QString(60, 'm'));
    EXPECT_GT(textCutOffset(it, 3.3), 10);
}

} // namespace
} // namespace report
