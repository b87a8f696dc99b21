#include "platform/report/text_layout.h"

#include <QImage>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace report {

namespace {

// Texts are measured on an image of 720 dpi: fine enough that the rounding
// of font metrics to pixels does not show in millimetres.
constexpr double kMeasureDpi = 720;
constexpr double kMmPerInch = 25.4;

QPaintDevice* measureDevice() {
    static QImage* img = [] {
        auto* i = new QImage(1, 1, QImage::Format_ARGB32);
        int dpm = static_cast<int>(kMeasureDpi / kMmPerInch * 1000 + 0.5);
        i->setDotsPerMeterX(dpm);
        i->setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

struct Laid {
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    std::vector<int> offsets; // character offset of each paragraph in the whole text
    double height = 0;        // pixels
};

Qt::Alignment alignment(HAlign h) {
    switch (h) {
    case HAlign::Left:
        return Qt::AlignLeft;
    case HAlign::Center:
        return Qt::AlignHCenter;
    case HAlign::Right:
        return Qt::AlignRight;
    case HAlign::Justify:
        return Qt::AlignJustify;
    }
    return Qt::AlignLeft;
}

// A word longer than its line (an e-mail, a path) is broken wherever the
// line is full; it reads better broken after its own punctuation, when one
// stands in the line's second half.
// TextFit.AWordLongerThanItsLineBreaksAfterItsPunctuation pins this down.
void breakAfterPunctuation(QTextLine& line, const QString& para, double widthPx) {
    static const QString marks = QStringLiteral(".@-_/,;:");
    const int s = line.textStart(), n = line.textLength(), end = s + n;
    if (n < 2 || end >= para.size()) return;
    if (para[end - 1].isSpace() || para[end].isSpace() || marks.contains(para[end - 1])) return;
    // After the "@" of an e-mail when there is one, else after the last mark.
    int at = -1, last = -1;
    for (int k = end - 1; k > s + n / 2; --k) {
        if (para[k - 1] == '@') {
            at = k;
            break;
        }
        if (last < 0 && marks.contains(para[k - 1])) last = k;
    }
    const int k = at > 0 ? at : last;
    if (k > 0) line.setNumColumns(k - s, widthPx);
}

Laid layout(const PreparedItem& it, double widthPx, QPaintDevice* dev,
            std::optional<QTextOption::WrapMode> wrap = std::nullopt) {
    Laid r;
    QFont font(makeFont(it.font), dev);
    QTextOption opt(alignment(it.halign));
    opt.setWrapMode(wrap          ? *wrap
                    : it.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                  : QTextOption::NoWrap);
    const QString& text = it.text;
    int start = 0;
    double y = 0;
    for (;;) {
        int nl = text.indexOf('\n', start);
        int end = nl < 0 ? static_cast<int>(text.size()) : nl;
        auto tl = std::make_unique<QTextLayout>(text.mid(start, end - start), font, dev);
        tl->setTextOption(opt);
        QList<QTextLayout::FormatRange> formats;
        for (const auto& run : it.runs) {
            // In 64 bits: a run of a file read from disk may start near INT_MAX.
            const int a = std::max(run.start, start);
            const int b = static_cast<int>(std::min<qint64>(qint64(run.start) + run.length, end));
            if (a >= b) continue;
            QTextLayout::FormatRange fr;
            fr.start = a - start;
            fr.length = b - a;
            if (run.bold) fr.format.setFontWeight(QFont::Bold);
            if (run.italic) fr.format.setFontItalic(true);
            if (run.underline) fr.format.setFontUnderline(true);
            formats.push_back(fr);
        }
        tl->setFormats(formats);
        const bool wraps = opt.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
        tl->beginLayout();
        for (;;) {
            QTextLine line = tl->createLine();
            if (!line.isValid()) break;
            line.setLineWidth(std::max(1.0, widthPx));
            if (wraps) breakAfterPunctuation(line, tl->text(), std::max(1.0, widthPx));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        tl->endLayout();
        r.paragraphs.push_back(std::move(tl));
        r.offsets.push_back(start);
        if (nl < 0) break;
        start = nl + 1;
    }
    r.height = y;
    return r;
}

// Width and height the text flows in, before rotation, in mm.
QSizeF flowBox(const PreparedItem& it) {
    bool turned = it.rotation == 90 || it.rotation == 270;
    double w = turned ? it.rect.height() : it.rect.width();
    double h = turned ? it.rect.width() : it.rect.height();
    return QSizeF(std::max(0.0, w - 2 * kTextPadX), std::max(0.0, h - 2 * kTextPadY));
}

// The text as it paints: laid out at its own size in a box of the layout's
// pixels, then painted at scale times that size.
struct Fitted {
    Laid laid;
    double scale = 1;
    bool firstLineOnly = false; // a one-line text past the floor: its start
};

double widestLine(const Laid& l) {
    double w = 0;
    for (const auto& p : l.paragraphs)
        for (int k = 0; k < p->lineCount(); ++k)
            w = std::max(w, p->lineAt(k).naturalTextWidth());
    return w;
}

// Lays the text out to fit a flow box of w x h measuring pixels, room being
// the height with the padding (a descender may take it). A text of several
// lines wraps at its own size and keeps the lines that fit. A one-line text
// (no word wrap, or a box too low for a second line) is not wrapped: it
// shrinks until it fits, and past kTextFloorPt it is laid out at the floor,
// wrapped, and shows its first line: the text's start. No line is ever laid
// out wider than the box: a PDF's text layer holds every glyph painted, even
// one that a clip hides. TextFit.* pins this down on every output.
Fitted fitText(const PreparedItem& it, double w, double h, double room, QPaintDevice* dev) {
    Fitted f{layout(it, w, dev)};
    const Laid& l = f.laid;
    if (it.text.isEmpty() || l.paragraphs.empty() || l.paragraphs[0]->lineCount() == 0) return f;
    const double lineHeight = l.paragraphs[0]->lineAt(0).height();
    const bool oneLine =
        !it.wordWrap || (!it.text.contains('\n') && l.height > h + 0.01 && room < 2 * lineHeight);
    if (!oneLine) return f;
    Laid whole = layout(it, w, dev, QTextOption::NoWrap);
    const double wide = widestLine(whole);
    double scale = 1;
    if (wide > w) scale = w / wide;
    if (whole.height > room) scale = std::min(scale, room / whole.height);
    if (scale >= 1) return {std::move(whole), 1};
    // The floor never enlarges a text drawn smaller than it.
    const double floor = std::min(1.0, kTextFloorPt / std::max(0.1, it.font.sizePt));
    // A hair under the exact ratio, so that no output's rounding puts the
    // last glyph on the box's edge.
    scale *= 0.999;
    if (scale >= floor) return {layout(it, w / scale, dev, QTextOption::NoWrap), scale};
    // Past the floor: its start, at the floor (lower still when a line at the
    // floor would not fit the box's height).
    scale = std::min(floor, room / lineHeight * 0.999);
    return {layout(it, w / scale, dev, QTextOption::WrapAtWordBoundaryOrAnywhere), scale, true};
}

} // namespace

QFont makeFont(const TextFont& f) {
    QFont font(f.family);
    font.setPointSizeF(f.sizePt);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Keep glyph advances as the font defines them at every resolution, so a
    // line breaks at the same word on screen, on paper and in the PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void parseHtml(const QString& html, QString& plain, std::vector<TextRun>& runs) {
    plain.clear();
    runs.clear();
    bool b = false, i = false, u = false;
    auto mark = [&](int from) {
        if (plain.size() > from && (b || i || u))
            runs.push_back(TextRun{from, static_cast<int>(plain.size()) - from, b, i, u});
    };
    int runStart = 0;
    int n = static_cast<int>(html.size());
    for (int k = 0; k < n;) {
        QChar c = html[k];
        if (c == '<') {
            int close = html.indexOf('>', k);
            if (close > k) {
                QString tag = html.mid(k + 1, close - k - 1).trimmed().toLower();
                bool* target = nullptr;
                bool on = true;
                QString t = tag;
                if (t.startsWith('/')) on = false, t = t.mid(1);
                if (t == "b" || t == "strong")
                    target = &b;
                else if (t == "i" || t == "em")
                    target = &i;
                else if (t == "u")
                    target = &u;
                if (target) {
                    mark(runStart);
                    *target = on;
                    runStart = static_cast<int>(plain.size());
                    k = close + 1;
                    continue;
                }
                if (t == "br" || t == "br/") {
                    plain += '\n';
                    k = close + 1;
                    continue;
                }
            }
        } else if (c == '&') {
            static const std::pair<const char*, QChar> entities[] = {{"&lt;", '<'},
                                                                     {"&gt;", '>'},
                                                                     {"&amp;", '&'},
                                                                     {"&quot;", '"'},
                                                                     {"&nbsp;", QChar(0xa0)}};
            bool done = false;
            for (const auto& [e, ch] : entities) {
                QLatin1String el(e);
                if (html.mid(k, el.size()).compare(el, Qt::CaseInsensitive) == 0) {
                    plain += ch;
                    k += static_cast<int>(el.size());
                    done = true;
                    break;
                }
            }
            if (done) continue;
        }
        plain += c;
        ++k;
    }
    mark(runStart);
}

double measureTextHeight(const PreparedItem& it) {
    double dpmm = kMeasureDpi / kMmPerInch;
    Laid l = layout(it, flowBox(it).width() * dpmm, measureDevice());
    double textMm = l.height / dpmm + 2 * kTextPadY;
    if (it.rotation == 90 || it.rotation == 270) return it.rect.height(); // grows sideways: keep
    return textMm;
}

int textLineCount(const PreparedItem& it) {
    if (it.text.isEmpty()) return 0;
    double dpmm = kMeasureDpi / kMmPerInch;
    const QSizeF box = flowBox(it);
    // Most texts are one plain line that fits. The sum of the characters'
    // own advances (kept per font) tells that without shaping the text: a
    // layout per item costs a spreadsheet export of a long list tenfold.
    if (!it.text.contains('\n') && it.runs.empty()) {
        if (!it.wordWrap) return 1;
        // Plain numbers only: the cache lives as long as the module, which a
        // host may unload, so it holds no font object (and no thread-local
        // storage, which a sanitizer cannot follow once the module is gone).
        static std::map<std::tuple<QString, double, bool, bool>, std::vector<double>> fonts;
        const auto key =
            std::make_tuple(it.font.family, it.font.sizePt, it.font.bold, it.font.italic);
        std::vector<double>& latin = fonts.try_emplace(key, 256, -1.0).first->second;
        std::optional<QFontMetricsF> metrics;
        auto advance = [&](QChar c) {
            if (!metrics) metrics.emplace(QFont(makeFont(it.font), measureDevice()));
            return metrics->horizontalAdvance(c);
        };
        double width = 0;
        for (QChar c : it.text) {
            const ushort u = c.unicode();
            if (u < 256) {
                double& a = latin[u]; // U+0000 to U+00FF; negative: not measured yet
                if (a < 0) a = advance(c);
                width += a;
            } else {
                width += advance(c);
            }
        }
        // Kerning may narrow a text a little, never widen it much.
        if (width <= box.width() * dpmm * 0.98) return 1;
    }
    Laid l = layout(it, box.width() * dpmm, measureDevice());
    // A line that starts below the rectangle is clipped away on paper.
    const double limit = box.height() * dpmm;
    int n = 0;
    for (const auto& tl : l.paragraphs)
        for (int k = 0; k < tl->lineCount(); ++k)
            if (n == 0 || tl->lineAt(k).y() < limit) ++n;
    return n;
}

int textCutOffset(const PreparedItem& it, double heightMm) {
    double dpmm = kMeasureDpi / kMmPerInch;
    Laid l = layout(it, flowBox(it).width() * dpmm, measureDevice());
    double limit = (heightMm - 2 * kTextPadY) * dpmm;
    for (size_t p = 0; p < l.paragraphs.size(); ++p) {
        const QTextLayout& tl = *l.paragraphs[p];
        for (int k = 0; k < tl.lineCount(); ++k) {
            QTextLine line = tl.lineAt(k);
            if (line.y() + line.height() > limit + 0.01) return l.offsets[p] + line.textStart();
        }
    }
    return static_cast<int>(it.text.size());
}

void splitTextItem(const PreparedItem& it, int offset, PreparedItem& first, PreparedItem& rest) {
    first = it;
    rest = it;
    int cut = offset;
    first.text = it.text.left(cut);
    if (first.text.endsWith('\n')) first.text.chop(1);
    rest.text = it.text.mid(cut);
    first.runs.clear();
    rest.runs.clear();
    for (const auto& r : it.runs) {
        const int a = r.start;
        const int b =
            static_cast<int>(std::min<qint64>(qint64(r.start) + r.length, qint64(it.text.size())));
        if (b < a) continue;
        if (a < cut)
            first.runs.push_back(TextRun{a, std::min(b, cut) - a, r.bold, r.italic, r.underline});
        if (b > cut) {
            int s = std::max(a, cut);
            rest.runs.push_back(TextRun{s - cut, b - s, r.bold, r.italic, r.underline});
        }
    }
    first.isNumber = rest.isNumber = false;
}

void drawItemText(QPainter& painter, const PreparedItem& it, const QRectF& rect, double dpmm) {
    if (it.text.isEmpty()) return;
    // The text is laid out on the measuring device and painted scaled to the
    // target, so its lines break where the preparation measured them on
    // every output, whatever the resolution or the hinting of the screen.
    const double mdpmm = kMeasureDpi / kMmPerInch;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.topLeft());
    switch (it.rotation) {
    case 90:
        painter.translate(0, rect.height());
        painter.rotate(-90);
        break;
    case 180:
        painter.translate(rect.width(), rect.height());
        painter.rotate(180);
        break;
    case 270:
        painter.translate(rect.width(), 0);
        painter.rotate(90);
        break;
    default:
        break;
    }
    painter.scale(dpmm / mdpmm, dpmm / mdpmm);
    const QSizeF box = flowBox(it);
    const double padY = kTextPadY * mdpmm;
    // A box narrower than its padding has no room for a single glyph.
    if (box.width() <= 0) {
        painter.restore();
        return;
    }
    Fitted fitted = fitText(it, box.width() * mdpmm, box.height() * mdpmm,
                            box.height() * mdpmm + 2 * padY, measureDevice());
    const Laid& l = fitted.laid;
    // From here on in the fitted layout's pixels: the padded corner of the
    // box at the origin.
    painter.translate(kTextPadX * mdpmm, padY);
    painter.scale(fitted.scale, fitted.scale);
    const double h = box.height() * mdpmm / fitted.scale, pad = padY / fitted.scale;
    // A text taller than its box shows the whole lines whose glyphs fit in
    // the box (the padding may take a descender), at least its first, aligned
    // as if they were all of it: no half line at the box's edges, and no line
    // outside it in a PDF's text either.
    double shown = l.height;
    if (fitted.firstLineOnly && l.paragraphs[0]->lineCount() > 0) {
        const QTextLine first = l.paragraphs[0]->lineAt(0);
        shown = std::min(l.height, first.ascent() + first.descent());
    } else if (l.height > h + 0.01 * mdpmm) {
        const double room = h + 2 * pad + 0.01 * mdpmm;
        shown = 0;
        for (const auto& p : l.paragraphs)
            for (int k = 0; k < p->lineCount(); ++k) {
                const QTextLine line = p->lineAt(k);
                const double bottom = line.y() + line.ascent() + line.descent();
                if (shown == 0 || bottom <= room) shown = std::max(shown, bottom);
            }
    }
    double y = 0;
    if (it.valign == VAlign::Center)
        y += (h - shown) / 2;
    else if (it.valign == VAlign::Bottom)
        y += h - shown;
    if (shown < l.height) y = std::clamp(y, -pad, std::max(-pad, h + pad - shown));
    painter.setPen(QColor::fromRgba(it.font.color));
    const QPointF at(0, y);
    for (const auto& p : l.paragraphs) {
        if (shown >= l.height) {
            p->draw(&painter, at);
            continue;
        }
        for (int k = 0; k < p->lineCount(); ++k) {
            const QTextLine line = p->lineAt(k);
            if (line.y() + line.ascent() + line.descent() <= shown + 0.01 * mdpmm)
                line.draw(&painter, at);
        }
    }
    painter.restore();
}

} // namespace report
