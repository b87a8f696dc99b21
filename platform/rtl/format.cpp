#include "platform/rtl/format.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace rtl {

TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

void ResetFormatSettings() {
    FormatSettings() = TFormatSettings();
}

std::string IntToStr(int64_t v) {
    return std::to_string(v);
}

bool TryStrToInt64(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (s[i] == '+' || s[i] == '-') {
        neg = s[i] == '-';
        ++i;
    }
    if (i >= s.size()) return false;
    unsigned __int128 v = 0;
    if (s[i] == '$') {
        if (++i >= s.size()) return false;
        for (; i < s.size(); ++i) {
            int d;
            char c = s[i];
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return false;
            v = v * 16 + d;
            if (v > (static_cast<unsigned __int128>(1) << 64)) return false;
        }
    } else {
        for (; i < s.size(); ++i) {
            char c = s[i];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
            if (v > (static_cast<unsigned __int128>(1) << 63)) return false;
        }
    }
    if (!neg && v > static_cast<unsigned __int128>(INT64_MAX)) return false;
    out = neg ? static_cast<int64_t>(-static_cast<__int128>(v)) : static_cast<int64_t>(v);
    return true;
}

bool TryStrToInt(const std::string& s, int32_t& out) {
    int64_t v;
    if (!TryStrToInt64(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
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

bool TryStrToFloat(const std::string& s, double& out, const TFormatSettings& fs) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    std::string c;
    for (char ch : t) {
        if (ch == fs.DecimalSeparator)
            c += '.';
        else if (ch == '.' || ch == ',')
            return false;
        else if ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == 'e' || ch == 'E')
            c += ch;
        else
            return false;
    }
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(c.c_str(), &end);
    if (end != c.c_str() + c.size() || errno == ERANGE) return false;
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
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string r(buf);
    for (char& ch : r)
        if (ch == '.') ch = fs.DecimalSeparator;
    return r;
}

std::string FloatToStr(double v) {
    return FloatToStr(v, FormatSettings());
}

int64_t Round(double v) {
    return static_cast<int64_t>(std::nearbyint(v));
}
int64_t Trunc(double v) {
    return static_cast<int64_t>(std::trunc(v));
}
double Frac(double v) {
    return v - std::trunc(v);
}

std::string FormatDateTime(const std::string& pattern, TDateTime dt, const TFormatSettings& fs) {
    uint16_t y, m, d, h, n, s, z;
    DecodeDate(dt, y, m, d);
    DecodeTime(dt, h, n, s, z);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", y, m, d);
    std::string r(buf);
    if (h || n || s) {
        std::snprintf(buf, sizeof buf, " %02u:%02u:%02u", h, n, s);
        r += buf;
    }
    return r;
}

std::string FormatDateTime(const std::string& pattern, TDateTime dt) {
    return FormatDateTime(pattern, dt, FormatSettings());
}

std::string DateTimeToStr(TDateTime dt) {
    return FormatDateTime("c", dt);
}

bool TryStrToDateTime(const std::string& s, TDateTime& out) {
    int y, m, d, h = 0, n = 0, sec = 0;
    std::string t = Trim(s);
    int got = std::sscanf(t.c_str(), "%d-%d-%d %d:%d:%d", &y, &m, &d, &h, &n, &sec);
    if (got < 3) return false;
    TDateTime dd, tt;
    if (!TryEncodeDate(y, m, d, dd) || !TryEncodeTime(h, n, sec, 0, tt)) return false;
    out = dd + tt;
    return true;
}

bool TryStrToDate(const std::string& s, TDateTime& out) {
    return TryStrToDateTime(s, out);
}

TDateTime StrToDateTime(const std::string& s) {
    TDateTime v;
    if (!TryStrToDateTime(s, v)) throw EConvertError("'" + s + "' is not a valid date and time");
    return v;
}

TDateTime StrToDate(const std::string& s) {
    TDateTime v;
    if (!TryStrToDate(s, v)) throw EConvertError("'" + s + "' is not a valid date");
    return v;
}

} // namespace rtl
