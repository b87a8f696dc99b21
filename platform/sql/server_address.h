#pragma once
// Where a database server is, as a session or a connection names it.
#include <string>

namespace sql {

// "host:port" of a session's server argument (the port may be left out: 5432;
// an IPv6 address in brackets, "[::1]:5432"); false when it is malformed.
bool ParseServerAddress(const std::string& server, std::string& host, int& port);

// A port number: decimal digits only, 1 to 65535; false (port unchanged)
// for anything else.
bool ParsePort(const std::string& text, int& port);

} // namespace sql
