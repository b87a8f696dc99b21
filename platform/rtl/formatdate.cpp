// FormatDateTime: the date-time pattern language.
#include <cstdio>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"

namespace rtl {

namespace {

// The moment, decoded once by FormatDateTime and passed read-only through nested formats, so all
// of them show the same instant.
struct Parts {
    TDateTime value;
    uint16_t year, month, day, hour, minute, second, msec;
    int dayOfWeek;
};

char Up(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Only the pattern is folded to upper case, so word must be given in upper case. A pattern that
// ends inside the word does not match.
bool MatchAt(const std::string& p, size_t i, const char* word) {
    for (size_t k = 0; word[k]; ++k)
        if (i + k >= p.size() || Up(p[i + k]) != word[k]) return false;
    return true;
}

// Whether the pattern shows a morning/afternoon marker, which makes its hours
// 12-hour hours. Quoted text does not count.
bool HasAmPm(const std::string& p) {
    char quote = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (MatchAt(p, i, "AM/PM") || MatchAt(p, i, "A/P") || MatchAt(p, i, "AMPM")) {
            return true;
        }
    }
    return false;
}

// The width is a minimum and cuts nothing off: 7 with two digits gives "07", but 2024 would stay
// "2024". A caller wanting two year digits must therefore reduce the value first.
void Number(std::string& out, unsigned v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*u", digits, v);
    out += buf;
}

// The longest text a pattern may give, and the most tokens it may read with every format it
// names. A short date format that names itself ("c" or "ddddd" inside it) multiplies the work
// by its own length at every level, so depth alone does not bound it.
constexpr size_t kMaxFormatted = 64 * 1024;

[[noreturn]] void TooLong() {
    throw EConvertError("Date format gives a text longer than " + std::to_string(kMaxFormatted) +
                        " characters");
}

// The morning or afternoon marker at p[i]; gives the length of the token. The marker keeps the
// pattern's own letters: "AM/PM" gives "PM", "am/pm" gives "pm".
size_t AppendAmPm(std::string& out, const std::string& p, size_t i, const Parts& t,
                  const TFormatSettings& fs) {
    const bool pm = t.hour >= 12;
    if (MatchAt(p, i, "AM/PM")) {
        out.append(p, pm ? i + 3 : i, 2);
        return 5;
    }
    if (MatchAt(p, i, "A/P")) {
        out += p[pm ? i + 2 : i];
        return 3;
    }
    if (MatchAt(p, i, "AMPM")) {
        out += pm ? fs.TimePMString : fs.TimeAMString;
        return 4;
    }
    out += p[i];
    return 1;
}

// Formats and patterns named by a token (ddddd, c, t ...) are formatted in
// turn; the depth guards against a format that names itself.
void Append(std::string& out, const std::string& p, const Parts& t, const TFormatSettings& fs,
            int depth, size_t& tokens) {
    if (depth > 4) return;
    const bool twelve = HasAmPm(p);
    char last = 0; // the last date or time token, for "m" after "h"
    size_t i = 0, n = p.size();
    while (i < n) {
        char c = p[i];
        char u = Up(c);
        if (c == '\'' || c == '"') {
            size_t e = p.find(c, i + 1);
            if (e == std::string::npos) e = n;
            out.append(p, i + 1, e - i - 1);
            i = e < n ? e + 1 : n;
            continue;
        }
        size_t count = 1;
        while (i + count < n && Up(p[i + count]) == u)
            ++count;
        switch (u) {
        case 'Y':
            if (count <= 2)
                Number(out, t.year % 100, 2);
            else
                Number(out, t.year, 4);
            last = u;
            break;
        case 'M':
            if (last == 'H' && count <= 2) {
                Number(out, t.minute, static_cast<int>(count));
            } else if (count <= 2) {
                Number(out, t.month, static_cast<int>(count));
            } else if (t.month >= 1 && t.month <= 12) {
                out +=
                    count == 3 ? fs.ShortMonthNames[t.month - 1u] : fs.LongMonthNames[t.month - 1u];
            }
            last = u;
            break;
        case 'D':
            if (count > 6) count = 6;
            if (count <= 2)
                Number(out, t.day, static_cast<int>(count));
            else if (count == 3)
                out += fs.ShortDayNames[static_cast<size_t>(t.dayOfWeek - 1)];
            else if (count == 4)
                out += fs.LongDayNames[static_cast<size_t>(t.dayOfWeek - 1)];
            else
                Append(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, t, fs, depth + 1,
                       tokens);
            last = u;
            break;
        case 'H': {
            unsigned h = t.hour;
            if (twelve) {
                h %= 12;
                if (h == 0) h = 12;
            }
            Number(out, h, count >= 2 ? 2 : 1);
            last = u;
            break;
        }
        case 'N':
            Number(out, t.minute, count >= 2 ? 2 : 1);
            last = u;
            break;
        case 'S':
            Number(out, t.second, count >= 2 ? 2 : 1);
            last = u;
            break;
        case 'Z':
            Number(out, t.msec, count >= 3 ? 3 : 1);
            last = u;
            break;
        case 'T':
            if (count > 2) count = 2;
            Append(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, t, fs, depth + 1,
                   tokens);
            last = u;
            break;
        case 'C':
            count = 1;
            Append(out, fs.ShortDateFormat, t, fs, depth + 1, tokens);
            if (t.hour || t.minute || t.second || t.msec) {
                out += ' ';
                Append(out, fs.LongTimeFormat, t, fs, depth + 1, tokens);
            }
            last = u;
            break;
        case 'A':
            count = AppendAmPm(out, p, i, t, fs);
            break;
        case '/':
            count = 1;
            out += fs.DateSeparator;
            break;
        case ':':
            count = 1;
            out += fs.TimeSeparator;
            break;
        default:
            count = 1;
            out += c;
        }
        i += count;
        if (out.size() > kMaxFormatted || ++tokens > kMaxFormatted) TooLong();
    }
}

} // namespace

// Decodes the value once, then lets Append write the whole text. A pattern exceeding the limits
// raises EConvertError, and no partial text is returned.
std::string FormatDateTime(const std::string& pattern, TDateTime dt, const TFormatSettings& fs) {
    Parts t{};
    t.value = dt;
    DecodeDate(dt, t.year, t.month, t.day);
    DecodeTime(dt, t.hour, t.minute, t.second, t.msec);
    t.dayOfWeek = DayOfWeek(dt);
    // Append uses this number minus one as an index into the seven day names, so a value outside 1
    // to 7 must not reach it.
    if (t.dayOfWeek < 1 || t.dayOfWeek > 7) t.dayOfWeek = 1;
    std::string out;
    size_t tokens = 0;
    Append(out, pattern.empty() ? std::string("c") : pattern, t, fs, 0, tokens);
    return out;
}

std::string FormatDateTime(const std::string& pattern, TDateTime dt) {
    return FormatDateTime(pattern, dt, FormatSettings());
}

std::string DateToStr(TDateTime dt) {
    return FormatDateTime(FormatSettings().ShortDateFormat, dt);
}

std::string TimeToStr(TDateTime dt) {
    return FormatDateTime(FormatSettings().LongTimeFormat, dt);
}

// Relies on the 'C' token, so date and time follow the shared short date and long time formats.
std::string DateTimeToStr(TDateTime dt) {
    return FormatDateTime("c", dt);
}

} // namespace rtl
