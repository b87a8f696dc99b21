// Values travel as bound parameters of PQexecParams, in text form with their
// type left to the server (type 0): the server then reads '2024-12-31' as a
// date where a date column stands, and a number as the column's number type,
// which is what SQLite's loose typing gives the same statements. Only binary
// values are sent typed (bytea, binary format). Results come back in text
// form and are parsed here; the session's DateStyle is fixed to ISO so that
// dates always read 'YYYY-MM-DD'.
#include "platform/sql/pg_values.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/datetext.h"

namespace sql::pg {

using rtl::EDatabaseError;
using rtl::Variant;

namespace {

Column ColumnOf(const PGresult* res, int i) {
    Column c;
    c.name = PQfname(res, i);
    int mod = PQfmod(res, i);
    switch (PQftype(res, i)) {
    case kInt2:
        c.type = FieldType::SmallInt;
        break;
    case kInt4:
        c.type = FieldType::Integer;
        break;
    case kInt8:
        c.type = FieldType::LargeInt;
        break;
    case kNumeric:
    case kFloat4:
    case kFloat8:
        c.type = FieldType::Float;
        break;
    case kBpchar:
        c.type = FieldType::FixedChar;
        c.size = mod >= 4 ? mod - 4 : 0; // the modifier counts a 4-byte header
        break;
    case kVarchar:
        c.type = FieldType::String;
        c.size = mod >= 4 ? mod - 4 : 0;
        break;
    case kDate:
        c.type = FieldType::Date;
        break;
    case kTime:
        c.type = FieldType::Time;
        break;
    case kTimestamp:
    case kTimestampTz:
        c.type = FieldType::DateTime;
        break;
    case kText:
        // A text column is a memo; text computed by the statement (max() of
        // a varchar, a concatenation) is a string, as on SQLite.
        c.type = PQftable(res, i) == InvalidOid ? FieldType::String : FieldType::Memo;
        break;
    case kBytea:
        c.type = FieldType::Blob;
        break;
    case kBool:
        c.type = FieldType::Boolean;
        break;
    default:
        c.type = FieldType::String;
        break;
    }
    return c;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// bytea in the hex output format ("\x0aff..."), which the session asks for.
std::string DecodeBytea(const char* s, size_t len) {
    std::string out;
    if (len >= 2 && s[0] == '\\' && s[1] == 'x') {
        out.reserve((len - 2) / 2);
        for (size_t i = 2; i + 1 < len; i += 2) {
            int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) break;
            out += static_cast<char>(hi * 16 + lo);
        }
        return out;
    }
    size_t n = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
    if (raw) {
        out.assign(reinterpret_cast<const char*>(raw), n);
        PQfreemem(raw);
    }
    return out;
}

Variant ReadValue(const PGresult* res, int row, int col, Oid type) {
    if (PQgetisnull(res, row, col)) return Variant::Null();
    const char* s = PQgetvalue(res, row, col);
    size_t len = static_cast<size_t>(PQgetlength(res, row, col));
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8: {
        int64_t v = 0;
        std::from_chars(s, s + len, v);
        if (type == kInt2) return Variant(static_cast<int16_t>(v));
        if (type == kInt4) return Variant(static_cast<int32_t>(v));
        return Variant(v);
    }
    case kNumeric:
    case kFloat4:
    case kFloat8: {
        // from_chars, not strtod: the process locale may use a decimal comma.
        double v = 0;
        const char* b = s;
        if (*b == '+') ++b;
        std::from_chars(b, s + len, v);
        return Variant(v);
    }
    case kBool:
        return Variant(s[0] == 't');
    case kDate:
    case kTimestamp:
    case kTimestampTz:
    case kTime: {
        double dt;
        if (ParseDateTimeText(s, type == kTime, dt))
            return Variant::FromDate(type == kDate ? std::trunc(dt) : dt);
        return Variant(std::string(s, len)); // 'infinity' and the like stay text
    }
    case kBpchar: {
        // char(n) pads with blanks that PostgreSQL itself ignores in
        // comparisons; SQLite keeps the value as written. Without the blanks
        // both give the same texts.
        while (len > 0 && s[len - 1] == ' ')
            --len;
        return Variant(std::string(s, len));
    }
    case kBytea:
        return Variant::AnsiText(DecodeBytea(s, len));
    default:
        return Variant(std::string(s, len));
    }
}

// The server type of a parameter's declared field type, for a null value
// that gives no type of its own.
Oid OidOf(FieldType t) {
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::ShortInt:
    case FieldType::Byte:
    case FieldType::Word:
    case FieldType::Integer:
    case FieldType::LongWord:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        return kInt8;
    case FieldType::Float:
    case FieldType::Single:
    case FieldType::Currency:
    case FieldType::BCD:
        return kFloat8;
    case FieldType::Date:
        return kDate;
    case FieldType::Time:
        return kTime;
    case FieldType::DateTime:
        return kTimestamp;
    case FieldType::Boolean:
        return kBool;
    case FieldType::Blob:
        return kBytea;
    default:
        return kText;
    }
}

// count(*) and sums of integers are bigint on PostgreSQL; SQLite gives
// an expression the type of its values. A 64-bit expression column whose
// values all fit 32 bits is an Integer column here too, so that the same
// statement gives the same field types on both databases. Table columns
// keep their declared type.
void NarrowExpressionIntegers(const PGresult* r, ResultSet& rs) {
    for (size_t c = 0; c < rs.columns.size(); ++c) {
        if (PQftype(r, static_cast<int>(c)) != kInt8 ||
            PQftable(r, static_cast<int>(c)) != InvalidOid)
            continue;
        bool fits = true;
        for (const auto& row : rs.rows) {
            const Variant& v = row[c];
            if (!v.IsClear() && (v.ToInt64() < INT32_MIN || v.ToInt64() > INT32_MAX)) {
                fits = false;
                break;
            }
        }
        if (!fits) continue;
        rs.columns[c].type = FieldType::Integer;
        for (auto& row : rs.rows)
            if (!row[c].IsClear()) row[c] = Variant(static_cast<int32_t>(row[c].ToInt64()));
    }
}

} // namespace

ResultSet ReadResult(const PGresult* r) {
    ResultSet rs;
    if (PQresultStatus(r) != PGRES_TUPLES_OK) return rs;
    int ncol = PQnfields(r), nrow = PQntuples(r);
    rs.columns.reserve(static_cast<size_t>(ncol));
    std::vector<Oid> types(static_cast<size_t>(ncol));
    for (int c = 0; c < ncol; ++c) {
        rs.columns.push_back(ColumnOf(r, c));
        types[static_cast<size_t>(c)] = PQftype(r, c);
    }
    rs.rows.resize(static_cast<size_t>(nrow));
    for (int i = 0; i < nrow; ++i) {
        auto& row = rs.rows[static_cast<size_t>(i)];
        row.reserve(static_cast<size_t>(ncol));
        for (int c = 0; c < ncol; ++c)
            row.push_back(ReadValue(r, i, c, types[static_cast<size_t>(c)]));
    }
    NarrowExpressionIntegers(r, rs);
    return rs;
}

Values Encode(const ParsedStatement& ps, const std::vector<BoundParam>& params) {
    Values v;
    size_t n = ps.names.size();
    v.text.resize(n);
    v.ptr.assign(n, nullptr);
    v.len.assign(n, 0);
    v.format.assign(n, 0);
    v.type.assign(n, 0);
    v.declared.assign(n, kText);
    for (size_t i = 0; i < n; ++i) {
        const BoundParam* bp = nullptr;
        for (const auto& q : params)
            if (rtl::SameText(q.name, ps.names[i])) {
                bp = &q;
                break;
            }
        if (!bp) throw EDatabaseError("Parameter '" + ps.names[i] + "' not found");
        const Variant& val = bp->value;
        std::string& t = v.text[i];
        if (val.IsClear()) {
            v.declared[i] = OidOf(bp->type);
            continue; // a null pointer is SQL NULL
        }
        if (val.Type() == rtl::VarType::Date || bp->type == FieldType::Date ||
            bp->type == FieldType::DateTime) {
            t = DateTimeText(val.ToDateTime(), bp->type == FieldType::Date);
            v.declared[i] = bp->type == FieldType::Date ? kDate : kTimestamp;
        } else if (val.Type() == rtl::VarType::Boolean) {
            t = val.ToBool() ? "1" : "0"; // reads as a boolean and as a number
            v.declared[i] = kBool;
            if (bp->type != FieldType::Boolean) v.declared[i] = kInt4;
        } else if (val.IsInteger()) {
            t = val.Type() == rtl::VarType::UInt64 ? val.ToString() : std::to_string(val.ToInt64());
            v.declared[i] = kInt8;
        } else if (val.IsFloat()) {
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, val.ToDouble());
            t.assign(buf, r.ptr);
            v.declared[i] = kFloat8;
        } else if (val.IsText()) {
            t = val.RawText();
            if (bp->type == FieldType::Blob) {
                v.format[i] = 1; // raw bytes, no escaping
                v.type[i] = kBytea;
                v.declared[i] = kBytea;
            }
        } else {
            throw EDatabaseError(std::string("Parameter of type ") + rtl::VarTypeName(val.Type()) +
                                 " cannot be sent to the database");
        }
        v.ptr[i] = t.data();
        v.len[i] = static_cast<int>(t.size());
    }
    return v;
}

} // namespace sql::pg
