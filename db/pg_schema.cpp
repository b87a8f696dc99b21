#include "db/pg_schema.h"

#include <libpq-fe.h>

#include <cctype>

#include "db/schema.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/guard.h"
#include "platform/sql/pg_ddl.h"

namespace db {

const std::string& PostgresSchemaSql() {
    static const std::string text =
        sql::PostgresDdl(SchemaSql()) +
        "\nCREATE SEQUENCE gn_dloge_rmt_erro_seq OWNED BY gn_dloge.RMT_ERRO;\n"
        "ALTER TABLE gn_dloge ALTER COLUMN RMT_ERRO SET DEFAULT "
        "nextval('gn_dloge_rmt_erro_seq');\n";
    return text;
}

std::vector<std::string> SchemaTables() {
    // Comments first, so that a "CREATE TABLE" inside one does not count.
    std::string sql;
    const std::string& s = SchemaSql();
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "--") == 0) {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else {
            sql += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
            ++i;
        }
    }
    std::vector<std::string> tables;
    const std::string key = "CREATE TABLE ";
    for (size_t p = sql.find(key); p != std::string::npos; p = sql.find(key, p + 1)) {
        size_t b = p + key.size();
        while (b < sql.size() && sql[b] == ' ')
            ++b;
        if (sql.compare(b, 14, "IF NOT EXISTS ") == 0) b += 14;
        size_t e = b;
        while (e < sql.size() &&
               (std::isalnum(static_cast<unsigned char>(sql[e])) || sql[e] == '_'))
            ++e;
        std::string name = sql.substr(b, e - b);
        for (auto& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty()) tables.push_back(name);
    }
    return tables;
}

namespace {

void Exec(PGconn* connection, const std::string& sql) {
    PGresult* r = PQexec(connection, sql.c_str());
    ExecStatusType st = PQresultStatus(r);
    std::string message = PQresultErrorMessage(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        throw rtl::EDatabaseError("cannot create the payroll schema: " + message);
    }
}

} // namespace

void CreatePostgresSchema(PGconn* connection, bool replace) {
    if (connection == nullptr) throw rtl::EDatabaseError("CreatePostgresSchema: no connection");
    // Inside the caller's transaction the caller commits; otherwise one of our own.
    const bool own = PQtransactionStatus(connection) == PQTRANS_IDLE;
    if (own) Exec(connection, "BEGIN");
    rtl::UndoOnFailure rollback([&] {
        if (own) PQclear(PQexec(connection, "ROLLBACK"));
    });
    Exec(connection, "SET LOCAL client_min_messages = warning"); // no notice per table
    if (replace)
        for (const auto& t : SchemaTables())
            Exec(connection, "DROP TABLE IF EXISTS " + t + " CASCADE");
    Exec(connection, PostgresSchemaSql());
    if (own) Exec(connection, "COMMIT");
}

} // namespace db
