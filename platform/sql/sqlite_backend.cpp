// SQLite backend. Dates are stored as text ('YYYY-MM-DD', with ' HH:MM:SS'
// when the time of day is not midnight), so that the survey's statements can
// compare date columns with quoted short-date literals.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/guard.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"
#include "platform/sql/datetext.h"
#include "platform/sql/sqltext.h"

namespace sql {

using rtl::EDatabaseError;
using rtl::Variant;

namespace {

// The length in a declared type: "VARCHAR(40)" gives 40, and "NUMERIC(10,2)" would give 10, as
// atoi stops at the comma. Without a parenthesis the result is 0.
int SizeOf(const std::string& decl) {
    size_t p = decl.find('(');
    if (p == std::string::npos) return 0;
    return std::atoi(decl.c_str() + p + 1);
}

// Looks for keywords anywhere in the upper-cased declaration, and the first branch that fits wins,
// so the order matters: BIGINT and SMALLINT are tested before INT, TIMESTAMP and DATETIME before
// DATE and TIME, since the longer words contain the shorter ones. A missing declaration, or one
// with none of the keywords, leaves the column's default type.
Column ColumnFromDecl(const std::string& name, const char* declType) {
    Column c;
    c.name = name;
    if (!declType || !*declType) return c;
    std::string d = rtl::UpperCase(declType);
    auto has = [&](const char* s) { return d.find(s) != std::string::npos; };
    if (has("CHAR")) {
        bool fixed =
            d.rfind("CHAR", 0) == 0 || d.rfind("NCHAR", 0) == 0 || d.rfind("CHARACTER(", 0) == 0;
        // VAR overrules the prefix test: "CHARACTER VARYING(20)" starts with CHAR but becomes a
        // String of size 20, while "CHAR(2)" stays a FixedChar of size 2.
        if (has("VAR")) fixed = false;
        c.type = fixed ? FieldType::FixedChar : FieldType::String;
        c.size = SizeOf(d);
    } else if (has("TEXT") || has("CLOB")) {
        c.type = FieldType::Memo;
    } else if (has("BLOB") || has("BYTEA")) {
        c.type = FieldType::Blob;
    } else if (has("SMALLINT") || has("TINYINT")) {
        c.type = FieldType::SmallInt;
    } else if (has("BIGINT")) {
        c.type = FieldType::LargeInt;
    } else if (has("INT")) {
        c.type = FieldType::Integer;
    } else if (has("NUMERIC") || has("DECIMAL") || has("REAL") || has("DOUBLE") || has("FLOAT")) {
        c.type = FieldType::Float;
    } else if (has("TIMESTAMP") || has("DATETIME")) {
        c.type = FieldType::DateTime;
    } else if (has("DATE")) {
        c.type = FieldType::Date;
    } else if (has("TIME")) {
        c.type = FieldType::Time;
    } else if (has("BOOL")) {
        c.type = FieldType::Boolean;
    }
    return c;
}

// Reads by the column's type, not by how this one value is stored, since SQLite lets the rows of a
// column differ in storage class; the sqlite3_column_ calls convert where the two disagree. NULL
// is settled first, because the numeric calls would turn it into 0.
Variant ReadValue(sqlite3_stmt* st, int i, FieldType type) {
    int storage = sqlite3_column_type(st, i);
    if (storage == SQLITE_NULL) return Variant::Null();
    switch (type) {
    case FieldType::SmallInt:
        return Variant(static_cast<int16_t>(sqlite3_column_int64(st, i)));
    case FieldType::Integer:
    case FieldType::AutoInc:
        return Variant(static_cast<int32_t>(sqlite3_column_int64(st, i)));
    case FieldType::LargeInt:
        return Variant(static_cast<int64_t>(sqlite3_column_int64(st, i)));
    case FieldType::Boolean:
        return Variant(sqlite3_column_int64(st, i) != 0);
    case FieldType::Float:
    case FieldType::Single:
    case FieldType::Currency:
    case FieldType::BCD:
        return Variant(sqlite3_column_double(st, i));
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time: {
        // Text that does not parse as a date is handed on as text instead of raising an error. A
        // Date column drops the time of day: '2024-03-01 14:30:00' yields the day alone. A value
        // stored as a number skips the parsing and is taken as the date number itself.
        if (storage == SQLITE_TEXT) {
            double dt;
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            if (ParseDateTimeText(t, false, dt))
                return Variant::FromDate(type == FieldType::Date ? std::trunc(dt) : dt);
            return Variant(std::string(t));
        }
        return Variant::FromDate(sqlite3_column_double(st, i));
    }
    case FieldType::Blob: {
        const void* p = sqlite3_column_blob(st, i);
        int n = sqlite3_column_bytes(st, i);
        return Variant::AnsiText(std::string(static_cast<const char*>(p), static_cast<size_t>(n)));
    }
    default: {
        // The text is fetched before its length: if the value is a number, this call converts it,
        // and the byte count then refers to the converted text. Passing the length keeps embedded
        // zero bytes.
        const unsigned char* t = sqlite3_column_text(st, i);
        int n = sqlite3_column_bytes(st, i);
        return Variant(std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)));
    }
    }
}

// A column without declared type (an expression) takes the type of its values.
FieldType TypeOfStorage(int storage, int64_t v) {
    switch (storage) {
    case SQLITE_INTEGER:
        // An integer outside 32 bits makes the column a LargeInt: 3000000000 is above 2147483647.
        return (v >= INT32_MIN && v <= INT32_MAX) ? FieldType::Integer : FieldType::LargeInt;
    case SQLITE_FLOAT:
        return FieldType::Float;
    case SQLITE_TEXT:
        return FieldType::String;
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

// CHR(n): the character of code point n, in UTF-8. PostgreSQL and Oracle
// have it; statements written for them (the error log's append joins lines
// with CHR(13)||CHR(10)) then run here unchanged. NULL gives NULL, a code
// outside 1..0x10FFFF an error.
void ChrFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_int64 cp = sqlite3_value_int64(argv[0]);
    // Besides the range, this refuses 0xD800 to 0xDFFF, the surrogates, which have no valid UTF-8
    // form.
    if (cp < 1 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        sqlite3_result_error(ctx, "CHR: code point out of range", -1);
        return;
    }
    char buf[4];
    int n;
    // The first byte carries the length mark and the top bits, each further byte six more bits.
    // CHR(8364) is 0x20AC, takes the three-byte branch and gives E2 82 AC.
    if (cp < 0x80) {
        buf[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        buf[0] = static_cast<char>(0xC0 | (cp >> 6));
        buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        buf[0] = static_cast<char>(0xE0 | (cp >> 12));
        buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        buf[0] = static_cast<char>(0xF0 | (cp >> 18));
        buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    // The buffer has no terminating zero, hence the explicit length, and it ends with this call,
    // hence SQLITE_TRANSIENT, which makes SQLite take its own copy.
    sqlite3_result_text(ctx, buf, n, SQLITE_TRANSIENT);
}

class SqliteBackend : public Backend {
public:
    // writable: null for a connection that may write every table (or none,
    // when read-only); otherwise the only tables it may write.
    SqliteBackend(const std::string& path, bool readOnly,
                  const std::vector<std::string>* writable = nullptr)
        : path_(path), readOnly_(readOnly) {
        struct stat sb;
        if (::stat(path.c_str(), &sb) != 0)
            throw EDatabaseError("Database file not found: " + path);
        int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw EDatabaseError("Cannot open database file " + path + ": " + msg);
        }
        sqlite3_busy_handler(db_, &SqliteBackend::WaitForLock, this);
        sqlite3_extended_result_codes(db_, 1);
        try {
            // Reading the catalogue proves the file is a database we can read.
            RunSimple("SELECT count(*) FROM sqlite_master");
            // The survey's figures each read a year of payroll rows: with the
            // file mapped and a page cache of 64 MiB they read memory, not
            // one read() call per page (SQLite's default cache holds 2 MiB).
            RunSimple("PRAGMA mmap_size = 268435456");
            RunSimple("PRAGMA cache_size = -65536");
            if (readOnly) {
                RunSimple("PRAGMA query_only = ON");
            } else {
                RunSimple("PRAGMA foreign_keys = ON");
                UseWriteAheadLog();
            }
            if (sqlite3_create_function(db_, "CHR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        ChrFunction, nullptr, nullptr) != SQLITE_OK)
                throw EDatabaseError(sqlite3_errmsg(db_));
            if (writable) {
                for (const auto& t : *writable)
                    writable_.push_back(rtl::UpperCase(t));
                sqlite3_set_authorizer(db_, &SqliteBackend::Authorize, this);
            }
        } catch (const EDatabaseError& e) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw EDatabaseError("Cannot open database file " + path + ": " + e.Message());
        }
    }

    // The statements go first: sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    ~SqliteBackend() override {
        for (auto& kv : cache_)
            sqlite3_finalize(kv.second.stmt);
        sqlite3_close(db_);
    }

    std::string DriverId() const override { return "SQLite"; }
    std::string Description() const override { return "database " + path_; }
    bool ReadOnly() const override { return readOnly_; }

    // Collects the whole result in memory. Columns with a usable declared type keep it; the others
    // get their type from the values while the rows arrive, and the last loop brings the earlier
    // rows into line with the final type.
    ResultSet Query(const std::string& sql, const std::vector<BoundParam>& params) override {
        Prepared& p = Prepare(sql);
        Bind(p, params);
        ResultSet rs;
        int ncol = sqlite3_column_count(p.stmt);
        rs.columns.reserve(static_cast<size_t>(ncol));
        for (int i = 0; i < ncol; ++i)
            rs.columns.push_back(
                ColumnFromDecl(sqlite3_column_name(p.stmt, i), sqlite3_column_decltype(p.stmt, i)));
        // Marks the columns typed from their values; only these may still change type, a declared
        // type stays fixed.
        std::vector<bool> inferred(static_cast<size_t>(ncol), false);
        Step(p, [&] {
            std::vector<Variant> row;
            row.reserve(static_cast<size_t>(ncol));
            for (int i = 0; i < ncol; ++i) {
                Column& c = rs.columns[static_cast<size_t>(i)];
                if (c.type == FieldType::Unknown || inferred[static_cast<size_t>(i)]) {
                    int storage = sqlite3_column_type(p.stmt, i);
                    // A NULL gives Unknown and decides nothing, so the first value that is not
                    // null sets the type. For the values 1 and 2.5 the first row makes the column
                    // Integer, the second widens it to Float, and Normalise later turns the stored
                    // 1 into 1.0.
                    FieldType t = TypeOfStorage(storage, sqlite3_column_int64(p.stmt, i));
                    if (c.type == FieldType::Unknown && t != FieldType::Unknown) {
                        c.type = t;
                        inferred[static_cast<size_t>(i)] = true;
                    } else if (inferred[static_cast<size_t>(i)] && c.type == FieldType::Integer &&
                               (t == FieldType::Float || t == FieldType::LargeInt)) {
                        c.type = t; // widen: earlier values convert below
                    }
                }
                row.push_back(ReadValue(p.stmt, i,
                                        c.type == FieldType::Unknown ? FieldType::String : c.type));
            }
            rs.rows.push_back(std::move(row));
        });
        // Columns whose values were all null: a number type, so that reading
        // them as numbers works (their values stay null).
        for (size_t i = 0; i < rs.columns.size(); ++i) {
            Column& c = rs.columns[i];
            if (c.type == FieldType::Unknown) c.type = FieldType::Float;
            if (inferred[i])
                for (auto& row : rs.rows)
                    row[i] = Normalise(row[i], c.type);
        }
        return rs;
    }

    // Runs the statement to its end and drops the rows it may return. The count covers rows
    // changed by the statement itself, not those changed by triggers.
    int64_t Execute(const std::string& sql, const std::vector<BoundParam>& params) override {
        Prepared& p = Prepare(sql);
        Bind(p, params);
        Step(p, [] {});
        return sqlite3_changes64(db_);
    }

    void BeginExclusive(const std::string&) override {
        if (readOnly_) throw EDatabaseError(kReadOnlyRefusal);
        // IMMEDIATE takes the file's write lock at once: a second writer
        // waits here (busy handler) instead of failing at its first write
        // after both have read the same counter.
        Internal([&] { RunSimple("BEGIN IMMEDIATE"); });
    }

    void EndExclusive(bool commit) override {
        // Autocommit is on exactly while no transaction is open, so a caller may end the exclusive
        // section even if its start failed, without raising a second error.
        if (sqlite3_get_autocommit(db_)) return; // nothing open (a failed BEGIN)
        Internal([&] { RunSimple(commit ? "COMMIT" : "ROLLBACK"); });
    }

private:
    // How long a statement waits for a lock that another connection holds
    // before it fails with "database is locked". With the write-ahead log
    // only writers wait for each other, each for the others' short
    // transactions; the bound is for a writer that never lets go.
    static constexpr std::chrono::milliseconds kLockWait{30000};
    // Switching a file to the write-ahead log needs it to itself for a moment.
    static constexpr std::chrono::milliseconds kSwitchWait{2000};

    // The busy handler: waits in short steps (1 ms, doubling up to 16 ms,
    // each with up to 1 ms more at random), so that among many writers a
    // waiting one takes the lock soon after it is freed instead of sleeping
    // past it (SQLite's own busy timeout sleeps up to 100 ms a step, time
    // enough for the others to take it again), up to kLockWait in all
    // (ParallelWritersTest.EveryMessageAndEveryCounterIsWrittenBesideALongRead).
    static int WaitForLock(void* self, int attempt) {
        auto* b = static_cast<SqliteBackend*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (attempt == 0) b->waitingSince_ = now;
        if (now - b->waitingSince_ >= b->lockWait_) return 0;
        const int step = 1 << std::min(attempt, 4);
        std::uniform_int_distribution<int> extra(0, 1000);
        std::this_thread::sleep_for(std::chrono::microseconds(step * 1000 + extra(b->random_)));
        return 1;
    }

    // A writer puts the file in write-ahead-log mode, which the file keeps
    // for every later connection. Readers then never wait for a writer nor a
    // writer for a reader, and a writer killed inside a commit leaves pages
    // in the log without the commit mark that makes them count: the next
    // reader, read-only as it is, simply does not see them, where a rollback
    // journal left hot by the kill must be rolled back into the file before
    // anyone may read, which a read-only connection cannot do
    // (KilledWriter.TheNextSessionOpensReadOnlyAndFindsTheLastCommittedState).
    // When the switch cannot be made now (another connection is reading, or
    // the folder cannot hold the log file) the file stays as it is and the
    // next writer tries again.
    void UseWriteAheadLog() {
        sqlite3_stmt* st = nullptr;
        std::string mode;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        if (rtl::SameText(mode, "wal")) return;
        lockWait_ = kSwitchWait;
        try {
            RunSimple("PRAGMA journal_mode = WAL");
        } catch (const EDatabaseError&) {
        }
        lockWait_ = kLockWait;
    }

    // The connection's own statements (its transactions) pass the
    // authorizer; statements that arrive from outside never do.
    template <class Fn> void Internal(Fn fn) {
        rtl::ScopedValue<bool> internal(internal_, true);
        fn();
    }

    // The authorizer of a writer connection: called for every action of a
    // statement while it is prepared, including the bodies of triggers.
    static int Authorize(void* self, int action, const char* a1, const char*, const char*,
                         const char*) {
        auto* b = static_cast<SqliteBackend*>(self);
        if (b->internal_) return SQLITE_OK;
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE: {
            // For these three actions the first text argument is the table's name. It is
            // upper-cased like the entries of writable_, so the case used in the statement does
            // not matter. An empty list denies every write.
            const std::string table = rtl::UpperCase(a1 ? a1 : "");
            for (const auto& t : b->writable_)
                if (t == table) return SQLITE_OK;
            return SQLITE_DENY;
        }
        default:
            // Schema changes, ATTACH, PRAGMA, transaction control, ...
            return SQLITE_DENY;
        }
    }

    // A compiled statement and its marker names; names[i] belongs to placeholder i + 1. The cache
    // owns stmt, and copying this struct does not duplicate it.
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::string> names;
    };

    // Converts a value read before its column was widened. Nulls stay null, and types other than
    // Float and LargeInt pass through unchanged.
    static Variant Normalise(const Variant& v, FieldType t) {
        if (v.IsNull()) return v;
        if (t == FieldType::Float && !v.IsFloat()) return Variant(v.ToDouble());
        if (t == FieldType::LargeInt && v.Type() != rtl::VarType::Int64)
            return Variant(v.ToInt64());
        return v;
    }

    // For fixed statements without parameters or results. They bypass the cache, so nothing
    // compiled while internal_ is set can be reused by an outside statement.
    void RunSimple(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw EDatabaseError(msg);
        }
    }

    Prepared& Prepare(const std::string& sql) {
        auto it = cache_.find(sql);
        if (it != cache_.end()) {
            sqlite3_reset(it->second.stmt);
            sqlite3_clear_bindings(it->second.stmt);
            return it->second;
        }
        ParsedStatement ps = ParseNamedParams(sql, PlaceholderStyle::Question);
        Prepared p;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, ps.sql.c_str(), static_cast<int>(ps.sql.size()), &p.stmt,
                               &tail) != SQLITE_OK) {
            if (sqlite3_extended_errcode(db_) == SQLITE_AUTH) {
                std::string allowed;
                for (const auto& t : writable_)
                    allowed += (allowed.empty() ? "" : ", ") + t;
                throw EDatabaseError("Statement refused: this connection may write only the "
                                     "tables " +
                                     allowed + " (" + sqlite3_errmsg(db_) + ")");
            }
            throw EDatabaseError(sqlite3_errmsg(db_));
        }
        if (!p.stmt) throw EDatabaseError("Empty statement");
        if (!OnlyBlanksAfter(tail)) {
            sqlite3_finalize(p.stmt);
            throw EDatabaseError("Only one statement may be sent at a time");
        }
        if (readOnly_ && !sqlite3_stmt_readonly(p.stmt)) {
            sqlite3_finalize(p.stmt);
            throw EDatabaseError(kReadOnlyRefusal);
        }
        p.names = std::move(ps.names);
        if (cache_.size() >= 256) {
            for (auto& kv : cache_)
                sqlite3_finalize(kv.second.stmt);
            cache_.clear();
        }
        return cache_.emplace(sql, std::move(p)).first->second;
    }

    // Whether SQLite itself finds nothing but blanks and comments in the rest
    // of a text after its first statement (the tail of sqlite3_prepare_v2):
    // a second statement, or anything it cannot read, refuses the whole text.
    bool OnlyBlanksAfter(const char* tail) {
        if (!tail || !*tail) return true;
        sqlite3_stmt* next = nullptr;
        const int rc = sqlite3_prepare_v2(db_, tail, -1, &next, nullptr);
        sqlite3_finalize(next);
        return rc == SQLITE_OK && next == nullptr;
    }

    // Goes by the statement's markers, not by the caller's list: a name used twice is bound at
    // both places, the first parameter with a matching name wins, and parameters the statement
    // does not mention are ignored. A marker without a parameter is an error, not a NULL.
    void Bind(Prepared& p, const std::vector<BoundParam>& params) {
        for (size_t i = 0; i < p.names.size(); ++i) {
            const BoundParam* bp = nullptr;
            for (const auto& q : params)
                if (rtl::SameText(q.name, p.names[i])) {
                    bp = &q;
                    break;
                }
            if (!bp) throw EDatabaseError("Parameter '" + p.names[i] + "' not found");
            BindOne(p.stmt, static_cast<int>(i + 1), *bp);
        }
    }

    void BindOne(sqlite3_stmt* st, int idx, const BoundParam& bp) {
        const Variant& v = bp.value;
        int rc;
        if (v.IsClear()) {
            rc = sqlite3_bind_null(st, idx);
        } else if (v.Type() == rtl::VarType::Date || bp.type == FieldType::Date ||
                   bp.type == FieldType::DateTime) {
            // Dates are bound as text like the stored ones, and SQLite compares them character by
            // character: '2024-02-09' sorts before '2024-10-01'. This branch precedes the number
            // branches because a Date or DateTime parameter may hold a plain number.
            double dt = v.ToDateTime();
            std::string t = DateTimeText(dt, bp.type == FieldType::Date);
            rc =
                sqlite3_bind_text(st, idx, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        } else if (v.IsInteger() || v.Type() == rtl::VarType::Boolean) {
            rc = sqlite3_bind_int64(
                st, idx, v.Type() == rtl::VarType::Boolean ? (v.ToBool() ? 1 : 0) : v.ToInt64());
        } else if (v.IsFloat()) {
            rc = sqlite3_bind_double(st, idx, v.ToDouble());
        } else if (v.IsText()) {
            const std::string& s = v.RawText();
            if (bp.type == FieldType::Blob)
                rc = sqlite3_bind_blob(st, idx, s.data(), static_cast<int>(s.size()),
                                       SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_text(st, idx, s.data(), static_cast<int>(s.size()),
                                       SQLITE_TRANSIENT);
        } else {
            throw EDatabaseError(std::string("Parameter of type ") + rtl::VarTypeName(v.Type()) +
                                 " cannot be sent to the database");
        }
        if (rc != SQLITE_OK) throw EDatabaseError(sqlite3_errmsg(db_));
    }

    // Calls onRow for each row while the statement stands on it, so the callback must copy what it
    // needs. The final reset ends the run and releases the read lock that an unfinished statement
    // would hold.
    template <class RowFn> void Step(Prepared& p, RowFn onRow) {
        while (true) {
            int rc = sqlite3_step(p.stmt);
            if (rc == SQLITE_ROW) {
                onRow();
                continue;
            }
            if (rc == SQLITE_DONE) break;
            // Copied before the reset, since later SQLite calls may overwrite the message.
            std::string msg = sqlite3_errmsg(db_);
            sqlite3_reset(p.stmt);
            throw EDatabaseError(msg);
        }
        sqlite3_reset(p.stmt);
    }

    std::string path_;
    bool readOnly_;
    std::vector<std::string> writable_; // upper-cased
    bool internal_ = false;
    std::chrono::milliseconds lockWait_ = kLockWait;
    std::chrono::steady_clock::time_point waitingSince_;
    std::minstd_rand random_{static_cast<unsigned>(reinterpret_cast<uintptr_t>(this))};
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, Prepared> cache_;
};

} // namespace

// No table list is passed, so no authorizer is installed: with readOnly false, every table may be
// written.
std::unique_ptr<Backend> OpenSqlite(const std::string& path, bool readOnly) {
    return std::make_unique<SqliteBackend>(path, readOnly);
}

std::unique_ptr<Backend> OpenSqliteWriter(const std::string& path,
                                          const std::vector<std::string>& writableTables) {
    return std::make_unique<SqliteBackend>(path, false, &writableTables);
}

} // namespace sql
