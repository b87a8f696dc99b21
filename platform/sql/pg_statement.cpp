/*
 * Caches the parsed statements of one connection and runs them, preferably as prepared statements
 * on the server. A caller gets an entry from Find and passes it to Run with encoded values; Run
 * tries RunPrepared and otherwise sends text and parameters through Exec. The entry remembers its
 * server-side name, or that it cannot be prepared, for later runs.
 */
#include "platform/sql/pg_statement.h"

namespace sql::pg {

// The returned reference survives the adding of other entries but not the clear at 256, so it must
// not be held across another Find.
PgStatement& PgStatements::Find(const std::string& sql,
                                const std::function<void(const std::string&)>& check) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    PgStatement st;
    st.ps = ParseNamedParams(sql, PlaceholderStyle::Dollar);
    check(st.ps.sql);
    if (statements_.size() >= 256) {
        statements_.clear();
        if (conn_.Usable()) PQclear(conn_.Exec("DEALLOCATE ALL"));
    }
    return statements_.emplace(sql, std::move(st)).first->second;
}

PgResult PgStatements::Run(PgStatement& st, const Values& v) {
    if (st.session != conn_.Generation()) st.name.clear(); // the server forgot it
    PgResult res;
    // Values whose types differ from the prepared ones, say bytea where 0 was sent, bypass the
    // prepared statement and leave it for the next matching call.
    if (!st.unpreparable && (st.name.empty() || st.types == v.type)) res = RunPrepared(st, v);
    if (st.unpreparable || !res.get()) {
        // A parameter without context (":X is null") has no type the
        // server could infer: send the types the values suggest.
        res = PgResult(Exec(st.ps, v, v.type));
        // 42P18 is an undetermined parameter type; a null Integer parameter, for one, is then sent
        // as int8.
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
        // 26000 is an unknown statement name, 0A000 includes a cached plan whose result type
        // changed. Clearing the name makes the second pass prepare under a new number.
        if (attempt == 0 && (state == "26000" || state == "0A000")) {
            st.name.clear();
            continue;
        }
        return res;
    }
    return PgResult();
}

} // namespace sql::pg
