#pragma once
// The spreadsheet number format that shows a number the way a report printed
// it: "1.234,50" printed from 1234.5 gives "#,##0.00", "$ 12" gives
// "\"$ \"0", "(5)" from -5 gives "0;(0)", "12,5%" from 0.125 gives "0.0%".
#include <optional>
#include <string>

namespace xls {

// nullopt when the printed text does not show `value` (a number with words
// around that are not a plain prefix or suffix, or another number): such an
// item is exported as its text.
std::optional<std::string> NumberFormatFromPrinted(const std::string& printed, double value);

// The spreadsheet number format of a report display format, the same for
// every number printed through it: "%2.0n" gives "#,##0", "%.2f" "0.00",
// "%e" "0.00000000000000E+000", text around the directive is quoted. The
// minimum width ("2" in "%2.0n") pads with blanks, which a cell's alignment
// stands for, so it is not part of the format. nullopt for what a format
// code cannot show as printed (money, hexadecimal, text, several values).
std::optional<std::string> NumberFormatFromDisplay(const std::string& display);

} // namespace xls
