#pragma once
// A test database with the payroll schema and the rows a test inserts, on
// any configured backend (see backends.h): the parameterised form of
// SchemaDb.
#include <memory>
#include <string>
#include <vector>

#include "db/pg_schema.h"
#include "db/schema.h"
#include "tests/support/backends.h"

namespace testing_support {

inline std::unique_ptr<TestDatabase> MakeSchemaTestDatabase(const std::string& backend,
                                                            const std::vector<std::string>& rows) {
    std::vector<std::string> ddl;
    if (backend == "postgresql")
        ddl = {db::PostgresSchemaSql()};
    else
        ddl = {db::SchemaSql(), db::SqliteSchemaExtrasSql()};
    ddl.insert(ddl.end(), rows.begin(), rows.end());
    return MakeTestDatabase(backend, ddl);
}

} // namespace testing_support
