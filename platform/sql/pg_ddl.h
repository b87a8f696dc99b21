#pragma once
// Table definitions written once for both databases, in the form PostgreSQL
// accepts.
#include <string>
#include <vector>

namespace sql {

// Rewrites portable SQL (what SQLite and PostgreSQL both read, plus SQLite's
// binary type and literals) for PostgreSQL: the type BLOB becomes BYTEA and a
// binary literal x'00FF10' becomes '\x00ff10'::bytea. Quoted literals, quoted
// names and comments are left as they are; everything else (DOUBLE
// PRECISION, NUMERIC(p,s), CHAR(n), DATE, TIMESTAMP, TEXT) is the same on both.
std::string PostgresDdl(const std::string& portableSql);

// A query of the oids of the sequences that belong to the given tables (names
// checked by IsIdentifier, compared ignoring case) of the current schema:
// owned by one of their columns (serial, identity) or named by one of their
// columns' defaults (nextval).
std::string PostgresSequencesOf(const std::vector<std::string>& tables);

// The rights that make a login the writing connection of the general library
// and of EjecutarSQL on a database of the payroll schema: reading every table,
// writing the log and counter tables (LogTables) and no other, and using their
// own sequences only;
// OpenPostgresWriter refuses a login that may write more. Run it as the owner
// of the tables. The role must be an identifier ([A-Za-z0-9_]+);
// rtl::EDatabaseError otherwise.
std::string PostgresLogWriterGrants(const std::string& role);

} // namespace sql
