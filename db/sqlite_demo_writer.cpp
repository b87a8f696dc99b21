/*
 * Turns each table and column list into one prepared INSERT and runs it once per row. BeginTable
 * selects the statement, AddRow binds and steps it, and EndTable deselects it but leaves it cached
 * for the next use. Calls must follow that order; a second BeginTable before EndTable throws, even
 * after a failed row.
 */
#include "db/sqlite_demo_writer.h"
#include "platform/rtl/exceptions.h"

#include <sqlite3.h>

namespace db {

SqliteDemoWriter::SqliteDemoWriter(sqlite3* connection) : db_(connection) {
    if (db_ == nullptr) throw rtl::EDatabaseError("SqliteDemoWriter: no connection");
}

// Must run while the connection is still open, since the cached statements belong to it.
SqliteDemoWriter::~SqliteDemoWriter() {
    for (auto& [key, stmt] : cache_)
        sqlite3_finalize(stmt);
}

void SqliteDemoWriter::BeginTable(const std::string& table,
                                  const std::vector<std::string>& columns) {
    if (current_ != nullptr)
        throw rtl::EDatabaseError("BeginTable(" + table + ") inside " + table_);
    // Parameters can stand only for values, so the names go into the SQL text itself and are
    // checked first.
    CheckIdentifier(table);
    if (columns.empty()) throw rtl::EDatabaseError("BeginTable(" + table + "): no columns");
    std::string names;
    std::string marks;
    for (const std::string& c : columns) {
        CheckIdentifier(c);
        names += (names.empty() ? "" : ", ") + c;
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    // The key is the full SQL text, so the same table with another column list gets its own
    // statement.
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            // Copied before the finalize call, as the text belongs to the connection and later
            // calls may change it.
            std::string message = sqlite3_errmsg(db_);
            sqlite3_finalize(stmt);
            throw rtl::EDatabaseError("cannot prepare the insert into " + table + ": " + message);
        }
        it = cache_.emplace(sql, stmt).first;
    }
    current_ = it->second;
    table_ = table;
    columns_ = columns.size();
}

void SqliteDemoWriter::AddRow(const std::vector<Value>& values) {
    if (current_ == nullptr) throw rtl::EDatabaseError("AddRow outside a table");
    if (values.size() != columns_)
        throw rtl::EDatabaseError("row of " + std::to_string(values.size()) + " values for " +
                                  std::to_string(columns_) + " columns of " + table_);
    // SQLite refuses to bind to a statement that has been stepped and not reset. Old bindings
    // survive a reset, but the size check above ensures that each one is replaced.
    sqlite3_reset(current_);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        const Value& v = values[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(v)) {
            rc = sqlite3_bind_null(current_, at);
        } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(current_, at, *n);
        } else if (const auto* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(current_, at, *d);
        } else if (const auto* s = std::get_if<std::string>(&v)) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the binding outlives this call
            // and the caller's row may not. Passing the size avoids a search for a terminator.
            rc = sqlite3_bind_text(current_, at, s->data(), static_cast<int>(s->size()),
                                   SQLITE_TRANSIENT);
        } else {
            const Blob& b = std::get<Blob>(v);
            rc = sqlite3_bind_blob(current_, at, b.data(), static_cast<int>(b.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw rtl::EDatabaseError("cannot bind a value for " + table_ + ": " +
                                      sqlite3_errmsg(db_));
    }
    if (sqlite3_step(current_) != SQLITE_DONE)
        throw rtl::EDatabaseError("cannot insert into " + table_ + ": " + sqlite3_errmsg(db_));
    // Counted only after a completed insert, and summed over all tables, as EndTable leaves it
    // alone.
    ++rows_;
}

void SqliteDemoWriter::EndTable() {
    if (current_ != nullptr) sqlite3_reset(current_);
    current_ = nullptr;
    table_.clear();
    columns_ = 0;
}

} // namespace db
