#pragma once
// The host's script of user actions: one action per line, words separated
// by blanks, a word with blanks between double quotes ("" inside stands for
// one quote), "#" at the start of a line for a comment.
#include <string>
#include <vector>

namespace host {

struct Step {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::string Describe() const; // the line as the log shows it
};

struct ScriptError {
    int line;
    std::string message;
};

// The verbs, with the number of arguments each takes:
//   set NAME TEXT             text of an edit or combo box, as typed
//   choose NAME ITEM          radio-group or combo item (caption, or index)
//   company CODE              company in the base form's selector
//   click NAME                a button of the window or of the open dialog
//   answer BUTTON [MESSAGE]   press a button of the open modal dialog, after
//                             checking its message when one is given
//   expect-text NAME TEXT     the control shows exactly this text
//   expect-enabled NAME yes|no
//   expect-visible NAME yes|no
//   export FORMAT FILE        export the open report preview
//   screenshot FILE           the host window as PNG
//   resize WIDTH HEIGHT       resize the host window (reaches CambiarTamano)
//   wait MILLISECONDS         let the window process events
// Returns the steps, or fills err and returns nothing for the first bad line.
std::vector<Step> ParseScript(const std::string& text, ScriptError& err, bool& ok);

// The host window's sides, in pixels: a larger window cannot be painted (Qt's backing store
// overflows) and a smaller one shows nothing of the module.
constexpr int kMinWindowSide = 100;
constexpr int kMaxWindowSide = 16384;
bool WindowSideInRange(long long side);

// A text as messages and the log show it: control characters written as \r, \n, \t or \xNN
// so that none hides what follows, and a text past 200 bytes cut with its length said.
std::string Shown(const std::string& s);

// Splits one line into words (exposed for tests).
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& err);

} // namespace host
