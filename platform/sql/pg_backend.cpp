// PostgreSQL backend through libpq: the read-only connection of the
// application server's providers and the writing connection of the general
// library's log. The value codec is in pg_values, the statement cache in
// pg_statement, the connection and its waiting in pg_connection, what the
// guards make of a statement text (PostgreSQL's own grammar) in pg_parse.
#include <cstdlib>
#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/guard.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"
#include "platform/sql/pg_connection.h"
#include "platform/sql/pg_ddl.h"
#include "platform/sql/pg_parse.h"
#include "platform/sql/pg_statement.h"
#include "platform/sql/pg_values.h"
#include "platform/sql/sqltext.h"

namespace sql {

using rtl::EDatabaseError;

namespace {

using pg::PgResult;

class PgBackend : public Backend {
public:
    // writable: null for a connection that may write what its login may;
    // otherwise the only tables its login may write (checked at connection).
    PgBackend(const PgConnectInfo& info, bool readOnly,
              const std::vector<std::string>* writable = nullptr)
        : readOnly_(readOnly), restricted_(writable != nullptr), conn_(info, readOnly),
          statements_(conn_) {
        if (writable)
            for (const auto& t : *writable)
                writable_.push_back(rtl::LowerCase(t));
        Connect();
    }

    std::string DriverId() const override { return "PG"; }
    std::string Description() const override { return conn_.Where(); }
    bool ReadOnly() const override { return readOnly_; }

    ResultSet Query(const std::string& sql, const std::vector<BoundParam>& params) override {
        PgResult res = Run(sql, params);
        return pg::ReadResult(res.get());
    }

    int64_t Execute(const std::string& sql, const std::vector<BoundParam>& params) override {
        PgResult res = Run(sql, params);
        const char* n = PQcmdTuples(res.get());
        return n && *n ? std::atoll(n) : 0;
    }

    void BeginExclusive(const std::string& table) override {
        if (readOnly_) throw EDatabaseError(kReadOnlyRefusal);
        if (!IsIdentifier(table)) throw EDatabaseError("Invalid table name: " + table);
        EnsureConnected();
        conn_.Command("BEGIN");
        inUnit_ = true;
        // SHARE ROW EXCLUSIVE conflicts with itself and with every write, not
        // with reading: a second unit on the table waits here until the first
        // commits, and then reads what it wrote.
        rtl::UndoOnFailure rollback([this] { EndExclusive(false); });
        conn_.Command("LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE");
    }

    void EndExclusive(bool commit) override {
        if (!inUnit_) return;
        inUnit_ = false;
        if (!conn_.Usable()) return; // the server rolled it back
        if (commit && PQtransactionStatus(conn_.Handle()) == PQTRANS_INTRANS) {
            conn_.Command("COMMIT");
            return;
        }
        // A rollback that times out has dropped the session, which the server
        // rolls back by itself.
        try {
            PQclear(conn_.Exec("ROLLBACK"));
        } catch (const EDatabaseError&) {
        }
    }

private:
    // A writer's login must not be able to write outside its tables: the
    // database then refuses such statements by itself, whatever text
    // arrives. Checked after every connection, also a re-established one.
    void CheckWriterLogin() {
        if (!restricted_) return;
        std::string allowed;
        for (const auto& t : writable_)
            allowed += (allowed.empty() ? "'" : ", '") + t + "'";
        const std::string who = std::string("The login \"") + PQuser(conn_.Handle()) + "\"";
        const std::string need =
            ": the library's writing connection needs a login that may write only the log and "
            "counter tables";
        auto first = [&](const std::string& sql) -> std::string {
            PgResult r(conn_.Exec(sql));
            if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
                throw EDatabaseError("Cannot connect to " + conn_.Where() + ": " +
                                     conn_.ErrorText(r.get()));
            return PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : "";
        };
        if (first("SELECT rolsuper OR rolbypassrls OR rolcreaterole FROM pg_roles "
                  "WHERE rolname = current_user") != "f")
            throw EDatabaseError(who + " is a superuser or administers roles" + need);
        std::string role = first("SELECT r.rolname FROM pg_auth_members m JOIN pg_roles r ON "
                                 "r.oid = m.roleid WHERE m.member = (SELECT oid FROM pg_roles "
                                 "WHERE rolname = current_user) LIMIT 1");
        if (!role.empty()) throw EDatabaseError(who + " is a member of role " + role + need);
        // The temporary schemas of the login's other sessions hold tables it
        // owns, but no statement of this session can reach them.
        const std::string schemas =
            "n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE "
            "'pg_toast%' AND (n.nspname NOT LIKE 'pg\\_temp\\_%' OR n.oid = "
            "pg_my_temp_schema())";
        std::string table = first(
            "SELECT n.nspname || '.' || c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
            "c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND " +
            schemas + " AND (lower(c.relname) NOT IN (" + allowed +
            ") OR n.nspname <> current_schema()) AND (pg_has_role(c.relowner, 'USAGE') OR "
            "has_any_column_privilege(c.oid, 'INSERT') OR has_any_column_privilege(c.oid, "
            "'UPDATE') OR has_table_privilege(c.oid, 'DELETE') OR has_table_privilege(c.oid, "
            "'TRUNCATE')) ORDER BY 1 LIMIT 1");
        if (!table.empty()) throw EDatabaseError(who + " may write table " + table + need);
        // A sequence it may advance (nextval, setval) is state outside the log
        // tables too, unless it is one of theirs: owned by one of their columns
        // or named by one of their columns' defaults.
        std::string sequence = first(
            "SELECT n.nspname || '.' || c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
            "c.relnamespace WHERE c.relkind = 'S' AND " +
            schemas +
            " AND (pg_has_role(c.relowner, 'USAGE') OR has_sequence_privilege(c.oid, 'USAGE') "
            "OR has_sequence_privilege(c.oid, 'UPDATE')) AND c.oid NOT IN (" +
            PostgresSequencesOf(writable_) + ") ORDER BY 1 LIMIT 1");
        if (!sequence.empty()) throw EDatabaseError(who + " may use sequence " + sequence + need);
        schema_ = first("SELECT current_schema()");
    }

    // Opens the session anew from the settings kept since the first connection.
    void Connect() {
        conn_.Open();
        rtl::UndoOnFailure drop([this] { conn_.Drop(); });
        AfterConnect();
    }

    void AfterConnect() {
        CheckWriterLogin();
        if (!readOnly_) return;
        PgResult r(conn_.Exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw EDatabaseError("Cannot connect to " + conn_.Where() + ": " +
                                 conn_.ErrorText(r.get()));
    }

    // A connection the server dropped (it stopped or restarted, or a statement timed out) is
    // opened again once, here, before the next statement; the statement that met the loss has
    // already failed with the server's message.
    void EnsureConnected() {
        if (!conn_.Usable()) Connect();
    }

    // Refuses, once per text, what may not reach this connection, from the
    // statement's parse tree. The writer's own BEGIN, LOCK, COMMIT and
    // ROLLBACK (BeginExclusive, EndExclusive, GuardSession) go to the
    // connection directly and never through here.
    void Check(const std::string& sql) const {
        const pg::Guard guard = restricted_ ? pg::Guard::Writer
                                : readOnly_ ? pg::Guard::ReadOnly
                                            : pg::Guard::OneStatement;
        pg::CheckStatement(sql, guard, writable_, schema_);
    }

    PgResult Run(const std::string& sql, const std::vector<BoundParam>& params) {
        pg::PgStatement& stmt =
            statements_.Find(sql, [this](const std::string& text) { Check(text); });
        pg::Values v = pg::Encode(stmt.ps, params);
        EnsureConnected();
        PgResult res = statements_.Run(stmt, v);
        ExecStatusType st = PQresultStatus(res.get());
        if (st == PGRES_COPY_OUT || st == PGRES_COPY_IN || st == PGRES_COPY_BOTH) {
            EndCopy();
            throw EDatabaseError("COPY is not available through this connection");
        }
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK && st != PGRES_EMPTY_QUERY) {
            std::string msg = conn_.ErrorText(res.get());
            GuardSession();
            throw EDatabaseError(msg);
        }
        if (st == PGRES_EMPTY_QUERY) throw EDatabaseError("Empty statement");
        GuardSession();
        return res;
    }

    // A COPY the server started is not read to its end (a server that stops answering there
    // would hold the window): the session is closed, and the next request opens a new one.
    void EndCopy() { conn_.Drop(); }

    // The read-only session must stay read-only for the next request, even
    // after a statement that changed it through a function
    // (set_config('default_transaction_read_only', 'off', false)) or left a
    // transaction open: undo that and refuse the statement.
    void GuardSession() {
        if (restricted_ && !inUnit_ && conn_.Usable() &&
            PQtransactionStatus(conn_.Handle()) != PQTRANS_IDLE) {
            // A writer's statements commit one by one, except inside a unit.
            PQclear(conn_.Exec("ROLLBACK"));
            throw EDatabaseError("Statement refused: it left a transaction open");
        }
        if (!readOnly_ || !conn_.Usable()) return;
        bool refused = false;
        if (PQtransactionStatus(conn_.Handle()) != PQTRANS_IDLE) {
            PQclear(conn_.Exec("ROLLBACK"));
            refused = true;
        }
        const char* ro = PQparameterStatus(conn_.Handle(), "default_transaction_read_only");
        if (ro && std::strcmp(ro, "on") != 0) {
            PQclear(conn_.Exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
            refused = true;
        }
        if (refused) throw EDatabaseError(kReadOnlyRefusal);
    }

    bool readOnly_;
    bool restricted_;
    std::vector<std::string> writable_; // lower-cased
    std::string schema_;                // the writer's own schema, where its tables are
    bool inUnit_ = false;
    pg::PgConnection conn_;
    pg::PgStatements statements_;
};

} // namespace

int PgStatementTimeoutSetting() {
    const char* v = std::getenv("TARVEL_PG_STATEMENT_TIMEOUT");
    if (!v || !*v) return 60;
    int n = 0;
    for (const char* p = v; *p; ++p) {
        if (*p < '0' || *p > '9' || n > 86400) return -1;
        n = n * 10 + (*p - '0');
    }
    return n >= 1 && n <= 86400 ? n : -1;
}

std::unique_ptr<Backend> OpenPostgres(const PgConnectInfo& info, bool readOnly) {
    return std::make_unique<PgBackend>(info, readOnly);
}

std::unique_ptr<Backend> OpenPostgresWriter(const PgConnectInfo& info,
                                            const std::vector<std::string>& writableTables) {
    return std::make_unique<PgBackend>(info, false, &writableTables);
}

} // namespace sql
