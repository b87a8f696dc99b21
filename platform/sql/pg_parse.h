#pragma once
// What PostgreSQL's own grammar makes of a statement text (libpg_query: the
// server's parser as a library). The PostgreSQL backend's guards decide from
// the statement's parse tree, not from its words: a hand-written scanner and
// the server can disagree about comments and quotes, the server's parser
// cannot.
#include <string>
#include <vector>

namespace sql::pg {

enum class Guard {
    OneStatement, // a connection that may run what its login may
    ReadOnly,     // the providers' connection, shared by every later request
    Writer,       // the writing connection of the general library and EjecutarSQL
};

// Refuses, with an EDatabaseError, a text that may not reach a connection of
// the given kind; returns when it may. Every kind takes exactly one statement
// ("Only one statement may be sent at a time"; "Empty statement" for none); a
// text the grammar does not read fails with the parser's message.
// ReadOnly also refuses what changes the session (SET, RESET, transactions,
// PREPARE/EXECUTE, LISTEN/NOTIFY, LOAD, DO, CALL, COPY, LOCK): the server's
// read-only session refuses every write by itself.
// Writer accepts one INSERT, UPDATE or DELETE whose every table is one of
// `writable` (lower-case names), or one SELECT of tables of the connection's
// own schema; a table is named without schema or with `schema`, functions,
// operators and types come from a short list (what the library's own
// statements use), and no WITH, INTO, locking, ON CONFLICT or window clause.
// Its refusals read "Statement refused: " and what was refused (the kind of
// statement, the clause, the table, the function), never the text's values.
void CheckStatement(const std::string& sql, Guard guard, const std::vector<std::string>& writable,
                    const std::string& schema);

} // namespace sql::pg
