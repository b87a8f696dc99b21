#pragma once
// The direct database connection and query of the general library: the same
// backends as the application server, opened for reading and writing.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/data/param.h"
#include "platform/rtl/stringlist.h"

namespace sql {
class Backend;
}

namespace data {

class SDatabase {
public:
    SDatabase() = default;
    ~SDatabase();

    std::string Name;
    // "SQLite" for an SQLite file (parameter Database), "PG" for PostgreSQL.
    std::string DriverID;
    std::map<std::string, std::string> Params; // Database, Server, User_Name, Password...
    bool STransac = false;
    int SIsolationLevel = 0;
    bool LoginPrompt = false;
    // When not empty, the connection may write these tables only: the
    // database refuses every other write (sql::OpenSqliteWriter,
    // sql::OpenPostgresWriter).
    std::vector<std::string> WritableTables;
    std::function<void(SDatabase&)> AfterConnect;

    bool Connected() const { return backend_ != nullptr; }
    void Open();
    void Close();
    // Uses an existing backend (tests, or a connection shared with the server).
    void Attach(std::shared_ptr<sql::Backend> backend);
    sql::Backend& Backend();
    void ExecSQL(const std::string& sql);
    // The driver identifier of the open connection.
    std::string ActualDriverID() const;

private:
    std::shared_ptr<sql::Backend> backend_;
};

class SQuery : public TDataSet {
public:
    using TDataSet::TDataSet;

    SDatabase* Connection = nullptr;
    int Company = 0;
    bool DebugMode = false;
    bool SLogSQL = false;

    // The statement; setting it re-reads the parameter markers.
    const rtl::TStringList& SQL() const { return sql_; }
    void SetSQL(const std::vector<std::string>& lines);
    void SetSQLText(const std::string& text);
    void AddSQL(const std::string& line);
    std::string SQLText() const { return sql_.Text(); }

    TParams Params;
    int ParamCount() const { return Params.Count(); }
    // Runs a statement without rows; returns the rows changed.
    int64_t ExecSQL();

protected:
    void DoOpen() override;

private:
    void SqlChanged();
    rtl::TStringList sql_;
};

} // namespace data
