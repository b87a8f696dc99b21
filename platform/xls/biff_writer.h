#pragma once
// The BIFF8 "Workbook" stream: the globals substream (fonts, number formats,
// cell formats, palette, sheet list, pictures' drawing group, shared
// strings), then one substream per sheet.
#include <cstdint>
#include <vector>

namespace xls {

class Workbook;

std::vector<uint8_t> WriteWorkbookStream(const Workbook& book);

} // namespace xls
