// tarvel-demo-db: writes the deterministic demo payroll database to a new SQLite file, or into a
// PostgreSQL database (--pg).
//
// The file is built under a temporary name next to the target and moved into place only when
// complete, so a failed or interrupted run leaves nothing behind and an existing file is never
// half overwritten.

#include "db/demo_generator.h"
#include "db/pg_demo_writer.h"
#include "db/pg_schema.h"
#include "db/schema.h"
#include "db/sqlite_demo_writer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/guard.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kProgram = "tarvel-demo-db";

struct UsageError : rtl::Exception {
    using rtl::Exception::Exception;
};

void PrintUsage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: %s --out FILE [--seed N] [--employees N] [--year YYYY] [--force]\n"
        "       %s --pg CONNINFO [--seed N] [--employees N] [--year YYYY] [--force]\n"
        "  --out FILE      the SQLite database to create\n"
        "  --pg CONNINFO   the PostgreSQL database to fill instead, as a libpq connection\n"
        "                  string (\"host=... port=... dbname=... user=...\"); give the\n"
        "                  password in PGPASSWORD or ~/.pgpass, not on the command line\n"
        "  --seed N        seed of the generator, 0 to 18446744073709551615 (default 1)\n"
        "  --employees N   employees of the main company, %d to %d (default 300)\n"
        "  --year YYYY     the demo year, %d to %d (default 2025); payroll covers the\n"
        "                  year before and the year after as well\n"
        "  --force         replace FILE, or the payroll tables of the database, when they\n"
        "                  exist\n",
        kProgram, kProgram, db::DemoGenerator::MinEmployees(), db::DemoGenerator::kMaxEmployees,
        db::DemoGenerator::kMinYear, db::DemoGenerator::kMaxYear);
}

// Whole decimal number in [lo, hi], nothing else (no sign, blanks or suffix).
std::uint64_t ParseNumber(const std::string& option, const std::string& text, std::uint64_t lo,
                          std::uint64_t hi) {
    const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    bool digits = !text.empty() && text.size() <= 20;
    for (char c : text)
        digits = digits && c >= '0' && c <= '9';
    errno = 0;
    const unsigned long long value = digits ? std::strtoull(text.c_str(), nullptr, 10) : 0;
    if (!digits || errno == ERANGE || value < lo || value > hi)
        throw UsageError(option + " needs a whole number from " + range + ", not '" + text + "'");
    return value;
}

// The temporary file of this run, removed by the signal handler too.
char g_temp_path[4096] = "";

void RemoveTemp() {
    if (g_temp_path[0] != '\0') {
        unlink(g_temp_path);
        g_temp_path[0] = '\0';
    }
}

extern "C" void OnSignal(int sig) {
    if (g_temp_path[0] != '\0') unlink(g_temp_path);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

struct Options {
    db::DemoOptions demo;
    std::string out;
    std::string pg;
    bool force = false;
    bool help = false;
};

// Whether a libpq connection string (key=value words or a URI) sets a password. A string libpq
// cannot read is left to the connection, which reports it.
bool HoldsPassword(const std::string& conninfo) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    PQfreemem(err);
    bool found = false;
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) found = true;
    PQconninfoFree(opts);
    return found;
}

Options ParseArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--force") {
            o.force = true;
        } else if (arg == "--out") {
            o.out = value();
            if (o.out.empty()) throw UsageError("--out needs a file name");
        } else if (arg == "--pg") {
            o.pg = value();
            if (o.pg.empty()) throw UsageError("--pg needs a connection string");

        } else if (arg == "--seed") {
            o.demo.seed = ParseNumber(arg, value(), 0, UINT64_MAX);
        } else if (arg == "--employees") {
            o.demo.employees = static_cast<int>(ParseNumber(
                arg, value(), static_cast<std::uint64_t>(db::DemoGenerator::MinEmployees()),
                db::DemoGenerator::kMaxEmployees));
        } else if (arg == "--year") {
            o.demo.year = static_cast<int>(ParseNumber(arg, value(), db::DemoGenerator::kMinYear,
                                                       db::DemoGenerator::kMaxYear));
        } else {
            throw UsageError("unknown argument '" + arg + "'");
        }
    }
    if (!o.help && o.out.empty() && o.pg.empty()) throw UsageError("--out FILE is required");
    if (!o.out.empty() && !o.pg.empty()) throw UsageError("--out and --pg exclude each other");
    return o;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw rtl::EDatabaseError(text);
    }
}

db::DemoSummary Build(const std::string& path, const db::DemoOptions& options) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw rtl::EDatabaseError(message);
    }
    rtl::UndoOnFailure close([db] { sqlite3_close_v2(db); });
    // The temporary file is deleted on any failure, so no rollback journal is needed.
    Exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    db::CreateSchema(db);
    Exec(db, "BEGIN");
    db::DemoSummary summary;
    {
        db::SqliteDemoWriter writer(db);
        summary = db::DemoGenerator(options).Generate(writer);
    }
    Exec(db, "COMMIT");
    // Statistics let the planner pick the date-range indexes for the survey's joins.
    Exec(db, "ANALYZE");
    // The file keeps the write-ahead log from its first session on: a writer killed inside
    // a commit then never leaves a journal that only a read-write connection could undo.
    Exec(db, "PRAGMA journal_mode = WAL");
    if (sqlite3_close(db) != SQLITE_OK) throw rtl::EDatabaseError(sqlite3_errmsg(db));
    return summary;
}

// Fills a PostgreSQL database in one transaction: a failure leaves the database as it was.
int BuildPostgres(const Options& options) {
    // A password on the command line is seen by every user of the machine (ps) and lands in
    // shell histories: refused before any connection.
    if (HoldsPassword(options.pg)) {
        std::fprintf(stderr,
                     "%s: --pg: the connection string holds a password; put it in PGPASSWORD "
                     "or ~/.pgpass\n",
                     kProgram);
        return 1;
    }
    PGconn* conn = PQconnectdb(options.pg.c_str());
    auto fail = [&](const std::string& message) {
        std::fprintf(stderr, "%s: cannot write the PostgreSQL database: %s\n", kProgram,
                     message.c_str());
        PQfinish(conn);
        return 1;
    };
    auto oneLine = [](std::string m) {
        for (auto& c : m)
            if (c == '\n' || c == '\t') c = ' ';
        while (!m.empty() && m.back() == ' ')
            m.pop_back();
        return m;
    };
    if (PQstatus(conn) != CONNECTION_OK) return fail(oneLine(PQerrorMessage(conn)));
    // Where the rows went, for the summary; never the password.
    const std::string where = std::string(PQdb(conn)) + " on " + PQhost(conn) + ":" + PQport(conn);
    if (!options.force) {
        std::string list;
        for (const auto& t : db::SchemaTables())
            list += (list.empty() ? "'" : ", '") + t + "'";
        PGresult* r = PQexec(conn, ("SELECT count(*) FROM information_schema.tables WHERE "
                                    "table_schema = current_schema() AND table_name IN (" +
                                    list + ")")
                                       .c_str());
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        const long existing = ok ? std::atol(PQgetvalue(r, 0, 0)) : -1;
        const std::string message = ok ? "" : oneLine(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok) return fail(message);
        if (existing > 0)
            return fail(where + " already holds payroll tables; use --force to replace them");
    }
    const auto started = std::chrono::steady_clock::now();
    db::DemoSummary summary;
    try {
        PQclear(PQexec(conn, "BEGIN"));
        db::CreatePostgresSchema(conn, options.force);
        {
            db::PgDemoWriter writer(conn);
            summary = db::DemoGenerator(options.demo).Generate(writer);
        }
        // A commit still in flight (a server with synchronous_commit off) keeps VACUUM from
        // marking the new rows visible to all, and the planner from index-only reads.
        PQclear(PQexec(conn, "SET LOCAL synchronous_commit = on"));
        PGresult* r = PQexec(conn, "COMMIT");
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string message = ok ? "" : oneLine(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok) throw rtl::EDatabaseError(message);
    } catch (const std::exception& e) {
        PQclear(PQexec(conn, "ROLLBACK"));
        return fail(oneLine(e.what()));
    }
    // Statistics for the planner, and the visibility map that lets it answer the survey's
    // sums from the indexes alone; outside the transaction, as VACUUM must be. The rows are
    // in already: a failure here only leaves the database slower until the next VACUUM.
    {
        std::string tables;
        for (const auto& t : db::SchemaTables())
            tables += (tables.empty() ? "" : ", ") + t;
        PGresult* r = PQexec(conn, ("VACUUM (ANALYZE) " + tables).c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "%s: warning: statistics not gathered (run VACUUM ANALYZE): %s\n",
                         kProgram, oneLine(PQresultErrorMessage(r)).c_str());
        PQclear(r);
    }
    PQfinish(conn);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: wrote PostgreSQL database %s (seed %llu, year %d, %d employees in company 1): "
                "%zu contracts, %zu payroll values, %zu social-security lines in %.2f s\n",
                kProgram, where.c_str(), static_cast<unsigned long long>(options.demo.seed),
                options.demo.year, options.demo.employees, summary.Rows("nm_contr"),
                summary.Rows("nm_acumu"), summary.Rows("nm_autol"), seconds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseArguments(argc, argv);
        db::DemoGenerator check(options.demo); // range checks before any file is touched
        (void)check;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        PrintUsage(stderr);
        return 2;
    }
    if (options.help) {
        PrintUsage(stdout);
        return 0;
    }
    if (!options.pg.empty()) return BuildPostgres(options);
    const std::string& out = options.out;
    if (!options.force && Exists(out)) {
        std::fprintf(stderr, "%s: %s already exists; use --force to replace it\n", kProgram,
                     out.c_str());
        return 1;
    }

    const std::string pattern = out + ".tmp-XXXXXX";
    if (pattern.size() >= sizeof g_temp_path) {
        std::fprintf(stderr, "%s: cannot write %s: file name too long\n", kProgram, out.c_str());
        return 1;
    }
    std::strcpy(g_temp_path, pattern.c_str());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    const int fd = mkstemp(g_temp_path);
    if (fd < 0) {
        const int err = errno;
        g_temp_path[0] = '\0';
        std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram, out.c_str(),
                     std::strerror(err));
        return 1;
    }
    // mkstemp creates the file for the owner only; the database gets the usual mode.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    const std::string temp = g_temp_path;

    const auto started = std::chrono::steady_clock::now();
    db::DemoSummary summary;
    try {
        summary = Build(temp, options.demo);
        // Moving into place: link() refuses to replace a file that appeared meanwhile.
        if (options.force) {
            if (rename(temp.c_str(), out.c_str()) != 0)
                throw rtl::EInOutError(std::strerror(errno));
        } else {
            if (link(temp.c_str(), out.c_str()) != 0) {
                const int err = errno;
                if (err == EEXIST)
                    throw rtl::EInOutError(
                        "it appeared while generating; use --force to replace it");
                throw rtl::EInOutError(std::strerror(err));
            }
            RemoveTemp();
        }
        g_temp_path[0] = '\0';
    } catch (const std::exception& e) {
        RemoveTemp();
        std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgram, out.c_str(), e.what());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: wrote %s (seed %llu, year %d, %d employees in company 1): %zu contracts, "
                "%zu payroll values, %zu social-security lines in %.2f s\n",
                kProgram, out.c_str(), static_cast<unsigned long long>(options.demo.seed),
                options.demo.year, options.demo.employees, summary.Rows("nm_contr"),
                summary.Rows("nm_acumu"), summary.Rows("nm_autol"), seconds);
    return 0;
}
