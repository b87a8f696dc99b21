#pragma once
// Bracketed expressions of report texts, parsed once when a template loads.
// A text such as "Página: [PAGE#]" becomes a list of segments (literal text
// and parsed expressions); printing evaluates the segments and never reads a
// substituted value again, so a value from the database is never taken for
// an expression.
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"

namespace report {

enum class Builtin { Page, Date, Time, Line };

enum class Op { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Not, Neg };

struct Expr {
    enum class Kind { Constant, Variable, Field, Builtin, Unary, Binary, Sum };
    Kind kind = Kind::Constant;
    rtl::Variant constant;
    std::string name;    // variable name; band name of SUM
    std::string dataset; // field reference
    std::string field;
    Builtin builtin = Builtin::Page;
    Op op = Op::Add;
    std::unique_ptr<Expr> a, b; // operands; a is SUM's argument
    int flags = 0;              // SUM's third argument
    int aggregate = -1;         // SUM: index of its accumulator, set by the loader
    int depth = 1;              // levels of the tree from this node down
};

// How deep an expression may nest (brackets, signs, operands): evaluation and the tree's own
// destruction recurse once per level, so the parser refuses more than the stack can take.
constexpr int kMaxExpressionDepth = 200;

using ExprPtr = std::unique_ptr<Expr>;

// Parses one expression (the inside of a bracket, or a highlight condition).
// Raises rtl::Exception with the reason and the column on failure.
ExprPtr parseExpression(const std::string& text);

// Calls fn for every node of the tree, operands first.
template <class Fn> void forEachNode(Expr& e, Fn&& fn) {
    if (e.a) forEachNode(*e.a, fn);
    if (e.b) forEachNode(*e.b, fn);
    fn(e);
}

struct TextSegment {
    std::string literal; // used when expr is empty
    ExprPtr expr;
    std::string source; // the bracketed text, for error messages
};

// One line or more of literal text with bracketed expressions.
struct TextTemplate {
    std::vector<TextSegment> segments;
    bool isSingleExpression() const { return segments.size() == 1 && segments[0].expr; }
    bool hasExpressions() const;
};

TextTemplate parseTextTemplate(const std::string& text);

// What an expression may ask of the report while it is evaluated.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual rtl::Variant variable(const std::string& name) = 0;
    virtual rtl::Variant field(const std::string& dataset, const std::string& field) = 0;
    virtual rtl::Variant builtin(Builtin b) = 0;
    virtual rtl::Variant aggregate(int index) = 0;
};

rtl::Variant evaluate(const Expr& e, EvalContext& ctx);

// The numeric value of an operand: numbers as they are, text converted in
// the process's number format, Empty, Null and blank text as 0. Raises
// rtl::EConvertError for text that is no number.
rtl::Variant toNumber(const rtl::Variant& v);
bool toCondition(const rtl::Variant& v);

} // namespace report
