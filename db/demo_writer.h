#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/sql/sqltext.h"

namespace db {

using Blob = std::vector<unsigned char>;

// One column value of a generated row. Dates travel as text in the storage convention of the
// schema ('YYYY-MM-DD', 'YYYY-MM-DD HH:MM:SS').
using Value = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

// Where the demo generator sends its rows. The generator only ever describes rows; a backend
// (SQLite now, PostgreSQL later) turns them into inserts. A table may be begun several times;
// each block of rows names its columns once.
class DemoWriter {
public:
    virtual ~DemoWriter() = default;
    virtual void BeginTable(const std::string& table, const std::vector<std::string>& columns) = 0;
    virtual void AddRow(const std::vector<Value>& values) = 0;
    virtual void EndTable() = 0;

protected:
    // Table and column names enter SQL text, so they must be plain identifiers.
    static void CheckIdentifier(const std::string& name) {
        if (!sql::IsIdentifier(name))
            throw rtl::EDatabaseError("not an SQL identifier: '" + name + "'");
    }
};

} // namespace db
