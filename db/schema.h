#pragma once

#include <string>

struct sqlite3;

namespace db {

// The payroll schema (db/schema.sql), embedded at build time.
const std::string& SchemaSql();

// Creates every table and index of the schema on an open connection, in one transaction: on
// failure nothing is left behind and std::runtime_error carries SQLite's message.
void CreateSchema(sqlite3* connection);

} // namespace db
