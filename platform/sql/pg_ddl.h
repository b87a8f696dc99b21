#pragma once
// Table definitions written once for both databases, in the form PostgreSQL
// accepts.
#include <string>

namespace sql {

// Rewrites portable SQL (what SQLite and PostgreSQL both read, plus SQLite's
// binary type and literals) for PostgreSQL: the type BLOB becomes BYTEA and a
// binary literal x'00FF10' becomes '\x00ff10'::bytea. Quoted literals, quoted
// names and comments are left as they are; everything else (DOUBLE
// PRECISION, NUMERIC(p,s), CHAR(n), DATE, TIMESTAMP, TEXT) is the same on both.
std::string PostgresDdl(const std::string& portableSql);

} // namespace sql
