/*
 * Gives each object its own directory under /tmp and keeps the path of one database file in it.
 * Exec and Scalar share nothing but that path: each call opens and closes its own connection, so
 * an open transaction never carries over to the next call.
 */
#pragma once
// A throw-away SQLite database file for a test: created from statements the
// test gives, removed when the fixture goes.
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

class TempDb {
public:
    explicit TempDb(const std::vector<std::string>& statements) {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char tmpl[] = "/tmp/tarvel-test-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        path_ = dir_ + "/payroll.db";
        Exec(statements);
    }
    ~TempDb() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy's destructor would remove the directory the other object still uses.
    TempDb(const TempDb&) = delete;
    TempDb& operator=(const TempDb&) = delete;

    const std::string& path() const { return path_; }
    const std::string& dir() const { return dir_; }

    void Exec(const std::vector<std::string>& statements) const {
        sqlite3* db = nullptr;
        if (sqlite3_open(path_.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open failed");
        // The first failure stops the list; earlier statements stay committed, unless a BEGIN
        // among them is still open, which closing rolls back.
        for (const auto& s : statements) {
            char* err = nullptr;
            if (sqlite3_exec(db, s.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
                std::string m = err ? err : "?";
                sqlite3_free(err);
                sqlite3_close(db);
                throw std::runtime_error("statement failed: " + m + " in " + s);
            }
        }
        sqlite3_close(db);
    }

    // A single number from the database, for checks that nothing changed.
    long long Scalar(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        // Stays -1 when the query fails or yields no row; an SQL NULL reads as 0.
        long long v = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return v;
    }

private:
    std::string dir_;
    std::string path_;
};

} // namespace testing_support
