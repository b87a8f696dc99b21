// Evaluation of parsed expressions. Arithmetic follows the variant rules the
// layouts rely on: "+" adds numbers and converts a text operand to a number,
// so totals over variables that the callback answers as text still add up.
#include <cmath>
#include <limits>

#include "platform/report/expression.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"

namespace report {

namespace {

// Reads text as a number. Blank is 0, and the integer form is tried first so that whole numbers
// stay integers. With a null out it only tests; on false *out is left as it was.
bool numericText(const rtl::Variant& v, rtl::Variant* out) {
    std::string t = rtl::Trim(v.ToString());
    if (t.empty()) {
        if (out) *out = rtl::Variant(int64_t{0});
        return true;
    }
    int64_t i;
    if (rtl::TryStrToInt64(t, i)) {
        if (out) *out = rtl::Variant(i);
        return true;
    }
    double d;
    if (rtl::TryStrToFloat(t, d)) {
        if (out) *out = rtl::Variant(d);
        return true;
    }
    return false;
}

bool isNumberLike(const rtl::Variant& v) {
    return !v.IsText() || numericText(v, nullptr);
}

// Integer operands stay integers while the result fits; a result past the 64-bit range goes on
// in floating point, as the layouts' totals would on the original platform's variants.
rtl::Variant arithmetic(Op op, const rtl::Variant& x, const rtl::Variant& y) {
    rtl::Variant a = toNumber(x), b = toNumber(y);
    // One real operand makes the operation real: 2 + 0.5 is 2.5. Integer results are checked for
    // overflow, so 9223372036854775807 + 1 comes out as about 9.22E18 instead of wrapping.
    bool ints = a.IsInteger() && b.IsInteger();
    int64_t r = 0;
    switch (op) {
    case Op::Add:
        if (ints && !__builtin_add_overflow(a.ToInt64(), b.ToInt64(), &r)) return rtl::Variant(r);
        return rtl::Variant(a.ToDouble() + b.ToDouble());
    case Op::Sub:
        if (ints && !__builtin_sub_overflow(a.ToInt64(), b.ToInt64(), &r)) return rtl::Variant(r);
        return rtl::Variant(a.ToDouble() - b.ToDouble());
    case Op::Mul:
        if (ints && !__builtin_mul_overflow(a.ToInt64(), b.ToInt64(), &r)) return rtl::Variant(r);
        return rtl::Variant(a.ToDouble() * b.ToDouble());
    case Op::Div:
        if (b.ToDouble() == 0) throw rtl::EZeroDivide("Floating point division by zero");
        // The quotient is real even for two integers: 7 / 2 is 3.5, where 7 DIV 2 is 3.
        return rtl::Variant(a.ToDouble() / b.ToDouble());
    case Op::IntDiv:
    case Op::Mod: {
        int64_t p = a.ToInt64(), q = b.ToInt64();
        if (q == 0) throw rtl::EZeroDivide("Division by zero");
        // The one quotient that does not fit (the smallest number by -1); its remainder is 0.
        if (q == -1) {
            if (op == Op::Mod) return rtl::Variant(int64_t{0});
            if (p == std::numeric_limits<int64_t>::min()) throw rtl::Exception("Integer overflow");
        }
        // Both follow division that truncates toward zero, so -7 DIV 2 is -3 and -7 MOD 2 is -1.
        return rtl::Variant(op == Op::Mod ? p % q : p / q);
    }
    default:
        break;
    }
    return {};
}

// Returns -1, 0 or 1. When both sides read as numbers they compare as numbers, so '10' is above
// '9'. If either does not, both compare as strings, so '10' is below '9a'.
int compare(const rtl::Variant& a, const rtl::Variant& b) {
    if (isNumberLike(a) && isNumberLike(b)) {
        double x = toNumber(a).ToDouble(), y = toNumber(b).ToDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.ToString().compare(b.ToString()) < 0 ? -1 : (a.ToString() == b.ToString() ? 0 : 1);
}

} // namespace

rtl::Variant toNumber(const rtl::Variant& v) {
    if (v.IsClear()) return rtl::Variant(int64_t{0});
    if (v.IsNumeric()) return v;
    // Booleans give 1 or 0 and a date its floating-point value, so a date plus 1 comes out as a
    // real number, not a date.
    if (v.Type() == rtl::VarType::Boolean) return rtl::Variant(int64_t{v.ToBool() ? 1 : 0});
    if (v.Type() == rtl::VarType::Date) return rtl::Variant(v.ToDouble());
    rtl::Variant n;
    if (numericText(v, &n)) return n;
    throw rtl::EConvertError("'" + v.ToString() + "' is not a valid floating point value");
}

// Text is judged by its number: '0' and blank text are false, '2' is true, and text that is no
// number raises rtl::EConvertError.
bool toCondition(const rtl::Variant& v) {
    if (v.Type() == rtl::VarType::Boolean) return v.ToBool();
    if (v.IsClear()) return false;
    return toNumber(v).ToDouble() != 0;
}

// Works out operands before their operator and asks ctx for variables and fields on each call.
// Nothing is stored in the tree, so it can be evaluated again once the data has moved on.
rtl::Variant evaluate(const Expr& e, EvalContext& ctx) {
    switch (e.kind) {
    case Expr::Kind::Constant:
        return e.constant;
    case Expr::Kind::Variable:
        return ctx.variable(e.name);
    case Expr::Kind::Field:
        return ctx.field(e.dataset, e.field);
    case Expr::Kind::Builtin:
        return ctx.builtin(e.builtin);
    case Expr::Kind::Sum:
        // The argument of SUM is not evaluated here; ctx answers for the accumulator. The index is
        // -1 until it is set, which has to happen before evaluation.
        return ctx.aggregate(e.aggregate);
    case Expr::Kind::Unary: {
        rtl::Variant v = evaluate(*e.a, ctx);
        if (e.op == Op::Not) return rtl::Variant(!toCondition(v));
        rtl::Variant n = toNumber(v);
        // The smallest 64-bit integer has no positive counterpart, so it is negated as a double.
        if (n.IsInteger() && n.ToInt64() != std::numeric_limits<int64_t>::min())
            return rtl::Variant(-n.ToInt64());
        return rtl::Variant(-n.ToDouble());
    }
    case Expr::Kind::Binary: {
        // The right side is not evaluated when the left decides, so x <> 0 AND 10 / x > 1 does not
        // divide when x is 0.
        if (e.op == Op::And) {
            if (!toCondition(evaluate(*e.a, ctx))) return rtl::Variant(false);
            return rtl::Variant(toCondition(evaluate(*e.b, ctx)));
        }
        if (e.op == Op::Or) {
            if (toCondition(evaluate(*e.a, ctx))) return rtl::Variant(true);
            return rtl::Variant(toCondition(evaluate(*e.b, ctx)));
        }
        rtl::Variant a = evaluate(*e.a, ctx);
        rtl::Variant b = evaluate(*e.b, ctx);
        switch (e.op) {
        case Op::Add:
            // Two texts of which one is no number are joined, as in
            // 'Año ' + <Anopro>; everything else adds.
            if (a.IsText() && b.IsText() && !(isNumberLike(a) && isNumberLike(b)))
                return rtl::Variant(a.ToString() + b.ToString());
            // '2' + '3' is 5, since both read as numbers. A number plus a text such as 'abc'
            // reaches toNumber() and raises.
            return arithmetic(e.op, a, b);
        case Op::Eq:
            return rtl::Variant(compare(a, b) == 0);
        case Op::Ne:
            return rtl::Variant(compare(a, b) != 0);
        case Op::Lt:
            return rtl::Variant(compare(a, b) < 0);
        case Op::Le:
            return rtl::Variant(compare(a, b) <= 0);
        case Op::Gt:
            return rtl::Variant(compare(a, b) > 0);
        case Op::Ge:
            return rtl::Variant(compare(a, b) >= 0);
        default:
            return arithmetic(e.op, a, b);
        }
    }
    }
    return {};
}

} // namespace report
