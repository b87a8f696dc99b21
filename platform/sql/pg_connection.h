#pragma once
// One libpq connection of the PostgreSQL backend and the waiting for its
// server: every command goes out asynchronously and waits at most the
// statement timeout for its answer.
#include <libpq-fe.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/sql/backend.h"

namespace sql::pg {

// Owns one PGresult.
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

// The server's (or libpq's) message on one line: libpq ends messages with a
// newline and indents hints with tabs.
std::string OneLine(const char* text);

// The SQLSTATE of a result; empty when there is none.
std::string SqlState(const PGresult* r);

class PgConnection {
public:
    // Keeps the settings to connect (and connect again); does not connect yet.
    PgConnection(const PgConnectInfo& info, bool readOnly);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Opens the session anew; EDatabaseError "Cannot connect to ..." when it fails.
    void Open();
    // Closes the session (a frozen server never gets the statement it waits for).
    void Drop();
    // Whether a session is open and the server has not dropped it.
    bool Usable() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
    // Counts the sessions opened: what a session prepared is gone with it.
    uint64_t Generation() const { return generation_; }

    // A command's result, waiting at most the statement timeout; on a timeout the session is
    // dropped and EDatabaseError says so. A null result: libpq could not send it
    // (ErrorText(nullptr) says why).
    PGresult* Exec(const char* sql);
    PGresult* Exec(const std::string& sql) { return Exec(sql.c_str()); }
    // The result of a command just sent with one of libpq's PQsend* calls (sent: what it
    // returned), with the same waiting.
    PGresult* Await(bool sent);
    // A command without rows; EDatabaseError with the server's message when it fails.
    void Command(const std::string& sql);

    // The server's message of a failed result (or libpq's, for none).
    std::string ErrorText(const PGresult* r) const;
    // "PostgreSQL database D on H:P", without any password.
    const std::string& Where() const { return where_; }
    PGconn* Handle() const { return conn_; }

private:
    [[noreturn]] void TimedOut();

    int timeoutSeconds_;
    std::vector<const char*> keys_; // the connection's settings, kept to connect again
    std::vector<std::string> values_;
    std::string where_;
    PGconn* conn_ = nullptr;
    uint64_t generation_ = 0;
};

} // namespace sql::pg
