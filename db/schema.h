#pragma once

#include <string>

struct sqlite3;

namespace db {

// The payroll schema (db/schema.sql), embedded at build time.
const std::string& SchemaSql();

// What the portable schema cannot say in SQLite's words: the error log's row number
// GN_DLOGE.RMT_ERRO is given by the database (here a trigger reading the highest number from an
// index of its own) when an insert leaves it out.
// CreateSchema runs it after the schema.
const std::string& SqliteSchemaExtrasSql();

// Creates every table and index of the schema on an open connection, in one transaction: on
// failure nothing is left behind and rtl::EDatabaseError carries SQLite's message.
void CreateSchema(sqlite3* connection);

} // namespace db
