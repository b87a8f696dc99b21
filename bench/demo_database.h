#pragma once
// The demo database as tarvel-demo-db writes it, for the benchmarks that
// generate it or run on it.
#include <sqlite3.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "db/demo_generator.h"
#include "db/schema.h"
#include "db/sqlite_demo_writer.h"

namespace bench_support {

// Writes the demo company into a new SQLite file at `path` (one replaced if
// there); returns the rows written.
inline std::size_t WriteDemoDatabase(const std::string& path, const db::DemoOptions& options) {
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr,
                 nullptr);
    db::CreateSchema(db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::size_t rows = 0;
    {
        db::SqliteDemoWriter writer(db);
        db::DemoGenerator(options).Generate(writer);
        rows = writer.RowsWritten();
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // As a loaded payroll database is left (db/README.md): without statistics
    // the planner picks scans for the cost statements.
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rows;
}

} // namespace bench_support
