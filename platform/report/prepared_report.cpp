#include "platform/report/prepared_report.h"

#include <QBuffer>
#include <QDataStream>
#include <QSaveFile>
#include <cmath>
#include <new>
#include <string>
#include <utility>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/regularfile.h"

namespace report {

namespace {

constexpr quint32 kMagic = 0x54525050; // "TRPP"
// Version 2 added the bands of each page, 3 the margins and the items'
// display formats; files of the earlier versions still load, without them.
constexpr quint32 kVersion = 3;

// The field order here and in readFont must stay the same.
void writeFont(QDataStream& s, const TextFont& f) {
    s << f.family << f.sizePt << f.bold << f.italic << f.underline << f.color;
}
void readFont(QDataStream& s, TextFont& f) {
    s >> f.family >> f.sizePt >> f.bold >> f.italic >> f.underline >> f.color;
}

// What a loaded file may hold. A page is at most 5 m a side (a PDF page holds 5080 mm); a
// font is at most 1000 pt. Items and bands lie within their page, up to kOverhangMm for the
// rounding of positions summed band by band.
constexpr double kMaxPageMm = 5000;
constexpr double kMaxFontPt = 1000;
constexpr double kOverhangMm = 0.5;

std::string mm(double v) {
    return QString::number(v, 'g', 6).toStdString();
}

// The reason a rectangle does not lie within the page, or empty.
std::string outsidePage(const QRectF& r, const PreparedPage& p) {
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return "its position or size is not a number";
    if (w < 0 || h < 0) return "its size " + mm(w) + " x " + mm(h) + " mm is negative";
    // Each side on its own, so that no sum can overflow to a size that seems to fit.
    if (x < -kOverhangMm || y < -kOverhangMm || w > p.widthMm + 2 * kOverhangMm ||
        h > p.heightMm + 2 * kOverhangMm || x + w > p.widthMm + kOverhangMm ||
        y + h > p.heightMm + kOverhangMm)
        return "it lies outside its page (" + mm(w) + " x " + mm(h) + " mm at " + mm(x) + ", " +
               mm(y) + " mm on a page of " + mm(p.widthMm) + " x " + mm(p.heightMm) + " mm)";
    return {};
}

// An item's or band's name as a message shows it: on one line, cut at 80 characters.
std::string shownName(const QString& name) {
    QString n = name.left(80);
    for (QChar& c : n)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QChar('?');
    return "\"" + n.toStdString() + "\"";
}

bool within(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

// The reason an item cannot be used as it was read, or empty.
std::string itemProblem(const PreparedItem& it, const PreparedPage& p) {
    std::string why = outsidePage(it.rect, p);
    if (!why.empty()) return why;
    const qint64 length = it.text.size();
    for (size_t k = 0; k < it.runs.size(); ++k) {
        const TextRun& r = it.runs[k];
        // In 64 bits: start + length of two ints read from the file may overflow an int.
        if (r.start < 0 || r.length < 0 || qint64(r.start) + r.length > length)
            return "its text run " + std::to_string(k + 1) + " (" + std::to_string(r.start) + ", " +
                   std::to_string(r.length) + ") lies outside its text of " +
                   std::to_string(length) + " characters";
    }
    if (!within(it.font.sizePt, 0, kMaxFontPt) || it.font.sizePt == 0)
        return "its font size " + mm(it.font.sizePt) + " pt is not above 0 and at most " +
               mm(kMaxFontPt) + " pt";
    if (it.rotation != 0 && it.rotation != 90 && it.rotation != 180 && it.rotation != 270)
        return "its rotation " + std::to_string(it.rotation) + " is not 0, 90, 180 or 270";
    const double longest = std::max(p.widthMm, p.heightMm);
    for (auto [what, v] : {std::pair{"frame width", it.frameWidth},
                           std::pair{"line width", it.lineWidth}, std::pair{"radius", it.radius}})
        if (!within(v, 0, longest))
            return std::string("its ") + what + " " + mm(v) + " mm is not from 0 to " +
                   mm(longest) + " mm";
    return {};
}

// Every page, item and band of a report read from a file lies within its page and its text;
// anything else is refused, naming the file, the page and the item, before any output (the
// preview, the printer, an export) lays it out: a size of 2e11 mm would become billions of
// spreadsheet rows, a NaN an undefined conversion, a run at INT_MAX an overflow.
void checkLoaded(const PreparedReport& r, const std::string& name) {
    auto fail = [&](const std::string& where, const std::string& why) {
        throw rtl::EInOutError(name + ": the prepared report is damaged: " + where + ": " + why);
    };
    for (auto [what, v] : {std::pair{"left", r.marginLeft}, std::pair{"top", r.marginTop},
                           std::pair{"right", r.marginRight}, std::pair{"bottom", r.marginBottom}})
        if (!within(v, 0, kMaxPageMm))
            fail(std::string("the ") + what + " margin",
                 mm(v) + " mm is not from 0 to " + mm(kMaxPageMm) + " mm");
    for (size_t i = 0; i < r.pages.size(); ++i) {
        const PreparedPage& p = r.pages[i];
        const std::string page = "page " + std::to_string(i + 1);
        if (!within(p.widthMm, 0, kMaxPageMm) || !within(p.heightMm, 0, kMaxPageMm) ||
            p.widthMm == 0 || p.heightMm == 0)
            fail(page, "its size " + mm(p.widthMm) + " x " + mm(p.heightMm) +
                           " mm is not above 0 and at most " + mm(kMaxPageMm) + " mm a side");
        for (size_t j = 0; j < p.items.size(); ++j) {
            const std::string why = itemProblem(p.items[j], p);
            if (!why.empty())
                fail(page + ", item " + std::to_string(j + 1) + " " + shownName(p.items[j].name),
                     why);
        }
        for (size_t j = 0; j < p.bands.size(); ++j) {
            const std::string why = outsidePage(p.bands[j].rect, p);
            if (!why.empty())
                fail(page + ", band " + std::to_string(j + 1) + " " + shownName(p.bands[j].name),
                     why);
        }
    }
}

} // namespace

QByteArray PreparedReport::toBytes() const {
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Pins how Qt encodes strings, rectangles and doubles, so that a later Qt reads the same
    // bytes; fromBytes sets the same version.
    s.setVersion(QDataStream::Qt_6_0);
    s << kMagic << kVersion << title << qint32(paperCode) << landscape << marginLeft << marginTop
      << marginRight << marginBottom << quint32(pages.size());
    // Lists are written as a count followed by the elements. A new field needs a higher kVersion
    // and a version test where it is read, as displayFormat has.
    for (const auto& p : pages) {
        s << p.widthMm << p.heightMm << quint32(p.items.size());
        for (const auto& it : p.items) {
            s << quint8(it.kind) << it.name << it.rect << it.text << quint32(it.runs.size());
            for (const auto& r : it.runs)
                s << qint32(r.start) << qint32(r.length) << r.bold << r.italic << r.underline;
            writeFont(s, it.font);
            s << quint8(it.halign) << quint8(it.valign) << it.wordWrap << qint32(it.rotation)
              << it.isNumber << it.number << it.hasFill << it.fill << it.frame << it.frameWidth
              << it.frameColor << it.checked << it.image << it.center << it.stretch << it.keepAspect
              << it.transparent << it.radius << it.lineWidth << it.displayFormat;
        }
        s << quint32(p.bands.size());
        for (const auto& b : p.bands)
            s << b.name << b.rect;
    }
    return bytes;
}

void PreparedReport::fromBytes(const QByteArray& bytes, const QString& name) {
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, count = 0;
    qint32 code = 0;
    s >> magic >> version;
    if (magic != kMagic || version < 1 || version > kVersion)
        throw rtl::EInOutError(name.toStdString() + ": not a prepared report");
    PreparedReport r;
    s >> r.title >> code >> r.landscape;
    if (version >= 3) s >> r.marginLeft >> r.marginTop >> r.marginRight >> r.marginBottom;
    s >> count;
    r.paperCode = code;
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        PreparedPage p;
        quint32 n = 0;
        s >> p.widthMm >> p.heightMm >> n;
        for (quint32 j = 0; j < n && s.status() == QDataStream::Ok; ++j) {
            PreparedItem it;
            quint8 kind, ha, va;
            quint32 runs;
            qint32 rot;
            s >> kind >> it.name >> it.rect >> it.text >> runs;
            for (quint32 k = 0; k < runs && s.status() == QDataStream::Ok; ++k) {
                TextRun r;
                qint32 a, b;
                s >> a >> b >> r.bold >> r.italic >> r.underline;
                r.start = a, r.length = b;
                it.runs.push_back(r);
            }
            readFont(s, it.font);
            s >> ha >> va >> it.wordWrap >> rot >> it.isNumber >> it.number >> it.hasFill >>
                it.fill >> it.frame >> it.frameWidth >> it.frameColor >> it.checked >> it.image >>
                it.center >> it.stretch >> it.keepAspect >> it.transparent >> it.radius >>
                it.lineWidth;
            if (version >= 3) s >> it.displayFormat;
            if (kind > quint8(ObjectKind::Line) || ha > quint8(HAlign::Justify) ||
                va > quint8(VAlign::Bottom))
                throw rtl::EInOutError(name.toStdString() + ": the prepared report is damaged");
            it.kind = ObjectKind(kind);
            it.halign = HAlign(ha);
            it.valign = VAlign(va);
            it.rotation = rot;
            p.items.push_back(std::move(it));
        }
        n = 0;
        if (version >= 2) s >> n;
        for (quint32 j = 0; j < n && s.status() == QDataStream::Ok; ++j) {
            PreparedBand b;
            s >> b.name >> b.rect;
            p.bands.push_back(std::move(b));
        }
        r.pages.push_back(std::move(p));
    }
    if (s.status() != QDataStream::Ok || !s.atEnd())
        throw rtl::EInOutError(name.toStdString() + ": the prepared report is damaged");
    checkLoaded(r, name.toStdString());
    *this = std::move(r);
}

void PreparedReport::save(const QString& path) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw rtl::EInOutError("Cannot create file \"" + path.toStdString() + "\". " +
                               f.errorString().toStdString());
    // The result of write needs no check: QSaveFile remembers a write error and commit then
    // returns false.
    f.write(toBytes());
    if (!f.commit())
        throw rtl::EInOutError("Cannot write file \"" + path.toStdString() + "\". " +
                               f.errorString().toStdString());
}

void PreparedReport::load(const QString& path) {
    const rtl::RegularFileRead file = rtl::ReadRegularFile(path.toStdString(), kMaxFileBytes);
    if (!file.ok())
        throw rtl::EInOutError("Cannot open file \"" + path.toStdString() +
                               "\": " + file.reason(kMaxFileBytes));
    try {
        fromBytes(QByteArray::fromStdString(file.bytes), path);
    } catch (const std::bad_alloc&) {
        throw rtl::EInOutError(path.toStdString() + ": the prepared report does not fit in memory");
    }
}

std::vector<std::pair<int, int>> PreparedReport::find(const QString& what) const {
    std::vector<std::pair<int, int>> hits;
    // Every text contains the empty string, so without this an empty search would hit each item.
    if (what.isEmpty()) return hits;
    for (size_t p = 0; p < pages.size(); ++p)
        for (size_t i = 0; i < pages[p].items.size(); ++i)
            if (pages[p].items[i].text.contains(what, Qt::CaseInsensitive))
                hits.emplace_back(static_cast<int>(p), static_cast<int>(i));
    return hits;
}

} // namespace report
