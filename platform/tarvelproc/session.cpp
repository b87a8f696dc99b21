#include "platform/tarvelproc/session.h"

#include <filesystem>

#include "platform/appserver/appserver.h"
#include "platform/appserver/connect.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/pg_password.h"

namespace tarvelproc {

namespace {

std::shared_ptr<appserver::AppServer> ConnectSqlite(const std::string& alias) {
    const std::string path = rtl::Trim(alias);
    if (path.empty())
        throw rtl::EDatabaseError(
            "Connection alias is empty: it must name the payroll database file");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw rtl::EDatabaseError("Payroll database is a folder, not a file: " +
                                  rtl::HidePasswords(path));
    const auto status = std::filesystem::status(path, ec);
    // A FIFO or a device exists but holds no database: SQLite would block on the one and read
    // the other, so it is named for what it is.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw rtl::EDatabaseError("Payroll database is not a regular file: " +
                                  rtl::HidePasswords(path));
    if (!std::filesystem::is_regular_file(status))
        throw rtl::EDatabaseError("Payroll database not found: " + rtl::HidePasswords(path));
    std::shared_ptr<sql::Backend> backend = sql::OpenSqlite(path, /*readOnly=*/true);
    // Opening is lazy in SQLite: read the schema now, so that a file that is
    // no database fails at load with its name, not at the first query.
    try {
        backend->Query("SELECT count(*) FROM sqlite_master", {});
    } catch (const rtl::Exception& e) {
        throw rtl::EDatabaseError("Cannot read payroll database " + rtl::HidePasswords(path) +
                                  ": " + e.Message());
    }
    auto server = std::make_shared<appserver::AppServer>(std::move(backend));
    // EjecutarSQL writes the log and counter tables of the same file, and
    // only those (the writer's authorizer).
    server->SetWriter([path] { return sql::OpenSqliteWriter(path, sql::LogTables()); });
    return server;
}

} // namespace

std::shared_ptr<appserver::AppServer>
ConnectSession(const std::string& protocol, const std::string& alias, const std::string& server,
               const std::string& user, const std::string& password) {
    // Whatever the protocol: the general library's own connection may still log in to
    // PostgreSQL with it, and no program started from the window may inherit it.
    sql::TakePgPasswordFromEnvironment();
    const std::string p = rtl::LowerCase(rtl::Trim(protocol));
    if (p == "sqlite") return ConnectSqlite(alias);
    if (p == "postgresql") return appserver::ConnectPostgres(alias, server, user, password);
    throw rtl::EDatabaseError("Unknown connection protocol \"" + protocol +
                              "\" (supported: sqlite, postgresql)");
}

} // namespace tarvelproc
