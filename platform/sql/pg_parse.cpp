#include "platform/sql/pg_parse.h"

#include <pg_query.h>
#include <pthread.h>

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"

namespace sql::pg {

using rtl::EDatabaseError;

namespace {

// The parse tree as libpg_query writes it: JSON in which a node is an object
// of one member, its kind ({"RangeVar": {...}}), and a field that holds a
// struct of a known type (the target "relation" of an INSERT) is the plain
// object of its fields.
struct JsonMember;

struct Json {
    enum class Kind { Null, Scalar, String, Array, Object };
    Kind kind = Kind::Null;
    std::string text; // a string's value, a number's or true's text
    std::vector<Json> items;
    // A std::pair<std::string, Json> here would need Json complete inside its own definition,
    // which only some standard libraries let pass; a member type declared after it needs not.
    std::vector<JsonMember> members;

    const Json* Get(const char* key) const;
    std::string Text(const char* key) const;
};

struct JsonMember {
    std::string first;
    Json second;
};

const Json* Json::Get(const char* key) const {
    for (const auto& m : members)
        if (m.first == key) return &m.second;
    return nullptr;
}

std::string Json::Text(const char* key) const {
    const Json* v = Get(key);
    return v ? v->text : std::string();
}

class JsonReader {
public:
    explicit JsonReader(const char* s) : s_(s) {}
    Json Value() {
        Blanks();
        Json v;
        const char c = *s_;
        if (c == '{') {
            v.kind = Json::Kind::Object;
            ++s_;
            if (Take('}')) return v;
            do {
                Blanks();
                std::string key = String();
                Expect(':');
                Json member = Value();
                v.members.push_back({std::move(key), std::move(member)});
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            v.kind = Json::Kind::Array;
            ++s_;
            if (Take(']')) return v;
            do
                v.items.push_back(Value());
            while (Take(','));
            Expect(']');
        } else if (c == '"') {
            v.kind = Json::Kind::String;
            v.text = String();
        } else {
            const char* b = s_;
            while (*s_ && *s_ != ',' && *s_ != '}' && *s_ != ']' &&
                   static_cast<unsigned char>(*s_) > ' ')
                ++s_;
            if (s_ == b) Fail();
            v.text.assign(b, s_);
            v.kind = v.text == "null" ? Json::Kind::Null : Json::Kind::Scalar;
        }
        return v;
    }

private:
    [[noreturn]] void Fail() { throw EDatabaseError("The statement's parse tree cannot be read"); }
    void Blanks() {
        while (*s_ && static_cast<unsigned char>(*s_) <= ' ')
            ++s_;
    }
    bool Take(char c) {
        Blanks();
        if (*s_ != c) return false;
        ++s_;
        return true;
    }
    void Expect(char c) {
        if (!Take(c)) Fail();
    }
    // Escapes other than \" and \\ only occur inside values no check reads
    // (literals), so they are kept as written.
    std::string String() {
        if (*s_ != '"') Fail();
        ++s_;
        std::string out;
        while (*s_ && *s_ != '"') {
            if (*s_ == '\\' && s_[1]) {
                if (s_[1] == '"' || s_[1] == '\\' || s_[1] == '/') {
                    out += s_[1];
                    s_ += 2;
                    continue;
                }
                out += *s_++;
            }
            out += *s_++;
        }
        if (*s_ != '"') Fail();
        ++s_;
        return out;
    }

    const char* s_;
};

// The kind of a node (an object of one member named with a capital), or "".
const std::string& KindOf(const Json& v) {
    static const std::string none;
    if (v.kind != Json::Kind::Object || v.members.size() != 1) return none;
    const std::string& k = v.members[0].first;
    return !k.empty() && k[0] >= 'A' && k[0] <= 'Z' ? k : none;
}

// The last element of a name list ([{"String": {"sval": "pg_catalog"}}, ...]),
// as the server looks it up (the parser has lower-cased what was not quoted:
// a quoted "UPPER" would be some other schema's function); "" when the list
// is qualified by another schema than pg_catalog.
std::string BuiltinName(const Json* names) {
    if (!names || names->kind != Json::Kind::Array || names->items.empty() ||
        names->items.size() > 2)
        return {};
    auto text = [](const Json& n) {
        const Json* s = KindOf(n) == "String" ? n.members[0].second.Get("sval") : nullptr;
        return s ? s->text : std::string();
    };
    if (names->items.size() == 2 && text(names->items[0]) != "pg_catalog") return {};
    return text(names->items.back());
}

[[noreturn]] void Refuse(const std::string& what) {
    throw EDatabaseError("Statement refused: " + what);
}

const char* const kWriterRuns = " (this connection runs one INSERT, UPDATE or DELETE of the log "
                                "and counter tables, or one SELECT)";

// The allow-list of the writing connection.
class WriterCheck {
public:
    WriterCheck(const std::vector<std::string>& writable, const std::string& schema)
        : writable_(writable), schema_(rtl::LowerCase(schema)) {}

    void Statement(const Json& stmt) {
        const std::string& kind = KindOf(stmt);
        writes_ = kind == "InsertStmt" || kind == "UpdateStmt" || kind == "DeleteStmt";
        if (!writes_ && kind != "SelectStmt") Refuse((kind.empty() ? "?" : kind) + kWriterRuns);
        Walk(stmt, "");
    }

private:
    void Walk(const Json& v, const std::string& key) {
        if (v.kind == Json::Kind::Array) {
            for (const auto& item : v.items)
                Walk(item, key);
            return;
        }
        if (v.kind != Json::Kind::Object) return;
        const std::string& kind = KindOf(v);
        if (kind.empty()) {
            // A struct in a typed field.
            if (key == "relation") Relation(v);
            if (key == "typeName") Type(v);
            Fields(v);
            return;
        }
        static const std::set<std::string> kinds = {
            "SelectStmt",     "InsertStmt",       "UpdateStmt",
            "DeleteStmt",     "ResTarget",        "ColumnRef",
            "String",         "Integer",          "Float",
            "Boolean",        "A_Const",          "A_Expr",
            "A_Star",         "BoolExpr",         "FuncCall",
            "ParamRef",       "RangeVar",         "SubLink",
            "NullTest",       "BooleanTest",      "TypeCast",
            "SortBy",         "CaseExpr",         "CaseWhen",
            "CoalesceExpr",   "MinMaxExpr",       "JoinExpr",
            "RangeSubselect", "SQLValueFunction", "SetToDefault",
            "List",           "RowExpr",
        };
        if (!kinds.count(kind)) Refuse(kind);
        const Json& body = v.members[0].second;
        if (kind == "RangeVar") Relation(body);
        if (kind == "FuncCall") Function(body);
        if (kind == "A_Expr") Operator(body.Get("name"));
        if (kind == "SubLink" && body.Get("operName")) Operator(body.Get("operName"));
        Fields(body);
    }

    void Fields(const Json& obj) {
        // The fields of the node kinds above that may stand in an accepted
        // statement; any other (withClause, intoClause, lockingClause,
        // onConflictClause, windowClause, over, agg_filter, indirection, useOp,
        // override, ...) refuses it.
        // clang-format off
        static const std::set<std::string> fields = {
            "relation", "cols", "selectStmt", "returningList", "targetList", "whereClause",
            "fromClause", "usingClause", "distinctClause", "groupClause", "groupDistinct",
            "havingClause", "valuesLists", "sortClause", "limitOffset", "limitCount",
            "limitOption", "op", "all", "larg", "rarg", "name", "val", "location", "fields",
            "sval", "ival", "fval", "boolval", "bsval", "isnull", "kind", "lexpr", "rexpr",
            "boolop", "args", "funcname", "agg_star", "agg_distinct", "funcformat", "number",
            "catalogname", "schemaname", "relname", "inh", "relpersistence", "alias",
            "aliasname", "colnames", "subLinkType", "subLinkId", "testexpr", "operName",
            "subselect", "nulltesttype", "argisrow", "arg", "booltesttype", "typeName", "names",
            "typemod", "typmods", "setof", "pct_type", "arrayBounds", "node", "sortby_dir",
            "sortby_nulls", "casetype", "defresult", "expr", "result", "jointype", "isNatural",
            "quals", "join_using_alias", "rtindex", "lateral", "subquery", "type", "typmod",
            "items", "row_format", "row_typeid", "xpr",
        };
        // clang-format on
        for (const auto& m : obj.members) {
            // An INSERT always says whether it overrides generated values.
            if (m.first == "override" && m.second.text == "OVERRIDING_NOT_SET") continue;
            if (!fields.count(m.first)) Refuse("the clause " + m.first + kWriterRuns);
            Walk(m.second, m.first);
        }
    }

    void Relation(const Json& rv) {
        const std::string name = rtl::LowerCase(rv.Text("relname"));
        const std::string schema = rtl::LowerCase(rv.Text("schemaname"));
        if (!rv.Text("catalogname").empty() || (!schema.empty() && schema != schema_))
            Refuse("table " + (schema.empty() ? "" : schema + ".") + name +
                   " (only tables of the schema " + schema_ + ")");
        if (writes_ && std::find(writable_.begin(), writable_.end(), name) == writable_.end())
            Refuse("table " + name + " (a statement that writes names only the log and counter " +
                   "tables)");
    }

    void Function(const Json& fc) {
        // What the library's own statements call: UPPER, RTRIM and CHR in
        // the log's statements, COUNT and MAX in its counts and counters,
        // TRIM (btrim) as PostgreSQL spells it; COALESCE is no function call
        // in the tree (CoalesceExpr).
        static const std::set<std::string> functions = {"upper", "rtrim", "btrim",
                                                        "chr",   "count", "max"};
        const std::string name = BuiltinName(fc.Get("funcname"));
        if (!functions.count(name)) {
            std::string shown;
            if (const Json* names = fc.Get("funcname"))
                for (const auto& n : names->items)
                    if (KindOf(n) == "String")
                        shown += (shown.empty() ? "" : ".") + n.members[0].second.Text("sval");
            Refuse("function " + shown +
                   " (this connection calls only UPPER, RTRIM, TRIM, CHR, COUNT, MAX and "
                   "COALESCE)");
        }
    }

    static void Operator(const Json* names) {
        static const std::set<std::string> operators = {
            "=", "<>", "<",  ">",  "<=",  ">=",  "+",    "-",       "*",
            "/", "%",  "||", "~~", "!~~", "~~*", "!~~*", "between", "not between",
        };
        const std::string name = BuiltinName(names);
        if (!operators.count(name)) Refuse("operator " + (name.empty() ? "?" : name));
    }

    static void Type(const Json& tn) {
        static const std::set<std::string> types = {
            "text",    "varchar", "bpchar", "int2", "int4",      "int8",
            "numeric", "float4",  "float8", "date", "timestamp", "bool",
        };
        const std::string name = BuiltinName(tn.Get("names"));
        if (!types.count(name)) Refuse("type " + (name.empty() ? "?" : name));
    }

    const std::vector<std::string>& writable_;
    std::string schema_;
    bool writes_ = false;
};

// Statements that do not read tables but change the state of the session
// (its transaction, its settings) or run code: a provider's connection is
// shared by every later request, so none of them may reach it.
bool ChangesSession(const std::string& kind) {
    static const std::set<std::string> kinds = {
        "VariableSetStmt", "ConstraintsSetStmt", "TransactionStmt", "PrepareStmt",
        "ExecuteStmt",     "DeallocateStmt",     "DiscardStmt",     "ListenStmt",
        "UnlistenStmt",    "NotifyStmt",         "LoadStmt",        "DoStmt",
        "CallStmt",        "CopyStmt",           "LockStmt",
    };
    return kinds.count(kind) > 0;
}

class ParseResult {
public:
    explicit ParseResult(const std::string& sql) : r_(pg_query_parse(sql.c_str())) {}
    ~ParseResult() { pg_query_free_parse_result(r_); }
    ParseResult(const ParseResult&) = delete;
    ParseResult& operator=(const ParseResult&) = delete;
    const PgQueryParseResult& get() const { return r_; }

private:
    PgQueryParseResult r_;
};

} // namespace

namespace {

void Check(const std::string& sql, Guard guard, const std::vector<std::string>& writable,
           const std::string& schema) {
    Json tree;
    {
        ParseResult r(sql);
        if (r.get().error) throw EDatabaseError(r.get().error->message);
        tree = JsonReader(r.get().parse_tree).Value();
    }
    const Json* stmts = tree.Get("stmts");
    const size_t n = stmts ? stmts->items.size() : 0;
    if (n == 0) throw EDatabaseError("Empty statement");
    if (n > 1) throw EDatabaseError("Only one statement may be sent at a time");
    const Json* stmt = stmts->items[0].Get("stmt");
    if (!stmt) throw EDatabaseError("Empty statement");
    if (guard == Guard::ReadOnly && ChangesSession(KindOf(*stmt)))
        throw EDatabaseError(kReadOnlyRefusal);
    if (guard == Guard::Writer) WriterCheck(writable, schema).Statement(*stmt);
}

// Runs fn on a thread of its own whose stack holds `bytes`, and passes on
// what it throws.
template <class Fn> void OnStackOf(size_t bytes, Fn& fn) {
    struct Job {
        Fn* fn;
        std::exception_ptr error;
    } job{&fn, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    const int rc = pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
            auto* j = static_cast<Job*>(p);
            try {
                (*j->fn)();
            } catch (...) {
                j->error = std::current_exception();
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) throw EDatabaseError("Statement refused: the text is too long to be read");
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
}

} // namespace

void CheckStatement(const std::string& sql, Guard guard, const std::vector<std::string>& writable,
                    const std::string& schema) {
    auto check = [&] { Check(sql, guard, writable, schema); };
    // The parser writes its tree, and the tree is read, by recursion as deep
    // as the text nests ("1 || 1 || ..." nests once per operator): a long
    // text is read on a stack in proportion to its length, so that no text
    // can overflow the caller's (ParsesTextsThatNestDeeply).
    if (sql.size() <= 8192) return check();
    OnStackOf((size_t{8} << 20) + 1024 * sql.size(), check);
}

} // namespace sql::pg
