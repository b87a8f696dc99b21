#pragma once
// A list of texts with the platform's comma-text form.
#include <string>
#include <vector>

namespace rtl {

class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> items) : items_(items) {}

    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    // EListError "List index out of bounds (%d)" outside 0..Count-1.
    const std::string& operator[](int i) const;
    std::string& operator[](int i);
    const std::string& Strings(int i) const { return (*this)[i]; }
    int Add(const std::string& s);
    void Insert(int i, const std::string& s);
    void Delete(int i);
    void Clear() { items_.clear(); }
    int IndexOf(const std::string& s) const; // ignoring case, -1 when absent
    void Assign(const TStringList& other) { items_ = other.items_; }

    // Lines joined, each followed by CR LF; set splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(const std::string& text);

    // Comma text. Reading quotes an item that holds a blank, a comma, a
    // control character or a double quote. Setting splits at commas and,
    // outside double quotes, also at blanks and control characters; a quoted
    // item keeps its commas and blanks and loses its quotes ("" inside stands
    // for one quote).
    std::string CommaText() const;
    void SetCommaText(const std::string& text);

    const std::vector<std::string>& Items() const { return items_; }
    std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
    std::vector<std::string>::const_iterator end() const { return items_.end(); }

private:
    std::vector<std::string> items_;
};

} // namespace rtl
