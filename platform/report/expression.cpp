/*
 * Turns report text into literal segments and expression trees. parseTextTemplate cuts the text at
 * its brackets and hands the inside of each to parseExpression, which runs a recursive-descent
 * Parser over it. The parse methods call each other from the loosest operator to the tightest (OR,
 * AND, NOT, comparison, additive, multiplicative, sign, operand) and share one position in the
 * text. Errors leave as rtl::Exception. Depth is limited twice: by the parser's own recursion and
 * by the height of the finished tree.
 */
#include "platform/report/expression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace report {

namespace {

// Bytes from 0x80 up count as letters, so an accented UTF-8 name stays in one piece. The cast
// matters: std::isalpha is undefined for a negative char.
bool isIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
// With '#' allowed after the first character, PAGE# reads as one name and becomes a Variable node;
// the parser builds no Builtin nodes.
bool isIdentChar(char c) {
    return isIdentStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '#';
}

class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}

    ExprPtr parse() {
        skipBlanks();
        if (pos_ >= s_.size()) fail("empty expression");
        ExprPtr e = parseOr();
        skipBlanks();
        // Leftover text is an error, so "1 2" fails at column 3 instead of yielding 1.
        if (pos_ < s_.size()) fail(std::string("unexpected '") + s_[pos_] + "'");
        return e;
    }

private:
    // Counts the parser's own recursion (brackets, SUM, NOT and signs) while it lasts.
    class Nesting {
    public:
        explicit Nesting(Parser& p) : p_(p) {
            // parse() itself enters parseOr once, so 199 nested brackets pass and the 200th
            // raises. Brackets and plus signs add no node, which leaves this count as their only
            // limit.
            if (++p_.nesting_ > kMaxExpressionDepth) p_.fail("expression nested too deeply");
        }
        ~Nesting() { --p_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& p_;
    };

    // A node over its operands; a chain such as 1+1+...+1 is built without recursion but is
    // as deep as it is long, so its depth is checked here.
    void setDepth(Expr& e) const {
        // 1+1+1 has depth 3: the inner sum is 2 and the outer one adds 1. A plain chain may
        // therefore have 200 operands at most.
        e.depth = 1 + std::max(e.a ? e.a->depth : 0, e.b ? e.b->depth : 0);
        if (e.depth > kMaxExpressionDepth) fail("expression nested too deeply");
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw rtl::Exception(why + " at column " + std::to_string(pos_ + 1));
    }

    void skipBlanks() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
    }

    // Skips blanks even when the answer is no. When it is yes, pos_ rests on the character and the
    // caller steps over it.
    bool peekChar(char c) {
        skipBlanks();
        return pos_ < s_.size() && s_[pos_] == c;
    }

    // A keyword operator (MOD, DIV, AND, OR, NOT) stands alone as a word.
    bool acceptWord(const char* word) {
        skipBlanks();
        size_t n = std::char_traits<char>::length(word);
        if (pos_ + n > s_.size()) return false;
        if (!rtl::SameText(s_.substr(pos_, n), word)) return false;
        // Without this test ORDER would be read as OR followed by DER. A bracket or blank may
        // follow, so NOT(x) is accepted while DIV3 is not.
        if (pos_ + n < s_.size() && isIdentChar(s_[pos_ + n])) return false;
        pos_ += n;
        return true;
    }

    // "<" opens a reference ("<Name>", "<ds."field">") when a name follows it
    // directly and a ">" closes it; otherwise it is the comparison.
    bool atReference() const {
        // A blank after '<' or before '>' rules out a reference, so "a <b AND c> d" is read as two
        // comparisons.
        if (pos_ + 1 >= s_.size() || s_[pos_] != '<' || !isIdentStart(s_[pos_ + 1])) return false;
        size_t i = pos_ + 1;
        while (i < s_.size() && isIdentChar(s_[i]))
            ++i;
        if (i < s_.size() && s_[i] == '.') {
            ++i;
            if (i < s_.size() && s_[i] == '"') {
                size_t close = s_.find('"', i + 1);
                if (close == std::string::npos) return false;
                i = close + 1;
            } else {
                while (i < s_.size() && isIdentChar(s_[i]))
                    ++i;
            }
        }
        return i < s_.size() && s_[i] == '>';
    }

    ExprPtr binary(Op op, ExprPtr a, ExprPtr b) const {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Kind::Binary;
        e->op = op;
        e->a = std::move(a);
        e->b = std::move(b);
        setDepth(*e);
        return e;
    }

    ExprPtr parseOr() {
        Nesting nest(*this);
        ExprPtr e = parseAnd();
        while (acceptWord("OR"))
            e = binary(Op::Or, std::move(e), parseAnd());
        return e;
    }

    ExprPtr parseAnd() {
        ExprPtr e = parseNot();
        while (acceptWord("AND"))
            e = binary(Op::And, std::move(e), parseNot());
        return e;
    }

    // NOT takes a whole comparison as its operand: NOT a = 1 means NOT (a = 1). It calls itself,
    // so NOT NOT a is accepted.
    ExprPtr parseNot() {
        if (acceptWord("NOT")) {
            Nesting nest(*this);
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Kind::Unary;
            e->op = Op::Not;
            e->a = parseNot();
            setDepth(*e);
            return e;
        }
        return parseComparison();
    }

    ExprPtr parseComparison() {
        ExprPtr e = parseAdditive();
        for (;;) {
            skipBlanks();
            // A reference right after a complete operand is not a comparison. Returning leaves the
            // stray '<' of "a <b>" for the caller to report.
            if (pos_ >= s_.size() || atReference()) return e;
            Op op;
            // Two-character operators are tried first; otherwise "<=" would be taken as "<" and
            // the "=" would fail as an operand.
            std::string two = s_.substr(pos_, 2);
            if (two == "<>")
                op = Op::Ne;
            else if (two == "<=")
                op = Op::Le;
            else if (two == ">=")
                op = Op::Ge;
            else if (s_[pos_] == '<')
                op = Op::Lt;
            else if (s_[pos_] == '>')
                op = Op::Gt;
            else if (s_[pos_] == '=')
                op = Op::Eq;
            else
                return e;
            pos_ += (op == Op::Ne || op == Op::Le || op == Op::Ge) ? 2 : 1;
            e = binary(op, std::move(e), parseAdditive());
        }
    }

    // Looping instead of recursing on the right groups equal operators from the left: 10-3-2 is
    // (10-3)-2 = 5.
    ExprPtr parseAdditive() {
        ExprPtr e = parseMultiplicative();
        for (;;) {
            if (peekChar('+')) {
                ++pos_;
                e = binary(Op::Add, std::move(e), parseMultiplicative());
            } else if (peekChar('-')) {
                ++pos_;
                e = binary(Op::Sub, std::move(e), parseMultiplicative());
            } else {
                return e;
            }
        }
    }

    // MOD and DIV rank with * and /, so 7 DIV 2 * 2 is (7 DIV 2) * 2 = 6.
    ExprPtr parseMultiplicative() {
        ExprPtr e = parseUnary();
        for (;;) {
            if (peekChar('*')) {
                ++pos_;
                e = binary(Op::Mul, std::move(e), parseUnary());
            } else if (peekChar('/')) {
                ++pos_;
                e = binary(Op::Div, std::move(e), parseUnary());
            } else if (acceptWord("MOD")) {
                e = binary(Op::Mod, std::move(e), parseUnary());
            } else if (acceptWord("DIV")) {
                e = binary(Op::IntDiv, std::move(e), parseUnary());
            } else {
                return e;
            }
        }
    }

    // A sign binds tighter than multiplication and may repeat: 2--3 is 2-(-3) = 5. A plus sign
    // leaves no node behind.
    ExprPtr parseUnary() {
        if (peekChar('-')) {
            ++pos_;
            Nesting nest(*this);
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Kind::Unary;
            e->op = Op::Neg;
            e->a = parseUnary();
            setDepth(*e);
            return e;
        }
        if (peekChar('+')) {
            ++pos_;
            Nesting nest(*this);
            return parseUnary();
        }
        return parsePrimary();
    }

    std::string identifier() {
        size_t start = pos_;
        while (pos_ < s_.size() && isIdentChar(s_[pos_]))
            ++pos_;
        return s_.substr(start, pos_ - start);
    }

    // Name, or dataset."field" / dataset.field.
    ExprPtr reference() {
        // Expects pos_ on the first character of the name. No blanks are skipped around the dot,
        // and a quoted field name may hold any character but a double quote.
        auto e = std::make_unique<Expr>();
        std::string name = identifier();
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            e->kind = Expr::Kind::Field;
            e->dataset = name;
            if (pos_ < s_.size() && s_[pos_] == '"') {
                size_t close = s_.find('"', pos_ + 1);
                if (close == std::string::npos) fail("unterminated field name");
                e->field = s_.substr(pos_ + 1, close - pos_ - 1);
                pos_ = close + 1;
            } else if (pos_ < s_.size() && isIdentStart(s_[pos_])) {
                e->field = identifier();
            } else {
                fail("field name expected after '" + name + ".'");
            }
            if (e->field.empty()) fail("empty field name");
            return e;
        }
        e->kind = Expr::Kind::Variable;
        e->name = name;
        return e;
    }

    ExprPtr parsePrimary() {
        skipBlanks();
        if (pos_ >= s_.size()) fail("operand expected");
        char c = s_[pos_];
        if (c == '(') {
            ++pos_;
            ExprPtr e = parseOr();
            if (!peekChar(')')) fail("')' expected");
            ++pos_;
            return e;
        }
        if (c == '<') {
            if (!atReference()) fail("reference expected after '<'");
            ++pos_;
            // atReference() has already matched the name up to its '>', so pos_ stands on that
            // character once reference() returns.
            ExprPtr e = reference();
            ++pos_; // the closing '>'
            return e;
        }
        if (c == '\'') return stringLiteral();
        if (std::isdigit(static_cast<unsigned char>(c))) return number();
        if (isIdentStart(c)) {
            // A name followed by '(' is a function call, even with blanks between. Otherwise the
            // position goes back so that reference() reads the name again, together with a field
            // part.
            size_t save = pos_;
            std::string name = identifier();
            if (peekChar('(')) return function(name);
            pos_ = save;
            return reference();
        }
        fail(std::string("unexpected '") + c + "'");
    }

    ExprPtr stringLiteral() {
        std::string v;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size()) fail("unterminated string");
            if (s_[pos_] == '\'') {
                // A doubled quote stands for one: 'it''s' yields it's.
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
                    v += '\'';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            v += s_[pos_++];
        }
        auto e = std::make_unique<Expr>();
        e->constant = rtl::Variant(v);
        return e;
    }

    ExprPtr number() {
        size_t start = pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
        bool real = false;
        // A dot belongs to the number only with a digit after it, so 12.5 is real, while the dot
        // of "12." is left over and fails.
        if (pos_ + 1 < s_.size() && s_[pos_] == '.' &&
            std::isdigit(static_cast<unsigned char>(s_[pos_ + 1]))) {
            real = true;
            ++pos_;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                ++pos_;
        }
        std::string t = s_.substr(start, pos_ - start);
        auto e = std::make_unique<Expr>();
        if (real) {
            double d = std::strtod(t.c_str(), nullptr);
            if (!std::isfinite(d)) fail("number out of range");
            e->constant = rtl::Variant(d);
        } else {
            try {
                // The digits carry no sign, so 9223372036854775807 is the largest integer and one
                // more is refused even after a minus.
                e->constant = rtl::Variant(static_cast<int64_t>(std::stoll(t)));
            } catch (const std::out_of_range&) {
                fail("number out of range");
            }
        }
        return e;
    }

    ExprPtr function(const std::string& name) {
        if (!rtl::SameText(name, "SUM")) fail("unknown function '" + name + "'");
        ++pos_; // '('
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Kind::Sum;
        e->a = parseOr();
        setDepth(*e);
        // Band and flags are optional: SUM(x) leaves the name empty and the flags 0, SUM(x, Band,
        // 1) sets both.
        if (peekChar(',')) {
            ++pos_;
            skipBlanks();
            if (pos_ >= s_.size() || !isIdentStart(s_[pos_])) fail("band name expected in SUM");
            e->name = identifier();
            if (peekChar(',')) {
                ++pos_;
                skipBlanks();
                size_t start = pos_;
                while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                    ++pos_;
                if (start == pos_) fail("flags expected in SUM");
                // Three digits at most, so std::stoi cannot overflow and the flags stay within 0
                // to 999.
                if (pos_ - start > 3) fail("flags out of range in SUM");
                e->flags = std::stoi(s_.substr(start, pos_ - start));
            }
        }
        if (!peekChar(')')) fail("')' expected");
        ++pos_;
        return e;
    }

    // Held by reference: the text has to outlive the parser, as it does in parseExpression, where
    // the parser is a temporary.
    const std::string& s_;
    size_t pos_ = 0;
    int nesting_ = 0;
};

} // namespace

ExprPtr parseExpression(const std::string& text) {
    return Parser(text).parse();
}

bool TextTemplate::hasExpressions() const {
    for (const auto& s : segments)
        if (s.expr) return true;
    return false;
}

TextTemplate parseTextTemplate(const std::string& text) {
    TextTemplate t;
    std::string literal;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '[') {
            literal += text[i++];
            continue;
        }
        // Find the matching "]", with nested brackets and quoted names and
        // strings skipped, so "[QryGnEmpre."nom_empr"]" is one expression.
        size_t j = i + 1;
        int depth = 1;
        while (j < text.size() && depth > 0) {
            char c = text[j];
            if (c == '\'' || c == '"') {
                size_t close = text.find(c, j + 1);
                // An unclosed quote runs to the end of the text with depth still above 0, and so
                // ends in the unterminated error below.
                if (close == std::string::npos) {
                    j = text.size();
                    break;
                }
                j = close + 1;
                continue;
            }
            if (c == '[')
                ++depth;
            else if (c == ']')
                --depth;
            ++j;
        }
        if (depth > 0) throw rtl::Exception("unterminated '[' at column " + std::to_string(i + 1));
        // j is one past the closing ']'. For "a[bc]d" i is 1 and j is 5: the inside is substr(2,
        // 2) = "bc" and the source is substr(1, 4) = "[bc]".
        std::string inner = text.substr(i + 1, j - i - 2);
        // Empty literals are not stored, so "[x]" gives exactly one segment and
        // isSingleExpression() holds.
        if (!literal.empty()) {
            t.segments.push_back(TextSegment{std::move(literal), nullptr, {}});
            // A moved-from string has unspecified content, so it is emptied before the next
            // literal is collected.
            literal.clear();
        }
        TextSegment seg;
        seg.source = text.substr(i, j - i);
        try {
            seg.expr = parseExpression(inner);
        } catch (const rtl::Exception& e) {
            // The column inside the inner message counts from just after the '['.
            throw rtl::Exception("expression \"" + seg.source +
                                 "\" does not parse: " + e.Message());
        }
        t.segments.push_back(std::move(seg));
        i = j;
    }
    if (!literal.empty()) t.segments.push_back(TextSegment{std::move(literal), nullptr, {}});
    return t;
}

} // namespace report
