#pragma once
// A backend in front of another: every statement passes on unchanged, and
// each distinct one (text and parameter values) is kept once, with the
// request that sent it first, so that a test or a benchmark can look at what
// the application server really received.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sql/backend.h"

namespace testing_support {

struct RecordedStatement {
    std::string origin; // the request that sent it; "name #2" for its second statement
    std::string sql;
    std::vector<sql::BoundParam> params;
};

class RecordingBackend : public sql::Backend {
public:
    explicit RecordingBackend(sql::Backend& real) : real_(real) {}
    std::string DriverId() const override { return real_.DriverId(); }
    std::string Description() const override { return real_.Description(); }
    bool ReadOnly() const override { return real_.ReadOnly(); }
    sql::ResultSet Query(const std::string& sql,
                         const std::vector<sql::BoundParam>& params) override {
        if (!origin.empty() && seen_.insert(Key(sql, params)).second) {
            const int n = ++sent_[origin];
            statements.push_back(
                {n == 1 ? origin : origin + " #" + std::to_string(n), sql, params});
        }
        return real_.Query(sql, params);
    }
    int64_t Execute(const std::string& sql, const std::vector<sql::BoundParam>& params) override {
        return real_.Execute(sql, params);
    }
    void BeginExclusive(const std::string& table) override { real_.BeginExclusive(table); }
    void EndExclusive(bool commit) override { real_.EndExclusive(commit); }

    // The request now running; empty: nothing is kept.
    std::string origin;
    std::vector<RecordedStatement> statements;

    // The plan the database chooses for a statement, one line per step:
    // SQLite's EXPLAIN QUERY PLAN details, PostgreSQL's EXPLAIN lines.
    static std::vector<std::string> Plan(sql::Backend& b, const RecordedStatement& s) {
        const bool pg = b.DriverId() == "PG";
        std::vector<std::string> lines;
        const auto r = b.Query((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + s.sql, s.params);
        for (const auto& row : r.rows)
            if (!row.empty()) lines.push_back(row.back().ToString());
        return lines;
    }

private:
    static std::string Key(const std::string& sql, const std::vector<sql::BoundParam>& params) {
        std::string k = sql;
        for (const auto& p : params)
            k += "\x1f" + p.name + "=" + (p.value.IsNull() ? "<null>" : p.value.ToString());
        return k;
    }
    sql::Backend& real_;
    std::set<std::string> seen_;
    std::map<std::string, int> sent_;
};

} // namespace testing_support
