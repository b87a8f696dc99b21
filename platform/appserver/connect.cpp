#include "platform/appserver/connect.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace appserver {

bool ParseServerAddress(const std::string& server, std::string& host, int& port) {
    std::string s = rtl::Trim(server);
    std::string portText;
    if (!s.empty() && s[0] == '[') {
        size_t close = s.find(']');
        if (close == std::string::npos) return false;
        host = s.substr(1, close - 1);
        std::string rest = s.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            portText = rest.substr(1);
            if (portText.empty()) return false;
        }
    } else {
        size_t colon = s.find(':');
        if (colon != std::string::npos && s.find(':', colon + 1) != std::string::npos)
            return false; // a bare IPv6 address needs brackets to carry a port
        host = s.substr(0, colon);
        if (colon != std::string::npos) {
            portText = s.substr(colon + 1);
            if (portText.empty()) return false;
        }
    }
    if (host.empty()) return false;
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '=' || c == '\'') return false;
    port = 5432;
    if (!portText.empty()) {
        if (portText.size() > 5) return false;
        int p = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') return false;
            p = p * 10 + (c - '0');
        }
        if (p < 1 || p > 65535) return false;
        port = p;
    }
    return true;
}

std::shared_ptr<AppServer> ConnectPostgres(const std::string& database, const std::string& server,
                                           const std::string& user, const std::string& password) {
    PgConnectInfo info;
    if (!ParseServerAddress(server, info.host, info.port))
        throw rtl::EDatabaseError("Application server \"" + server +
                                  "\" is not of the form host:port");
    info.database = rtl::Trim(database);
    if (info.database.empty())
        throw rtl::EDatabaseError("Connection alias is empty: it must name the payroll database");
    info.user = user;
    info.password = password;
    auto appServer = std::make_shared<AppServer>(OpenPostgres(info, true));
    // EjecutarSQL writes with the same login, which the database layer
    // accepts only when it may write nothing but the log and counter tables.
    appServer->SetWriter([info] { return OpenPostgresWriter(info, LogTables()); });
    return appServer;
}

} // namespace appserver
