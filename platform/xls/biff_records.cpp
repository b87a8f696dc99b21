/*
 * Appends framed BIFF records and strings to a growing byte buffer. Record and RecordContinued
 * frame data that is already complete, whereas SharedStrings opens and closes its records by hand,
 * because the place of a break depends on the string being written. It notes where chosen strings
 * start as it goes and writes those places as the index record at the end. The positions are
 * offsets in the output buffer, so that buffer must hold the stream from its first byte.
 */
#include "platform/xls/biff_records.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>

namespace xls::biff {

void Record(Bytes& out, uint16_t id, const Bytes& body) {
    // Checked before anything is written, so a body that is too long leaves the output unchanged.
    if (body.Size() > kMaxRecordData) throw rtl::Exception("BIFF record too long");
    out.U16(id);
    out.U16(static_cast<uint32_t>(body.Size()));
    out.Raw(body.Data());
}

void RecordContinued(Bytes& out, uint16_t id, const std::vector<uint8_t>& data) {
    size_t at = 0;
    // The body runs at least once, so empty data still gives one record of length 0. 10000 bytes
    // give 8224 under id and 1776 under CONTINUE.
    do {
        size_t n = std::min(kMaxRecordData, data.size() - at);
        out.U16(at == 0 ? id : static_cast<uint16_t>(kContinue));
        out.U16(static_cast<uint32_t>(n));
        out.Raw(data.data() + at, n);
        at += n;
    } while (at < data.size());
}

bool FitsInBytes(const std::u16string& s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c <= 0xFF; });
}

namespace {
void Chars(Bytes& out, const std::u16string& s, bool wide) {
    for (char16_t c : s) {
        if (wide)
            out.U16(c);
        else
            out.U8(c);
    }
}
} // namespace

void ShortString(Bytes& out, const std::u16string& s) {
    std::u16string t = s.substr(0, 255);
    // The width is judged after the cut, so a wide character beyond the first 255 does not force
    // two bytes each.
    bool wide = !FitsInBytes(t);
    out.U8(static_cast<uint32_t>(t.size()));
    out.U8(wide ? 1 : 0);
    Chars(out, t, wide);
}

void LongString(Bytes& out, const std::u16string& s) {
    bool wide = !FitsInBytes(s);
    out.U16(static_cast<uint32_t>(s.size()));
    out.U8(wide ? 1 : 0);
    Chars(out, s, wide);
}

void SharedStrings(Bytes& out, const std::vector<std::u16string>& strings, uint32_t total) {
    // Every dsst-th string is indexed in EXTSST, by its stream position and
    // its offset inside the record that holds its start.
    const uint32_t count = static_cast<uint32_t>(strings.size());
    // At least 8 strings share an entry, and the step grows so that there are at most 128 entries:
    // 2000 strings give a step of 16 and 125 entries. The index body then stays within 2 + 128 * 8
    // = 1026 bytes, which fits one record.
    const uint32_t perBucket = std::max<uint32_t>(8, (count + 127) / 128);
    struct Bucket {
        uint32_t streamPos;
        uint16_t recordOffset;
    };
    std::vector<Bucket> buckets;

    size_t recordStart = out.Size();
    auto open = [&](uint16_t id) {
        recordStart = out.Size();
        out.U16(id);
        out.U16(0);
    };
    auto used = [&] { return out.Size() - recordStart - 4; };
    // The length is known only now, so it replaces the 0 that open wrote after the record type.
    auto close = [&] { out.PatchU16(recordStart + 2, static_cast<uint32_t>(used())); };

    open(kSst);
    out.U32(total);
    out.U32(count);
    for (uint32_t i = 0; i < count; ++i) {
        const std::u16string& s = strings[i];
        const bool wide = !FitsInBytes(s);
        const size_t unit = wide ? 2 : 1;
        // The 3-byte header and the first character stay together; a string
        // that cannot start here starts in the next CONTINUE record.
        if (kMaxRecordData - used() < 3 + (s.empty() ? 0 : unit)) {
            close();
            open(kContinue);
        }
        // Taken after the possible break above, so the entry names the record that really holds
        // the string's start. The offset counts the 4-byte record header: the first string is at 4
        // + 8 = 12.
        if (i % perBucket == 0)
            buckets.push_back({static_cast<uint32_t>(out.Size()),
                               static_cast<uint16_t>(out.Size() - recordStart)});
        out.U16(static_cast<uint32_t>(s.size()));
        out.U8(wide ? 1 : 0);
        size_t at = 0;
        while (at < s.size()) {
            // Whole characters only: with one byte left, a wide string has room for none and moves
            // on, leaving that byte unused.
            size_t room = (kMaxRecordData - used()) / unit;
            if (room == 0) {
                // The characters run on in a CONTINUE record that starts with
                // the width flag again.
                close();
                open(kContinue);
                out.U8(wide ? 1 : 0);
                continue;
            }
            size_t n = std::min(room, s.size() - at);
            for (size_t k = 0; k < n; ++k) {
                if (wide)
                    out.U16(s[at + k]);
                else
                    out.U8(s[at + k]);
            }
            at += n;
        }
    }
    close();

    Bytes ext;
    ext.U16(perBucket);
    for (const Bucket& b : buckets) {
        ext.U32(b.streamPos);
        ext.U16(b.recordOffset);
        ext.U16(0);
    }
    Record(out, kExtSst, ext);
}

} // namespace xls::biff
