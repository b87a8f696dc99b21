#include "db/schema.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/guard.h"

#include <sqlite3.h>

#include <cstddef>

namespace db {
namespace detail {
extern const unsigned char kSchemaBytes[];
extern const std::size_t kSchemaSize;
} // namespace detail

const std::string& SchemaSql() {
    static const std::string text(reinterpret_cast<const char*>(detail::kSchemaBytes),
                                  detail::kSchemaSize);
    return text;
}

const std::string& SqliteSchemaExtrasSql() {
    // The next number after the table's highest, for a row inserted without one; an insert that
    // sends its own number (the log's Oracle form sends 0) keeps it. The highest number is one
    // probe of the index, not a read of the whole log per row
    // (Schema.TheErrorLogsRowNumberIsFoundWithoutReadingTheLog).
    static const std::string text =
        "CREATE INDEX ix_gn_dloge_rmt_erro ON gn_dloge (RMT_ERRO);\n"
        "CREATE TRIGGER tr_gn_dloge_rmt_erro AFTER INSERT ON gn_dloge FOR EACH ROW "
        "WHEN NEW.RMT_ERRO IS NULL BEGIN "
        "UPDATE gn_dloge SET RMT_ERRO = (SELECT COALESCE(MAX(RMT_ERRO), 0) + 1 FROM gn_dloge) "
        "WHERE rowid = NEW.rowid; END;\n";
    return text;
}

namespace {

void Exec(sqlite3* connection, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(connection, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(connection);
        sqlite3_free(message);
        throw rtl::EDatabaseError("cannot create the payroll schema: " + text);
    }
}

} // namespace

void CreateSchema(sqlite3* connection) {
    if (connection == nullptr) throw rtl::EDatabaseError("CreateSchema: no connection");
    Exec(connection, "SAVEPOINT create_schema");
    {
        rtl::UndoOnFailure rollback([connection] {
            sqlite3_exec(connection, "ROLLBACK TO create_schema; RELEASE create_schema", nullptr,
                         nullptr, nullptr);
        });
        Exec(connection, SchemaSql().c_str());
        Exec(connection, SqliteSchemaExtrasSql().c_str());
    }
    Exec(connection, "RELEASE create_schema");
}

} // namespace db
