#pragma once
// Text helpers with the platform's meaning: blanks and control characters are
// the characters up to code 32; case folding is ASCII except in the Ansi
// functions. Texts are UTF-8.
#include <string>
#include <vector>

namespace rtl {

std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);
// Ordering ignoring ASCII case: < 0, 0, > 0.
int CompareText(const std::string& a, const std::string& b);
// Case folding that also takes the accented letters of Latin-1 (á and Á, ñ and
// Ñ, ü and Ü, ÿ and Ÿ ...); other characters pass unchanged.
std::string AnsiUpperCase(const std::string& s);
std::string AnsiLowerCase(const std::string& s);
bool AnsiSameText(const std::string& a, const std::string& b);
// 1-based position of sub in s, 0 when absent or when sub is empty.
size_t Pos(const std::string& sub, const std::string& s);
bool StartsText(const std::string& prefix, const std::string& s); // ignoring case
std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to,
                             bool ignoreCase);
// Every piece between separators, empty ones included: "a,,b" gives three,
// "" gives one empty piece.
std::vector<std::string> SplitString(const std::string& s, char sep);
// The first n characters of a UTF-8 text (all of it when shorter, or when n
// is 0 or less).
std::string LeftChars(const std::string& s, int n);
// A text as an SQL string literal: single quotes, an embedded quote doubled.
std::string QuotedStr(const std::string& s);
// A connection text as a message may show it: the password of a URI
// (scheme://user:password@host/...) and the value of every "password=" are written as "***".
std::string HidePasswords(const std::string& s);

} // namespace rtl
