#pragma once
// Record framing of the BIFF8 stream: a record is a 2-byte type, a 2-byte
// length and at most 8224 bytes of data; longer data goes on in CONTINUE
// records. Strings are stored as 8-bit characters when every character fits
// in one byte, else as UTF-16.
#include "platform/xls/bytes.h"

#include <string>
#include <vector>

namespace xls::biff {

constexpr size_t kMaxRecordData = 8224;

enum RecordId : uint16_t {
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kRow = 0x0208,
    kIndex = 0x020B,
    kDefaultRowHeight = 0x0225,
    kWindow2 = 0x023E,
    kRk = 0x027E,
    kStyle = 0x0293,
    kFormat = 0x041E,
    kBof = 0x0809,
    kEof = 0x000A,
    kDate1904 = 0x0022,
    kFont = 0x0031,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kCodePage = 0x0042,
    kDefColWidth = 0x0055,
    kObj = 0x005D,
    kColInfo = 0x007D,
    kWsBool = 0x0081,
    kBoundSheet = 0x0085,
    kCountry = 0x008C,
    kPalette = 0x0092,
    kSetup = 0x00A1,
    kHorizontalPageBreaks = 0x001B,
    kLeftMargin = 0x0026,
    kRightMargin = 0x0027,
    kTopMargin = 0x0028,
    kBottomMargin = 0x0029,
    kMulBlank = 0x00BE,
    kDbCell = 0x00D7,
    kXf = 0x00E0,
    kMergeCells = 0x00E5,
    kMsoDrawingGroup = 0x00EB,
    kMsoDrawing = 0x00EC,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
};

// One record; the body must fit in one record.
void Record(Bytes& out, uint16_t id, const Bytes& body);
// A record whose data may run on in CONTINUE records, cut at the size limit.
void RecordContinued(Bytes& out, uint16_t id, const std::vector<uint8_t>& data);

bool FitsInBytes(const std::u16string& s);
// Length in one byte (font and sheet names), at most 255 characters.
void ShortString(Bytes& out, const std::u16string& s);
// Length in two bytes (number format codes).
void LongString(Bytes& out, const std::u16string& s);

// The shared string table (SST with its CONTINUE records) followed by its
// index for readers (EXTSST). `total` is the number of text cells.
void SharedStrings(Bytes& out, const std::vector<std::u16string>& strings, uint32_t total);

} // namespace xls::biff
