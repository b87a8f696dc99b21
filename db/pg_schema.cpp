/*
 * Derives the PostgreSQL form of the shared schema text, reads the table names out of the portable
 * text and runs the result on a connection. CreatePostgresSchema ties the steps together: it opens
 * a transaction if none is running, drops the listed tables on request, then sends the whole
 * schema as one string.
 */
#include "db/pg_schema.h"

#include <libpq-fe.h>

#include <stdexcept>

#include "db/schema.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/guard.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/pg_ddl.h"
#include "platform/sql/sqltext.h"

namespace db {

const std::string& PostgresSchemaSql() {
    // OWNED BY ties the sequence to the column, so dropping the table removes it too and a run
    // with replace can create it again under the same name.
    static const std::string text =
        sql::PostgresDdl(SchemaSql()) +
        "\nCREATE SEQUENCE gn_dloge_rmt_erro_seq OWNED BY gn_dloge.RMT_ERRO;\n"
        "ALTER TABLE gn_dloge ALTER COLUMN RMT_ERRO SET DEFAULT "
        "nextval('gn_dloge_rmt_erro_seq');\n";
    return text;
}

std::vector<std::string> SchemaTables() {
    // The words of the schema, read past comments and literals, so that a
    // "CREATE TABLE" inside one does not count.
    const std::string& s = SchemaSql();
    std::vector<std::string> words;
    sql::SqlTokens tokens(s, sql::SqlDialect::Sqlite);
    // A literal or punctuation mark leaves an empty entry, so the words on either side of it do
    // not look adjacent. Blanks and comments leave none.
    for (sql::SqlToken t; tokens.Next(t);)
        if (t.kind == sql::TokenKind::Word)
            words.push_back(rtl::LowerCase(s.substr(t.begin, t.end - t.begin)));
        else if (t.kind != sql::TokenKind::Blank && t.kind != sql::TokenKind::Comment)
            words.emplace_back();
    std::vector<std::string> tables;
    for (size_t i = 0; i + 2 < words.size(); ++i) {
        if (words[i] != "create" || words[i + 1] != "table") continue;
        size_t n = i + 2;
        if (n + 3 < words.size() && words[n] == "if" && words[n + 1] == "not" &&
            words[n + 2] == "exists")
            n += 3;
        if (sql::IsIdentifier(words[n])) tables.push_back(words[n]);
    }
    return tables;
}

namespace {

void Exec(PGconn* connection, const std::string& sql) {
    PGresult* r = PQexec(connection, sql.c_str());
    ExecStatusType st = PQresultStatus(r);
    // The message belongs to the result, so it is copied before PQclear frees it.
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
    // CASCADE also removes foreign keys that point at a dropped table, so the order of creation
    // serves for dropping too.
    if (replace)
        for (const auto& t : SchemaTables())
            Exec(connection, "DROP TABLE IF EXISTS " + t + " CASCADE");
    Exec(connection, PostgresSchemaSql());
    // Still under the guard, so a COMMIT that fails is followed by the ROLLBACK.
    if (own) Exec(connection, "COMMIT");
}

} // namespace db
