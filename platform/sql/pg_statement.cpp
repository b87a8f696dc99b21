#include "platform/sql/pg_statement.h"

#include <cctype>

#include "platform/rtl/strutils.h"

namespace sql::pg {

namespace {

// The first keyword of a statement, upper-cased, after blanks, comments and
// opening parentheses.
std::string FirstKeyword(const std::string& sql) {
    size_t i = 0, n = sql.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (c <= ' ' || c == '(') {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (sql.compare(i, 2, "/*") == 0) {
            size_t e = sql.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        } else {
            break;
        }
    }
    size_t b = i;
    while (i < n && (std::isalpha(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
        ++i;
    return rtl::UpperCase(sql.substr(b, i - b));
}

} // namespace

// A provider's connection is shared by every later request, so none of these
// may reach it.
bool ChangesSession(const std::string& sql) {
    static const char* const kinds[] = {
        "SET",        "RESET",   "BEGIN",     "START",    "COMMIT",  "END",
        "ROLLBACK",   "ABORT",   "SAVEPOINT", "RELEASE",  "PREPARE", "EXECUTE",
        "DEALLOCATE", "DISCARD", "LISTEN",    "UNLISTEN", "NOTIFY",  "LOAD",
        "DO",         "CALL",    "COPY",      "LOCK",
    };
    const std::string keyword = FirstKeyword(sql);
    for (const char* k : kinds)
        if (keyword == k) return true;
    return false;
}

PgStatement& PgStatements::Find(const std::string& sql,
                                const std::function<void(const std::string&)>& check) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    check(sql);
    if (statements_.size() >= 256) {
        statements_.clear();
        if (conn_.Usable()) PQclear(conn_.Exec("DEALLOCATE ALL"));
    }
    PgStatement st;
    st.ps = ParseNamedParams(sql, PlaceholderStyle::Dollar);
    return statements_.emplace(sql, std::move(st)).first->second;
}

PgResult PgStatements::Run(PgStatement& st, const Values& v) {
    if (st.session != conn_.Generation()) st.name.clear(); // the server forgot it
    PgResult res;
    if (!st.unpreparable && (st.name.empty() || st.types == v.type)) res = RunPrepared(st, v);
    if (st.unpreparable || !res.get()) {
        // A parameter without context (":X is null") has no type the
        // server could infer: send the types the values suggest.
        res = PgResult(Exec(st.ps, v, v.type));
        if (SqlState(res.get()) == "42P18") res = PgResult(Exec(st.ps, v, v.declared));
    }
    return res;
}

PGresult* PgStatements::Exec(const ParsedStatement& ps, const Values& v,
                             const std::vector<Oid>& types) {
    return conn_.Await(PQsendQueryParams(conn_.Handle(), ps.sql.c_str(),
                                         static_cast<int>(ps.names.size()),
                                         types.empty() ? nullptr : types.data(), v.ptr.data(),
                                         v.len.data(), v.format.data(), 0) == 1);
}

PgResult PgStatements::RunPrepared(PgStatement& st, const Values& v) {
    const int n = static_cast<int>(st.ps.names.size());
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (st.name.empty()) {
            std::string name = "tarvel_" + std::to_string(++prepared_);
            PgResult p(conn_.Await(PQsendPrepare(conn_.Handle(), name.c_str(), st.ps.sql.c_str(), n,
                                                 v.type.data()) == 1));
            if (PQresultStatus(p.get()) != PGRES_COMMAND_OK) {
                if (SqlState(p.get()) == "42P18") st.unpreparable = true;
                return p;
            }
            st.name = std::move(name);
            st.session = conn_.Generation();
            st.types = v.type;
        }
        PgResult res(
            conn_.Await(PQsendQueryPrepared(conn_.Handle(), st.name.c_str(), n, v.ptr.data(),
                                            v.len.data(), v.format.data(), 0) == 1));
        // Gone (DEALLOCATE on a writing connection) or stale (a table it
        // reads was altered): prepare it again, once.
        std::string state = SqlState(res.get());
        if (attempt == 0 && (state == "26000" || state == "0A000")) {
            st.name.clear();
            continue;
        }
        return res;
    }
    return PgResult();
}

} // namespace sql::pg
