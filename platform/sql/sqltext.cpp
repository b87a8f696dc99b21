#include "platform/sql/sqltext.h"

#include "platform/rtl/strutils.h"

namespace sql {

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where both databases let a word start and go on: besides the name
// characters, every byte of a multi-byte UTF-8 character, and "$" after the
// first character (PostgreSQL's "a$b" is one name, SQLite's too).
bool IsWordStart(char c) {
    return IsLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsWordChar(char c) {
    return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

} // namespace

bool IsNameChar(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

bool IsIdentifier(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (!IsNameChar(c)) return false;
    return true;
}

// The end of a quoted run opened at s_[i]: a doubled closing character stays
// inside; with backslash, "\x" stands for x (PostgreSQL's E'' strings).
size_t SqlTokens::Quoted(size_t i, char close, bool backslash) const {
    const size_t n = s_.size();
    for (size_t j = i + 1; j < n; ++j) {
        if (backslash && s_[j] == '\\') {
            ++j;
        } else if (s_[j] == close) {
            if (j + 1 < n && s_[j + 1] == close) {
                ++j;
                continue;
            }
            return j + 1;
        }
    }
    return n;
}

// The end of a block comment opened at s_[i]. PostgreSQL nests them
// ("/* /* */ */" is one comment); SQLite ends at the first "*/".
size_t SqlTokens::BlockComment(size_t i) const {
    const size_t n = s_.size();
    int depth = 1;
    for (size_t j = i + 2; j + 1 < n; ++j) {
        if (s_[j] == '*' && s_[j + 1] == '/') {
            if (--depth == 0) return j + 2;
            ++j;
        } else if (dialect_ == SqlDialect::Postgres && s_[j] == '/' && s_[j + 1] == '*') {
            ++depth;
            ++j;
        }
    }
    return n;
}

// PostgreSQL's $tag$ ... $tag$ string opened at s_[i] (the tag may be empty);
// i itself when no such string starts there ("$1" is a positional parameter).
size_t SqlTokens::DollarString(size_t i) const {
    size_t j = i + 1;
    if (j < s_.size() && IsWordStart(s_[j]))
        while (j < s_.size() && IsWordChar(s_[j]) && s_[j] != '$')
            ++j;
    if (j >= s_.size() || s_[j] != '$') return i;
    const std::string tag = s_.substr(i, j + 1 - i);
    const size_t close = s_.find(tag, j + 1);
    return close == std::string::npos ? s_.size() : close + tag.size();
}

bool SqlTokens::Next(SqlToken& t) {
    const size_t n = s_.size();
    size_t i = pos_;
    if (i >= n) return false;
    const bool pg = dialect_ == SqlDialect::Postgres;
    const char c = s_[i];
    const char d = i + 1 < n ? s_[i + 1] : '\0';
    size_t e = i + 1;
    t.kind = TokenKind::Other;
    if (static_cast<unsigned char>(c) <= ' ') {
        while (e < n && static_cast<unsigned char>(s_[e]) <= ' ')
            ++e;
        t.kind = TokenKind::Blank;
    } else if (c == '-' && d == '-') {
        e = s_.find('\n', i);
        e = e == std::string::npos ? n : e;
        t.kind = TokenKind::Comment;
    } else if (c == '/' && d == '*') {
        e = BlockComment(i);
        t.kind = TokenKind::Comment;
    } else if (c == '\'') {
        e = Quoted(i, '\'', false);
        t.kind = TokenKind::String;
    } else if (c == '"') {
        e = Quoted(i, '"', false);
        t.kind = TokenKind::QuotedName;
    } else if (!pg && c == '`') {
        e = Quoted(i, '`', false);
        t.kind = TokenKind::QuotedName;
    } else if (!pg && c == '[') {
        e = s_.find(']', i);
        e = e == std::string::npos ? n : e + 1;
        t.kind = TokenKind::QuotedName;
    } else if (pg && c == '$' && DollarString(i) != i) {
        e = DollarString(i);
        t.kind = TokenKind::String;
    } else if (IsWordStart(c) || (c >= '0' && c <= '9') || c == '$') {
        while (e < n && IsWordChar(s_[e]))
            ++e;
        t.kind = TokenKind::Word;
        if (pg && e == i + 1 && (c == 'E' || c == 'e') && e < n && s_[e] == '\'') {
            e = Quoted(e, '\'', true);
            t.kind = TokenKind::String;
        }
    } else if (c == ':' && d == ':') {
        e = i + 2;
        t.kind = TokenKind::Cast;
    } else if (c == ':' && (IsLetter(d) || d == '_')) {
        while (e < n && IsNameChar(s_[e]))
            ++e;
        t.kind = TokenKind::Marker;
    } else if (c == ';') {
        t.kind = TokenKind::Semicolon;
    }
    t.begin = i;
    t.end = e;
    pos_ = e;
    return true;
}

ParsedStatement ParseNamedParams(const std::string& sql, PlaceholderStyle style) {
    const bool dollar = style == PlaceholderStyle::Dollar;
    SqlTokens tokens(sql, dollar ? SqlDialect::Postgres : SqlDialect::Sqlite);
    ParsedStatement r;
    size_t last = 0;
    for (SqlToken t; tokens.Next(t);) {
        if (t.kind != TokenKind::Marker) continue;
        r.sql.append(sql, last, t.begin - last);
        r.names.push_back(sql.substr(t.begin + 1, t.end - t.begin - 1));
        r.sql += dollar ? '$' : '?';
        r.sql += std::to_string(r.names.size());
        last = t.end;
    }
    r.sql.append(sql, last, std::string::npos);
    return r;
}

std::vector<std::string> ParamNames(const std::string& sql, SqlDialect dialect) {
    std::vector<std::string> names;
    SqlTokens tokens(sql, dialect);
    for (SqlToken t; tokens.Next(t);) {
        if (t.kind != TokenKind::Marker) continue;
        std::string name = sql.substr(t.begin + 1, t.end - t.begin - 1);
        bool seen = false;
        for (const auto& n : names)
            seen = seen || rtl::SameText(n, name);
        if (!seen) names.push_back(std::move(name));
    }
    return names;
}

SqlDialect DialectOfDriver(const std::string& driverId) {
    return rtl::SameText(driverId, "PG") ? SqlDialect::Postgres : SqlDialect::Sqlite;
}

bool HasSeveralStatements(const std::string& sql, SqlDialect dialect) {
    SqlTokens tokens(sql, dialect);
    bool separated = false;
    for (SqlToken t; tokens.Next(t);) {
        if (t.kind == TokenKind::Semicolon)
            separated = true;
        else if (separated && t.kind != TokenKind::Blank && t.kind != TokenKind::Comment)
            return true;
    }
    return false;
}

} // namespace sql
