// Date and number patterns, formatting and parsing. The input is up to four lines: a pattern,
// a text to parse, a short date format and a long time format for the settings (the last two
// may name each other or themselves); the first byte picks the value formatted.
#include <cmath>
#include <limits>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const double kValues[] = {
        0,       -1.5,        45000.75, -693593.25, 2958465.99,          1e300,
        -1e-300, 1234567.891, 0.5,      -0.0,       123456789012345678.0};
    const double value = size ? kValues[data[0] % (sizeof kValues / sizeof kValues[0])] : 0;
    const auto f = fuzz::Fields(fuzz::Text(data, size), '\n', 4);
    rtl::TFormatSettings fs;
    if (!f[2].empty()) fs.ShortDateFormat = f[2];
    if (!f[3].empty()) fs.LongTimeFormat = f[3];
    try {
        rtl::FormatDateTime(f[0], value, fs);
    } catch (const rtl::Exception&) {
    }
    try {
        rtl::FormatFloat(f[0], value, fs);
    } catch (const rtl::Exception&) {
    }
    try {
        rtl::Format(f[0], {rtl::Variant(value), rtl::Variant(f[1]), rtl::Variant(int64_t(-7))}, fs);
    } catch (const rtl::Exception&) {
    }
    rtl::TDateTime dt;
    double d;
    rtl::TryStrToDate(f[1], dt, fs);
    rtl::TryStrToDateTime(f[1], dt, fs);
    rtl::TryStrToTime(f[1], dt, fs);
    rtl::TryStrToFloat(f[1], d, fs);
    return 0;
}
