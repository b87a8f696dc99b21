#pragma once
// libpq logs in with the environment variable PGPASSWORD when a connection names no password,
// and every program started from the window (a help program, the spreadsheet viewer) would
// inherit it from the environment. So the session takes it out of the environment once read and
// keeps it for the connections of this process that fall back on it.
#include <string>

namespace sql {

// Moves PGPASSWORD, when set, from the environment into the process's keeping (a later value
// replaces the kept one).
void TakePgPasswordFromEnvironment();

// The password a PostgreSQL login uses: `given`, or when that is empty the PGPASSWORD taken
// (the environment is read first).
std::string PgPasswordFor(const std::string& given);

} // namespace sql
