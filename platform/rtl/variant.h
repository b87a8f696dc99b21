#pragma once
// Variant: the platform's dynamically typed value, with its variant types and
// its conversion rules (text to number in the process's number format, numbers
// to integers by rounding ties to even, Null refusing every conversion but to
// text). Text is UTF-8.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace rtl {

using TDateTime = double;

enum class VarType : uint8_t {
    Empty, // unassigned
    Null,
    ShortInt, // signed 8-bit
    SmallInt, // signed 16-bit
    Integer,  // signed 32-bit
    Int64,
    Byte,     // unsigned 8-bit
    Word,     // unsigned 16-bit
    LongWord, // unsigned 32-bit
    UInt64,
    Single,
    Double,
    Currency, // fixed point, four decimals
    Date,     // date-time number
    Boolean,
    OleStr,  // OLE wide text
    String,  // ANSI text
    UString, // Unicode text
    Array,   // array of variants
};

const char* VarTypeName(VarType t);

// The groups that conversions and type-driven assignments go by: Empty and
// Null; the eight integer types; Single, Double and Currency; Date; Boolean;
// the three texts; Array.
enum class VarGroup : uint8_t { Clear, Integer, Float, Date, Boolean, Text, Array };
VarGroup VarTypeGroup(VarType t);

class Variant {
public:
    Variant() = default;
    static Variant Null();
    static Variant Empty() { return Variant(); }

    Variant(bool v);
    Variant(int8_t v);
    Variant(int16_t v);
    Variant(int32_t v);
    Variant(int64_t v);
    Variant(uint8_t v);
    Variant(uint16_t v);
    Variant(uint32_t v);
    Variant(uint64_t v);
    // long long is a type of its own beside int64_t (long) here; without
    // these, Variant(5LL) would be ambiguous.
    Variant(long long v) : Variant(static_cast<int64_t>(v)) {}
    Variant(unsigned long long v) : Variant(static_cast<uint64_t>(v)) {}
    Variant(float v);
    Variant(double v);
    Variant(const char* v);
    Variant(const std::string& v);
    Variant(std::string&& v);
    Variant(std::vector<Variant> items);
    Variant(std::initializer_list<Variant> items) : Variant(std::vector<Variant>(items)) {}

    static Variant FromDate(TDateTime d);
    static Variant FromCurrency(double v); // rounded to four decimals
    static Variant AnsiText(const std::string& v);
    static Variant OleText(const std::string& v);
    static Variant Array(std::vector<Variant> items) { return Variant(std::move(items)); }

    VarType Type() const { return type_; }
    bool IsEmpty() const { return type_ == VarType::Empty; }
    bool IsNull() const { return type_ == VarType::Null; }
    // Null or unassigned.
    bool IsClear() const { return type_ == VarType::Empty || type_ == VarType::Null; }
    bool IsText() const;
    bool IsInteger() const; // any integer type
    bool IsFloat() const;   // single, double, currency
    bool IsNumeric() const; // integer or float (Boolean and Date excluded)
    bool IsArray() const { return type_ == VarType::Array; }

    // Conversions with the platform's rules; each raises EVariantTypeCastError
    // naming the source type, the target type and the value.
    std::string ToString() const; // Empty and Null give ""
    int32_t ToInt() const;
    int64_t ToInt64() const;
    double ToDouble() const;
    TDateTime ToDateTime() const;
    bool ToBool() const;

    // Array access.
    const std::vector<Variant>& Items() const;
    std::vector<Variant>& Items();
    size_t Count() const { return type_ == VarType::Array ? arr_.size() : 0; }
    const Variant& operator[](size_t i) const;
    Variant& operator[](size_t i);

    // The platform's variant equality: a text against a number compares as a
    // number (and raises when the text is no number), Null equals only Null,
    // Empty equals Empty, the empty text and zero.
    bool Equals(const Variant& other) const;
    // Ordering for the same purposes: -1, 0, 1. Null sorts first.
    int Compare(const Variant& other) const;

    // Raw access for code that has checked the type.
    int64_t RawInt() const { return i_; }
    uint64_t RawUInt() const { return u_; }
    const std::string& RawText() const { return s_; }

private:
    [[noreturn]] void CastError(const char* target) const;

    VarType type_ = VarType::Empty;
    union {
        int64_t i_ = 0;
        uint64_t u_;
        double d_; // Boolean keeps 0 or 1 in i_
    };
    std::string s_;
    std::vector<Variant> arr_;
};

inline bool operator==(const Variant& a, const Variant& b) {
    return a.Equals(b);
}

} // namespace rtl
