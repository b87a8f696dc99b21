// PostgreSQL backend through libpq.
//
// Every value travels as a bound parameter of PQexecParams, in text form with
// its type left to the server (type 0): the server then reads '2024-12-31' as
// a date where a date column stands, and a number as the column's number
// type, which is what SQLite's loose typing gives the same statements. Only
// binary values are sent typed (bytea, binary format). Results come back in
// text form and are parsed here; the session's DateStyle is fixed to ISO so
// that dates always read 'YYYY-MM-DD'.
#include <libpq-fe.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <unordered_map>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"
#include "platform/sql/datetext.h"
#include "platform/sql/sqltext.h"

namespace sql {

using rtl::EDatabaseError;
using rtl::Variant;

namespace {

// Type identifiers of the server's built-in types (pg_type.oid); they are
// fixed in every PostgreSQL release.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// The server's (or libpq's) message on one line: libpq ends messages with a
// newline and indents hints with tabs.
std::string OneLine(const char* text) {
    std::string out;
    bool blank = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += *p;
    }
    return out;
}

Column ColumnOf(const PGresult* res, int i) {
    Column c;
    c.name = PQfname(res, i);
    int mod = PQfmod(res, i);
    switch (PQftype(res, i)) {
    case kInt2:
        c.type = FieldType::SmallInt;
        break;
    case kInt4:
        c.type = FieldType::Integer;
        break;
    case kInt8:
        c.type = FieldType::LargeInt;
        break;
    case kNumeric:
    case kFloat4:
    case kFloat8:
        c.type = FieldType::Float;
        break;
    case kBpchar:
        c.type = FieldType::FixedChar;
        c.size = mod >= 4 ? mod - 4 : 0; // the modifier counts a 4-byte header
        break;
    case kVarchar:
        c.type = FieldType::String;
        c.size = mod >= 4 ? mod - 4 : 0;
        break;
    case kDate:
        c.type = FieldType::Date;
        break;
    case kTime:
        c.type = FieldType::Time;
        break;
    case kTimestamp:
    case kTimestampTz:
        c.type = FieldType::DateTime;
        break;
    case kText:
        // A text column is a memo; text computed by the statement (max() of
        // a varchar, a concatenation) is a string, as on SQLite.
        c.type = PQftable(res, i) == InvalidOid ? FieldType::String : FieldType::Memo;
        break;
    case kBytea:
        c.type = FieldType::Blob;
        break;
    case kBool:
        c.type = FieldType::Boolean;
        break;
    default:
        c.type = FieldType::String;
        break;
    }
    return c;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// bytea in the hex output format ("\x0aff..."), which the session asks for.
std::string DecodeBytea(const char* s, size_t len) {
    std::string out;
    if (len >= 2 && s[0] == '\\' && s[1] == 'x') {
        out.reserve((len - 2) / 2);
        for (size_t i = 2; i + 1 < len; i += 2) {
            int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) break;
            out += static_cast<char>(hi * 16 + lo);
        }
        return out;
    }
    size_t n = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
    if (raw) {
        out.assign(reinterpret_cast<const char*>(raw), n);
        PQfreemem(raw);
    }
    return out;
}

Variant ReadValue(const PGresult* res, int row, int col, Oid type) {
    if (PQgetisnull(res, row, col)) return Variant::Null();
    const char* s = PQgetvalue(res, row, col);
    size_t len = static_cast<size_t>(PQgetlength(res, row, col));
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8: {
        int64_t v = 0;
        std::from_chars(s, s + len, v);
        if (type == kInt2) return Variant(static_cast<int16_t>(v));
        if (type == kInt4) return Variant(static_cast<int32_t>(v));
        return Variant(v);
    }
    case kNumeric:
    case kFloat4:
    case kFloat8: {
        // from_chars, not strtod: the process locale may use a decimal comma.
        double v = 0;
        const char* b = s;
        if (*b == '+') ++b;
        std::from_chars(b, s + len, v);
        return Variant(v);
    }
    case kBool:
        return Variant(s[0] == 't');
    case kDate:
    case kTimestamp:
    case kTimestampTz:
    case kTime: {
        double dt;
        if (ParseDateTimeText(s, type == kTime, dt))
            return Variant::FromDate(type == kDate ? std::trunc(dt) : dt);
        return Variant(std::string(s, len)); // 'infinity' and the like stay text
    }
    case kBpchar: {
        // char(n) pads with blanks that PostgreSQL itself ignores in
        // comparisons; SQLite keeps the value as written. Without the blanks
        // both give the same texts.
        while (len > 0 && s[len - 1] == ' ')
            --len;
        return Variant(std::string(s, len));
    }
    case kBytea:
        return Variant::AnsiText(DecodeBytea(s, len));
    default:
        return Variant(std::string(s, len));
    }
}

// The server type of a parameter's declared field type, for a null value
// that gives no type of its own.
Oid OidOf(FieldType t) {
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::ShortInt:
    case FieldType::Byte:
    case FieldType::Word:
    case FieldType::Integer:
    case FieldType::LongWord:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        return kInt8;
    case FieldType::Float:
    case FieldType::Single:
    case FieldType::Currency:
    case FieldType::BCD:
        return kFloat8;
    case FieldType::Date:
        return kDate;
    case FieldType::Time:
        return kTime;
    case FieldType::DateTime:
        return kTimestamp;
    case FieldType::Boolean:
        return kBool;
    case FieldType::Blob:
        return kBytea;
    default:
        return kText;
    }
}

// The first keyword of a statement, upper-cased, after blanks, comments and
// opening parentheses.
std::string FirstKeyword(const std::string& sql) {
    size_t i = 0, n = sql.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (c <= ' ' || c == '(') {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (sql.compare(i, 2, "/*") == 0) {
            size_t e = sql.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        } else {
            break;
        }
    }
    size_t b = i;
    while (i < n && (std::isalpha(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
        ++i;
    return rtl::UpperCase(sql.substr(b, i - b));
}

// Statements that do not read tables but change the state of the session
// (its transaction, its settings) or run code. A provider's connection is
// shared by every later request, so none of them may reach it.
bool ChangesSession(const std::string& keyword) {
    static const char* const kinds[] = {
        "SET",        "RESET",   "BEGIN",     "START",    "COMMIT",  "END",
        "ROLLBACK",   "ABORT",   "SAVEPOINT", "RELEASE",  "PREPARE", "EXECUTE",
        "DEALLOCATE", "DISCARD", "LISTEN",    "UNLISTEN", "NOTIFY",  "LOAD",
        "DO",         "CALL",    "COPY",      "LOCK",
    };
    for (const char* k : kinds)
        if (keyword == k) return true;
    return false;
}

const char* const kReadOnlyRefusal =
    "The connection is read-only: statements that write are refused";

class PgResult {
public:
    explicit PgResult(PGresult* r = nullptr) : r_(r) {}
    ~PgResult() { PQclear(r_); }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    PgResult& operator=(PgResult&& o) noexcept {
        std::swap(r_, o.r_);
        return *this;
    }
    PGresult* get() const { return r_; }

private:
    PGresult* r_;
};

class PgBackend : public Backend {
public:
    // writable: null for a connection that may write what its login may;
    // otherwise the only tables its login may write (checked at connection).
    PgBackend(const PgConnectInfo& info, bool readOnly,
              const std::vector<std::string>* writable = nullptr)
        : readOnly_(readOnly), timeoutSeconds_(info.statementTimeoutSeconds),
          restricted_(writable != nullptr) {
        if (writable)
            for (const auto& t : *writable)
                writable_.push_back(rtl::LowerCase(t));
        where_ = "PostgreSQL database " + rtl::HidePasswords(info.database) + " on " + info.host +
                 ":" + std::to_string(info.port);
        if (info.database.empty()) throw EDatabaseError("No PostgreSQL database given");
        if (timeoutSeconds_ < 1 || timeoutSeconds_ > 86400)
            throw EDatabaseError("TARVEL_PG_STATEMENT_TIMEOUT must be whole seconds from 1 to "
                                 "86400");
        std::string port = std::to_string(info.port);
        std::string timeout =
            std::to_string(info.connectTimeoutSeconds > 0 ? info.connectTimeoutSeconds : 10);
        // Settings in the start-up packet hold for the whole session and come
        // back by themselves when the connection is re-established.
        // The planner settings suit the survey's statements: each reads a few
        // thousand rows of a database the server holds in memory, so an index
        // probe costs about what a sequential read does, and starting parallel
        // workers costs more than the statement itself.
        std::string options = "-c DateStyle=ISO,YMD -c bytea_output=hex -c extra_float_digits=3 "
                              "-c client_min_messages=warning -c random_page_cost=1.1 "
                              "-c max_parallel_workers_per_gather=0";
        if (readOnly) options += " -c default_transaction_read_only=on";
        auto add = [&](const char* k, std::string v) {
            if (v.empty()) return;
            keys_.push_back(k);
            values_.push_back(std::move(v));
        };
        add("host", info.host);
        add("port", port);
        add("dbname", info.database);
        add("user", info.user);
        add("password", info.password);
        add("connect_timeout", timeout);
        add("client_encoding", "UTF8");
        add("application_name", "tarvel");
        add("options", options);
        // A peer that vanished (a cable pulled, a machine gone) is noticed within about a
        // minute instead of the system's two hours.
        add("keepalives", "1");
        add("keepalives_idle", "30");
        add("keepalives_interval", "10");
        add("keepalives_count", "3");
        Connect();
    }

    ~PgBackend() override { PQfinish(conn_); }

    std::string DriverId() const override { return "PG"; }
    std::string Description() const override { return where_; }
    bool ReadOnly() const override { return readOnly_; }

    ResultSet Query(const std::string& sql, const std::vector<BoundParam>& params) override {
        PgResult res = Run(sql, params);
        ResultSet rs;
        PGresult* r = res.get();
        if (PQresultStatus(r) != PGRES_TUPLES_OK) return rs;
        int ncol = PQnfields(r), nrow = PQntuples(r);
        rs.columns.reserve(static_cast<size_t>(ncol));
        std::vector<Oid> types(static_cast<size_t>(ncol));
        for (int c = 0; c < ncol; ++c) {
            rs.columns.push_back(ColumnOf(r, c));
            types[static_cast<size_t>(c)] = PQftype(r, c);
        }
        rs.rows.resize(static_cast<size_t>(nrow));
        for (int i = 0; i < nrow; ++i) {
            auto& row = rs.rows[static_cast<size_t>(i)];
            row.reserve(static_cast<size_t>(ncol));
            for (int c = 0; c < ncol; ++c)
                row.push_back(ReadValue(r, i, c, types[static_cast<size_t>(c)]));
        }
        NarrowExpressionIntegers(r, rs);
        return rs;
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
        Simple("BEGIN");
        inUnit_ = true;
        // SHARE ROW EXCLUSIVE conflicts with itself and with every write, not
        // with reading: a second unit on the table waits here until the first
        // commits, and then reads what it wrote.
        try {
            Simple("LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE");
        } catch (...) {
            EndExclusive(false);
            throw;
        }
    }

    void EndExclusive(bool commit) override {
        if (!inUnit_) return;
        inUnit_ = false;
        if (PQstatus(conn_) != CONNECTION_OK) return; // the server rolled it back
        if (commit && PQtransactionStatus(conn_) == PQTRANS_INTRANS)
            Simple("COMMIT");
        else
            PQclear(PQexec(conn_, "ROLLBACK"));
    }

private:
    void Simple(const std::string& sql) {
        PgResult r(PQexec(conn_, sql.c_str()));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw EDatabaseError(ErrorText(r.get()));
    }

    // A writer's login must not be able to write outside its tables: the
    // database then refuses such statements by itself, whatever text
    // arrives. Checked after every connection, also a re-established one.
    void CheckWriterLogin() {
        if (!restricted_) return;
        std::string allowed;
        for (const auto& t : writable_)
            allowed += (allowed.empty() ? "'" : ", '") + t + "'";
        const std::string who = std::string("The login \"") + PQuser(conn_) + "\"";
        const std::string need =
            ": the library's writing connection needs a login that may write only the log and "
            "counter tables";
        auto first = [&](const std::string& sql) -> std::string {
            PgResult r(PQexec(conn_, sql.c_str()));
            if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
                throw EDatabaseError("Cannot connect to " + where_ + ": " + ErrorText(r.get()));
            return PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : "";
        };
        if (first("SELECT rolsuper OR rolbypassrls OR rolcreaterole FROM pg_roles "
                  "WHERE rolname = current_user") != "f")
            throw EDatabaseError(who + " is a superuser or administers roles" + need);
        std::string role = first("SELECT r.rolname FROM pg_auth_members m JOIN pg_roles r ON "
                                 "r.oid = m.roleid WHERE m.member = (SELECT oid FROM pg_roles "
                                 "WHERE rolname = current_user) LIMIT 1");
        if (!role.empty()) throw EDatabaseError(who + " is a member of role " + role + need);
        std::string table = first(
            "SELECT n.nspname || '.' || c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
            "c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND n.nspname NOT IN "
            "('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg_toast%' AND "
            "(lower(c.relname) NOT IN (" +
            allowed +
            ") OR n.nspname <> current_schema()) AND (pg_has_role(c.relowner, 'USAGE') OR "
            "has_any_column_privilege(c.oid, 'INSERT') OR has_any_column_privilege(c.oid, "
            "'UPDATE') OR has_table_privilege(c.oid, 'DELETE') OR has_table_privilege(c.oid, "
            "'TRUNCATE')) ORDER BY 1 LIMIT 1");
        if (!table.empty()) throw EDatabaseError(who + " may write table " + table + need);
    }

    // count(*) and sums of integers are bigint on PostgreSQL; SQLite gives
    // an expression the type of its values. A 64-bit expression column whose
    // values all fit 32 bits is an Integer column here too, so that the same
    // statement gives the same field types on both databases. Table columns
    // keep their declared type.
    static void NarrowExpressionIntegers(const PGresult* r, ResultSet& rs) {
        for (size_t c = 0; c < rs.columns.size(); ++c) {
            if (PQftype(r, static_cast<int>(c)) != kInt8 ||
                PQftable(r, static_cast<int>(c)) != InvalidOid)
                continue;
            bool fits = true;
            for (const auto& row : rs.rows) {
                const Variant& v = row[c];
                if (!v.IsClear() && (v.ToInt64() < INT32_MIN || v.ToInt64() > INT32_MAX)) {
                    fits = false;
                    break;
                }
            }
            if (!fits) continue;
            rs.columns[c].type = FieldType::Integer;
            for (auto& row : rs.rows)
                if (!row[c].IsClear()) row[c] = Variant(static_cast<int32_t>(row[c].ToInt64()));
        }
    }

    // Opens the session anew from the settings kept since the first connection.
    void Connect() {
        std::vector<const char*> keys, values;
        for (size_t i = 0; i < keys_.size(); ++i) {
            keys.push_back(keys_[i]);
            values.push_back(values_[i].c_str());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        // expand_dbname 0: a database name is a name, never a connection string.
        conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string msg = conn_ ? OneLine(PQerrorMessage(conn_)) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw EDatabaseError("Cannot connect to " + where_ + ": " + msg);
        }
        try {
            AfterConnect();
        } catch (...) {
            PQfinish(conn_);
            conn_ = nullptr;
            throw;
        }
    }

    // The result of the command just sent, waiting at most the statement timeout for the
    // server. libpq's own calls wait without end on a server that stopped answering (it
    // hangs, but its machine still acknowledges the packets): then the connection is
    // dropped, so that the next statement opens a new one, and the statement fails.
    // The result kept is the one PQexec would give: a COPY state at once, else an error
    // result over later ones, else the last.
    PGresult* Await(bool sent) {
        if (!sent) return nullptr; // PQerrorMessage says why
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
        PGresult* kept = nullptr;
        for (;;) {
            while (PQisBusy(conn_)) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    PQclear(kept);
                    TimedOut();
                }
                if (PQsocket(conn_) < 0) break; // no connection: PQgetResult says so
                pollfd p{PQsocket(conn_), POLLIN, 0};
                const int n = ::poll(&p, 1,
                                     static_cast<int>(std::min<long long>(
                                         left.count(), std::numeric_limits<int>::max())));
                if (n < 0 && errno != EINTR) break;
                if (n > 0 && !PQconsumeInput(conn_)) break; // the connection is lost
            }
            PGresult* r = PQgetResult(conn_);
            if (!r) return kept;
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_COPY_OUT || st == PGRES_COPY_IN || st == PGRES_COPY_BOTH) {
                PQclear(kept);
                return r;
            }
            if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
                PQclear(r);
            } else {
                PQclear(kept);
                kept = r;
            }
            if (PQstatus(conn_) != CONNECTION_OK) return kept;
        }
    }

    [[noreturn]] void TimedOut() {
        PQfinish(conn_);
        conn_ = nullptr;
        ForgetPrepared();
        throw EDatabaseError("The database server did not answer within " +
                             std::to_string(timeoutSeconds_) + " s (" + where_ +
                             "); the next request connects again");
    }

    PGresult* Exec(const char* sql) { return Await(PQsendQuery(conn_, sql) == 1); }

    void AfterConnect() {
        CheckWriterLogin();
        if (!readOnly_) return;
        PgResult r(Exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw EDatabaseError("Cannot connect to " + where_ + ": " + ErrorText(r.get()));
    }

    // A connection the server dropped (it stopped or restarted) is opened
    // again once, here, before the next statement; the statement that met the
    // loss has already failed with the server's message.
    void EnsureConnected() {
        if (!conn_) { // dropped after a statement timed out
            Connect();
            return;
        }
        if (PQstatus(conn_) == CONNECTION_OK) return;
        PQreset(conn_);
        ForgetPrepared();
        if (PQstatus(conn_) != CONNECTION_OK)
            throw EDatabaseError("Cannot connect to " + where_ + ": " +
                                 OneLine(PQerrorMessage(conn_)));
        AfterConnect();
    }

    std::string ErrorText(const PGresult* r) const {
        const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        if (!primary) return OneLine(PQerrorMessage(conn_));
        std::string msg = primary;
        if (const char* detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL))
            msg += " (" + OneLine(detail) + ")";
        return msg;
    }

    // A statement text as the server runs it. Each text is prepared on the
    // server once, so that a repeated lookup (the same statement with other
    // values) is parsed and planned there only the first time.
    struct Statement {
        ParsedStatement ps;
        std::string name;          // the prepared statement; empty: not prepared (yet)
        std::vector<Oid> types;    // what it was prepared with
        bool unpreparable = false; // its parameter types come from the values
    };

    Statement& Find(const std::string& sql) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) return it->second;
        if (HasSeveralStatements(sql))
            throw EDatabaseError("Only one statement may be sent at a time");
        if (readOnly_ && ChangesSession(FirstKeyword(sql))) throw EDatabaseError(kReadOnlyRefusal);
        if (restricted_ && ChangesSession(FirstKeyword(sql)))
            throw EDatabaseError("Statement refused: this connection runs no statement that "
                                 "changes its session or transaction");
        if (statements_.size() >= 256) {
            statements_.clear();
            if (PQstatus(conn_) == CONNECTION_OK) PQclear(Exec("DEALLOCATE ALL"));
        }
        Statement st;
        st.ps = ParseNamedParams(sql, PlaceholderStyle::Dollar);
        return statements_.emplace(sql, std::move(st)).first->second;
    }

    // The server forgets its prepared statements with the connection.
    void ForgetPrepared() {
        for (auto& kv : statements_)
            kv.second.name.clear();
    }

    struct Values {
        std::vector<std::string> text;
        std::vector<const char*> ptr;
        std::vector<int> len;
        std::vector<int> format;
        std::vector<Oid> type;     // 0: the server infers the type from the statement
        std::vector<Oid> declared; // the types the values themselves suggest
    };

    static Values Encode(const ParsedStatement& ps, const std::vector<BoundParam>& params) {
        Values v;
        size_t n = ps.names.size();
        v.text.resize(n);
        v.ptr.assign(n, nullptr);
        v.len.assign(n, 0);
        v.format.assign(n, 0);
        v.type.assign(n, 0);
        v.declared.assign(n, kText);
        for (size_t i = 0; i < n; ++i) {
            const BoundParam* bp = nullptr;
            for (const auto& q : params)
                if (rtl::SameText(q.name, ps.names[i])) {
                    bp = &q;
                    break;
                }
            if (!bp) throw EDatabaseError("Parameter '" + ps.names[i] + "' not found");
            const Variant& val = bp->value;
            std::string& t = v.text[i];
            if (val.IsClear()) {
                v.declared[i] = OidOf(bp->type);
                continue; // a null pointer is SQL NULL
            }
            if (val.Type() == rtl::VarType::Date || bp->type == FieldType::Date ||
                bp->type == FieldType::DateTime) {
                t = DateTimeText(val.ToDateTime(), bp->type == FieldType::Date);
                v.declared[i] = bp->type == FieldType::Date ? kDate : kTimestamp;
            } else if (val.Type() == rtl::VarType::Boolean) {
                t = val.ToBool() ? "1" : "0"; // reads as a boolean and as a number
                v.declared[i] = kBool;
                if (bp->type != FieldType::Boolean) v.declared[i] = kInt4;
            } else if (val.IsInteger()) {
                t = val.Type() == rtl::VarType::UInt64 ? val.ToString()
                                                       : std::to_string(val.ToInt64());
                v.declared[i] = kInt8;
            } else if (val.IsFloat()) {
                char buf[64];
                auto r = std::to_chars(buf, buf + sizeof buf, val.ToDouble());
                t.assign(buf, r.ptr);
                v.declared[i] = kFloat8;
            } else if (val.IsText()) {
                t = val.RawText();
                if (bp->type == FieldType::Blob) {
                    v.format[i] = 1; // raw bytes, no escaping
                    v.type[i] = kBytea;
                    v.declared[i] = kBytea;
                }
            } else {
                throw EDatabaseError(std::string("Parameter of type ") +
                                     rtl::VarTypeName(val.Type()) +
                                     " cannot be sent to the database");
            }
            v.ptr[i] = t.data();
            v.len[i] = static_cast<int>(t.size());
        }
        return v;
    }

    PGresult* Exec(const ParsedStatement& ps, const Values& v, const std::vector<Oid>& types) {
        return Await(PQsendQueryParams(conn_, ps.sql.c_str(), static_cast<int>(ps.names.size()),
                                       types.empty() ? nullptr : types.data(), v.ptr.data(),
                                       v.len.data(), v.format.data(), 0) == 1);
    }

    PgResult RunPrepared(Statement& st, const Values& v) {
        const int n = static_cast<int>(st.ps.names.size());
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (st.name.empty()) {
                std::string name = "tarvel_" + std::to_string(++prepared_);
                PgResult p(Await(
                    PQsendPrepare(conn_, name.c_str(), st.ps.sql.c_str(), n, v.type.data()) == 1));
                if (PQresultStatus(p.get()) != PGRES_COMMAND_OK) {
                    if (SqlState(p.get()) == "42P18") st.unpreparable = true;
                    return p;
                }
                st.name = std::move(name);
                st.types = v.type;
            }
            PgResult res(Await(PQsendQueryPrepared(conn_, st.name.c_str(), n, v.ptr.data(),
                                                   v.len.data(), v.format.data(), 0) == 1));
            // Gone (DEALLOCATE on a writing connection) or stale (a table it
            // reads was altered): prepare it again, once.
            std::string state = SqlState(res.get());
            if (attempt == 0 && (state == "26000" || state == "0A000")) {
                st.name.clear();
                continue;
            }
            return res;
        }
        return PgResult();
    }

    PgResult Run(const std::string& sql, const std::vector<BoundParam>& params) {
        Statement& stmt = Find(sql);
        Values v = Encode(stmt.ps, params);
        EnsureConnected();
        PgResult res;
        if (!stmt.unpreparable && (stmt.name.empty() || stmt.types == v.type))
            res = RunPrepared(stmt, v);
        if (stmt.unpreparable || !res.get()) {
            // A parameter without context (":X is null") has no type the
            // server could infer: send the types the values suggest.
            res = PgResult(Exec(stmt.ps, v, v.type));
            if (SqlState(res.get()) == "42P18") res = PgResult(Exec(stmt.ps, v, v.declared));
        }
        ExecStatusType st = PQresultStatus(res.get());
        if (st == PGRES_COPY_OUT || st == PGRES_COPY_IN || st == PGRES_COPY_BOTH) {
            EndCopy(st);
            GuardSession();
            throw EDatabaseError("COPY is not available through this connection");
        }
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK && st != PGRES_EMPTY_QUERY) {
            std::string msg = ErrorText(res.get());
            GuardSession();
            throw EDatabaseError(msg);
        }
        if (st == PGRES_EMPTY_QUERY) throw EDatabaseError("Empty statement");
        GuardSession();
        return res;
    }

    static std::string SqlState(const PGresult* r) {
        const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        return s ? s : "";
    }

    void EndCopy(ExecStatusType st) {
        if (st == PGRES_COPY_IN || st == PGRES_COPY_BOTH) PQputCopyEnd(conn_, "refused");
        char* buf = nullptr;
        if (st != PGRES_COPY_IN)
            while (PQgetCopyData(conn_, &buf, 0) > 0)
                PQfreemem(buf);
        while (PGresult* r = PQgetResult(conn_))
            PQclear(r);
    }

    // The read-only session must stay read-only for the next request, even
    // after a statement that changed it through a function
    // (set_config('default_transaction_read_only', 'off', false)) or left a
    // transaction open: undo that and refuse the statement.
    void GuardSession() {
        if (restricted_ && !inUnit_ && PQstatus(conn_) == CONNECTION_OK &&
            PQtransactionStatus(conn_) != PQTRANS_IDLE) {
            // A writer's statements commit one by one, except inside a unit.
            PQclear(PQexec(conn_, "ROLLBACK"));
            throw EDatabaseError("Statement refused: it left a transaction open");
        }
        if (!readOnly_ || PQstatus(conn_) != CONNECTION_OK) return;
        bool refused = false;
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
            PQclear(Exec("ROLLBACK"));
            refused = true;
        }
        const char* ro = PQparameterStatus(conn_, "default_transaction_read_only");
        if (ro && std::strcmp(ro, "on") != 0) {
            PQclear(Exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
            refused = true;
        }
        if (refused) throw EDatabaseError(kReadOnlyRefusal);
    }

    bool readOnly_;
    int timeoutSeconds_;
    std::vector<const char*> keys_; // the connection's settings, kept to connect again
    std::vector<std::string> values_;
    bool restricted_;
    std::vector<std::string> writable_; // lower-cased
    bool inUnit_ = false;
    std::string where_;
    PGconn* conn_ = nullptr;
    std::unordered_map<std::string, Statement> statements_;
    uint64_t prepared_ = 0;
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
