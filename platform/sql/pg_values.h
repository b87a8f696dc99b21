#pragma once
// The PostgreSQL backend's value codec: parameters to the text (or binary) form libpq sends,
// result columns and values back to the backend's field types and variants.
#include <libpq-fe.h>

#include <string>
#include <vector>

#include "platform/sql/backend.h"
#include "platform/sql/sqltext.h"

namespace sql::pg {

// Type identifiers of the server's built-in types (pg_type.oid); they are
// fixed in every PostgreSQL release.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// The parameters of one statement as libpq takes them, in the order of the
// statement's placeholders.
struct Values {
    std::vector<std::string> text;
    std::vector<const char*> ptr;
    std::vector<int> len;
    std::vector<int> format;
    std::vector<Oid> type;     // 0: the server infers the type from the statement
    std::vector<Oid> declared; // the types the values themselves suggest
};

// The values of the statement's named parameters; EDatabaseError for a name
// with no value and for a value of a type the database cannot take.
Values Encode(const ParsedStatement& ps, const std::vector<BoundParam>& params);

// The rows of a result with their columns; empty for a result without rows.
ResultSet ReadResult(const PGresult* res);

} // namespace sql::pg
