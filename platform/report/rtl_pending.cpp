// Weak stand-ins for the runtime's pattern formatting functions that the
// runtime library does not define yet. The runtime's own definitions, once
// linked, replace these; until then the report's display formats ("%2.0n")
// work with the process's separators.
#include <cmath>
#include <cstdio>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace rtl {

namespace {

// Puts sep behind a digit when the number of digits still to come is a multiple of three and not
// zero: "1234567" with ',' has six to come after the 1 and gives "1,234,567". Every character
// counts as a digit, so the caller strips sign and fraction first. A zero sep turns grouping off.
std::string groupThousands(const std::string& digits, char sep) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        if (sep && (n - i - 1) % 3 == 0 && i != n - 1) out += sep;
    }
    return out;
}

} // namespace

__attribute__((weak)) std::string Format(const std::string& fmt, const std::vector<Variant>& args) {
    const TFormatSettings& fs = FormatSettings();
    std::string out;
    size_t argi = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            out += fmt[i];
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // From here j runs over an optional '-', the width, an optional '.' with the precision,
        // and stops on the letter. For "%2.0n" that leaves width 2, prec 0 and j on the 'n';
        // without a dot prec stays -1.
        size_t j = i + 1;
        bool left = false;
        if (j < fmt.size() && fmt[j] == '-') left = true, ++j;
        int width = 0, prec = -1;
        while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])))
            width = width * 10 + (fmt[j++] - '0');
        if (j < fmt.size() && fmt[j] == '.') {
            prec = 0;
            ++j;
            while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])))
                prec = prec * 10 + (fmt[j++] - '0');
        }
        // A pattern that ends before its letter, or that asks for more values than args holds,
        // raises here. Values left over at the end are ignored.
        if (j >= fmt.size() || argi >= args.size())
            throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
        char spec = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt[j])));
        const Variant& a = args[argi++];
        std::string s;
        if (spec == 's') {
            s = a.ToString();
            if (prec >= 0 && static_cast<int>(s.size()) > prec) s.resize(prec);
        } else if (spec == 'd') {
            s = std::to_string(a.ToInt64());
        } else if (spec == 'f' || spec == 'n' || spec == 'm') {
            if (!a.IsFloat() && a.Type() != VarType::Date)
                throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
            char buf[512];
            std::snprintf(buf, sizeof buf, "%.*f", prec < 0 ? 2 : prec, a.ToDouble());
            std::string t = buf;
            // The sign comes off before grouping, which expects bare digits.
            bool neg = !t.empty() && t[0] == '-';
            if (neg) t.erase(0, 1);
            size_t dot = t.find('.');
            std::string ip = t.substr(0, dot),
                        fp = dot == std::string::npos ? "" : t.substr(dot + 1);
            if (spec != 'f') ip = groupThousands(ip, fs.ThousandSeparator);
            // The sign goes back only if a digit other than 0 survived the rounding: -0.4 with
            // precision 0 is "-0" in buf and leaves as "0".
            s = (neg && (ip.find_first_not_of("0.") != std::string::npos ||
                         fp.find_first_not_of('0') != std::string::npos)
                     ? "-"
                     : "") +
                ip;
            if (!fp.empty()) s += fs.DecimalSeparator + fp;
        } else {
            s = a.ToString();
        }
        // The width is a minimum: a longer value is kept whole.
        if (static_cast<int>(s.size()) < width) {
            std::string pad(width - s.size(), ' ');
            s = left ? s + pad : pad + s;
        }
        out += s;
        // Leaves i on the letter, so that the loop's own ++i moves past the placeholder.
        i = j;
    }
    return out;
}

__attribute__((weak)) std::string DateToStr(TDateTime dt) {
    return FormatDateTime("ddddd", dt);
}

// Hours, minutes and seconds take two digits each, as in 09:05:00 with ':' as the separator; the
// milliseconds in z are dropped.
__attribute__((weak)) std::string TimeToStr(TDateTime dt) {
    uint16_t h, n, s, z;
    DecodeTime(dt, h, n, s, z);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02u%c%02u%c%02u", h, FormatSettings().TimeSeparator, n,
                  FormatSettings().TimeSeparator, s);
    return buf;
}

} // namespace rtl
