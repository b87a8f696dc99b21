// FormatFloat: the number pattern language.
#include <cmath>

#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"

namespace rtl {

namespace {

using detail::Decimal;

bool IsQuote(char c) {
    return c == '\'' || c == '"';
}

// Splits at ';' outside quoted literals; at most three sections count.
std::vector<std::string> Sections(const std::string& pattern) {
    std::vector<std::string> r(1);
    char quote = 0;
    for (char c : pattern) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == ';') {
            if (r.size() == 3) break;
            r.emplace_back();
            continue;
        }
        r.back() += c;
    }
    return r;
}

// What a section asks for, read before any digit is written.
struct Layout {
    int intPlaceholders = 0; // '0' and '#' before the decimal point
    int intZeros = 0;        // placeholders from the first '0' of the integer part on
    int fracPlaceholders = 0;
    int fracZeros = 0; // fraction placeholders up to and including the last '0'
    bool thousands = false;
    bool scientific = false;
    size_t expPos = std::string::npos; // index of the 'E' / 'e'
    int expDigits = 0;
};

Layout Analyse(const std::string& sec) {
    Layout l;
    bool point = false;
    char quote = 0;
    for (size_t i = 0; i < sec.size(); ++i) {
        char c = sec[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (IsQuote(c)) {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (!point) {
                ++l.intPlaceholders;
                if (c == '0' && l.intZeros == 0)
                    l.intZeros = 1;
                else if (l.intZeros)
                    ++l.intZeros;
            } else {
                ++l.fracPlaceholders;
                if (c == '0') l.fracZeros = l.fracPlaceholders;
            }
        } else if (c == '.') {
            point = true;
        } else if (c == ',') {
            if (!point) l.thousands = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < sec.size() &&
                   (sec[i + 1] == '+' || sec[i + 1] == '-')) {
            l.scientific = true;
            l.expPos = i;
            for (size_t k = i + 2; k < sec.size() && sec[k] == '0'; ++k)
                ++l.expDigits;
            break;
        }
    }
    return l;
}

struct Digits {
    std::string integer;  // written over the integer placeholders
    std::string fraction; // written over the fraction placeholders
    std::string exponent; // sign and digits, scientific only
    bool zero = true;
};

Digits Prepare(const Layout& l, const Decimal& value, const std::string& sec) {
    Digits out;
    Decimal d = value;
    if (!l.scientific) {
        detail::RoundDecimals(d, l.fracPlaceholders);
        out.integer = detail::IntegerDigits(d);
        out.fraction = detail::FractionDigits(d);
    } else {
        int total = std::max(1, l.intPlaceholders + l.fracPlaceholders);
        detail::RoundDigits(d, total);
        int exp10 = d.IsZero() ? 0 : d.exponent - l.intPlaceholders;
        std::string all = d.digits;
        all.resize(static_cast<size_t>(total), '0');
        out.integer = all.substr(0, static_cast<size_t>(l.intPlaceholders));
        out.fraction = all.substr(static_cast<size_t>(l.intPlaceholders));
        size_t last = out.fraction.find_last_not_of('0');
        out.fraction.resize(last == std::string::npos ? 0 : last + 1);
        // Leading zeros of the integer part are not digits of the mantissa.
        size_t first = out.integer.find_first_not_of('0');
        out.integer.erase(0, first == std::string::npos ? out.integer.size() : first);
        char sign = sec[l.expPos + 1];
        std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
        if (static_cast<int>(e.size()) < l.expDigits)
            e.insert(0, static_cast<size_t>(l.expDigits) - e.size(), '0');
        out.exponent = (exp10 < 0 ? "-" : (sign == '+' ? "+" : "")) + e;
    }
    out.zero = d.IsZero();
    if (static_cast<int>(out.integer.size()) < l.intZeros)
        out.integer.insert(0, static_cast<size_t>(l.intZeros) - out.integer.size(), '0');
    if (static_cast<int>(out.fraction.size()) < l.fracZeros)
        out.fraction.resize(static_cast<size_t>(l.fracZeros), '0');
    return out;
}

// Walks the section again, writing digits over placeholders and literal text
// where it stands. Integer digits beyond the placeholders all go out at the
// first one.
std::string Render(const std::string& sec, const Layout& l, const Digits& g,
                   const TFormatSettings& fs) {
    std::string r;
    const int intLen = static_cast<int>(g.integer.size());
    int intSeen = 0, fracSeen = 0;
    bool point = false;
    auto emitIntDigit = [&](int k) { // k: index into g.integer
        r += g.integer[static_cast<size_t>(k)];
        int left = intLen - k - 1;
        if (l.thousands && !l.scientific && left > 0 && left % 3 == 0 && fs.ThousandSeparator)
            r += fs.ThousandSeparator;
    };
    char quote = 0;
    for (size_t i = 0; i < sec.size(); ++i) {
        char c = sec[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                r += c;
            continue;
        }
        if (IsQuote(c)) {
            quote = c;
        } else if (l.scientific && i == l.expPos) {
            r += c;
            r += g.exponent;
            i += 1 + static_cast<size_t>(l.expDigits);
        } else if ((c == '0' || c == '#') && !point) {
            // Placeholder intSeen of intPlaceholders; digits align to the right.
            int offset = intLen - l.intPlaceholders; // digits before placeholder 0
            if (intSeen == 0)
                for (int k = 0; k < offset; ++k)
                    emitIntDigit(k);
            int k = offset + intSeen;
            if (k >= 0 && k < intLen) emitIntDigit(k);
            ++intSeen;
        } else if ((c == '0' || c == '#') && point) {
            if (fracSeen < static_cast<int>(g.fraction.size()))
                r += g.fraction[static_cast<size_t>(fracSeen)];
            ++fracSeen;
        } else if (c == '.') {
            if (!point && !g.fraction.empty()) r += fs.DecimalSeparator;
            point = true;
        } else if (c == ',') {
            // Only switches the thousands groups on.
        } else {
            r += c;
        }
    }
    // A pattern without integer placeholders still shows the integer digits,
    // in front of the decimal point.
    if (l.intPlaceholders == 0 && intLen > 0) {
        std::string in = detail::GroupThousands(g.integer, l.thousands ? fs.ThousandSeparator : 0);
        size_t at = r.find(fs.DecimalSeparator);
        r.insert(at == std::string::npos ? 0 : at, in);
    }
    return r;
}

} // namespace

std::string FormatFloat(const std::string& pattern, double v, const TFormatSettings& fs) {
    std::string special = detail::NonFiniteText(v);
    if (!special.empty()) return special;
    std::vector<std::string> secs = Sections(pattern);
    auto has = [&](size_t k) { return secs.size() > k && !secs[k].empty(); };
    if (!has(0) && !has(1) && !has(2)) return FloatToStr(v, fs);

    Decimal d = detail::ToDecimal(v);
    const bool negSection = d.negative && has(1);
    const std::string& sec = negSection ? secs[1] : secs[0];
    Layout l = Analyse(sec);
    Digits g = Prepare(l, d, sec);
    if (g.zero) {
        // A value that shows as zero takes the zero section, and never a sign.
        if (has(2)) {
            Layout lz = Analyse(secs[2]);
            return Render(secs[2], lz, Prepare(lz, Decimal{}, secs[2]), fs);
        }
        if (negSection) {
            Layout lp = Analyse(secs[0]);
            return Render(secs[0], lp, Prepare(lp, Decimal{}, secs[0]), fs);
        }
        return Render(sec, l, g, fs);
    }
    std::string r = Render(sec, l, g, fs);
    if (d.negative && !negSection) r.insert(0, "-");
    return r;
}

std::string FormatFloat(const std::string& pattern, double v) {
    return FormatFloat(pattern, v, FormatSettings());
}

} // namespace rtl
