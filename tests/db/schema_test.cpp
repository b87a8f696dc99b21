/*
 * Loads the schema into in-memory SQLite databases and checks what later code relies on: table and
 * column names, column order, date comparison, error-log numbering and portable SQL. Each test
 * that needs a database opens a fresh one and creates the schema in it, so no state passes between
 * tests. Results are read as lists of strings from the first column of a query, which lets catalog
 * lookups and data queries share one helper. The portability test needs no database and works on
 * the schema text itself.
 */
#include "db/schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Lets unique_ptr close the database even when an assertion leaves the test early. Statements must
// be finalized before that, because sqlite3_close refuses while one is open.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

// Each call yields a separate, empty database that vanishes when its handle closes. The handle is
// owned even if opening failed, since SQLite may hand one out that still needs closing.
Db OpenMemory() {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    return Db(raw);
}

// Returns the first column of all rows as text. A statement that fails to prepare records a
// failure and gives an empty list: stmt stays null, stepping it returns no row and finalizing it
// does nothing.
std::vector<std::string> Column(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    std::vector<std::string> out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        // The text belongs to SQLite and is valid only until the next step, so it is copied here.
        // NULL becomes an empty string, and callers can't tell the two apart.
        out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // The comparison includes the end position so that the piece after a final newline counts:
    // "a\n" gives "a" and "", and an empty text gives one empty line. After the last piece, start
    // is size + 1 and the loop ends.
    while (start <= text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Names are compared in lower case, and only for presence: a table beyond the expected list does
// not fail this test.
TEST(Schema, LoadsIntoAnEmptyDatabaseWithEveryTable) {
    Db db = OpenMemory();
    db::CreateSchema(db.get());
    std::set<std::string> tables;
    for (const std::string& t :
         Column(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'"))
        tables.insert(Lower(t));
    const std::vector<std::string> expected = {
        "nm_contr", "bi_emple", "nm_acumu", "nm_proto", "nm_tprot", "nm_carel", "nm_autol",
        "nm_propa", "nm_decon", "nm_parss", "gn_empre", "gn_ccost", "bi_modac", "bi_dmoda",
        "bi_hvext", "bi_proyl", "bi_edfor", "fd_plcur", "fd_dplin", "gn_dloge", "gn_logpr",
        "gn_rgpro", "gn_dlogf", "gn_cormt", "gn_progr", "gn_paise", "gn_divip"};
    for (const std::string& t : expected)
        EXPECT_TRUE(tables.count(t)) << t;
}

// Positions count from 0, so cols[29] is the thirtieth column. Names are compared exactly,
// including the mix of cases in which the schema declares them; a column inserted or moved ahead
// of a checked one shifts it and fails.
TEST(Schema, ContractTableHasTheNinetyFiveContractColumnsInOrder) {
    Db db = OpenMemory();
    db::CreateSchema(db.get());
    std::vector<std::string> cols =
        Column(db.get(), "SELECT name FROM pragma_table_info('nm_contr')");
    // Stops the test on a wrong count, because the fixed indexes below would otherwise read past
    // the end.
    ASSERT_EQ(cols.size(), 95u);
    EXPECT_EQ(cols.front(), "cod_empr");
    EXPECT_EQ(cols[29], "fec_deja");
    EXPECT_EQ(cols[70], "pen_tipo");
    EXPECT_EQ(cols[80], "COD_CARE");
    EXPECT_EQ(cols.back(), "TIP_CNFJ");
}

// The columns the survey's statements name, table by table: a typo here would only show as a
// failing report much later.
TEST(Schema, ColumnsTheReportsReadExist) {
    Db db = OpenMemory();
    db::CreateSchema(db.get());
    const std::map<std::string, std::vector<std::string>> used = {
        {"nm_acumu",
         {"cod_empr", "cod_empl", "nro_cont", "cod_conc", "fec_acum", "val_acum", "can_acum",
          "num_dias"}},
        {"nm_autol", {"fec_proc", "tip_plan", "dia_arps", "csa_patr", "cop_patr", "car_patr"}},
        {"nm_propa", {"COD_EMPR", "COD_EMPL", "NRO_CONT", "FEC_LIQU", "IND_PROV", "VAL_LIQU"}},
        {"nm_decon", {"COD_EMPR", "COD_EMPL", "NRO_CONT", "VAL_VARI"}},
        {"bi_emple", {"sex_empl", "nac_iona", "for_acad", "tit_obte"}},
        {"gn_empre",
         {"nom_empr", "dir_empr", "tel_empr", "nit_empr", "bmp_repo", "num_ince", "pai_empr"}},
        {"nm_parss", {"fax_empr", "cod_pais", "cod_dpto", "cod_mpio", "COD_LOCA"}},
        {"fd_plcur", {"RMT_PARA", "RMT_PLCU", "FEC_INIC", "FEC_FINA", "COD_MODI"}},
        {"fd_dplin", {"TIP_ASIS", "IDE_NTIF"}},
        {"gn_dloge", {"RMT_ERRO", "RMT_THRD", "TXT_ERRO"}},
        {"gn_cormt", {"COD_EMPR", "NOM_TABL", "RMT_MAXI"}},
        {"gn_progr", {"COD_PROG", "RUT_PROG"}},
    };
    for (const auto& [table, columns] : used) {
        std::set<std::string> have;
        for (const std::string& c :
             Column(db.get(), "SELECT name FROM pragma_table_info('" + table + "')"))
            have.insert(Lower(c));
        for (const std::string& c : columns)
            EXPECT_TRUE(have.count(Lower(c))) << table << "." << c;
    }
}

TEST(Schema, SecondCreationFailsWithSqliteMessageAndKeepsTheFirst) {
    Db db = OpenMemory();
    db::CreateSchema(db.get());
    try {
        db::CreateSchema(db.get());
        // Reached only if the second creation did not throw. FAIL returns from the test instead of
        // throwing, so the handler below does not catch it.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Column(db.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'nm_contr'"),
              std::vector<std::string>{"1"});
}

// Date-times are stored as 'YYYY-MM-DD' at midnight and with the time otherwise, so that the
// survey's text comparisons with quoted day literals agree with date-time comparisons.
TEST(Schema, StoredDatesCompareWithQuotedDayLiteralsAsDates) {
    Db db = OpenMemory();
    db::CreateSchema(db.get());
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, fec_ingr, fec_deja)"
                           " VALUES (1, 10, 'A', '2025-12-31', '2025-12-31'),"
                           "        (1, 11, 'B', '2025-01-01', '2025-12-31 10:00:00'),"
                           "        (1, 12, 'C', '2025-01-01', '2026-01-01')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db.get());
    // Only A passes. B's '2025-12-31 10:00:00' starts with the upper bound and is longer, so it
    // sorts after it; C lies a day later. A midnight stored as '2025-12-31 00:00:00' would drop
    // out the same way.
    EXPECT_EQ(Column(db.get(), "SELECT nro_cont FROM nm_contr WHERE fec_ingr <= '2025-12-31' AND"
                               " fec_deja between '2025-01-01' and '2025-12-31'"),
              std::vector<std::string>{"A"});
}

// The error log's row number comes from the highest number so far: one probe
// of an index, however many rows the log holds (a scan of the whole table per
// inserted row made 200 cached messages take seconds beside 400,000 rows).
TEST(Schema, TheErrorLogsRowNumberIsFoundWithoutReadingTheLog) {
    Db db = OpenMemory();
    db::CreateSchema(db.get());
    // Fills the log with 5000 rows without naming RMT_ERRO, so the schema has to number them 1 to
    // 5000.
    ASSERT_EQ(sqlite3_exec(db.get(),
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < 5000) INSERT INTO gn_dloge (ACT_USUA, ACT_HORA, ACT_ESTA, "
                           "COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_THRD, TXT_ERRO) "
                           "SELECT 'ana', '2025-01-01', 'A', 1, i, 'ana', 'PROCESO', '2025-01-01', "
                           "0, 'x' FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db.get());
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(),
                                 "INSERT INTO gn_dloge (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, "
                                 "RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_THRD, TXT_ERRO) "
                                 "VALUES ('ana', '2025-01-01', 'A', 1, 9999, 'ana', 'PROCESO', "
                                 "'2025-01-01', 0, 'nueva')",
                                 -1, &insert, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    // Steps of the statement's program, its trigger's included.
    EXPECT_LT(sqlite3_stmt_status(insert, SQLITE_STMTSTATUS_VM_STEP, 0), 500);
    sqlite3_finalize(insert);
    // 5000 existing rows plus one gives 5001. The distinct count below is the same number, so no
    // two rows share one.
    EXPECT_EQ(Column(db.get(), "SELECT RMT_ERRO FROM gn_dloge WHERE TXT_ERRO = 'nueva'"),
              std::vector<std::string>{"5001"});
    EXPECT_EQ(Column(db.get(), "SELECT count(DISTINCT RMT_ERRO) FROM gn_dloge"),
              std::vector<std::string>{"5001"});
}

TEST(Schema, TextUsesOnlyPortableForms) {
    // Comments may name other backends' forms; only the statements count.
    std::string sql;
    // Cuts each line at its first "--". Without one, find returns npos and substr keeps the whole
    // line. The newline keeps words of neighbouring lines from joining.
    for (const std::string& line : Lines(db::SchemaSql()))
        sql += Lower(line.substr(0, line.find("--"))) + "\n";
    for (const char* banned : {"autoincrement", "without rowid", "pragma", "if not exists",
                               "serial", "identity", "bytea"})
        EXPECT_EQ(sql.find(banned), std::string::npos) << banned;
}

} // namespace
