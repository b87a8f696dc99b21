/*
 * Turns a prepared report into a versioned binary stream and back, keeps that stream in files, and
 * searches the report's texts. The stream has no field names, so toBytes and fromBytes must handle
 * the same fields in the same order and with the same integer widths. save and load only add the
 * file handling around them. Reading fills a separate report that replaces this one after the last
 * check, so a failed load leaves the object as it was.
 */
#include "platform/report/prepared_report.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include "platform/rtl/exceptions.h"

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
    // Files of versions 1 and 2 keep the default margins of 10 mm.
    if (version >= 3) s >> r.marginLeft >> r.marginTop >> r.marginRight >> r.marginBottom;
    s >> count;
    r.paperCode = code;
    // Checking the stream in each loop ends the reading at the first failure, so a damaged count
    // of billions does not keep the loops running.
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
                // This r is the text run and hides the report r of the outer scope.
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
            // Checked before the casts so that no number outside the enums gets in. An enumerator
            // added after one of these three would be refused until its bound is moved.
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
        // Version 1 has no band records: n stays 0 and the loop is skipped.
        if (version >= 2) s >> n;
        for (quint32 j = 0; j < n && s.status() == QDataStream::Ok; ++j) {
            PreparedBand b;
            s >> b.name >> b.rect;
            p.bands.push_back(std::move(b));
        }
        r.pages.push_back(std::move(p));
    }
    // Bytes left over after the last page count as damage too, not just a stream that ends early.
    if (s.status() != QDataStream::Ok || !s.atEnd())
        throw rtl::EInOutError(name.toStdString() + ": the prepared report is damaged");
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::EInOutError("Cannot open file \"" + path.toStdString() + "\". " +
                               f.errorString().toStdString());
    fromBytes(f.readAll(), path);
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
