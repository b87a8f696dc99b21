/*
 * Holds a workbook in memory and writes it out in one go. Cells refer to formats and texts by
 * index into lists the workbook shares between its sheets, so a format must be added before a cell
 * can name it. The sheet setters check their arguments and store the values; Write then turns
 * everything into one stream, wraps it in a compound file and commits that to disk.
 */
#include "platform/xls/workbook.h"

#include "platform/rtl/exceptions.h"
#include "platform/xls/atomic_file.h"
#include "platform/xls/biff_writer.h"
#include "platform/xls/compound_file.h"
#include "platform/xls/unicode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xls {

namespace {

// The format's limit of cell formats (4050 XF records) less the 16 every
// workbook has.
constexpr size_t kMaxFormats = 4000;
// Counted in UTF-16 code units, as CutUtf8 measures.
constexpr size_t kMaxSheetName = 31;

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c += 32;
    return s;
}

// Cuts UTF-8 text to `units` UTF-16 code units, at a character boundary.
std::string CutUtf8(const std::string& s, size_t units) {
    size_t i = 0, used = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        // A four-byte character becomes a surrogate pair. With 30 of 31 units used it no longer
        // fits and is left out whole.
        size_t need = len == 4 ? 2 : 1;
        if (used + need > units) break;
        used += need;
        // The lead byte may promise more bytes than the text has left.
        i = std::min(s.size(), i + len);
    }
    return s.substr(0, i);
}

void Key(std::string& k, const void* p, size_t n) {
    k.append(static_cast<const char*>(p), n);
}

// Two formats are the same when these bytes are the same. A field missing from the key would make
// formats that differ only in it share one id. Fields are added one by one so that struct padding
// stays out, and the zero bytes keep the end of the font name apart from the start of the number
// format.
std::string FormatKey(const CellFormat& f) {
    std::string k;
    k.reserve(96);
    k += f.font.name;
    k += '\0';
    k += f.numberFormat;
    k += '\0';
    Key(k, &f.font.sizePt, sizeof f.font.sizePt);
    const uint8_t flags[] = {f.font.bold,
                             f.font.italic,
                             f.font.underline,
                             f.font.strikeout,
                             static_cast<uint8_t>(f.hAlign),
                             static_cast<uint8_t>(f.vAlign),
                             f.wrap,
                             f.fill.has_value()};
    Key(k, flags, sizeof flags);
    Key(k, &f.font.color, sizeof f.font.color);
    Key(k, &f.rotation, sizeof f.rotation);
    // No fill and a black fill give the same bytes here; the has_value flag above tells them
    // apart.
    Rgb fill = f.fill.value_or(0);
    Key(k, &fill, sizeof fill);
    for (const Border* b : {&f.left, &f.top, &f.right, &f.bottom}) {
        k += static_cast<char>(b->style);
        Key(k, &b->color, sizeof b->color);
    }
    return k;
}

} // namespace

// Rows and columns count from 0, so the limits themselves are already out of range.
void Sheet::Check(uint32_t row, uint32_t col) const {
    if (row >= kMaxRows || col >= kMaxColumns)
        throw rtl::Exception("Cell out of the sheet's range: row " + std::to_string(row) +
                             ", column " + std::to_string(col));
}

void Sheet::Check(uint32_t row, uint32_t col, uint32_t format) const {
    Check(row, col);
    if (format >= book_.Formats().size())
        throw rtl::Exception("Unknown cell format " + std::to_string(format));
}

bool IsPng(const std::vector<uint8_t>& data) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() > 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

void Sheet::SetText(uint32_t row, uint32_t col, std::string_view text, uint32_t format) {
    // Checked before the text is interned, so a refused cell adds no string to the workbook.
    Check(row, col, format);
    cells_.push_back(
        {row, static_cast<uint16_t>(col), Kind::Text, format, 0, book_.InternString(text)});
}

void Sheet::SetNumber(uint32_t row, uint32_t col, double value, uint32_t format) {
    Check(row, col, format);
    if (!std::isfinite(value)) throw rtl::Exception("Not a finite number for a cell");
    cells_.push_back({row, static_cast<uint16_t>(col), Kind::Number, format, value, 0});
}

void Sheet::SetBlank(uint32_t row, uint32_t col, uint32_t format) {
    Check(row, col, format);
    cells_.push_back({row, static_cast<uint16_t>(col), Kind::Blank, format, 0, 0});
}

void Sheet::Merge(const CellRange& r) {
    // Checking the last corner is enough: the next test refuses a first corner that lies beyond
    // it.
    Check(r.lastRow, r.lastCol);
    if (r.firstRow > r.lastRow || r.firstCol > r.lastCol)
        throw rtl::Exception("Merged range with its corners swapped");
    // A single cell needs no merging, so it is accepted and dropped.
    if (r.firstRow == r.lastRow && r.firstCol == r.lastCol) return;
    merges_.push_back(r);
}

void Sheet::SetColumnWidth(uint32_t col, double characters) {
    Check(0, col);
    // A negative width becomes 0, and so does NaN, because the comparison inside max is then
    // false.
    widths_[col] = std::max(0.0, characters);
}

void Sheet::SetRowHeight(uint32_t row, double points) {
    Check(row, 0);
    heights_[row] = std::max(0.0, points);
}

void Sheet::AddPicture(Picture picture) {
    Check(picture.lastRow, picture.lastCol);
    if (!IsPng(picture.png)) throw rtl::Exception("A picture must be a PNG image");
    pictures_.push_back(std::move(picture));
}

Workbook::Workbook() {
    // The default format takes index 0, so 0 is valid in every workbook and can serve as the
    // fallback in AddFormat.
    AddFormat(CellFormat{});
}

Sheet& Workbook::AddSheet(std::string_view requested) {
    std::string name(requested);
    // strchr also finds the terminating zero, so a NUL in the name is replaced as well. The test
    // for c >= 0 spares the bytes of non-ASCII characters where char is signed.
    for (char& c : name)
        if (std::strchr(":\\/?*[]", c) || (c >= 0 && c < 0x20)) c = '_';
    while (!name.empty() && name.front() == '\'')
        name.erase(0, 1);
    name = CutUtf8(name, kMaxSheetName);
    // Done after the cut, which can leave an apostrophe at the end that was inside the name
    // before.
    while (!name.empty() && name.back() == '\'')
        name.pop_back();
    if (name.empty()) name = "Sheet" + std::to_string(sheets_.size() + 1);
    auto taken = [&](const std::string& n) {
        return std::any_of(sheets_.begin(), sheets_.end(),
                           [&](const auto& s) { return Lower(s->name_) == Lower(n); });
    };
    std::string unique = name;
    for (int k = 2; taken(unique); ++k) {
        std::string suffix = " (" + std::to_string(k) + ")";
        // Cuts from the base name each time, so suffixes do not pile up. A taken name of 31
        // letters keeps 27 and gains " (2)", which makes 31 again.
        unique = CutUtf8(name, kMaxSheetName - suffix.size()) + suffix;
    }
    // The sheet lives on the heap, so references returned earlier stay valid when the list grows.
    sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(*this, unique)));
    return *sheets_.back();
}

uint32_t Workbook::AddFormat(const CellFormat& format) {
    std::string key = FormatKey(format);
    auto it = formatIds_.find(key);
    if (it != formatIds_.end()) return it->second;
    // When the list is full, a new format falls back to the default one instead of failing;
    // formats already in the list are still found above.
    if (formats_.size() >= kMaxFormats) return 0;
    uint32_t id = static_cast<uint32_t>(formats_.size());
    formats_.push_back(format);
    formatIds_.emplace(std::move(key), id);
    return id;
}

uint32_t Workbook::InternString(std::string_view text) {
    // Looked up by the full text before cutting, so a repeated text skips the conversion. Two long
    // texts that differ only past the limit get separate entries.
    auto it = stringIds_.find(std::string(text));
    if (it != stringIds_.end()) return it->second;
    std::u16string s = Utf8ToUtf16(text);
    // A longer text is cut to what a cell holds rather than refused.
    TruncateUtf16(s, kMaxTextLength);
    uint32_t id = static_cast<uint32_t>(strings_.size());
    strings_.push_back(std::move(s));
    stringIds_.emplace(std::string(text), id);
    return id;
}

std::vector<uint8_t> Workbook::WorkbookStream() const {
    return WriteWorkbookStream(*this);
}

void Workbook::Write(const std::string& path) const {
    // Creating the file first reports an unwritable folder before any work.
    AtomicFile file(path);
    CompoundFileWriter doc;
    // The class of a BIFF8 workbook, as spreadsheet programs label theirs.
    static const uint8_t kExcelSheet8[16] = {0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    doc.SetRootClassId(kExcelSheet8);
    // Spreadsheet programs look for a BIFF8 workbook under this stream name.
    doc.AddStream("Workbook", WorkbookStream());
    doc.Write([&](const uint8_t* data, size_t size) { file.Write(data, size); });
    // Reached only when building and writing have succeeded, since an exception on the way skips
    // it.
    file.Commit();
}

} // namespace xls
