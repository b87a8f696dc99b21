#pragma once

#include "db/demo_writer.h"

#include <cstddef>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Inserts the generated rows into an open SQLite connection through prepared statements. The
// caller owns the connection and the transaction around the whole run.
class SqliteDemoWriter : public DemoWriter {
public:
    explicit SqliteDemoWriter(sqlite3* connection);
    ~SqliteDemoWriter() override;
    SqliteDemoWriter(const SqliteDemoWriter&) = delete;
    SqliteDemoWriter& operator=(const SqliteDemoWriter&) = delete;

    void BeginTable(const std::string& table, const std::vector<std::string>& columns) override;
    void AddRow(const std::vector<Value>& values) override;
    void EndTable() override;

    std::size_t RowsWritten() const { return rows_; }

private:
    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> cache_; // statement per table and column list
    sqlite3_stmt* current_ = nullptr;
    std::string table_;
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
};

} // namespace db
