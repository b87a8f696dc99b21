/*
 * Turns the pictures of a workbook into the drawing records of the .xls stream. The constructor
 * does the planning in one pass over the sheets: it stores equal PNGs once, counts their uses and
 * reserves shape ids for each sheet that has pictures. DrawingGroup and WriteSheet only read that
 * plan, and both compute ids from the same first cluster, so their numbers agree. The plan points
 * at the workbook's PNG data and WriteSheet walks the sheet's pictures again, so the workbook must
 * stay alive and its pictures unchanged until the last call.
 */
#include "platform/xls/office_art.h"

#include "platform/xls/biff_records.h"
#include "platform/xls/workbook.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace xls {

namespace {

constexpr uint32_t kShapesPerCluster = 1024;
// One sheet's object ids are 16-bit.
constexpr size_t kMaxPicturesPerSheet = 0xFFFE;

// An OfficeArt record header: version and instance share the first word.
void Header(Bytes& b, uint32_t ver, uint32_t instance, uint32_t type, uint32_t length) {
    // The version takes the low four bits: version 0xF with instance 1 gives 0x001F.
    b.U16(ver | (instance << 4));
    b.U16(type);
    // The length leaves out these 8 header bytes, so an enclosing record must add 8 for each
    // record inside it.
    b.U32(length);
}

uint64_t Fnv1a(const std::vector<uint8_t>& d, uint64_t seed) {
    uint64_t h = seed;
    for (uint8_t c : d) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

// Pictures without PNG data are not counted. The constructor and WriteSheet repeat this skip and
// stop at the same count, which keeps picture k matched to entry k of blipOfPicture.
size_t PictureCount(const Sheet& s) {
    size_t n = 0;
    for (const Picture& p : s.Pictures())
        if (!p.png.empty()) ++n;
    return std::min(n, kMaxPicturesPerSheet);
}

} // namespace

OfficeArt::OfficeArt(const Workbook& book) : book_(book) {
    std::unordered_multimap<uint64_t, uint32_t> byHash;
    // -1 marks a sheet without a drawing; WriteSheet writes nothing for it.
    drawingOfSheet_.assign(book.SheetCount(), -1);
    uint32_t nextCluster = 1;
    for (size_t si = 0; si < book.SheetCount(); ++si) {
        const Sheet& sheet = book.GetSheet(si);
        size_t count = PictureCount(sheet);
        if (count == 0) continue;
        Drawing d;
        d.sheet = si;
        d.id = static_cast<uint32_t>(drawings_.size() + 1);
        // A drawing owns whole clusters, so ids of two sheets cannot collide. With the patriarch,
        // 1023 pictures fill one cluster and 1024 need two.
        d.firstCluster = nextCluster;
        for (const Picture& p : sheet.Pictures()) {
            if (p.png.empty()) continue;
            if (d.blipOfPicture.size() == count) break;
            uint64_t h = Fnv1a(p.png, 0xCBF29CE484222325ull);
            uint32_t found = UINT32_MAX;
            // An equal hash only nominates candidates; the bytes decide, so two different PNGs
            // with one hash still get separate blips.
            auto [lo, hi] = byHash.equal_range(h);
            for (auto it = lo; it != hi; ++it)
                if (*blips_[it->second].png == p.png) found = it->second;
            if (found == UINT32_MAX) {
                Blip b{&p.png, 0, {}};
                // A second hash, seeded from the first, fills the other half of the 16-byte uid;
                // the uid thus depends on the PNG's bytes alone.
                uint64_t h2 = Fnv1a(p.png, h ^ 0x9E3779B97F4A7C15ull);
                for (int k = 0; k < 8; ++k) {
                    b.uid[k] = static_cast<uint8_t>(h >> (8 * k));
                    b.uid[8 + k] = static_cast<uint8_t>(h2 >> (8 * k));
                }
                found = static_cast<uint32_t>(blips_.size());
                blips_.push_back(b);
                byHash.emplace(h, found);
            }
            ++blips_[found].refs;
            d.blipOfPicture.push_back(found);
        }
        // The patriarch shape counts among the drawing's shapes.
        nextCluster +=
            static_cast<uint32_t>((count + 1 + kShapesPerCluster - 1) / kShapesPerCluster);
        drawingOfSheet_[si] = static_cast<int>(drawings_.size());
        drawings_.push_back(std::move(d));
    }
    clusters_ = nextCluster - 1;
}

// Records nest and each header states its length, so the inner parts are built first and wrapped
// afterwards.
std::vector<uint8_t> OfficeArt::DrawingGroup() const {
    Bytes fdgg;
    uint32_t shapes = 0, spidMax = 0;
    Bytes idcl;
    for (const Drawing& d : drawings_) {
        uint32_t n = static_cast<uint32_t>(d.blipOfPicture.size()) + 1;
        shapes += n;
        // One past the drawing's last id: two pictures from cluster 1 use ids 1024 to 1026 and
        // give 1027.
        spidMax = std::max(spidMax, d.firstCluster * kShapesPerCluster + n);
        // One entry per reserved cluster, in cluster order: 1500 shapes give entries of 1024 and
        // 476. The split must match the constructor's rounding, or later drawings' entries no
        // longer line up with their firstCluster.
        for (uint32_t left = n; left > 0;) {
            uint32_t inCluster = std::min(left, kShapesPerCluster);
            idcl.U32(d.id);
            idcl.U32(inCluster); // the largest id used in the cluster, plus one
            left -= inCluster;
        }
    }
    fdgg.U32(spidMax);
    fdgg.U32(clusters_ + 1);
    fdgg.U32(shapes);
    fdgg.U32(static_cast<uint32_t>(drawings_.size()));
    fdgg.Raw(idcl.Data());

    Bytes store;
    for (const Blip& b : blips_) {
        const uint32_t blipLength = 16 + 1 + static_cast<uint32_t>(b.png->size());
        // The fixed fields below take 36 bytes, then comes the nested record with its header. A
        // 100-byte PNG gives a blipLength of 117 and a length of 161 here.
        Header(store, 2, 6, 0xF007, 36 + 8 + blipLength); // FBSE, PNG
        store.U8(6);                                      // PNG for Windows
        store.U8(6);                                      // and for Mac
        store.Raw(b.uid, 16);
        store.U16(0x00FF);
        store.U32(8 + blipLength);
        store.U32(b.refs);
        store.U32(0); // embedded: no delay stream
        store.U8(0);
        store.U8(0); // no name
        store.U8(0);
        store.U8(0);
        Header(store, 0, 0x6E0, 0xF01E, blipLength); // the PNG itself, one uid
        store.Raw(b.uid, 16);
        store.U8(0xFF);
        store.Raw(*b.png);
    }

    Bytes body;
    Header(body, 0, 0, 0xF006, static_cast<uint32_t>(fdgg.Size()));
    body.Raw(fdgg.Data());
    Header(body, 0xF, static_cast<uint32_t>(blips_.size()), 0xF001,
           static_cast<uint32_t>(store.Size()));
    body.Raw(store.Data());

    Bytes all;
    Header(all, 0xF, 0, 0xF000, static_cast<uint32_t>(body.Size()));
    all.Raw(body.Data());
    return std::move(all.Data());
}

void OfficeArt::WriteSheet(Bytes& out, size_t sheetIndex) const {
    if (sheetIndex >= drawingOfSheet_.size() || drawingOfSheet_[sheetIndex] < 0) return;
    const Drawing& d = drawings_[drawingOfSheet_[sheetIndex]];
    const Sheet& sheet = book_.GetSheet(sheetIndex);
    const uint32_t base = d.firstCluster * kShapesPerCluster;
    const uint32_t count = static_cast<uint32_t>(d.blipOfPicture.size());

    // Each picture's shape container, in the order of the sheet's pictures.
    std::vector<Bytes> shapes;
    shapes.reserve(count);
    uint32_t k = 0;
    for (const Picture& p : sheet.Pictures()) {
        if (p.png.empty()) continue;
        if (k == count) break;
        Bytes sp;
        // The sum covers the four records below with their headers, 64 bytes; it must change with
        // any field added to them.
        Header(sp, 0xF, 0, 0xF004, 8 + 8 + 8 + 6 + 8 + 18 + 8);
        Header(sp, 2, 75, 0xF00A, 8); // picture frame
        // The base id belongs to the patriarch, so pictures start one above it.
        sp.U32(base + 1 + k);
        sp.U32(0x0A00); // has an anchor, has a shape type
        Header(sp, 3, 1, 0xF00B, 6);
        sp.U16(0x4104); // the picture: a blip store entry, 1-based
        sp.U32(d.blipOfPicture[k] + 1);
        // Corners as cell plus 1/1024 of its width and 1/256 of its height.
        auto corner = [&](uint32_t col, double dx, uint32_t row, double dy) {
            // A corner on the far edge becomes the start of the next cell: column 3 with dx 1 is
            // column 4 with dx 0.
            if (dx >= 1) col += 1, dx = 0;
            if (dy >= 1) row += 1, dy = 0;
            sp.U16(std::min<uint32_t>(col, kMaxColumns - 1));
            // Rounding can reach 1024 for a fraction just below 1, hence the clamp; 0.5 gives 512.
            sp.U16(static_cast<uint32_t>(std::clamp(std::lround(dx * 1024), 0L, 1023L)));
            sp.U16(std::min<uint32_t>(row, kMaxRows - 1));
            sp.U16(static_cast<uint32_t>(std::clamp(std::lround(dy * 256), 0L, 255L)));
        };
        Header(sp, 0, 0, 0xF010, 18);
        sp.U16(0); // moves and sizes with the cells
        corner(p.firstCol, p.dxFirst, p.firstRow, p.dyFirst);
        corner(p.lastCol, p.dxLast, p.lastRow, p.dyLast);
        Header(sp, 0, 0, 0xF011, 0);
        shapes.push_back(std::move(sp));
        ++k;
    }

    uint32_t shapesLength = 0;
    for (const Bytes& s : shapes)
        shapesLength += static_cast<uint32_t>(s.Size());
    const uint32_t patriarchLength = 8 + 8 + 16 + 8 + 8;
    const uint32_t groupLength = patriarchLength + shapesLength;

    Bytes first;
    // These lengths count every shape of the sheet, although only the first one shares a record
    // with them. With two pictures the group is 48 + 144 = 192 bytes and this length 216; the
    // later MSODRAWING records continue the open containers.
    Header(first, 0xF, 0, 0xF002, 8 + 8 + 8 + groupLength);
    Header(first, 0, d.id, 0xF008, 8);
    first.U32(count + 1);
    first.U32(base + count);
    Header(first, 0xF, 0, 0xF003, groupLength);
    Header(first, 0xF, 0, 0xF004, patriarchLength - 8);
    Header(first, 1, 0, 0xF009, 16);
    first.Zeros(16);
    Header(first, 2, 0, 0xF00A, 8);
    first.U32(base);
    first.U32(0x0005); // group, patriarch

    // Each shape's drawing data is followed directly by its OBJ record, so shapes cannot be
    // gathered into one MSODRAWING.
    for (uint32_t i = 0; i < count; ++i) {
        Bytes drawing;
        if (i == 0) drawing.Raw(first.Data());
        drawing.Raw(shapes[i].Data());
        biff::Record(out, biff::kMsoDrawing, drawing);
        Bytes obj;
        obj.U16(0x0015); // common object data
        // 18 bytes follow: type, id, flags and 12 zeros.
        obj.U16(0x0012);
        obj.U16(0x0008); // a picture
        obj.U16(i + 1);
        obj.U16(0x6011); // locked, printed, automatic fill and line
        obj.Zeros(12);
        obj.U16(0x0007); // clipboard format: a bitmap
        obj.U16(0x0002);
        obj.U16(0x0009);
        obj.U16(0x0008); // picture flags
        obj.U16(0x0002);
        obj.U16(0x0000);
        obj.U32(0); // end
        biff::Record(out, biff::kObj, obj);
    }
}

} // namespace xls
