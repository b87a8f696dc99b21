#include "demo_fixture.h"

#include "db/demo_generator.h"
#include "db/prng.h"
#include "platform/rtl/exceptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// FNV-1a over every table's rows in insertion order, each value with its storage class, so
// that 1 and '1' or NULL and '' differ. `where` restricts every table to some rows.
std::uint64_t ContentHash(sqlite3* db, const std::string& where = "") {
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ULL;
    };
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                       &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        mix(table.data(), table.size());
        std::string filter;
        if (!where.empty()) {
            // Only tables with a company column take the filter.
            sqlite3_stmt* has = nullptr;
            sqlite3_prepare_v2(
                db,
                ("SELECT 1 FROM pragma_table_info('" + table + "') WHERE lower(name) = 'cod_empr'")
                    .c_str(),
                -1, &has, nullptr);
            if (sqlite3_step(has) == SQLITE_ROW) filter = " WHERE " + where;
            sqlite3_finalize(has);
        }
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM " + table + filter + " ORDER BY rowid").c_str(),
                               -1, &rows, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(db);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(rows); ++i) {
                const int type = sqlite3_column_type(rows, i);
                mix(&type, sizeof type);
                const void* bytes = type == SQLITE_BLOB ? sqlite3_column_blob(rows, i)
                                                        : sqlite3_column_text(rows, i);
                mix(bytes, static_cast<std::size_t>(sqlite3_column_bytes(rows, i)));
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    return h;
}

std::uint64_t Hash(const db::DemoOptions& o, const std::string& where = "") {
    sqlite3* db = demo_test::Generate(o);
    const std::uint64_t h = ContentHash(db, where);
    sqlite3_close(db);
    return h;
}

db::DemoOptions Small(std::uint64_t seed, int employees = 60) {
    db::DemoOptions o;
    o.seed = seed;
    o.employees = employees;
    return o;
}

TEST(DemoGenerator, SameSeedGivesTheSameRowsAndAnotherSeedOthers) {
    const std::uint64_t a = Hash(Small(5));
    EXPECT_EQ(a, Hash(Small(5)));
    EXPECT_NE(a, Hash(Small(6)));
}

TEST(DemoGenerator, SmallCompaniesDoNotDependOnTheMainCompanysSize) {
    EXPECT_EQ(Hash(Small(5, 50), "cod_empr <> 1"), Hash(Small(5, 90), "cod_empr <> 1"));
}

TEST(DemoGenerator, RejectsSizesAndYearsOutsideItsRange) {
    struct Case {
        int employees;
        int year;
    };
    const Case bad[] = {{db::DemoGenerator::MinEmployees() - 1, 2025},
                        {db::DemoGenerator::kMaxEmployees + 1, 2025},
                        {300, db::DemoGenerator::kMinYear - 1},
                        {300, db::DemoGenerator::kMaxYear + 1}};
    for (const Case& c : bad) {
        db::DemoOptions o;
        o.employees = c.employees;
        o.year = c.year;
        EXPECT_THROW(db::DemoGenerator{o}, rtl::Exception) << c.employees << " " << c.year;
    }
}

TEST(DemoGenerator, MainCompanyHasTheRequestedEmployeesAndPayrollOfThreeYears) {
    db::DemoOptions o = Small(2, 120);
    o.year = 2030;
    sqlite3* db = demo_test::Generate(o);
    EXPECT_EQ(demo_test::Scalar(db, "select count(*) from bi_emple where cod_empr = 1"), 120);
    EXPECT_EQ(demo_test::Scalar(db, "select min(fec_acum) >= '2029-01-01' and max(fec_acum) <= "
                                    "'2031-12-31' from nm_acumu"),
              1);
    EXPECT_EQ(demo_test::Scalar(db, "select count(distinct substr(fec_proc, 1, 7)) from nm_autol "
                                    "where cod_empr = 1"),
              36);
    // Social-security lines fall on the last day of their month.
    EXPECT_EQ(demo_test::Scalar(db, "select count(*) from nm_autol where fec_proc <> "
                                    "date(fec_proc, 'start of month', '+1 month', '-1 day')"),
              0);
    // Every stored date and date-time follows the storage convention.
    EXPECT_EQ(demo_test::Scalar(db, "select count(*) from nm_contr where fec_ingr not glob "
                                    "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]' or fec_deja not "
                                    "glob '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'"),
              0);
    // Contracts of one employee do not overlap, second contracts aside.
    EXPECT_EQ(demo_test::Scalar(db,
                                "select count(*) from nm_contr a join nm_contr b on a.cod_empr "
                                "= b.cod_empr and a.cod_empl = b.cod_empl and a.nro_cont < "
                                "b.nro_cont where a.fec_ingr <= b.fec_deja and b.fec_ingr <= "
                                "a.fec_deja and a.obs_erva is not 'CONTRATO ADICIONAL MEDIO "
                                "TIEMPO' and b.obs_erva is not 'CONTRATO ADICIONAL MEDIO TIEMPO'"),
              0);
    // Apprentices are contributors of type 19.
    EXPECT_EQ(demo_test::Scalar(db, "select count(*) from nm_contr where tip_cont = 'S' and "
                                    "pen_tipo <> 19"),
              0);
    sqlite3_close(db);
}

// A PostgreSQL database refuses a text longer than its column or a number outside its type,
// where SQLite stores it silently: every generated value must fit its declared type.
TEST(DemoGenerator, EveryValueFitsItsDeclaredType) {
    sqlite3* db = demo_test::Generate(Small(9, 80));
    sqlite3_stmt* cols = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT m.name, c.name, upper(c.type) FROM sqlite_master m, "
                                 "pragma_table_info(m.name) c WHERE m.type = 'table'",
                                 -1, &cols, nullptr),
              SQLITE_OK);
    int checked = 0;
    while (sqlite3_step(cols) == SQLITE_ROW) {
        const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(cols, 0));
        const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(cols, 1));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(cols, 2));
        std::string bad;
        const auto open = type.find('(');
        if (type.rfind("CHAR", 0) == 0 || type.rfind("VARCHAR", 0) == 0) {
            const std::string n = type.substr(open + 1, type.find(')') - open - 1);
            bad = "typeof(" + column + ") <> 'text' or length(" + column + ") > " + n;
        } else if (type == "SMALLINT") {
            bad = "typeof(" + column + ") <> 'integer' or " + column +
                  " not between -32768 and 32767";
        } else if (type == "INTEGER") {
            bad = "typeof(" + column + ") <> 'integer' or " + column +
                  " not between -2147483648 and 2147483647";
        } else if (type.rfind("NUMERIC", 0) == 0) {
            const int precision = std::stoi(type.substr(open + 1));
            const int scale = std::stoi(type.substr(type.find(',') + 1));
            bad = "typeof(" + column + ") not in ('integer', 'real') or abs(" + column + ") >= 1e" +
                  std::to_string(precision - scale) + " or round(" + column + ", " +
                  std::to_string(scale) + ") <> " + column;
        } else if (type == "DATE") {
            bad = column + " not glob '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]' or date(" +
                  column + ") is not " + column;
        } else if (type == "TIMESTAMP") {
            bad = "(" + column + " not glob '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]' or date(" +
                  column + ") is not " + column + ") and (" + column +
                  " not glob '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] "
                  "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'"
                  " or datetime(" +
                  column + ") is not " + column + " or " + column + " like '% 00:00:00')";
        } else {
            continue;
        }
        ++checked;
        EXPECT_EQ(demo_test::Scalar(db, "select count(*) from " + table + " where " + column +
                                            " is not null and (" + bad + ")"),
                  0)
            << table << "." << column << " " << type;
    }
    sqlite3_finalize(cols);
    sqlite3_close(db);
    EXPECT_GT(checked, 300);
}

TEST(SplitMix64, KnownSequence) {
    // The published reference values of SplitMix64 for seed 0 pin the generator down.
    db::SplitMix64 rng(0);
    EXPECT_EQ(rng.Next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(rng.Next(), 0x6e789e6aa1b965f4ULL);
    EXPECT_EQ(rng.Next(), 0x06c45d188009454fULL);
}

} // namespace
