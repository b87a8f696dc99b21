#pragma once
// A database backend of the application server and of the direct
// connections: statements with named parameters in, typed rows out.
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/sql/fieldtype.h"

namespace sql {

struct Column {
    std::string name;
    FieldType type = FieldType::Unknown;
    int size = 0;
};

struct ResultSet {
    std::vector<Column> columns;
    std::vector<std::vector<rtl::Variant>> rows;
};

// A parameter value sent with a statement; ":NAME" in the text is bound to
// the parameter of that name (ignoring case). Values are always bound by the
// database, never written into the text.
struct BoundParam {
    std::string name;
    FieldType type = FieldType::Unknown;
    rtl::Variant value;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Driver identifier as the connections report it ("SQLite", "PG").
    virtual std::string DriverId() const = 0;
    // What the backend is opened on (the database file, the server and
    // database), for messages. Never holds a password.
    virtual std::string Description() const = 0;
    virtual bool ReadOnly() const = 0;
    // One statement returning rows. EDatabaseError carrying the database's
    // own message for a statement the database rejects.
    virtual ResultSet Query(const std::string& sql, const std::vector<BoundParam>& params) = 0;
    // One statement without rows; returns the number of rows changed.
    virtual int64_t Execute(const std::string& sql, const std::vector<BoundParam>& params) = 0;

    // A unit of statements that no other connection to the same database
    // interleaves with: BeginExclusive starts a transaction that holds the
    // write lock of the table (SQLite locks the whole file), EndExclusive
    // commits it, or rolls it back. A second writer waits at BeginExclusive.
    // The table name must be an identifier ([A-Za-z0-9_]+).
    virtual void BeginExclusive(const std::string& table) = 0;
    virtual void EndExclusive(bool commit) = 0;
};

// What every backend answers to a statement that writes on a read-only connection.
inline constexpr const char* kReadOnlyRefusal =
    "The connection is read-only: statements that write are refused";

// The suite's log and counter tables: the only tables that the general
// library's own connection and the server's EjecutarSQL may write.
inline const std::vector<std::string>& LogTables() {
    static const std::vector<std::string> tables = {"GN_DLOGE", "GN_LOGPR", "GN_RGPRO", "GN_DLOGF",
                                                    "GN_CORMT"};
    return tables;
}

// SQLite file. Read-only opens refuse every statement that writes. A missing
// or unreadable file is an EDatabaseError naming the file.
std::unique_ptr<Backend> OpenSqlite(const std::string& path, bool readOnly);

// How long a statement may wait for the server's answer: the environment variable
// TARVEL_PG_STATEMENT_TIMEOUT in whole seconds (1 to 86400), 60 when unset or empty; -1 for
// any other text (OpenPostgres refuses it).
int PgStatementTimeoutSetting();

// SQLite file opened for writing the given tables only. An authorizer of the
// connection refuses, when the statement is prepared, every insert, update or
// delete of another table (also from a trigger), every change of the schema,
// ATTACH, PRAGMA and transaction control: whatever text arrives, the other
// tables stay as they are. Reading is allowed.
std::unique_ptr<Backend> OpenSqliteWriter(const std::string& path,
                                          const std::vector<std::string>& writableTables);

// Where a PostgreSQL database is. The password is sent to the server only:
// no message, description or log shows it.
struct PgConnectInfo {
    std::string host; // name or address of the server
    int port = 5432;
    std::string database;
    std::string user;
    std::string password;
    int connectTimeoutSeconds = 10;
    int statementTimeoutSeconds = PgStatementTimeoutSetting();
};

// PostgreSQL database through libpq. Read-only opens run every statement in
// a read-only session: a statement that writes fails with the server's own
// message and changes nothing. A server that does not answer, a refused login
// or a missing database is one EDatabaseError naming server and database.
// A connection lost (the server restarted) is re-established on the next
// statement. A server that takes longer than the statement timeout to answer (it hangs, or
// the network does) fails the statement with an EDatabaseError saying so; the connection is
// dropped and the next statement opens a new one.
std::unique_ptr<Backend> OpenPostgres(const PgConnectInfo& info, bool readOnly);

// PostgreSQL database for writing the given tables only. The privileges of
// the login do the refusing: at connection the login is checked to be no
// superuser, to be a member of no other role, to own no table and to hold no
// insert, update, delete or truncate right on any table but the given ones;
// a login that fails the check is refused with an EDatabaseError naming what
// it may do. Besides, each statement text is read with PostgreSQL's own
// grammar before it is sent: only one INSERT, UPDATE or DELETE of the given
// tables, or one SELECT, using only the functions the library's own
// statements use, reaches the server; anything else (a change of the session
// or of the login, a temporary object, a function with effects) is refused
// with "Statement refused: " and what was refused, and nothing runs.
std::unique_ptr<Backend> OpenPostgresWriter(const PgConnectInfo& info,
                                            const std::vector<std::string>& writableTables);

} // namespace sql
