#include "library/ProcesarParametros.h"

#include <memory>

#include "platform/rtl/strutils.h"
#include "platform/tarvelproc/Ugnproce.h"

using tarvelproc::gSlParams;

namespace {

// Reads one entry off the front of s and appends it to the list. The walk
// follows the suite's reader to the letter, quirks included (a quote inside a
// word drops the first character of the rest of the text; an unclosed quote
// gives an empty entry): hosts rely on the entries it has always produced.
void ReadEntry(std::string& s, rtl::TStringList& list) {
    const std::string whole = rtl::Trim(s); // s does not change during the walk
    std::string token;
    for (const char c : s) {
        if (c != ' ' && c != '"') token += c;
        // Trimming never lengthens the token, so shorter tokens cannot match.
        if (c == ' ' || (token.size() >= whole.size() && rtl::Trim(token) == whole)) {
            list.Add(rtl::Trim(token));
            if (!token.empty()) {
                const size_t at = s.find(token);
                if (at != std::string::npos) s.erase(at, token.size());
            }
            s = rtl::Trim(s);
            return;
        }
        if (c == '"') {
            s.erase(0, 1);
            const size_t close = s.find('"');
            if (close == std::string::npos) {
                list.Add("");
                s = rtl::Trim(s);
            } else {
                list.Add(rtl::Trim(s.substr(0, close)));
                s = rtl::Trim(s.substr(close + 1));
            }
            return;
        }
    }
    // Not reached for any text (the last character always ends the entry);
    // kept so that no input can make the caller loop for ever.
    list.Add(rtl::Trim(token));
    s.clear();
}

} // namespace

void ProcesarParametros(std::string& pStParametros) {
    gSlParams = std::make_unique<rtl::TStringList>();
    std::string s = pStParametros;
    while (!rtl::Trim(s).empty())
        ReadEntry(s, *gSlParams);

    s.clear();
    for (int i = gSlParams->Count() - 1; i >= 0; --i) {
        const std::string& entry = (*gSlParams)[i];
        if (rtl::UpperCase(entry).rfind("AND", 0) == 0) {
            s = entry;
            gSlParams->Delete(i);
        }
    }
    pStParametros = s;
}
