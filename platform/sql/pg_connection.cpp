#include "platform/sql/pg_connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace sql::pg {

using rtl::EDatabaseError;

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

std::string SqlState(const PGresult* r) {
    const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
}

PgConnection::PgConnection(const PgConnectInfo& info, bool readOnly)
    : timeoutSeconds_(info.statementTimeoutSeconds) {
    where_ = "PostgreSQL database " + rtl::HidePasswords(info.database) + " on " + info.host + ":" +
             std::to_string(info.port);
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
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

void PgConnection::Open() {
    Drop();
    std::vector<const char*> keys, values;
    for (size_t i = 0; i < keys_.size(); ++i) {
        keys.push_back(keys_[i]);
        values.push_back(values_[i].c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname 0: a database name is a name, never a connection string.
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    ++generation_;
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        std::string msg = conn_ ? OneLine(PQerrorMessage(conn_)) : "out of memory";
        Drop();
        throw EDatabaseError("Cannot connect to " + where_ + ": " + msg);
    }
}

void PgConnection::Drop() {
    PQfinish(conn_);
    conn_ = nullptr;
}

// libpq's own calls wait without end on a server that stopped answering (it
// hangs, but its machine still acknowledges the packets): then the connection
// is dropped, so that the next statement opens a new one, and the statement
// fails. The result kept is the one PQexec would give: a COPY state at once,
// else an error result over later ones, else the last.
PGresult* PgConnection::Await(bool sent) {
    if (!sent) return nullptr; // PQerrorMessage says why
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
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

void PgConnection::TimedOut() {
    Drop();
    throw EDatabaseError("The database server did not answer within " +
                         std::to_string(timeoutSeconds_) + " s (" + where_ +
                         "); the next request connects again");
}

PGresult* PgConnection::Exec(const char* sql) {
    return Await(PQsendQuery(conn_, sql) == 1);
}

void PgConnection::Command(const std::string& sql) {
    PgResult r(Exec(sql));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw EDatabaseError(ErrorText(r.get()));
}

std::string PgConnection::ErrorText(const PGresult* r) const {
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!primary) return OneLine(PQerrorMessage(conn_));
    std::string msg = primary;
    if (const char* detail = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL))
        msg += " (" + OneLine(detail) + ")";
    return msg;
}

} // namespace sql::pg
