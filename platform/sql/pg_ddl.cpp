/*
 * Builds SQL text for PostgreSQL: table definitions rewritten from portable SQL, a query for the
 * sequences of given tables, and the grants script of a log-writing role, which embeds that query.
 * The functions only return text. Names passed in are spliced in unescaped, so IsIdentifier has to
 * accept them first.
 */
#include "platform/sql/pg_ddl.h"

#include <cctype>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"
#include "platform/sql/sqltext.h"

namespace sql {

std::string PostgresDdl(const std::string& sql) {
    std::string out;
    out.reserve(sql.size() + sql.size() / 16);
    SqlTokens tokens(sql, SqlDialect::Postgres);
    SqlToken t, next;
    bool pending = tokens.Next(next);
    while (pending) {
        // One token of lookahead is held because x starts a binary literal only when a string
        // begins exactly where it ends: x'0A' is rewritten, x '0A' is copied.
        t = next;
        pending = tokens.Next(next);
        const std::string text = sql.substr(t.begin, t.end - t.begin);
        if (t.kind != TokenKind::Word) {
            out += text;
        } else if ((text == "x" || text == "X") && pending && next.kind == TokenKind::String &&
                   next.begin == t.end) {
            // x'00FF10': the quotes' content, lower-cased, as a bytea literal.
            const size_t b = next.begin + 1;
            // The closing quote is cut off only if present; x'' leaves b == e and becomes
            // '\x'::bytea.
            const size_t e = next.end > b && sql[next.end - 1] == '\'' ? next.end - 1 : next.end;
            std::string hex = sql.substr(b, e > b ? e - b : 0);
            for (auto& h : hex)
                h = static_cast<char>(std::tolower(static_cast<unsigned char>(h)));
            out += "'\\x" + hex + "'::bytea";
            // The string was consumed together with its x; without this step the next round would
            // copy it again.
            pending = tokens.Next(next);
        } else if (rtl::SameText(text, "BLOB")) {
            out += "BYTEA";
        } else {
            out += text;
        }
    }
    return out;
}

std::string PostgresSequencesOf(const std::vector<std::string>& tables) {
    std::string names;
    for (const auto& t : tables) {
        if (!IsIdentifier(t)) throw rtl::EDatabaseError("Invalid table name: " + t);
        names += (names.empty() ? "'" : ", '") + rtl::LowerCase(t) + "'";
    }
    const std::string ofTables = " JOIN pg_namespace tn ON tn.oid = t.relnamespace WHERE "
                                 "tn.nspname = current_schema() AND lower(t.relname) IN (" +
                                 (names.empty() ? std::string("''") : names) + ")";
    // The first half finds what depends on a table (deptype 'a' for serial, 'i' for identity), the
    // second what a column default refers to. Neither tests relkind, so the caller filters for
    // 'S'.
    return "SELECT d.objid FROM pg_depend d JOIN pg_class t ON t.oid = d.refobjid AND d.classid = "
           "'pg_class'::regclass AND d.refclassid = 'pg_class'::regclass AND d.deptype IN ('a', "
           "'i')" +
           ofTables +
           " UNION SELECT d.refobjid FROM pg_attrdef a JOIN pg_depend d ON d.classid = "
           "'pg_attrdef'::regclass AND d.objid = a.oid AND d.refclassid = 'pg_class'::regclass "
           "JOIN pg_class t ON t.oid = a.adrelid" +
           ofTables;
}

// The DO block looks the sequences up when the script runs, so a sequence created later needs
// another run.
std::string PostgresLogWriterGrants(const std::string& role) {
    if (!IsIdentifier(role)) throw rtl::EDatabaseError("Invalid role name: " + role);
    std::string tables;
    for (const auto& t : LogTables())
        tables += (tables.empty() ? "" : ", ") + t;
    // The log tables' own sequences only (the row number of GN_DLOGE): a
    // sequence of the payroll is state the writer must not advance.
    return "GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role + ";\n" +
           "GRANT INSERT, UPDATE, DELETE ON " + tables + " TO " + role + ";\n" +
           "DO $grants$ DECLARE s regclass; BEGIN FOR s IN SELECT oid FROM pg_class WHERE "
           "relkind = 'S' AND oid IN (" +
           PostgresSequencesOf(LogTables()) +
           ") LOOP EXECUTE 'GRANT USAGE ON SEQUENCE ' || s::text || ' TO " + role +
           "'; END LOOP; END $grants$;\n";
}

} // namespace sql
