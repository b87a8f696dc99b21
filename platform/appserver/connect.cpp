#include "platform/appserver/connect.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/pg_password.h"
#include "platform/sql/server_address.h"

namespace appserver {

std::shared_ptr<AppServer> ConnectPostgres(const std::string& database, const std::string& server,
                                           const std::string& user, const std::string& password) {
    sql::PgConnectInfo info;
    if (!sql::ParseServerAddress(server, info.host, info.port))
        throw rtl::EDatabaseError("Application server \"" + server +
                                  "\" is not of the form host:port");
    info.database = rtl::Trim(database);
    if (info.database.empty())
        throw rtl::EDatabaseError("Connection alias is empty: it must name the payroll database");
    info.user = user;
    info.password = sql::PgPasswordFor(password);
    auto appServer = std::make_shared<AppServer>(sql::OpenPostgres(info, true));
    // EjecutarSQL writes with the same login, which the database layer
    // accepts only when it may write nothing but the log and counter tables.
    appServer->SetWriter([info] { return sql::OpenPostgresWriter(info, sql::LogTables()); });
    return appServer;
}

} // namespace appserver
