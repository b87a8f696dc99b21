#pragma once
// A test database with the payroll schema and the rows a test inserts.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "db/schema.h"
#include "tests/support/testdb.h"

namespace testing_support {

class SchemaDb : public TempDb {
public:
    explicit SchemaDb(const std::vector<std::string>& rows) : TempDb({}) {
        sqlite3* c = nullptr;
        sqlite3_open(path().c_str(), &c);
        db::CreateSchema(c);
        sqlite3_close(c);
        Exec(rows);
    }
};

} // namespace testing_support
