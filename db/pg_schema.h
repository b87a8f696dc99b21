#pragma once

#include <string>
#include <vector>

typedef struct pg_conn PGconn;

namespace db {

// The payroll schema in the form PostgreSQL accepts: db/schema.sql with its binary columns as
// BYTEA. One source of truth: the text is derived, never kept as a second file. It ends with
// what the portable text cannot say in PostgreSQL's words: GN_DLOGE.RMT_ERRO numbered by a
// sequence when an insert leaves it out.
const std::string& PostgresSchemaSql();

// The tables the schema creates, in the order it creates them.
std::vector<std::string> SchemaTables();

// Creates every table and index of the schema on an open PostgreSQL connection, in one
// transaction (the caller's when one is open, else its own): on failure nothing is left behind
// and rtl::EDatabaseError carries the server's message. With replace, tables of the schema that
// exist already are dropped first, in the same transaction.
void CreatePostgresSchema(PGconn* connection, bool replace = false);

} // namespace db
