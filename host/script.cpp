/*
 * Turns the script text into steps and turns steps back into readable log text. ParseScript walks
 * the lines, has SplitWords cut each into words, and checks the verb and its argument count
 * against one table before the tests of single verbs. A step in the result therefore has the
 * arguments its verb needs, with numbers that convert without overflow. In the other direction,
 * Describe quotes arguments through Quote, and Shown makes control characters visible.
 */
#include "host/script.h"

#include <map>
#include <utility>

namespace host {

namespace {
// Both bounds are inclusive and leave out the verb itself.
struct Arity {
    size_t min, max;
};
const std::map<std::string, Arity>& Verbs() {
    static const std::map<std::string, Arity> v = {
        {"set", {2, 2}},
        {"choose", {2, 2}},
        {"company", {1, 1}},
        {"click", {1, 1}},
        {"answer", {1, 2}},
        {"expect-text", {2, 2}},
        {"expect-enabled", {2, 2}},
        {"expect-visible", {2, 2}},
        {"export", {2, 2}},
        {"screenshot", {1, 1}},
        {"resize", {2, 2}},
        {"wait", {1, 1}},
    };
    return v;
}

bool IsNumber(const std::string& s) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so later conversions cannot
    // overflow. A sign is refused like any other non-digit.
    if (s.empty() || s.size() > 9) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsControl(char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
    // character without the cast.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// Writes a word as a script would: say "hi" becomes "say ""hi""". An empty word gets quotes too,
// or it would vanish from the log.
std::string Quote(const std::string& s) {
    bool plain = !s.empty();
    for (const char c : s)
        plain = plain && c != ' ' && c != '"' && !IsControl(c);
    if (plain) return Shown(s);
    std::string r;
    for (const char c : s)
        r += c == '"' ? std::string("\"\"") : std::string(1, c);
    return "\"" + Shown(r) + "\"";
}
} // namespace

bool WindowSideInRange(long long side) {
    return side >= kMinWindowSide && side <= kMaxWindowSide;
}

// The limit counts bytes of the input. The result can be longer, since one control byte may become
// four characters.
std::string Shown(const std::string& s) {
    constexpr size_t kMax = 200;
    size_t keep = s.size();
    if (keep > kMax) {
        keep = kMax;
        // s[keep] is the first byte to be dropped. If a two-byte character sits at 199 and 200,
        // byte 200 is a continuation byte, so keep falls to 199 and the whole character goes.
        while (keep > 0 && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80)
            --keep; // not inside a UTF-8 character
    }
    std::string r;
    for (size_t i = 0; i < keep; ++i) {
        const char c = s[i];
        if (c == '\r')
            r += "\\r";
        else if (c == '\n')
            r += "\\n";
        else if (c == '\t')
            r += "\\t";
        else if (IsControl(c)) {
            static const char hex[] = "0123456789ABCDEF";
            r += "\\x";
            // High half first: byte 0x1B is written as \x1B.
            r += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            r += hex[static_cast<unsigned char>(c) & 0xF];
        } else
            r += c;
    }
    if (keep < s.size()) r += "... (" + std::to_string(s.size()) + " bytes)";
    return r;
}

std::string Step::Describe() const {
    std::string r = verb;
    for (const auto& a : args)
        r += " " + Quote(a);
    return r;
}

// A blank line succeeds with no words. After a failure, words may still hold those read before the
// error.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& err) {
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        // A carriage return counts as a blank, so lines ending in CR LF need no other treatment.
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= n) break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '"') {
                    // A doubled quote is tested before a closing one: "a ""b""" yields a "b", its
                    // last quote ending the word.
                    if (i + 1 < n && line[i + 1] == '"') {
                        w += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                w += line[i++];
            }
            if (!closed) {
                err = "unclosed double quote";
                return false;
            }
            if (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                err = "text right after a closing quote";
                return false;
            }
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    err = "double quote inside a word";
                    return false;
                }
                w += line[i++];
            }
        }
        // A quoted empty word is kept, so set NAME "" has its two arguments.
        words.push_back(std::move(w));
    }
    return true;
}

// Both an empty script and a bad one return no steps, so ok tells them apart. err is written only
// on failure.
std::vector<Step> ParseScript(const std::string& text, ScriptError& err, bool& ok) {
    std::vector<Step> steps;
    ok = true;
    int lineNo = 0;
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is no part of the
    // first action.
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // pos may equal the size, when the text is empty or ends in a newline. That gives one last
    // empty line, which is skipped, and pos then passes the end.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::vector<std::string> words;
        std::string why;
        size_t first = line.find_first_not_of(" \t\r");
        // Comments are skipped before splitting, so they may contain unbalanced quotes. Blanks may
        // precede the "#".
        if (first == std::string::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& m) {
            err = {lineNo, m};
            ok = false;
            return std::vector<Step>{};
        };
        if (!SplitWords(line, words, why)) return fail(why);
        Step s;
        // Blank and comment lines are counted too, so the number matches the one an editor shows.
        s.line = lineNo;
        // The line holds a non-blank character, so a successful split has given at least one word.
        s.verb = words[0];
        s.args.assign(words.begin() + 1, words.end());
        auto v = Verbs().find(s.verb);
        if (v == Verbs().end()) return fail("unknown action \"" + Shown(s.verb) + "\"");
        // This must precede the tests below, which index the arguments.
        if (s.args.size() < v->second.min || s.args.size() > v->second.max)
            return fail("\"" + s.verb + "\" takes " + std::to_string(v->second.min) +
                        (v->second.max != v->second.min ? " or " + std::to_string(v->second.max)
                                                        : std::string()) +
                        " argument(s), got " + std::to_string(s.args.size()));
        if ((s.verb == "expect-enabled" || s.verb == "expect-visible") && s.args[1] != "yes" &&
            s.args[1] != "no")
            return fail("\"" + s.verb + "\" expects yes or no, got \"" + Shown(s.args[1]) + "\"");
        if (s.verb == "resize" && (!IsNumber(s.args[0]) || !IsNumber(s.args[1])))
            return fail("\"resize\" takes two whole numbers");
        // The digits were checked just above, so std::stoll cannot throw here.
        if (s.verb == "resize" && (!WindowSideInRange(std::stoll(s.args[0])) ||
                                   !WindowSideInRange(std::stoll(s.args[1]))))
            return fail("\"resize\" takes a width and a height from " +
                        std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide));
        if (s.verb == "wait" && !IsNumber(s.args[0]))
            return fail("\"wait\" takes milliseconds as a whole number");
        steps.push_back(std::move(s));
        if (end == text.size()) break;
    }
    return steps;
}

} // namespace host
