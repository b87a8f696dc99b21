#include "platform/rtl/stringlist.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace rtl {

namespace {
[[noreturn]] void IndexError(int i) {
    throw EListError("List index out of bounds (" + std::to_string(i) + ")");
}
} // namespace

const std::string& TStringList::operator[](int i) const {
    if (i < 0 || i >= Count()) IndexError(i);
    return items_[static_cast<size_t>(i)];
}

std::string& TStringList::operator[](int i) {
    if (i < 0 || i >= Count()) IndexError(i);
    return items_[static_cast<size_t>(i)];
}

int TStringList::Add(const std::string& s) {
    items_.push_back(s);
    return Count() - 1;
}

void TStringList::Insert(int i, const std::string& s) {
    if (i < 0 || i > Count()) IndexError(i);
    items_.insert(items_.begin() + i, s);
}

void TStringList::Delete(int i) {
    if (i < 0 || i >= Count()) IndexError(i);
    items_.erase(items_.begin() + i);
}

int TStringList::IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[static_cast<size_t>(i)], s)) return i;
    return -1;
}

std::string TStringList::Text() const {
    std::string r;
    for (const auto& s : items_) {
        r += s;
        r += "\r\n";
    }
    return r;
}

void TStringList::SetText(const std::string& text) {
    items_.clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t b = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            ++i;
        items_.push_back(text.substr(b, i - b));
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
}

std::string TStringList::CommaText() const {
    std::string r;
    for (size_t k = 0; k < items_.size(); ++k) {
        if (k) r += ',';
        const std::string& s = items_[k];
        bool quote = s.empty() && items_.size() == 1;
        for (char c : s)
            if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') quote = true;
        if (!quote) {
            r += s;
            continue;
        }
        r += '"';
        for (char c : s) {
            if (c == '"') r += '"';
            r += c;
        }
        r += '"';
    }
    return r;
}

void TStringList::SetCommaText(const std::string& text) {
    items_.clear();
    auto blank = [](char c) { return c != 0 && static_cast<unsigned char>(c) <= ' '; };
    size_t p = 0, n = text.size();
    while (p < n && blank(text[p]))
        ++p;
    while (p < n) {
        std::string s;
        if (text[p] == '"') {
            // Quoted item: up to the closing quote, "" standing for one quote.
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        s += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            size_t b = p;
            while (p<n&& static_cast<unsigned char>(text[p])> ' ' && text[p] != ',')
                ++p;
            s = text.substr(b, p - b);
        }
        items_.push_back(s);
        while (p < n && blank(text[p]))
            ++p;
        if (p < n && text[p] == ',') {
            if (p + 1 == n) items_.push_back("");
            do {
                ++p;
            } while (p < n && blank(text[p]));
        }
    }
}

} // namespace rtl
