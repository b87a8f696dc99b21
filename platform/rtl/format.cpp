/*
 * Converts between text and numbers, and rounds doubles to 64-bit integers. Integer texts pass
 * through one scanner that yields a sign and a magnitude; the Try functions then apply the signed
 * range or wrap a hex pattern, and the throwing and default-value forms build on them. Float texts
 * are rewritten with a dot and parsed without the C locale, while the way back is left to the
 * decimal digit code. Float overloads that take no settings read one shared settings object, so a
 * change to it alters their next result.
 */
#include "platform/rtl/format.h"

#include <charconv>
#include <cmath>

#include "platform/rtl/decimal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace rtl {

TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

void ResetFormatSettings() {
    // Assigns over the shared object, so references handed out earlier stay valid and see the
    // defaults.
    FormatSettings() = TFormatSettings();
}

std::string IntToStr(int64_t v) {
    return std::to_string(v);
}

namespace {

// Control characters count as blanks, but a zero byte does not. The cast keeps bytes above 127
// from comparing as negative where char is signed.
bool IsBlank(char c) {
    return c != 0 && static_cast<unsigned char>(c) <= ' ';
}

// Reads [blanks][sign]digits or [blanks][sign]$hex into a magnitude no larger
// than `decimalLimit` (decimal) or 2^hexBits - 1 (hex, which may then wrap).
bool ScanInteger(const std::string& s, unsigned __int128 decimalLimit, int hexBits, bool& negative,
                 unsigned __int128& value, bool& hex, bool allowHex = true) {
    size_t i = 0, n = s.size();
    while (i < n && IsBlank(s[i]))
        ++i;
    negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    hex = allowHex && i < n && s[i] == '$';
    if (hex) ++i;
    // A sign or a $ with nothing after it is no number.
    if (i >= n) return false;
    const unsigned __int128 hexLimit = (static_cast<unsigned __int128>(1) << hexBits) - 1;
    value = 0;
    for (; i < n; ++i) {
        char c = s[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Checking after each digit keeps value below 2^64 before the next multiplication, so 128
        // bits cannot overflow however long the text is. Trailing blanks fail above as non-digits.
        if (value > (hex ? hexLimit : decimalLimit)) return false;
    }
    return true;
}

} // namespace

bool TryStrToInt64(const std::string& s, int64_t& out) {
    bool neg, hex;
    unsigned __int128 v;
    // Decimal: up to 2^63 (only with a minus sign), hex: any 64-bit pattern.
    if (!ScanInteger(s, static_cast<unsigned __int128>(1) << 63, 64, neg, v, hex)) return false;
    if (hex) {
        uint64_t bits = static_cast<uint64_t>(v);
        // Negates in unsigned arithmetic, which wraps by definition: "-$1" and "$FFFFFFFFFFFFFFFF"
        // both give -1.
        if (neg) bits = ~bits + 1;
        out = static_cast<int64_t>(bits);
        return true;
    }
    // The scanner lets 2^63 through for the sake of the minus sign; without one it is refused
    // here.
    if (!neg && v > static_cast<unsigned __int128>(INT64_MAX)) return false;
    // Negated in 128 bits because 2^63 has no positive int64_t form.
    out = neg ? static_cast<int64_t>(-static_cast<__int128>(v)) : static_cast<int64_t>(v);
    return true;
}

// The 64-bit rules at 32 bits: "$FFFFFFFF" is -1, "-2147483648" passes and "2147483648" fails.
bool TryStrToInt(const std::string& s, int32_t& out) {
    bool neg, hex;
    unsigned __int128 v;
    if (!ScanInteger(s, static_cast<unsigned __int128>(1) << 31, 32, neg, v, hex)) return false;
    if (hex) {
        uint32_t bits = static_cast<uint32_t>(v);
        if (neg) bits = ~bits + 1;
        out = static_cast<int32_t>(bits);
        return true;
    }
    if (!neg && v > static_cast<unsigned __int128>(INT32_MAX)) return false;
    out = static_cast<int32_t>(neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
    return true;
}

bool TryStrToIntDecimal(const std::string& s, int32_t& out) {
    bool neg, hex;
    unsigned __int128 v;
    // With hex disallowed, a $ reaches the digit loop and fails, so "$10" is refused.
    if (!ScanInteger(s, static_cast<unsigned __int128>(1) << 31, 32, neg, v, hex, false))
        return false;
    if (!neg && v > static_cast<unsigned __int128>(INT32_MAX)) return false;
    out = static_cast<int32_t>(neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
    return true;
}

int32_t StrToIntDecimal(const std::string& s) {
    int32_t v;
    if (!TryStrToIntDecimal(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int32_t StrToInt(const std::string& s) {
    int32_t v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int64_t StrToInt64(const std::string& s) {
    int64_t v;
    if (!TryStrToInt64(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int32_t StrToIntDef(const std::string& s, int32_t def) {
    int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(const std::string& s, int64_t def) {
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

// Negative values show their 64-bit pattern, so -1 is sixteen Fs. The width is a minimum that
// never cuts digits: 255 with 4 gives "00FF".
std::string IntToHex(int64_t v, int digits) {
    static const char* hex = "0123456789ABCDEF";
    uint64_t bits = static_cast<uint64_t>(v);
    std::string r;
    do {
        r.insert(r.begin(), hex[bits & 15]);
        bits >>= 4;
    } while (bits);
    if (static_cast<int>(r.size()) < digits)
        r.insert(0, static_cast<size_t>(digits) - r.size(), '0');
    return r;
}

double StrToFloatDef(const std::string& s, double def) {
    double v;
    return TryStrToFloat(s, v) ? v : def;
}

bool TryStrToFloat(const std::string& s, double& out, const TFormatSettings& fs) {
    // [sign] digits [sep digits] [e [sign] digits], at least one mantissa
    // digit, rewritten in the C form for from_chars (which, unlike strtod,
    // does not depend on the C locale).
    std::string t = Trim(s);
    size_t i = 0, n = t.size();
    std::string c;
    if (i < n && (t[i] == '+' || t[i] == '-')) {
        // A plus is dropped because from_chars rejects a leading one.
        if (t[i] == '-') c += '-';
        ++i;
    }
    // Counts digits on both sides of the separator, so "5." and ".5" pass but a lone separator
    // does not.
    int mantissaDigits = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9') {
        c += t[i++];
        ++mantissaDigits;
    }
    if (i < n && t[i] == fs.DecimalSeparator) {
        c += '.';
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            c += t[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) c += t[i++];
        int expDigits = 0;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            c += t[i++];
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    // Leftover characters refuse the whole text, such as a thousand separator or a dot when the
    // separator is a comma.
    if (i != n) return false;
    double v = 0;
    auto res = std::from_chars(c.data(), c.data() + c.size(), v);
    if (res.ptr != c.data() + c.size()) return false;
    if (res.ec == std::errc::result_out_of_range) {
        // Too small a value is zero; too large is no number.
        bool tiny = c.find("e-") != std::string::npos;
        // from_chars leaves v unchanged when out of range, so the exponent's sign decides: 1e-400
        // becomes 0, -1e-400 becomes -0.0 and 1e400 fails.
        if (!tiny) return false;
        v = c[0] == '-' ? -0.0 : 0.0;
    } else if (res.ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(v)) return false;
    // Written only on success, so a failed call leaves the caller's value alone.
    out = v;
    return true;
}

bool TryStrToFloat(const std::string& s, double& out) {
    return TryStrToFloat(s, out, FormatSettings());
}

double StrToFloat(const std::string& s) {
    double v;
    if (!TryStrToFloat(s, v))
        throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

std::string FloatToStr(double v, const TFormatSettings& fs) {
    return detail::GeneralText(v, 15, fs.DecimalSeparator);
}

std::string FloatToStr(double v) {
    return FloatToStr(v, FormatSettings());
}

namespace {
// The negated test also catches NaN, which fails both comparisons; casting such a value would be
// undefined.
int64_t CheckedInt64(double v) {
    // 2^63 itself does not fit; -2^63 does.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        throw EInvalidOp("Invalid floating point operation");
    return static_cast<int64_t>(v);
}
} // namespace

int64_t Round(double v) {
    double r = std::round(v); // half away from zero
    // An exact tie that landed on an odd number steps back toward zero, so ties go to even: 2.5
    // gives 3, then 2; 3.5 stays 4; -2.5 gives -2.
    if (std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0.0) r -= v < 0 ? -1.0 : 1.0;
    return CheckedInt64(r);
}

int64_t Trunc(double v) {
    return CheckedInt64(std::trunc(v));
}

// Keeps the sign of v: -2.75 gives -0.75.
double Frac(double v) {
    return v - std::trunc(v);
}

} // namespace rtl
