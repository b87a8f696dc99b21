#pragma once
// From the session globals to an application server: the one place that
// knows the connection protocols.
#include <memory>
#include <string>

namespace appserver {
class AppServer;
}

namespace tarvelproc {

// Protocol "sqlite": the alias names the payroll database file, opened
// read-only for the providers; the server method EjecutarSQL writes its log
// and counter tables, and only those. Protocol "postgresql": the server
// argument is "host:port" of the database server, the alias names the
// database, user and password log in; the session is read-only
// (appserver::ConnectPostgres). An unknown protocol, a missing file or a file
// that is no readable database, a database server that does not answer,
// refuses the login or has no such database raise rtl::EDatabaseError with
// one line saying so; the password is never part of a message. Whatever the
// protocol, PGPASSWORD leaves the environment (sql::TakePgPasswordFromEnvironment):
// a PostgreSQL login without password still uses it, no program started from
// the window inherits it.
std::shared_ptr<appserver::AppServer>
ConnectSession(const std::string& protocol, const std::string& alias, const std::string& server,
               const std::string& user, const std::string& password);

} // namespace tarvelproc
