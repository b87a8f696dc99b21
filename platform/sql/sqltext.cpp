/*
 * Splits SQL text just far enough to find parameter markers and statement separators, without
 * understanding the statement. Scan walks the text once, skips quoted parts and comments, and
 * reports what it finds to two callbacks; the functions for markers and for several statements
 * differ only in the callbacks they pass. IsIdentifier stands apart and checks a single name.
 * Nothing is kept between calls.
 */
#include "platform/sql/sqltext.h"

#include <cctype>

#include "platform/rtl/strutils.h"

namespace sql {

namespace {

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Calls onMarker(begin, end) for every parameter marker and onSemicolon(pos)
// for every statement separator outside literals and comments.
template <class Marker, class Semi>
void Scan(const std::string& s, Marker onMarker, Semi onSemicolon) {
    size_t i = 0, n = s.size();
    while (i < n) {
        char c = s[i];
        if (c == '\'' || c == '"') {
            char q = c;
            ++i;
            while (i < n) {
                if (s[i] == q) {
                    // A doubled quote stands for one quote inside the literal: in 'it''s :X' the
                    // text goes on after the pair and :X is no marker. An unclosed literal runs to
                    // the end of the text.
                    if (i + 1 < n && s[i + 1] == q) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/'))
                ++i;
            // May step past the end when the comment is unclosed; the outer loop tests i < n, so
            // the scan just stops.
            i += 2;
        } else if (c == ':') {
            // Both colons of a "::" cast are skipped together; otherwise the second one in
            // "A::date" would start a marker named date.
            if (i + 1 < n && s[i + 1] == ':') {
                i += 2;
            } else if (i + 1 < n && IsNameStart(s[i + 1])) {
                size_t b = i;
                i += 1;
                while (i < n && IsNameChar(s[i]))
                    ++i;
                onMarker(b, i);
            } else {
                ++i;
            }
        } else if (c == ';') {
            onSemicolon(i);
            ++i;
        } else {
            ++i;
        }
    }
}

} // namespace

ParsedStatement ParseNamedParams(const std::string& sql, PlaceholderStyle style) {
    ParsedStatement r;
    size_t last = 0;
    Scan(
        sql,
        [&](size_t b, size_t e) {
            // Copies the text between the last marker and this one, then the numbered placeholder.
            // Each occurrence gets its own number: "A = :ID OR B = :ID" becomes "A = ?1 OR B = ?2"
            // with ID listed twice. b is the colon's position, so the name starts at b + 1.
            r.sql.append(sql, last, b - last);
            r.names.push_back(sql.substr(b + 1, e - b - 1));
            r.sql += style == PlaceholderStyle::Question ? '?' : '$';
            r.sql += std::to_string(r.names.size());
            last = e;
        },
        [](size_t) {});
    r.sql.append(sql, last, std::string::npos);
    return r;
}

std::vector<std::string> ParamNames(const std::string& sql) {
    std::vector<std::string> names;
    Scan(
        sql,
        [&](size_t b, size_t e) {
            std::string name = sql.substr(b + 1, e - b - 1);
            for (const auto& n : names)
                if (rtl::SameText(n, name)) return;
            names.push_back(name);
        },
        [](size_t) {});
    return names;
}

// Compares with ASCII ranges instead of isalnum, so the locale cannot widen the set.
bool IsIdentifier(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

// "SELECT 1; -- end" gives false, "SELECT 1; SELECT 2" true. Once set, several stays set, whatever
// later separators find.
bool HasSeveralStatements(const std::string& sql) {
    bool several = false;
    Scan(
        sql, [](size_t, size_t) {},
        [&](size_t pos) {
            // Only blanks and comments may follow the last separator.
            std::string rest = sql.substr(pos + 1);
            size_t i = 0;
            while (i < rest.size()) {
                if (static_cast<unsigned char>(rest[i]) <= ' ' || rest[i] == ';') {
                    ++i;
                } else if (rest.compare(i, 2, "--") == 0) {
                    while (i < rest.size() && rest[i] != '\n')
                        ++i;
                } else if (rest.compare(i, 2, "/*") == 0) {
                    size_t e = rest.find("*/", i + 2);
                    i = e == std::string::npos ? rest.size() : e + 2;
                } else {
                    several = true;
                    return;
                }
            }
        });
    return several;
}

} // namespace sql
