/*
 * Checks the report expression language from text to value. parseExpression builds a tree, and
 * evaluate walks it, asking an EvalContext for variables, fields, builtins and aggregates; here a
 * fake context answers from maps and fixed numbers. Malformed, too deeply nested or out-of-range
 * input must fail while parsing, before any value is asked for. The last test covers text
 * templates, where bracketed expressions are mixed with literal text.
 */
#include <gtest/gtest.h>
#include <map>

#include "platform/report/expression.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace report {
namespace {

// Variables and fields from maps; counts every variable request.
class FakeContext : public EvalContext {
public:
    std::map<std::string, rtl::Variant> vars;
    std::map<std::string, rtl::Variant> fields; // "ds.field"
    std::map<std::string, int> asked;
    int line = 3;

    rtl::Variant variable(const std::string& name) override {
        // A new entry starts at 0, and the request is counted before the lookup, so a failed one
        // counts too.
        ++asked[name];
        auto it = vars.find(name);
        if (it == vars.end()) throw rtl::Exception("no variable " + name);
        return it->second;
    }
    rtl::Variant field(const std::string& ds, const std::string& f) override {
        // An unknown field makes at() throw std::out_of_range, not an rtl exception as for
        // variables.
        return fields.at(ds + "." + f);
    }
    rtl::Variant builtin(Builtin b) override {
        if (b == Builtin::Line) return rtl::Variant(int32_t(line));
        return rtl::Variant(int32_t(1));
    }
    // The answer is fixed, so a SUM case shows that the call reaches the context, not that
    // anything is added up.
    rtl::Variant aggregate(int) override { return rtl::Variant(int64_t(42)); }
};

// The parser leaves names unresolved; the loader turns LINE and friends into
// builtins. Here LINE is resolved by hand where a case needs it.
void resolveLine(Expr& e) {
    forEachNode(e, [](Expr& n) {
        // The comma joins both assignments into one statement, so the kind and the builtin change
        // together under the if.
        if (n.kind == Expr::Kind::Variable && n.name == "LINE")
            n.kind = Expr::Kind::Builtin, n.builtin = Builtin::Line;
    });
}

// Runs the steps in the order a report needs: parse, resolve names, evaluate. Unresolved, LINE
// would be looked up as an ordinary variable and fail.
rtl::Variant eval(const std::string& text, FakeContext& ctx) {
    ExprPtr e = parseExpression(text);
    resolveLine(*e);
    return evaluate(*e, ctx);
}

TEST(Expression, EvaluatesArithmeticComparisonsAndReferences) {
    FakeContext ctx;
    ctx.vars = {{"A", int32_t(2)}, {"B", 3.5},        {"T", "10"},
                {"E", ""},         {"I", int64_t(5)}, {"Y", "2024"}};
    ctx.fields = {{"QryGnEmpre.nom_empr", "ACME"}, {"Q.v", int32_t(7)}};
    struct Case {
        const char* expr;
        std::string shown;
    };
    // Results are compared as text, with a decimal comma. "/" gives a fraction even for integers,
    // 5/2 = 2,5, while DIV gives 2. The sign binds before the addition, so -2+10 is 8 and not -12.
    // "<" both opens a reference and means less than, and a doubled quote inside a string stands
    // for one.
    const Case cases[] = {
        {"<A>+<B>", "5,5"},
        {"<A>+<I>", "7"},
        {"<T>+<A>", "12"}, // text converts to a number
        {"<E>+<A>", "2"},  // blank text counts as 0
        {"<A>*(<I>-1)", "8"},
        {"<I> MOD 2", "1"},
        {"<I> mod 2", "1"},
        {"<I> DIV 2", "2"},
        {"<I>/2", "2,5"},
        {"-<A>+10", "8"},
        {"1+2*3", "7"},
        {"(<LINE> MOD 2)<>0", "True"},
        {"<LINE> = 3", "True"},
        {"<A> < <I>", "True"},
        {"<A> >= <I>", "False"},
        {"<A> < 3 AND NOT (<I> < 3)", "True"},
        {"'Año ' + <Y>", "Año 2024"},
        {"'It''s'", "It's"},
        {"QryGnEmpre.\"nom_empr\"", "ACME"},
        {"<QryGnEmpre.\"nom_empr\">", "ACME"},
        {"Q.v * 2", "14"},
        {"SUM(<Q.\"v\">,Band1,1)", "42"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.expr, ctx).ToString(), c.shown) << c.expr;
    }
}

TEST(Expression, AsksForEveryOccurrenceOfAVariable) {
    FakeContext ctx;
    ctx.vars = {{"A", int32_t(1)}, {"B", int32_t(2)}};
    eval("<A>+<B>+<A>+<A>", ctx);
    // A value must not be kept from one occurrence to the next: A stands three times in the text
    // and is asked for three times.
    EXPECT_EQ(ctx.asked["A"], 3);
    EXPECT_EQ(ctx.asked["B"], 1);
}

TEST(Expression, MalformedExpressionsFailWithTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"<A>+", "operand expected"},         {"(<A>+<B>", "')' expected"},
        {"FOO(1)", "unknown function 'FOO'"}, {"'open", "unterminated string"},
        {"<A> <B>", "unexpected '<'"},        {"", "empty expression"},
        {"A.", "field name expected"},
    };
    for (const auto& [text, reason] : cases) {
        try {
            parseExpression(text);
            // ADD_FAILURE records the failure and goes on, so one case that parses does not hide
            // the others.
            ADD_FAILURE() << text << " parsed";
        } catch (const rtl::Exception& e) {
            // The reason needs only to be part of the message, which may carry more text around
            // it.
            EXPECT_NE(e.Message().find(reason), std::string::npos) << text << ": " << e.Message();
        }
    }
}

TEST(Expression, TextOperandThatIsNoNumberFailsToAdd) {
    FakeContext ctx;
    ctx.vars = {{"A", "abc"}, {"B", int32_t(1)}};
    // Blank text counts as 0 and "10" as a number, but "abc" is neither and raises a conversion
    // error.
    EXPECT_THROW(eval("<A>+<B>", ctx), rtl::EConvertError);
    EXPECT_THROW(eval("<B> MOD 0", ctx), rtl::EZeroDivide);
}

// Integer results past the 64-bit range go on in floating point instead of wrapping.
TEST(Expression, IntegerOverflowGoesOnInFloatingPoint) {
    FakeContext ctx;
    // The smallest value is written as a subtraction because 9223372036854775808 by itself does
    // not fit a signed 64-bit literal.
    ctx.vars = {{"MAX", int64_t(9223372036854775807)}, {"MIN", int64_t(-9223372036854775807 - 1)}};
    struct Case {
        const char* expr;
        double value;
        bool integer;
    };
    // The flag says whether the result is still an integer. 3000000000 squared is 9e18, below the
    // limit of about 9.22e18, so it stays one, while MAX+1 does not. MIN MOD -1 is 0, but the
    // plain C++ operation is undefined for that pair and needs separate handling.
    const Case cases[] = {
        {"<MAX>+1", 9223372036854775808.0, false},
        {"<MIN>-1", -9223372036854775808.0, false},
        {"<MAX>*2", 18446744073709551614.0, false},
        {"-<MIN>", 9223372036854775808.0, false},
        {"<MIN> MOD (0-1)", 0, true},
        {"<MAX>-1", 9223372036854775806.0, true},
        {"3000000000*3000000000", 9e18, true},
    };
    for (const auto& c : cases) {
        rtl::Variant v = eval(c.expr, ctx);
        EXPECT_EQ(v.IsInteger(), c.integer) << c.expr;
        // A double cannot hold every integer of this size, and this comparison allows for the
        // rounding.
        EXPECT_DOUBLE_EQ(v.ToDouble(), c.value) << c.expr;
    }
}

TEST(Expression, DivisionsWithoutAnIntegerResultRaiseTheExpressionError) {
    FakeContext ctx;
    // The first case divides the smallest integer by -1, which gives 2^63 and fits no 64-bit
    // integer; DIV has to raise an error there instead of going on in floating point. In the last
    // case the negation has already left the integer range, and a zero divisor must still be
    // caught.
    for (const char* text : {"(0-9223372036854775807-1) DIV (0-1)", "1 DIV 0", "1 MOD 0", "1/0",
                             "-(0-9223372036854775807-1) DIV 0"}) {
        EXPECT_THROW(eval(text, ctx), rtl::Exception) << text;
    }
}

// Brackets, signs and operand chains deep enough to overflow the stack while parsing,
// evaluating or destroying the tree are refused when the expression is parsed.
TEST(Expression, NestingPastTheLimitIsRefused) {
    auto repeat = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += s;
        return r;
    };
    // A long sum has no brackets, but each "+1" puts one more level on the tree. The last text
    // never closes its brackets, so the depth must be reported before the parser gets to the
    // missing ")".
    const std::string deep[] = {
        repeat("(", 10000) + "1" + repeat(")", 10000),
        "1" + repeat("+1", 100000),
        repeat("-", 100000) + "1",
        repeat("NOT ", 100000) + "1",
        repeat("SUM(", 10000) + "1" + repeat(")", 10000),
        repeat("(", 100000),
    };
    for (const auto& text : deep) {
        try {
            parseExpression(text);
            // Just the first 20 characters are shown, since the texts run to as many as 400000.
            ADD_FAILURE() << text.substr(0, 20) << " parsed";
        } catch (const rtl::Exception& e) {
            EXPECT_NE(e.Message().find("nested too deeply"), std::string::npos) << e.Message();
        }
    }
    FakeContext ctx;
    // Half the limit must still be accepted, so the guard does not refuse ordinary nesting.
    const int ok = kMaxExpressionDepth / 2;
    EXPECT_EQ(eval(repeat("(", ok) + "1" + repeat(")", ok), ctx).ToInt64(), 1);
    EXPECT_EQ(eval("1" + repeat("+1", ok), ctx).ToInt64(), ok + 1);
    // The signs cancel in pairs, so the result is 1 only while ok is even; a new limit has to keep
    // its half even.
    EXPECT_EQ(eval(repeat("-", ok) + "1", ctx).ToInt64(), 1);
}

TEST(Expression, NumbersPastTheRangeAreAParseError) {
    // Twenty nines exceed the 64-bit range and are refused, not turned into floating point as an
    // overflowing result would be. The second case puts such a number in the last argument of SUM,
    // and 400 digits are too many even for a double.
    const std::string cases[] = {"99999999999999999999", "SUM(1,B,99999999999999999999)",
                                 std::string(400, '9') + ".5"};
    for (const auto& text : cases) {
        try {
            parseExpression(text);
            ADD_FAILURE() << text << " parsed";
        } catch (const rtl::Exception& e) {
            EXPECT_NE(e.Message().find("out of range"), std::string::npos) << e.Message();
        }
    }
}

TEST(TextTemplate, SplitsLiteralsAndBracketedExpressions) {
    TextTemplate t = parseTextTemplate("Página: [PAGE#] de [QryGnEmpre.\"nom]_empr\"] fin");
    ASSERT_EQ(t.segments.size(), 5u);
    EXPECT_EQ(t.segments[0].literal, "Página: ");
    // The source keeps its brackets, whereas the parsed field name below has lost its quotes.
    EXPECT_EQ(t.segments[1].source, "[PAGE#]");
    EXPECT_EQ(t.segments[3].expr->field, "nom]_empr"); // a bracket inside quotes does not close
    EXPECT_EQ(t.segments[4].literal, " fin");
    // A text counts as a single expression when nothing stands outside the brackets. Round
    // brackets are plain text, and a square bracket that is never closed is an error.
    EXPECT_TRUE(parseTextTemplate("[Perso11]").isSingleExpression());
    EXPECT_FALSE(parseTextTemplate("(aaa-mm-dd)").hasExpressions());
    EXPECT_THROW(parseTextTemplate("abc [<A>+"), rtl::Exception);
}

} // namespace
} // namespace report
