#include "platform/xls/number_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace xls {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A literal part of a format code, quoted so that no character in it is
// read as a format character.
std::string Literal(const std::string& s) {
    if (s.empty()) return "";
    std::string q = "\"";
    for (char c : s) {
        // A quote cannot stand inside quotes: close, escape it, reopen.
        if (c == '"')
            q += "\"\\\"\"";
        else
            q += c;
    }
    return q + "\"";
}

// Whether `shown`, rounded to `decimals` places, is how `value` prints.
bool Shows(double shown, int decimals, double value) {
    double half = 0.5 * std::pow(10.0, -decimals);
    return std::fabs(shown - value) <= half * (1 + 1e-9) + 1e-12 * std::fabs(value);
}

} // namespace

std::optional<std::string> NumberFormatFromDisplay(const std::string& display) {
    std::string prefix, suffix, code;
    bool seen = false;
    for (size_t i = 0; i < display.size(); ++i) {
        std::string& literal = seen ? suffix : prefix;
        if (display[i] != '%') {
            literal += display[i];
            continue;
        }
        if (i + 1 < display.size() && display[i + 1] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        if (seen) return std::nullopt; // a second value
        seen = true;
        // %[index:][-][width][.precision]type
        size_t j = i + 1;
        size_t k = j;
        while (k < display.size() && IsDigit(display[k]))
            ++k;
        if (k < display.size() && display[k] == ':') j = k + 1;
        if (j < display.size() && display[j] == '-') ++j;
        while (j < display.size() && IsDigit(display[j]))
            ++j;
        int precision = -1;
        if (j < display.size() && display[j] == '.') {
            precision = 0;
            ++j;
            while (j < display.size() && IsDigit(display[j]))
                precision = std::min(precision * 10 + (display[j++] - '0'), 30);
        }
        if (j >= display.size()) return std::nullopt;
        const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(display[j])));
        auto decimals = [](int n) { return n > 0 ? "." + std::string(std::min(n, 18), '0') : ""; };
        switch (type) {
        case 'd':
        case 'u':
            code = precision > 1 ? std::string(std::min(precision, 30), '0') : "0";
            break;
        case 'f':
            code = "0" + decimals(precision < 0 ? 2 : precision);
            break;
        case 'n':
            code = "#,##0" + decimals(precision < 0 ? 2 : precision);
            break;
        case 'e': {
            const int digits = precision < 0 ? 15 : std::max(precision, 1);
            code = "0" + decimals(digits - 1) + "E+000";
            break;
        }
        case 'g':
            code = "General";
            break;
        default: // money takes the settings' currency; x, s show no number
            return std::nullopt;
        }
        i = j;
    }
    if (!seen) return std::nullopt;
    if (code == "General" && (!prefix.empty() || !suffix.empty())) return std::nullopt;
    return Literal(prefix) + code + Literal(suffix);
}

std::optional<std::string> NumberFormatFromPrinted(const std::string& whole, double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // Blanks around the whole text pad it to a minimum width; the cell's
    // alignment places the number, so they are no part of the format.
    const size_t first = whole.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::string printed = whole.substr(first, whole.find_last_not_of(' ') - first + 1);
    // The numeric core: the first run of digits and separators.
    size_t b = 0;
    while (b < printed.size() && !IsDigit(printed[b]))
        ++b;
    if (b == printed.size()) return std::nullopt;
    size_t e = b;
    while (e < printed.size() &&
           (IsDigit(printed[e]) || ((printed[e] == '.' || printed[e] == ',') &&
                                    e + 1 < printed.size() && IsDigit(printed[e + 1]))))
        ++e;
    std::string prefix = printed.substr(0, b), core = printed.substr(b, e - b),
                suffix = printed.substr(e);
    for (char c : suffix)
        if (IsDigit(c)) return std::nullopt; // a second number

    bool negative = false, parens = false;
    if (!prefix.empty() && prefix.back() == '-') {
        negative = true;
        prefix.pop_back();
    } else if (!prefix.empty() && prefix.back() == '(' && !suffix.empty() &&
               suffix.front() == ')') {
        negative = parens = true;
        prefix.pop_back();
        suffix.erase(0, 1);
    }
    bool percent = !suffix.empty() && suffix.front() == '%';
    if (percent) suffix.erase(0, 1);
    // Blanks inside the text, between the number and its words, are kept.
    double magnitude = std::fabs(value) * (percent ? 100 : 1);
    if (negative != (value < 0) && magnitude != 0) return std::nullopt;

    std::vector<size_t> seps;
    for (size_t i = 0; i < core.size(); ++i)
        if (!IsDigit(core[i])) seps.push_back(i);

    // Reading 1: every separator groups thousands; reading 2: the last one
    // is the decimal separator (when it differs from the others).
    struct Reading {
        std::string intDigits, fracDigits;
        bool grouped;
    };
    std::vector<Reading> readings;
    {
        Reading r{"", "", !seps.empty()};
        for (char c : core)
            if (IsDigit(c)) r.intDigits += c;
        bool groupsOk = true;
        for (size_t k = 0; k < seps.size(); ++k) {
            size_t next = k + 1 < seps.size() ? seps[k + 1] : core.size();
            if (next - seps[k] - 1 != 3 || core[seps[k]] != core[seps[0]]) groupsOk = false;
        }
        if (groupsOk) readings.push_back(r);
    }
    if (!seps.empty()) {
        size_t last = seps.back();
        char dec = core[last];
        bool ok = true;
        for (size_t k = 0; k + 1 < seps.size(); ++k) {
            size_t next = seps[k + 1];
            if (core[seps[k]] == dec || next - seps[k] - 1 != 3) ok = false;
        }
        if (ok) {
            Reading r{"", core.substr(last + 1), seps.size() > 1};
            for (size_t i = 0; i < last; ++i)
                if (IsDigit(core[i])) r.intDigits += core[i];
            readings.push_back(r);
        }
    }

    for (const Reading& r : readings) {
        // from_chars, not stod: the process locale (set by a GUI toolkit) may
        // not use the point as decimal separator.
        const std::string digits = r.intDigits + (r.fracDigits.empty() ? "" : "." + r.fracDigits);
        double shown = 0;
        auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), shown);
        if (err != std::errc() || end != digits.data() + digits.size() || !std::isfinite(shown))
            continue;
        int decimals = static_cast<int>(r.fracDigits.size());
        if (!Shows(shown, decimals, magnitude)) continue;
        std::string num;
        if (r.grouped)
            num = "#,##0";
        else if (r.intDigits.size() > 1 && r.intDigits[0] == '0')
            num = std::string(r.intDigits.size(), '0'); // zero-padded, as printed
        else
            num = "0";
        if (decimals > 0) num += "." + std::string(decimals, '0');
        if (percent) num += "%";
        std::string positive = Literal(prefix) + num + Literal(suffix);
        if (parens) return positive + ";" + Literal(prefix) + "(" + num + ")" + Literal(suffix);
        return positive;
    }
    return std::nullopt;
}

} // namespace xls
