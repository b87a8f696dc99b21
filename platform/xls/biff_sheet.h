#pragma once
// One worksheet substream of the BIFF8 workbook stream.
#include "platform/xls/bytes.h"

#include <cstddef>

namespace xls {

class OfficeArt;
class Sheet;

// Appends the sheet's substream (BOF to EOF) to `out`, whose size is the
// stream position so far. `sheet` may be null: an empty sheet. Cell format
// id k is cell XF 15 + k.
void WriteSheetStream(Bytes& out, const Sheet* sheet, const OfficeArt& art, size_t index,
                      bool selected);

} // namespace xls
