#pragma once

#include "db/demo_writer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace db {

struct DemoOptions {
    std::uint64_t seed = 1;
    int employees = 300; // of the main company (cod_empr 1)
    int year = 2025;     // the demo year; payroll covers year - 1 to year + 1
};

// Rows written per table.
struct DemoSummary {
    std::map<std::string, std::size_t> rows;
    std::size_t Rows(const std::string& table) const {
        auto it = rows.find(table);
        return it == rows.end() ? 0 : it->second;
    }
};

// Generates the demo payroll database: three companies (1 the main one with
// options.employees employees, 2 and 3 small), their catalogues, employees, contracts, three
// years of payroll, research records and training courses, and the suite tables the reports
// read. The same options give the same rows in the same order.
class DemoGenerator {
public:
    static constexpr int kMinYear = 1990;
    static constexpr int kMaxYear = 2100;
    static constexpr int kMaxEmployees = 100000;
    // The main company holds a fixed core of employees that gives every report cell a value;
    // it cannot be smaller than that core.
    static int MinEmployees();

    explicit DemoGenerator(const DemoOptions& options); // throws rtl::Exception
    DemoSummary Generate(DemoWriter& out) const;

private:
    DemoOptions options_;
};

} // namespace db
