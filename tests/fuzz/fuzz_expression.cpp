// Bracketed expressions: parsed as a highlight condition and as a text with brackets, and
// every parsed one evaluated over variables and fields that answer numbers and texts.
#include <string>

#include "platform/report/expression.h"
#include "platform/rtl/exceptions.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Answers each lookup with a value that depends only on the lengths of the names, so the same
// input always evaluates the same way.
class Context : public report::EvalContext {
public:
    rtl::Variant variable(const std::string& name) override { return Value(name.size()); }
    rtl::Variant field(const std::string& ds, const std::string& f) override {
        return Value(ds.size() + f.size());
    }
    rtl::Variant builtin(report::Builtin b) override {
        return rtl::Variant(int32_t(static_cast<int>(b) + 1));
    }
    rtl::Variant aggregate(int) override { return rtl::Variant(int64_t(9223372036854775807)); }

private:
    // The remainder picks among extreme numbers, texts and NULL. A variable with 8 characters
    // gives 8 % 7 = 1, the text "12,5"; names of 3 and 4 characters for a field give 7 % 7 = 0,
    // the smallest 64-bit integer.
    static rtl::Variant Value(size_t k) {
        switch (k % 7) {
        case 0:
            // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit
            // literal.
            return rtl::Variant(int64_t(-9223372036854775807 - 1));
        case 1:
            return rtl::Variant(std::string("12,5"));
        case 2:
            return rtl::Variant(std::string("texto"));
        case 3:
            return rtl::Variant(1e308);
        case 4:
            return rtl::Variant::Null();
        case 5:
            return rtl::Variant(int32_t(-1));
        default:
            return rtl::Variant(std::string(""));
        }
    }
};

// An rtl::Exception is an accepted answer to odd input; anything else escapes and ends the run as
// a finding.
void Evaluate(const report::Expr& e) {
    Context ctx;
    try {
        report::evaluate(e, ctx).ToString();
    } catch (const rtl::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    try {
        Evaluate(*report::parseExpression(text));
    } catch (const rtl::Exception&) {
    }
    // A separate try, so text refused as a single expression still reaches the template parser.
    try {
        report::TextTemplate t = report::parseTextTemplate(text);
        for (const auto& s : t.segments)
            if (s.expr) Evaluate(*s.expr);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
