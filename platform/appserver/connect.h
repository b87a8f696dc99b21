#pragma once
// The application server a session reaches, made from the session's load
// arguments.
#include <memory>
#include <string>

#include "platform/appserver/appserver.h"

namespace appserver {

// protocol "sqlite": alias names the payroll database file; server, user and
// password are not used.
// protocol "postgresql": server is "host:port" (the port may be left out:
// 5432; an IPv6 address in brackets, "[::1]:5432"), alias is the database,
// user and password log in. The password goes to the server only.
// An unknown protocol, a malformed server, a database that cannot be reached
// or opened: one EDatabaseError.
std::shared_ptr<AppServer> ConnectAppServer(const std::string& protocol, const std::string& alias,
                                            const std::string& server, const std::string& user,
                                            const std::string& password);

// "host:port" of a session's server argument; false when it is malformed.
bool ParseServerAddress(const std::string& server, std::string& host, int& port);

} // namespace appserver
