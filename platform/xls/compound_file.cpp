/*
 * Collects named streams in memory and writes them out as one compound document, strictly front to
 * back. Nothing can be patched after it has gone to the sink, so Plan first gives every part its
 * sector numbers, and the header and directory can then point forward. Write computes that layout
 * once and hands it to the five part writers, which must emit exactly the sectors Plan counted, in
 * the same order. Sector numbers leave out the header: sector n starts at byte (n + 1) * 512.
 */
#include "platform/xls/compound_file.h"

#include "platform/rtl/exceptions.h"
#include "platform/xls/bytes.h"
#include "platform/xls/unicode.h"

#include <algorithm>

namespace xls {

namespace {

// Markers used in place of a sector number in the allocation tables. kNoStream has the same value
// as kFreeSect but marks a missing link between directory entries.
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kEntriesPerSector = CompoundFileWriter::kSectorSize / 4;      // 128
constexpr uint32_t kDirEntriesPerSector = CompoundFileWriter::kSectorSize / 128; // 4
constexpr uint32_t kHeaderDifat = 109;
constexpr uint32_t kDifatPerSector = kEntriesPerSector - 1; // the last one chains

// Units of size d needed for n items, rounded up: 513 bytes take two 512-byte sectors, 0 bytes
// take none. The sum is done in 64 bits, but the result must fit in 32.
uint32_t Ceil(uint64_t n, uint64_t d) {
    return static_cast<uint32_t>((n + d - 1) / d);
}

// Directory siblings form a red-black tree ordered by name length first, then
// by the upper-cased names.
bool NameLess(const std::u16string& a, const std::u16string& b) {
    // Length decides before any letter does, so "Z" sorts before "AA". Readers search the tree by
    // this rule, so plain alphabetical order would make streams impossible to find.
    if (a.size() != b.size()) return a.size() < b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x -= 32;
        if (y >= u'a' && y <= u'z') y -= 32;
        if (x != y) return x < y;
    }
    return false;
}

} // namespace

// Where each part of the document lies, in sector numbers. A part that is absent keeps a count of
// 0 and, if optional, a start of ENDOFCHAIN, which is what the header and the root entry then
// store.
struct CompoundFileWriter::Layout {
    // Per stream: first sector (regular or mini), ENDOFCHAIN when empty.
    std::vector<uint32_t> start;
    // True below the cut-off, so also for an empty stream, which has no sectors at all. The
    // writers therefore test for empty data as well.
    std::vector<bool> mini;
    uint32_t miniSectors = 0; // 64-byte sectors in the mini stream
    uint32_t miniStreamStart = kEndOfChain;
    uint32_t miniStreamSectors = 0; // regular sectors holding the mini stream
    uint32_t miniFatStart = kEndOfChain;
    uint32_t miniFatSectors = 0;
    uint32_t dirStart = 0;
    uint32_t dirSectors = 0;
    uint32_t fatStart = 0;
    uint32_t fatSectors = 0;
    uint32_t difatStart = kEndOfChain;
    uint32_t difatSectors = 0;
    uint32_t totalSectors = 0;
};

void CompoundFileWriter::AddStream(const std::string& name, std::vector<uint8_t> data) {
    std::u16string n = Utf8ToUtf16(name);
    // The 64-byte name field of a directory entry holds 31 units and a terminating zero.
    if (n.empty() || n.size() > 31) throw rtl::Exception("Invalid stream name: " + name);
    // Two names are equal when neither sorts before the other. ASCII case is ignored, so "Book"
    // and "BOOK" clash.
    for (const Stream& s : streams_)
        if (!NameLess(s.name, n) && !NameLess(n, s.name))
            throw rtl::Exception("Duplicate stream name: " + name);
    if (data.size() > 0xFFFFFFFFull) throw rtl::Exception("Stream too large: " + name);
    streams_.push_back({std::move(n), std::move(data)});
}

// Hands out sector numbers in file order: regular streams, mini stream, its allocation table,
// directory, allocation table, extension sectors. The result depends only on streams_, so FileSize
// and Write agree as long as no stream is added between them.
CompoundFileWriter::Layout CompoundFileWriter::Plan() const {
    Layout l;
    uint32_t next = 0;
    for (const Stream& s : streams_) {
        // 4095 bytes go into 64 mini sectors, 4096 bytes into 8 regular ones.
        bool mini = s.data.size() < kMiniStreamCutoff;
        l.mini.push_back(mini);
        if (s.data.empty()) {
            l.start.push_back(kEndOfChain);
        } else if (mini) {
            // Counted from the start of the mini stream, not in file sectors.
            l.start.push_back(l.miniSectors);
            l.miniSectors += Ceil(s.data.size(), kMiniSectorSize);
        } else {
            l.start.push_back(next);
            next += Ceil(s.data.size(), kSectorSize);
        }
    }
    // Streams of 100 and 10 bytes take 2 + 1 mini sectors, 192 bytes in all: one regular sector
    // for the mini stream and one for its table.
    if (l.miniSectors > 0) {
        l.miniStreamStart = next;
        l.miniStreamSectors = Ceil(uint64_t(l.miniSectors) * kMiniSectorSize, kSectorSize);
        next += l.miniStreamSectors;
        l.miniFatStart = next;
        l.miniFatSectors = Ceil(uint64_t(l.miniSectors) * 4, kSectorSize);
        next += l.miniFatSectors;
    }
    l.dirStart = next;
    // One more entry than there are streams, for the root: 3 streams fill one sector, 4 need a
    // second.
    l.dirSectors = Ceil(streams_.size() + 1, kDirEntriesPerSector);
    next += l.dirSectors;
    // The allocation table must also cover its own sectors and the extension
    // sectors that list them: grow both until they fit.
    uint32_t fat = 1, difat = 0;
    // Neither count ever shrinks, and each table sector covers 128 sectors, so the loop settles
    // quickly. With 13844 sectors before the table, fat goes 1, 109, 110; the 110th no longer fits
    // in the header, so difat becomes 1, and the total of 13955 is still covered by 110.
    for (;;) {
        uint32_t total = next + fat + difat;
        uint32_t needFat = Ceil(total, kEntriesPerSector);
        uint32_t needDifat =
            needFat > kHeaderDifat ? Ceil(needFat - kHeaderDifat, kDifatPerSector) : 0;
        if (needFat <= fat && needDifat <= difat) break;
        fat = std::max(fat, needFat);
        difat = std::max(difat, needDifat);
    }
    l.fatStart = next;
    l.fatSectors = fat;
    next += fat;
    if (difat > 0) l.difatStart = next;
    l.difatSectors = difat;
    next += difat;
    l.totalSectors = next;
    return l;
}

uint64_t CompoundFileWriter::FileSize() const {
    // The extra sector is the header.
    return uint64_t(Plan().totalSectors + 1) * kSectorSize;
}

namespace {

// Zeros up to the next multiple of unit after `written` bytes.
void Pad(const CompoundFileWriter::Sink& sink, uint64_t written, uint32_t unit) {
    // unit may be at most kSectorSize, the size of this block. For 100 bytes and a unit of 64, 28
    // zeros follow; a full unit gets none.
    static const uint8_t kZeros[CompoundFileWriter::kSectorSize] = {};
    uint32_t rest = static_cast<uint32_t>(written % unit);
    if (rest) sink(kZeros, unit - rest);
}

} // namespace

void CompoundFileWriter::Write(const Sink& sink) const {
    const Layout l = Plan();
    WriteHeader(sink, l);
    WriteStreams(sink, l);
    WriteDirectory(sink, l);
    WriteAllocationTable(sink, l);
    WriteAllocationExtension(sink, l);
}

void CompoundFileWriter::WriteHeader(const Sink& sink, const Layout& l) const {
    Bytes h;
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    h.Raw(kSignature, 8);
    h.Zeros(16);   // class id
    h.U16(0x003E); // minor version
    h.U16(0x0003); // major version: 512-byte sectors
    h.U16(0xFFFE); // little-endian
    h.U16(9);      // sector shift: 2^9
    h.U16(6);      // mini sector shift: 2^6
    h.Zeros(6);
    h.U32(0); // directory sector count: always 0 in version 3
    h.U32(l.fatSectors);
    h.U32(l.dirStart);
    h.U32(0); // transactions unsupported
    h.U32(kMiniStreamCutoff);
    h.U32(l.miniFatStart);
    h.U32(l.miniFatSectors);
    h.U32(l.difatStart);
    h.U32(l.difatSectors);
    // The fields above take 76 bytes and these 109 entries 436, which makes the header exactly 512
    // bytes. Unused entries must be marked free, as 0 would be a valid sector number.
    for (uint32_t i = 0; i < kHeaderDifat; ++i)
        h.U32(i < l.fatSectors ? l.fatStart + i : kFreeSect);
    sink(h.Data().data(), h.Size());
}

void CompoundFileWriter::WriteStreams(const Sink& sink, const Layout& l) const {
    auto pad = [&](uint64_t written, uint32_t unit) { Pad(sink, written, unit); };
    // Regular streams, each in consecutive sectors.
    for (size_t i = 0; i < streams_.size(); ++i) {
        // The same streams are skipped, in the same order, as in Plan; otherwise the data would
        // not land on the start sectors recorded there.
        if (l.mini[i] || streams_[i].data.empty()) continue;
        const auto& d = streams_[i].data;
        sink(d.data(), d.size());
        pad(d.size(), kSectorSize);
    }
    // The mini stream: small streams in 64-byte sectors, back to back.
    if (l.miniSectors > 0) {
        uint64_t written = 0;
        for (size_t i = 0; i < streams_.size(); ++i) {
            if (!l.mini[i] || streams_[i].data.empty()) continue;
            const auto& d = streams_[i].data;
            sink(d.data(), d.size());
            pad(d.size(), kMiniSectorSize);
            // Counts the padding too, so the last sector is filled up from the true length of the
            // mini stream.
            written += uint64_t(Ceil(d.size(), kMiniSectorSize)) * kMiniSectorSize;
        }
        pad(written, kSectorSize);
        Bytes mf;
        for (size_t i = 0; i < streams_.size(); ++i) {
            if (!l.mini[i] || streams_[i].data.empty()) continue;
            uint32_t n = Ceil(streams_[i].data.size(), kMiniSectorSize);
            // Each entry names the mini sector that follows it. A stream of 3 mini sectors
            // starting at 5 gives 6, 7, ENDOFCHAIN.
            for (uint32_t k = 0; k < n; ++k)
                mf.U32(k + 1 < n ? l.start[i] + k + 1 : kEndOfChain);
        }
        while (mf.Size() % kSectorSize)
            mf.U32(kFreeSect);
        sink(mf.Data().data(), mf.Size());
    }
}

void CompoundFileWriter::WriteDirectory(const Sink& sink, const Layout& l) const {
    // Directory: the root entry, then one entry per stream; the root's child
    // is the middle of the sorted streams, each half hanging off it in turn.
    std::vector<size_t> order(streams_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Only the index list is sorted. The entries stay in the order of AddStream, and the links
    // alone express the tree.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return NameLess(streams_[a].name, streams_[b].name); });
    struct Links {
        uint32_t left = kNoStream, right = kNoStream;
        bool red = false;
    };
    std::vector<Links> links(streams_.size());
    int maxDepth = 0;
    std::vector<int> depth(streams_.size(), 0);
    // Builds the subtree over order[lo, hi) and returns the entry number of its top, or kNoStream
    // for an empty range. Stream s is entry s + 1, because the root storage is entry 0.
    std::function<uint32_t(size_t, size_t, int)> build = [&](size_t lo, size_t hi, int d) {
        if (lo >= hi) return kNoStream;
        size_t mid = lo + (hi - lo) / 2;
        size_t s = order[mid];
        depth[s] = d;
        maxDepth = std::max(maxDepth, d);
        links[s].left = build(lo, mid, d + 1);
        links[s].right = build(mid + 1, hi, d + 1);
        return static_cast<uint32_t>(s + 1);
    };
    uint32_t rootChild = build(0, order.size(), 0);
    // Halving leaves every leaf on the deepest level or the one above; making
    // the deepest level red keeps the black height equal on every path.
    if (maxDepth > 0)
        for (size_t i = 0; i < depth.size(); ++i)
            links[i].red = depth[i] == maxDepth;

    Bytes dir;
    // Appends one entry of exactly 128 bytes, so that entry numbers translate directly into
    // positions.
    auto entry = [&](const std::u16string& name, uint8_t type, bool red, uint32_t left,
                     uint32_t right, uint32_t child, uint32_t start, uint64_t size,
                     const uint8_t* classId) {
        for (char16_t c : name)
            dir.U16(c);
        dir.Zeros(64 - name.size() * 2);
        // Length in bytes, with the terminating zero: 22 for "Root Entry".
        dir.U16(static_cast<uint32_t>((name.size() + 1) * 2));
        dir.U8(type);
        dir.U8(red ? 0 : 1);
        dir.U32(left);
        dir.U32(right);
        dir.U32(child);
        if (classId)
            dir.Raw(classId, 16);
        else
            dir.Zeros(16);
        dir.Zeros(4 + 8 + 8); // state bits, creation and change times
        dir.U32(start);
        dir.U64(size);
    };
    // The root entry's start and size describe the mini stream, which is how a reader finds the
    // small streams.
    entry(u"Root Entry", 5, false, kNoStream, kNoStream, rootChild, l.miniStreamStart,
          uint64_t(l.miniSectors) * kMiniSectorSize, rootClassId_);
    for (size_t i = 0; i < streams_.size(); ++i)
        entry(streams_[i].name, 2, links[i].red, links[i].left, links[i].right, kNoStream,
              l.start[i], streams_[i].data.size(), nullptr);
    while (dir.Size() % kSectorSize) {
        // Unused entries: zero except for the three links.
        dir.Zeros(68);
        dir.U32(kNoStream);
        dir.U32(kNoStream);
        dir.U32(kNoStream);
        dir.Zeros(48);
    }
    sink(dir.Data().data(), dir.Size());
}

// The position of an entry is the sector it describes, so the chains must follow in the order Plan
// numbered the parts.
void CompoundFileWriter::WriteAllocationTable(const Sink& sink, const Layout& l) const {
    // Allocation table, written in chunks so a large file needs no second copy.
    Bytes fat;
    fat.Reserve(kSectorSize * 64);
    auto flush = [&](bool all) {
        if (all || fat.Size() >= kSectorSize * 64) {
            sink(fat.Data().data(), fat.Size());
            fat.Data().clear();
        }
    };
    // Links count consecutive sectors from start on. A count of 0 writes nothing, so absent parts
    // need no test.
    auto chain = [&](uint32_t start, uint32_t count) {
        for (uint32_t k = 0; k < count; ++k) {
            fat.U32(k + 1 < count ? start + k + 1 : kEndOfChain);
            flush(false);
        }
    };
    for (size_t i = 0; i < streams_.size(); ++i)
        if (!l.mini[i] && !streams_[i].data.empty())
            chain(l.start[i], Ceil(streams_[i].data.size(), kSectorSize));
    chain(l.miniStreamStart, l.miniStreamSectors);
    chain(l.miniFatStart, l.miniFatSectors);
    chain(l.dirStart, l.dirSectors);
    // The table's own sectors and the extension sectors are marked by kind, not chained; they are
    // found through the header.
    for (uint32_t k = 0; k < l.fatSectors; ++k)
        fat.U32(kFatSect);
    for (uint32_t k = 0; k < l.difatSectors; ++k)
        fat.U32(kDifSect);
    // Fills up the last table sector. Plan made sure that the table has at least totalSectors
    // entries.
    for (uint64_t k = l.totalSectors; k < uint64_t(l.fatSectors) * kEntriesPerSector; ++k)
        fat.U32(kFreeSect);
    flush(true);
}

void CompoundFileWriter::WriteAllocationExtension(const Sink& sink, const Layout& l) const {
    // Extension sectors listing the allocation-table sectors past the 109th.
    Bytes difat;
    // Continues where the header's list stopped, and runs on across the extension sectors.
    uint32_t listed = kHeaderDifat;
    for (uint32_t d = 0; d < l.difatSectors; ++d) {
        for (uint32_t k = 0; k < kDifatPerSector; ++k, ++listed)
            difat.U32(listed < l.fatSectors ? l.fatStart + listed : kFreeSect);
        // The last entry links to the next extension sector. With 110 table sectors there is one
        // extension sector: one number, 126 free entries and ENDOFCHAIN.
        difat.U32(d + 1 < l.difatSectors ? l.difatStart + d + 1 : kEndOfChain);
    }
    if (difat.Size()) sink(difat.Data().data(), difat.Size());
}

} // namespace xls
