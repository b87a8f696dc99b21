#pragma once

#include "db/demo_writer.h"

#include <cstddef>
#include <string>
#include <vector>

typedef struct pg_conn PGconn;

namespace db {

// Inserts the generated rows into an open PostgreSQL connection. Rows are sent in blocks, each
// one multi-row INSERT with every value a bound parameter, so that a database across the network
// costs one round trip per block rather than per row. The caller owns the connection and the
// transaction around the whole run.
class PgDemoWriter : public DemoWriter {
public:
    explicit PgDemoWriter(PGconn* connection);
    ~PgDemoWriter() override = default;
    PgDemoWriter(const PgDemoWriter&) = delete;
    PgDemoWriter& operator=(const PgDemoWriter&) = delete;

    void BeginTable(const std::string& table, const std::vector<std::string>& columns) override;
    void AddRow(const std::vector<Value>& values) override;
    void EndTable() override;

    std::size_t RowsWritten() const { return rows_; }

private:
    void Flush();

    PGconn* conn_;
    std::string table_;
    std::string head_; // "INSERT INTO t (a, b) VALUES "
    std::size_t columns_ = 0;
    bool open_ = false;
    // The values of the rows not sent yet, as the server reads them.
    std::vector<std::string> text_;
    std::vector<bool> null_;
    std::vector<bool> binary_;
    std::size_t pending_ = 0;
    std::size_t rows_ = 0;
};

} // namespace db
