#pragma once
// The databases a backend test runs on: the same suite runs once per
// configured backend (SQLite always).
#include <memory>
#include <string>
#include <vector>

#include "platform/appserver/backend.h"
#include "tests/support/testdb.h"

namespace testing_support {

class TestDatabase {
public:
    virtual ~TestDatabase() = default;
    virtual std::shared_ptr<appserver::Backend> OpenReadOnly() = 0;
    virtual std::shared_ptr<appserver::Backend> OpenReadWrite() = 0;
    virtual long long Scalar(const std::string& sql) = 0;
    virtual std::string Where() const = 0; // what messages name: the file or the database
};

class SqliteTestDatabase : public TestDatabase {
public:
    explicit SqliteTestDatabase(const std::vector<std::string>& ddl) : db_(ddl) {}
    std::shared_ptr<appserver::Backend> OpenReadOnly() override {
        return appserver::OpenSqlite(db_.path(), true);
    }
    std::shared_ptr<appserver::Backend> OpenReadWrite() override {
        return appserver::OpenSqlite(db_.path(), false);
    }
    long long Scalar(const std::string& sql) override { return db_.Scalar(sql); }
    std::string Where() const override { return db_.path(); }
    const std::string& path() const { return db_.path(); }

private:
    TempDb db_;
};

inline std::vector<std::string> TestBackends() { return {"sqlite"}; }

inline std::unique_ptr<TestDatabase> MakeTestDatabase(const std::string& backend,
                                                      const std::vector<std::string>& ddl) {
    (void)backend;
    return std::make_unique<SqliteTestDatabase>(ddl);
}

} // namespace testing_support
