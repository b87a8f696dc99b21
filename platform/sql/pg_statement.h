#pragma once
// The statements a PostgreSQL connection has run: each text is prepared on
// the server once, so that a repeated lookup (the same statement with other
// values) is parsed and planned there only the first time.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sql/pg_connection.h"
#include "platform/sql/pg_values.h"
#include "platform/sql/sqltext.h"

namespace sql::pg {

// A statement text as the server runs it.
struct PgStatement {
    ParsedStatement ps;
    std::string name;          // the prepared statement; empty: not prepared (yet)
    uint64_t session = 0;      // the connection's generation it was prepared in
    std::vector<Oid> types;    // what it was prepared with
    bool unpreparable = false; // its parameter types come from the values
};

class PgStatements {
public:
    explicit PgStatements(PgConnection& conn) : conn_(conn) {}

    // The statement of a text, parsed once: check runs once, on a text not seen before (with
    // its markers already replaced, as the server receives it), and refuses it by throwing;
    // a repeated text costs no new parse.
    PgStatement& Find(const std::string& sql, const std::function<void(const std::string&)>& check);
    // Runs the statement with its values: prepared where it can be, else with the types the
    // values suggest. The result as the server gave it (errors included).
    PgResult Run(PgStatement& st, const Values& v);

private:
    PgResult RunPrepared(PgStatement& st, const Values& v);
    PGresult* Exec(const ParsedStatement& ps, const Values& v, const std::vector<Oid>& types);

    PgConnection& conn_;
    std::unordered_map<std::string, PgStatement> statements_;
    uint64_t prepared_ = 0;
};

} // namespace sql::pg
