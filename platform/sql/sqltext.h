#pragma once
// Reading statement texts: one token iterator that knows, as the database
// does, where a literal, a quoted name and a comment start and end; the named
// parameters and the names that may enter SQL text are read with it.
#include <cstddef>
#include <string>
#include <vector>

namespace sql {

// The database whose rules read the text. They differ: PostgreSQL nests
// block comments and knows E'' strings (backslash escapes) and $tag$ strings;
// SQLite ends a block comment at the first "*/" and quotes names also with
// [] and ``.
enum class SqlDialect { Sqlite, Postgres };

enum class TokenKind {
    Blank,      // spaces, tabs, line breaks
    Comment,    // "-- ..." to the line's end, or a block comment (unterminated: to the end)
    String,     // a quoted literal, its prefix (E, X, N, ...) not included but for E''
    QuotedName, // "name" (SQLite also [name] and `name`)
    Word,       // a keyword, a name or a number
    Marker,     // ":NAME", a named parameter
    Cast,       // "::"
    Semicolon,  // ";"
    Other,      // any other character
};

struct SqlToken {
    TokenKind kind = TokenKind::Other;
    size_t begin = 0; // the token is text[begin, end)
    size_t end = 0;
};

// The tokens of a text, in order; every character belongs to exactly one.
// An unterminated literal, quoted name or comment runs to the end of the text.
class SqlTokens {
public:
    SqlTokens(const std::string& text, SqlDialect dialect) : s_(text), dialect_(dialect) {}
    // The next token; false at the end of the text.
    bool Next(SqlToken& t);

private:
    size_t Quoted(size_t i, char close, bool backslash) const;
    size_t BlockComment(size_t i) const;
    size_t DollarString(size_t i) const;

    const std::string& s_;
    SqlDialect dialect_;
    size_t pos_ = 0;
};

// The one rule for the characters of a name that enters SQL text as it is (a
// table, a column, a role) and of a parameter marker's NAME: ASCII letters,
// digits and underscores.
bool IsNameChar(char c);

// True for a name that may enter SQL text as it is: name characters only, at
// least one.
bool IsIdentifier(const std::string& name);

struct ParsedStatement {
    std::string sql;                // the text with each marker replaced
    std::vector<std::string> names; // the marker names, in order of appearance
};

// Finds the ":NAME" markers (NAME of name characters, starting with a letter or
// underscore; with or without a blank before the colon) outside quoted
// literals, quoted names and comments; "::" is left alone. Each marker is
// replaced by placeholder(i), i counted from 1: ?1 ?2 ... for SQLite, read by
// SQLite's rules, or $1 $2 ... for PostgreSQL, read by PostgreSQL's.
enum class PlaceholderStyle { Question, Dollar };
ParsedStatement ParseNamedParams(const std::string& sql, PlaceholderStyle style);

// The distinct marker names of a statement (ignoring case), in order of first
// appearance, read by the given database's rules.
std::vector<std::string> ParamNames(const std::string& sql,
                                    SqlDialect dialect = SqlDialect::Postgres);

// The dialect of a backend's driver identifier ("PG": PostgreSQL, any other: SQLite).
SqlDialect DialectOfDriver(const std::string& driverId);

// True when the text holds more than one statement (something other than
// blanks and comments after a ";" outside literals).
bool HasSeveralStatements(const std::string& sql, SqlDialect dialect = SqlDialect::Postgres);

} // namespace sql
