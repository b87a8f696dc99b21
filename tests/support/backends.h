#pragma once
// The databases a backend test runs on: the same suite runs once per
// configured backend. SQLite always; PostgreSQL when TARVEL_PG_HOST names a
// server (with TARVEL_PG_PORT and TARVEL_PG_USER, a role that may create
// databases; .ci/run starts such a server), each test then on a database of
// its own, created for it and dropped after it.
#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/sql/backend.h"
#include "platform/sql/pg_ddl.h"
#include "tests/support/pg_env.h"
#include "tests/support/testdb.h"

namespace testing_support {

class TestDatabase {
public:
    virtual ~TestDatabase() = default;
    virtual std::shared_ptr<sql::Backend> OpenReadOnly() = 0;
    virtual std::shared_ptr<sql::Backend> OpenReadWrite() = 0;
    virtual long long Scalar(const std::string& sql) = 0;
    virtual std::string Where() const = 0; // what messages name: the file or the database
    // A connection that may write the log and counter tables only, as the
    // general library's own connection and the server's EjecutarSQL have.
    virtual std::shared_ptr<sql::Backend> OpenLogWriter() = 0;
    // The same as the settings of an SDatabase: DriverID, then its Params.
    virtual std::string LogWriterDriver() const = 0;
    virtual std::map<std::string, std::string> LogWriterParams() = 0;
};

class SqliteTestDatabase : public TestDatabase {
public:
    explicit SqliteTestDatabase(const std::vector<std::string>& ddl) : db_(ddl) {}
    std::shared_ptr<sql::Backend> OpenReadOnly() override {
        return sql::OpenSqlite(db_.path(), true);
    }
    std::shared_ptr<sql::Backend> OpenReadWrite() override {
        return sql::OpenSqlite(db_.path(), false);
    }
    long long Scalar(const std::string& sql) override { return db_.Scalar(sql); }
    std::string Where() const override { return db_.path(); }
    std::shared_ptr<sql::Backend> OpenLogWriter() override {
        return sql::OpenSqliteWriter(db_.path(), sql::LogTables());
    }
    std::string LogWriterDriver() const override { return "SQLite"; }
    std::map<std::string, std::string> LogWriterParams() override {
        return {{"Database", db_.path()}};
    }
    const std::string& path() const { return db_.path(); }

private:
    TempDb db_;
};

// The test server, from the environment; host empty when none is configured.
inline sql::PgConnectInfo PgTestServer(const std::string& database = "postgres") {
    sql::PgConnectInfo info;
    info.host = EnvOr("TARVEL_PG_HOST", "");
    info.port = std::atoi(EnvOr("TARVEL_PG_PORT", "5432").c_str());
    info.user = EnvOr("TARVEL_PG_USER", "");
    info.password = EnvOr("TARVEL_PG_PASSWORD", "");
    info.database = database;
    return info;
}

// A libpq connection of the test's own, for building and checking fixtures
// beside the backend under test.
class PgAdmin {
public:
    explicit PgAdmin(const sql::PgConnectInfo& info) {
        std::string port = std::to_string(info.port);
        const char* keys[] = {"host", "port", "dbname", "options", "user", "password", nullptr};
        const char* values[] = {info.host.c_str(),
                                port.c_str(),
                                info.database.c_str(),
                                "-c client_min_messages=warning",
                                info.user.empty() ? nullptr : info.user.c_str(),
                                info.password.empty() ? nullptr : info.password.c_str(),
                                nullptr};
        // libpq passes over null values: an absent user or password is left out.
        conn_ = PQconnectdbParams(keys, values, 0);
        if (PQstatus(conn_) != CONNECTION_OK) {
            std::string m = PQerrorMessage(conn_);
            PQfinish(conn_);
            throw std::runtime_error("test server: " + m);
        }
    }
    ~PgAdmin() { PQfinish(conn_); }
    PgAdmin(const PgAdmin&) = delete;
    PgAdmin& operator=(const PgAdmin&) = delete;

    // One or several statements in one text.
    void Exec(const std::string& sql) {
        PGresult* r = PQexec(conn_, sql.c_str());
        ExecStatusType st = PQresultStatus(r);
        std::string m = PQresultErrorMessage(r);
        PQclear(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            throw std::runtime_error("statement failed: " + m + " in " + sql);
    }
    long long Scalar(const std::string& sql) {
        if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_); // the server restarted
        PGresult* r = PQexec(conn_, sql.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) {
            PQclear(r);
            PQreset(conn_);
            r = PQexec(conn_, sql.c_str());
        }
        long long v = -1;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
            v = std::atoll(PQgetvalue(r, 0, 0));
        PQclear(r);
        return v;
    }

private:
    PGconn* conn_ = nullptr;
};

class PgTestDatabase : public TestDatabase {
public:
    explicit PgTestDatabase(const std::vector<std::string>& ddl) {
        static std::atomic<unsigned> counter{0};
        std::random_device rd;
        name_ = "tarvel_t" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                std::to_string(rd() % 1000000);
        {
            PgAdmin admin(PgTestServer());
            // Nothing but letters, digits and underscores in the name. Copying
            // the template's files is the fast way on a server without fsync
            // (PostgreSQL 15 on); older servers know only that way.
            const std::string create =
                "CREATE DATABASE " + name_ +
                " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'";
            try {
                admin.Exec(create + " STRATEGY FILE_COPY");
            } catch (const std::runtime_error&) {
                admin.Exec(create);
            }
        }
        try {
            check_ = std::make_unique<PgAdmin>(PgTestServer(name_));
            for (const auto& s : ddl)
                check_->Exec(sql::PostgresDdl(s));
        } catch (...) {
            Drop();
            throw;
        }
    }
    ~PgTestDatabase() override { Drop(); }

    std::shared_ptr<sql::Backend> OpenReadOnly() override {
        return sql::OpenPostgres(PgTestServer(name_), true);
    }
    std::shared_ptr<sql::Backend> OpenReadWrite() override {
        return sql::OpenPostgres(PgTestServer(name_), false);
    }
    long long Scalar(const std::string& sql) override { return check_->Scalar(sql); }
    std::string Where() const override { return name_; }
    // The login TARVEL_PG_LOG_USER (scripts/pg-cluster.sh makes it), given
    // the rights of the log writer on this database.
    std::shared_ptr<sql::Backend> OpenLogWriter() override {
        return sql::OpenPostgresWriter(LogWriterServer(), sql::LogTables());
    }
    std::string LogWriterDriver() const override { return "PG"; }
    std::map<std::string, std::string> LogWriterParams() override {
        sql::PgConnectInfo info = LogWriterServer();
        return {{"Server", info.host},
                {"Port", std::to_string(info.port)},
                {"Database", info.database},
                {"User_Name", info.user},
                {"Password", info.password}};
    }
    PgAdmin& Admin() { return *check_; }
    const std::string& name() const { return name_; }

private:
    sql::PgConnectInfo LogWriterServer() {
        sql::PgConnectInfo info = PgTestServer(name_);
        info.user = EnvOr("TARVEL_PG_LOG_USER", "");
        info.password = EnvOr("TARVEL_PG_LOG_PASSWORD", "");
        if (info.user.empty())
            throw std::runtime_error("TARVEL_PG_LOG_USER names no login for the log writer "
                                     "(scripts/pg-cluster.sh exports it)");
        if (!granted_) {
            check_->Exec(sql::PostgresLogWriterGrants(info.user));
            granted_ = true;
        }
        return info;
    }
    bool granted_ = false;
    void Drop() {
        check_.reset();
        try {
            PgAdmin admin(PgTestServer());
            admin.Exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {
            // the server is gone: its whole cluster is thrown away
        }
    }
    std::string name_;
    std::unique_ptr<PgAdmin> check_;
};

inline std::vector<std::string> TestBackends() {
    if (PgConfigured()) return {"sqlite", "postgresql"};
    return {"sqlite"};
}

inline std::unique_ptr<TestDatabase> MakeTestDatabase(const std::string& backend,
                                                      const std::vector<std::string>& ddl) {
    if (backend == "postgresql") return std::make_unique<PgTestDatabase>(ddl);
    return std::make_unique<SqliteTestDatabase>(ddl);
}

} // namespace testing_support
