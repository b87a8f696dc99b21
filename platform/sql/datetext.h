#pragma once
// Dates as the backends exchange them with the databases: ISO text.
#include <string>

namespace sql {

// "YYYY-MM-DD[ HH:MM:SS[.fff…]]" (a "T" may stand for the blank), or
// "HH:MM:SS[.fff…]" when timeOnly; false for text that is no such date.
bool ParseDateTimeText(const char* s, bool timeOnly, double& out);

// "YYYY-MM-DD", with " HH:MM:SS[.zzz]" when dateOnly is false and the time of
// day is not midnight.
std::string DateTimeText(double dt, bool dateOnly);

} // namespace sql
