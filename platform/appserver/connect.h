#pragma once
// The application server on a PostgreSQL database, made from a session's
// load arguments.
#include <memory>
#include <string>

#include "platform/appserver/appserver.h"

namespace appserver {

// The application server of a session with protocol "postgresql": server is
// "host:port" (the port may be left out: 5432; an IPv6 address in brackets,
// "[::1]:5432"), database is the session's connection alias, user and
// password log in; the password goes to the server only. A malformed server,
// a server that does not answer, a refused login or a missing database: one
// EDatabaseError. The server method EjecutarSQL writes over a second
// connection with the same login, opened at its first call and refused
// unless that login may write the log and counter tables only
// (OpenPostgresWriter). The session factory (tarvelproc::ConnectSession)
// calls it.
std::shared_ptr<AppServer> ConnectPostgres(const std::string& database, const std::string& server,
                                           const std::string& user, const std::string& password);

} // namespace appserver
