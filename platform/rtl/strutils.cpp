#include "platform/rtl/strutils.h"

#include <algorithm>

namespace rtl {

namespace {
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
char Up(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
char Low(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
} // namespace

std::string TrimLeft(const std::string& s) {
    size_t b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return s.substr(b);
}

std::string TrimRight(const std::string& s) {
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return s.substr(0, e);
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string UpperCase(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        c = Up(c);
    return r;
}

std::string LowerCase(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        c = Low(c);
    return r;
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Up(a[i]) != Up(b[i])) return false;
    return true;
}

int CompareText(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(Up(a[i]));
        unsigned char y = static_cast<unsigned char>(Up(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Latin-1 letters in UTF-8: U+00C0..U+00DE (C3 80..C3 9E) are the capitals
// of U+00E0..U+00FE (C3 A0..C3 BE), except the signs × (C3 97) and ÷ (C3 B7).
// ÿ (C3 BF) has its capital outside Latin-1: Ÿ (C5 B8).
std::string AnsiUpperCase(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char t = static_cast<unsigned char>(s[i + 1]);
            if (t >= 0xA0 && t <= 0xBE && t != 0xB7) {
                r += s[i];
                r += static_cast<char>(t - 0x20);
                ++i;
                continue;
            }
            if (t == 0xBF) {
                r += "\xC5\xB8";
                ++i;
                continue;
            }
        }
        r += Up(s[i]);
    }
    return r;
}

std::string AnsiLowerCase(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (i + 1 < s.size()) {
            unsigned char t = static_cast<unsigned char>(s[i + 1]);
            if (c == 0xC3 && t >= 0x80 && t <= 0x9E && t != 0x97) {
                r += s[i];
                r += static_cast<char>(t + 0x20);
                ++i;
                continue;
            }
            if (c == 0xC5 && t == 0xB8) {
                r += "\xC3\xBF";
                ++i;
                continue;
            }
        }
        r += Low(s[i]);
    }
    return r;
}

bool AnsiSameText(const std::string& a, const std::string& b) {
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

size_t Pos(const std::string& sub, const std::string& s) {
    if (sub.empty()) return 0;
    size_t p = s.find(sub);
    return p == std::string::npos ? 0 : p + 1;
}

bool StartsText(const std::string& prefix, const std::string& s) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Up(prefix[i]) != Up(s[i])) return false;
    return true;
}

std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to,
                             bool ignoreCase) {
    if (from.empty()) return s;
    // ASCII folding keeps every byte in place, so positions found in the
    // folded copy are positions in s.
    const std::string hay = ignoreCase ? UpperCase(s) : s;
    const std::string needle = ignoreCase ? UpperCase(from) : from;
    std::string r;
    size_t i = 0;
    for (size_t p; (p = hay.find(needle, i)) != std::string::npos; i = p + from.size()) {
        r.append(s, i, p - i);
        r += to;
    }
    r.append(s, i, std::string::npos);
    return r;
}

std::vector<std::string> SplitString(const std::string& s, char sep) {
    std::vector<std::string> r;
    size_t i = 0;
    for (size_t p; (p = s.find(sep, i)) != std::string::npos; i = p + 1)
        r.push_back(s.substr(i, p - i));
    r.push_back(s.substr(i));
    return r;
}

std::string QuotedStr(const std::string& s) {
    std::string r;
    r.reserve(s.size() + 2);
    r += '\'';
    for (char c : s) {
        if (c == '\'') r += '\'';
        r += c;
    }
    r += '\'';
    return r;
}

std::string HidePasswords(const std::string& s) {
    std::string r = s;
    // scheme://user:password@host: the userinfo ends at the last "@" of the word (a careless
    // password may hold "/" or "@" itself).
    for (size_t from = 0; (from = r.find("://", from)) != std::string::npos;) {
        const size_t start = from + 3;
        size_t end = r.find_first_of(" \t", start);
        if (end == std::string::npos) end = r.size();
        const size_t at = end > start ? r.rfind('@', end - 1) : std::string::npos;
        if (at != std::string::npos && at >= start) {
            const size_t colon = r.find(':', start);
            if (colon != std::string::npos && colon < at)
                r.replace(colon + 1, at - colon - 1, "***");
        }
        from = start;
    }
    // password=value, in key words or a URI's query; a quoted value up to its quote.
    for (size_t pos = 0, k; (k = LowerCase(r).find("password=", pos)) != std::string::npos;) {
        const size_t v = k + 9;
        size_t e = v;
        if (e < r.size() && r[e] == '\'') {
            ++e;
            while (e < r.size() && r[e] != '\'')
                e += r[e] == '\\' ? 2 : 1;
            e = std::min(e + 1, r.size());
        } else {
            while (e < r.size() && r[e] != ' ' && r[e] != '&' && r[e] != '\t')
                ++e;
        }
        r.replace(v, e - v, "***");
        pos = v + 3;
    }
    return r;
}

std::string LeftChars(const std::string& s, int n) {
    if (n <= 0) return s;
    size_t i = 0;
    int chars = 0;
    while (i < s.size()) {
        if (chars == n) return s.substr(0, i);
        unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        ++chars;
    }
    return s;
}

} // namespace rtl
