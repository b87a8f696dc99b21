#pragma once
// Named parameters in statement texts.
#include <string>
#include <vector>

namespace sql {

struct ParsedStatement {
    std::string sql;                // the text with each marker replaced
    std::vector<std::string> names; // the marker names, in order of appearance
};

// Finds the ":NAME" markers (NAME of letters, digits and underscores; with or
// without a blank before the colon) outside quoted literals, quoted names and
// comments; "::" is left alone. Each marker is replaced by placeholder(i),
// i counted from 1.
enum class PlaceholderStyle { Question, Dollar }; // ?1 ?2 ... or $1 $2 ...
ParsedStatement ParseNamedParams(const std::string& sql, PlaceholderStyle style);

// The distinct marker names of a statement, in order of first appearance.
std::vector<std::string> ParamNames(const std::string& sql);

// True for a name that may enter SQL text as it is (a table, a column):
// letters, digits and underscores only, at least one.
bool IsIdentifier(const std::string& name);

// True when the text holds more than one statement (something other than
// blanks and comments after a ";" outside literals).
bool HasSeveralStatements(const std::string& sql);

} // namespace sql
