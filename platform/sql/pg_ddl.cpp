/*
 * Converts portable SQL in one left-to-right scan and builds the grant script for a log-writing
 * role. The scan copies quoted runs and comments whole, so only bare words outside them can
 * change. Both functions return text and leave running it to the caller.
 */
#include "platform/sql/pg_ddl.h"

#include <cctype>

#include "platform/rtl/exceptions.h"
#include "platform/sql/backend.h"

namespace sql {

namespace {

// The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Length of the quoted run starting at s[i] (a literal or a quoted name),
// the closing quote included; a doubled quote stays inside.
size_t QuotedLength(const std::string& s, size_t i) {
    char q = s[i];
    size_t j = i + 1;
    while (j < s.size()) {
        if (s[j] == q) {
            // A doubled quote is skipped as a pair. In 'it''s' the pair at offsets 3 and 4 moves j
            // to 5, and the quote at 6 closes the run with length 7.
            if (j + 1 < s.size() && s[j + 1] == q) {
                j += 2;
                continue;
            }
            return j + 1 - i;
        }
        ++j;
    }
    // With no closing quote the run reaches the end of the text, which also ends the caller's
    // scan.
    return s.size() - i;
}

} // namespace

std::string PostgresDdl(const std::string& sql) {
    std::string out;
    out.reserve(sql.size() + sql.size() / 16);
    size_t i = 0, n = sql.size();
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            size_t len = QuotedLength(sql, i);
            out.append(sql, i, len);
            i += len;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t e = sql.find('\n', i);
            e = e == std::string::npos ? n : e;
            out.append(sql, i, e - i);
            i = e;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t e = sql.find("*/", i + 2);
            e = e == std::string::npos ? n : e + 2;
            out.append(sql, i, e - i);
            i = e;
        } else if (IsNameChar(c)) {
            // The whole word is taken before any comparison, so BLOB_ID stays as it is and the x
            // ending a longer name does not start a binary literal.
            size_t b = i;
            while (i < n && IsNameChar(sql[i]))
                ++i;
            std::string word = sql.substr(b, i - b);
            if ((word == "x" || word == "X") && i < n && sql[i] == '\'') {
                size_t len = QuotedLength(sql, i);
                // The length counts both quotes: for x'00FF' it is 6, leaving the four digits
                // 00FF.
                std::string hex = sql.substr(i + 1, len >= 2 ? len - 2 : 0);
                for (auto& h : hex)
                    h = static_cast<char>(std::tolower(static_cast<unsigned char>(h)));
                out += "'\\x" + hex + "'::bytea";
                i += len;
            } else if (word.size() == 4 &&
                       std::toupper(static_cast<unsigned char>(word[0])) == 'B' &&
                       std::toupper(static_cast<unsigned char>(word[1])) == 'L' &&
                       std::toupper(static_cast<unsigned char>(word[2])) == 'O' &&
                       std::toupper(static_cast<unsigned char>(word[3])) == 'B') {
                out += "BYTEA";
            } else {
                out += word;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string PostgresLogWriterGrants(const std::string& role) {
    bool ok = !role.empty();
    for (char c : role)
        ok = ok && IsNameChar(c);
    // The role goes into the script unquoted, so this check must come before any text is built.
    if (!ok) throw rtl::EDatabaseError("Invalid role name: " + role);
    std::string tables;
    for (const auto& t : LogTables())
        tables += (tables.empty() ? "" : ", ") + t;
    return "GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role + ";\n" +
           "GRANT INSERT, UPDATE, DELETE ON " + tables + " TO " + role + ";\n" +
           "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO " + role + ";\n";
}

} // namespace sql
