#pragma once
// A report's PDF as a reader searches and copies it: the words of each page
// with their boxes (pdftotext -bbox), in millimetres, checked against the
// prepared items that printed them.
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report/prepared_report.h"

namespace testing_support {

struct PalabraPdf {
    QRectF caja;
    QString texto;
};

inline std::vector<std::vector<PalabraPdf>> PalabrasDelPdf(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed";
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
        "yMax=\"([0-9.]+)\">([^<]*)</word>");
    constexpr double mm = 25.4 / 72;
    std::vector<std::vector<PalabraPdf>> paginas;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            paginas.emplace_back();
            continue;
        }
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble(),
                     x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
        if (paginas.empty()) paginas.emplace_back();
        paginas.back().push_back({QRectF(x0 * mm, y0 * mm, (x1 - x0) * mm, (y1 - y0) * mm),
                                  QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText()});
    }
    return paginas;
}

// The words of the page that touch the item's box, joined by one blank, and
// whether each of them lies whole inside it.
inline std::string PalabrasEnCaja(const std::vector<PalabraPdf>& pagina,
                                  const report::PreparedItem& it, bool* dentro = nullptr) {
    const QRectF caja = it.rect.adjusted(-0.05, -0.05, 0.05, 0.05);
    QStringList w;
    if (dentro) *dentro = true;
    for (const PalabraPdf& p : pagina)
        if (it.rect.intersects(p.caja)) {
            w << p.texto;
            if (dentro && !caja.contains(p.caja)) *dentro = false;
        }
    return w.join(' ').toStdString();
}

// Every long text prints whole, each word inside its own box, and no word of
// it touches the box of another text of the page.
inline void CadaTextoEnSuCaja(const report::PreparedPage& hoja,
                              const std::vector<PalabraPdf>& pagina,
                              const std::vector<QString>& objetos) {
    for (const QString& nombre : objetos) {
        SCOPED_TRACE(nombre.toStdString());
        const report::PreparedItem* it = nullptr;
        for (const auto& i : hoja.items)
            if (i.name == nombre) it = &i;
        ASSERT_TRUE(it);
        bool dentro = false;
        // A word too long for the line breaks where it must (an e-mail):
        // its pieces, in order, are the whole text.
        EXPECT_EQ(
            QString::fromStdString(PalabrasEnCaja(pagina, *it, &dentro)).remove(' ').toStdString(),
            it->text.simplified().remove(' ').toStdString());
        EXPECT_TRUE(dentro);
        for (const PalabraPdf& p : pagina) {
            if (!it->rect.intersects(p.caja)) continue;
            for (const auto& otro : hoja.items) {
                if (&otro == it || otro.kind != report::ObjectKind::Text || otro.text.isEmpty())
                    continue;
                EXPECT_FALSE(otro.rect.intersects(p.caja.adjusted(0.05, 0.05, -0.05, -0.05)))
                    << p.texto.toStdString() << " on " << otro.name.toStdString();
            }
        }
    }
}

} // namespace testing_support
