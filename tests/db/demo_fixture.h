#pragma once

// A demo database generated once per test program into memory, and small query helpers.

#include "db/demo_generator.h"
#include "db/schema.h"
#include "db/sqlite_demo_writer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace demo_test {

inline sqlite3* Generate(const db::DemoOptions& options) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) throw std::runtime_error("open");
    db::CreateSchema(db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    {
        db::SqliteDemoWriter writer(db);
        db::DemoGenerator(options).Generate(writer);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

// First column of the first row as a number; NULL and no row give 0.
inline double Scalar(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << sql;
        return -1;
    }
    double v = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW) v = sqlite3_column_double(stmt, 0);
    sqlite3_finalize(stmt);
    return v;
}

inline int RowCount(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << sql;
        return -1;
    }
    int n = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++n;
    sqlite3_finalize(stmt);
    return n;
}

// Value of column `value` in the first row whose column `key` equals `want` (a located row).
inline double Lookup(sqlite3* db, const std::string& sql, int key_columns, const std::string& want,
                     int value) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << sql;
        return -1;
    }
    double v = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string key;
        for (int i = 0; i < key_columns; ++i) {
            const unsigned char* t = sqlite3_column_text(stmt, i);
            key += t ? reinterpret_cast<const char*>(t) : "";
        }
        if (key == want) {
            v = sqlite3_column_double(stmt, value);
            break;
        }
    }
    sqlite3_finalize(stmt);
    return v;
}

inline std::string Q(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

} // namespace demo_test
