#pragma once
// Texts arrive as UTF-8; the workbook stores UTF-16 code units.
#include <string>
#include <string_view>

namespace xls {

// Invalid sequences become U+FFFD rather than failing: an export never stops
// on a stray byte in a database text.
std::u16string Utf8ToUtf16(std::string_view text);

// Cuts to at most `maxUnits` code units without splitting a surrogate pair.
void TruncateUtf16(std::u16string& text, size_t maxUnits);

} // namespace xls
