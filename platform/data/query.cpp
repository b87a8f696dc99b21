/*
 * Opens an SQLite or PostgreSQL backend on first use and runs a query's statement through it.
 * SDatabase holds the backend, and its Backend() opens it when needed, so SQuery can fetch rows or
 * execute without an earlier Open. Every change of the statement ends in SqlChanged, which closes
 * the dataset and rebuilds Params, so values for new markers are set after the text.
 */
#include "platform/data/query.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"
#include "platform/sql/server_address.h"

namespace data {

SDatabase::~SDatabase() = default;

void SDatabase::Open() {
    // An open or attached backend is kept, so changes to DriverID or Params take effect only after
    // Close.
    if (backend_) return;
    auto param = [&](const char* key) -> std::string {
        // The map's own lookup minds case, hence the walk; a missing key reads as empty, the same
        // as a blank value.
        for (const auto& kv : Params)
            if (rtl::SameText(kv.first, key)) return kv.second;
        return {};
    };
    if (DriverID.empty() || rtl::SameText(DriverID, "SQLite")) {
        std::string path = param("Database");
        if (path.empty()) throw rtl::EDatabaseError(Name + ": no database file given");
        // An empty list picks the unrestricted opener; it does not mean that no table may be
        // written.
        backend_ = WritableTables.empty() ? sql::OpenSqlite(path, false)
                                          : sql::OpenSqliteWriter(path, WritableTables);
    } else if (rtl::SameText(DriverID, "PG")) {
        // Server is "host" or "host:port"; a Port parameter wins.
        sql::PgConnectInfo info;
        std::string server = param("Server");
        if (server.empty()) server = "localhost";
        if (!sql::ParseServerAddress(server, info.host, info.port))
            throw rtl::EDatabaseError(Name + ": server \"" + server +
                                      "\" is not of the form host:port");
        // Read after the server address so that it overwrites the port found there: Server
        // "db:5433" with Port "5440" connects to 5440.
        std::string port = param("Port");
        if (!port.empty() && !sql::ParsePort(port, info.port))
            throw rtl::EDatabaseError(Name + ": port \"" + port + "\" is not a port");
        info.database = param("Database");
        if (info.database.empty()) throw rtl::EDatabaseError(Name + ": no database given");
        info.user = param("User_Name");
        info.password = param("Password");
        backend_ = WritableTables.empty() ? sql::OpenPostgres(info, false)
                                          : sql::OpenPostgresWriter(info, WritableTables);
    } else {
        throw rtl::EDatabaseError(Name + ": database driver \"" + DriverID + "\" is not available");
    }
    // backend_ is already set here, so the handler can call ExecSQL without opening a second time.
    if (AfterConnect) AfterConnect(*this);
}

void SDatabase::Close() {
    // Gives up this object's share only; an attached backend lives on while another owner holds
    // it.
    backend_.reset();
}

void SDatabase::Attach(std::shared_ptr<sql::Backend> backend) {
    // Replaces any open backend without looking at DriverID or Params.
    backend_ = std::move(backend);
    if (AfterConnect) AfterConnect(*this);
}

sql::Backend& SDatabase::Backend() {
    Open();
    return *backend_;
}

void SDatabase::ExecSQL(const std::string& sql) {
    Backend().Execute(sql, {});
}

std::string SDatabase::ActualDriverID() const {
    // A configured name wins over the backend's own; with neither, the result is empty.
    if (!DriverID.empty()) return DriverID;
    return backend_ ? backend_->DriverId() : std::string();
}

void SQuery::SetSQL(const std::vector<std::string>& lines) {
    sql_.Clear();
    for (const auto& l : lines)
        sql_.Add(l);
    // Called once after the last line, so the markers are read from the whole statement.
    SqlChanged();
}

void SQuery::SetSQLText(const std::string& text) {
    sql_.SetText(text);
    SqlChanged();
}

void SQuery::AddSQL(const std::string& line) {
    sql_.Add(line);
    SqlChanged();
}

void SQuery::SqlChanged() {
    Close();
    Params.ParseSQL(sql_.Text());
}

void SQuery::DoOpen() {
    if (!Connection) throw rtl::EDatabaseError(Name + ": Connection not set");
    LoadResult(Connection->Backend().Query(sql_.Text(), Params.Bound()));
}

int64_t SQuery::ExecSQL() {
    if (!Connection) throw rtl::EDatabaseError(Name + ": Connection not set");
    // Unlike DoOpen, this loads no result, so rows already in the dataset stay as they are.
    return Connection->Backend().Execute(sql_.Text(), Params.Bound());
}

} // namespace data
