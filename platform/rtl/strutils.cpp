#include "platform/rtl/strutils.h"

namespace rtl {

std::string TrimLeft(const std::string& s) {
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    return s.substr(b);
}

std::string TrimRight(const std::string& s) {
    size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(0, e);
}

std::string Trim(const std::string& s) {
    return TrimRight(TrimLeft(s));
}

std::string UpperCase(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string LowerCase(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

size_t Pos(const std::string& sub, const std::string& s) {
    size_t p = s.find(sub);
    return p == std::string::npos ? 0 : p + 1;
}

bool StartsText(const std::string& prefix, const std::string& s) {
    return s.size() >= prefix.size() && SameText(prefix, s.substr(0, prefix.size()));
}

std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to,
                             bool ignoreCase) {
    if (from.empty()) return s;
    std::string hay = ignoreCase ? UpperCase(s) : s;
    std::string needle = ignoreCase ? UpperCase(from) : from;
    std::string r;
    size_t i = 0;
    while (true) {
        size_t p = hay.find(needle, i);
        if (p == std::string::npos) break;
        r.append(s, i, p - i);
        r += to;
        i = p + from.size();
    }
    r.append(s, i, std::string::npos);
    return r;
}

std::vector<std::string> SplitString(const std::string& s, char sep) {
    std::vector<std::string> r;
    size_t i = 0;
    while (true) {
        size_t p = s.find(sep, i);
        if (p == std::string::npos) {
            r.push_back(s.substr(i));
            break;
        }
        r.push_back(s.substr(i, p - i));
        i = p + 1;
    }
    return r;
}

std::string QuotedStr(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'') r += '\'';
        r += c;
    }
    r += '\'';
    return r;
}

} // namespace rtl
