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
};

// SQLite file. Read-only opens refuse every statement that writes. A missing
// or unreadable file is an EDatabaseError naming the file.
std::unique_ptr<Backend> OpenSqlite(const std::string& path, bool readOnly);

// How long a statement may wait for the server's answer: the environment variable
// TARVEL_PG_STATEMENT_TIMEOUT in whole seconds (1 to 86400), 60 when unset or empty; -1 for
// any other text (OpenPostgres refuses it).
int PgStatementTimeoutSetting();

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

} // namespace sql
