/*
 * Implements a dynamically typed value as a tag plus storage: type_ says whether i_, u_ or d_ of
 * one shared union, the text s_ or the list arr_ holds the value. VarTypeGroup folds the many
 * types into a few groups, and the conversions switch on the group before reading the matching
 * storage. Conversions that cannot succeed end in CastError, which throws. Compare builds on the
 * conversions and Equals on Compare, so both can throw too.
 */
#include "platform/rtl/variant.h"

#include <cmath>
#include <limits>

#include "platform/rtl/decimal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"

namespace rtl {

// The names go into CastError's messages. UString is shown as "UnicodeString", unlike its
// enumerator.
const char* VarTypeName(VarType t) {
    switch (t) {
    case VarType::Empty:
        return "Empty";
    case VarType::Null:
        return "Null";
    case VarType::ShortInt:
        return "ShortInt";
    case VarType::SmallInt:
        return "SmallInt";
    case VarType::Integer:
        return "Integer";
    case VarType::Int64:
        return "Int64";
    case VarType::Byte:
        return "Byte";
    case VarType::Word:
        return "Word";
    case VarType::LongWord:
        return "LongWord";
    case VarType::UInt64:
        return "UInt64";
    case VarType::Single:
        return "Single";
    case VarType::Double:
        return "Double";
    case VarType::Currency:
        return "Currency";
    case VarType::Date:
        return "Date";
    case VarType::Boolean:
        return "Boolean";
    case VarType::OleStr:
        return "OleStr";
    case VarType::String:
        return "String";
    case VarType::UString:
        return "UnicodeString";
    case VarType::Array:
        return "Array";
    }
    return "Unknown";
}

Variant Variant::Null() {
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

Variant::Variant(bool v) : type_(VarType::Boolean) {
    i_ = v ? 1 : 0;
}
Variant::Variant(int8_t v) : type_(VarType::ShortInt) {
    i_ = v;
}
Variant::Variant(int16_t v) : type_(VarType::SmallInt) {
    i_ = v;
}
Variant::Variant(int32_t v) : type_(VarType::Integer) {
    i_ = v;
}
Variant::Variant(int64_t v) : type_(VarType::Int64) {
    i_ = v;
}
// The unsigned constructors fill u_, the signed ones i_. A reader has to pick the member by the
// tag, which is what IsUnsigned is for.
Variant::Variant(uint8_t v) : type_(VarType::Byte) {
    u_ = v;
}
Variant::Variant(uint16_t v) : type_(VarType::Word) {
    u_ = v;
}
Variant::Variant(uint32_t v) : type_(VarType::LongWord) {
    u_ = v;
}
Variant::Variant(uint64_t v) : type_(VarType::UInt64) {
    u_ = v;
}
Variant::Variant(float v) : type_(VarType::Single) {
    d_ = v;
}
Variant::Variant(double v) : type_(VarType::Double) {
    d_ = v;
}
// A null pointer becomes the empty text, not the Null variant.
Variant::Variant(const char* v) : type_(VarType::UString), s_(v ? v : "") {}
Variant::Variant(const std::string& v) : type_(VarType::UString), s_(v) {}
Variant::Variant(std::string&& v) : type_(VarType::UString), s_(std::move(v)) {}
Variant::Variant(std::vector<Variant> items) : type_(VarType::Array), arr_(std::move(items)) {}

// TDateTime is a double, so the double constructor fills d_ and only the tag has to change.
Variant Variant::FromDate(TDateTime d) {
    Variant v(d);
    v.type_ = VarType::Date;
    return v;
}

// Rounds to whole ten-thousandths and scales back: 1.23456 becomes 12345.6, then 12346, then
// 1.2346. The result is still kept as a double in d_.
Variant Variant::FromCurrency(double value) {
    Variant v(std::nearbyint(value * 10000.0) / 10000.0);
    v.type_ = VarType::Currency;
    return v;
}

// Stores the bytes unchanged; only the tag differs from a UString, and conversions and comparisons
// treat the three text types alike.
Variant Variant::AnsiText(const std::string& s) {
    Variant v(s);
    v.type_ = VarType::String;
    return v;
}

Variant Variant::OleText(const std::string& s) {
    Variant v(s);
    v.type_ = VarType::OleStr;
    return v;
}

// Date and Boolean have groups of their own, which is why IsNumeric is false for them although
// they are stored as numbers.
VarGroup VarTypeGroup(VarType t) {
    switch (t) {
    case VarType::Empty:
    case VarType::Null:
        return VarGroup::Clear;
    case VarType::ShortInt:
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::UInt64:
        return VarGroup::Integer;
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        return VarGroup::Float;
    case VarType::Date:
        return VarGroup::Date;
    case VarType::Boolean:
        return VarGroup::Boolean;
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString:
        return VarGroup::Text;
    case VarType::Array:
        return VarGroup::Array;
    }
    return VarGroup::Clear;
}

bool Variant::IsText() const {
    return VarTypeGroup(type_) == VarGroup::Text;
}

bool Variant::IsInteger() const {
    return VarTypeGroup(type_) == VarGroup::Integer;
}

bool Variant::IsFloat() const {
    return VarTypeGroup(type_) == VarGroup::Float;
}

bool Variant::IsNumeric() const {
    return IsInteger() || IsFloat();
}

// Arrays must not reach ToString here: ToString reports an array through CastError, so the two
// would call each other without end. Empty and Null have no value worth showing.
void Variant::CastError(const char* target) const {
    std::string msg = std::string("Could not convert variant of type (") + VarTypeName(type_) +
                      ") into type (" + target + ")";
    // The value too, so that a failed conversion deep in a computation shows
    // what it met.
    if (IsText())
        msg += ": '" + s_ + "'";
    else if (!IsClear() && !IsArray())
        msg += ": '" + ToString() + "'";
    throw EVariantTypeCastError(msg);
}

namespace {
// Tells whether the integer sits in u_ or i_; meaningful for the integer types only.
bool IsUnsigned(VarType t) {
    return t == VarType::Byte || t == VarType::Word || t == VarType::LongWord ||
           t == VarType::UInt64;
}
} // namespace

std::string Variant::ToString() const {
    switch (VarTypeGroup(type_)) {
    case VarGroup::Clear:
        return "";
    case VarGroup::Boolean:
        return i_ != 0 ? "True" : "False";
    case VarGroup::Float:
        // Single precision shows its own seven significant digits.
        if (type_ == VarType::Single)
            return detail::GeneralText(d_, 7, FormatSettings().DecimalSeparator);
        return FloatToStr(d_);
    case VarGroup::Date:
        return DateTimeToStr(d_);
    case VarGroup::Text:
        return s_;
    case VarGroup::Array:
        // CastError does not return, so control cannot fall into the next case. The same holds for
        // the other conversions.
        CastError("String");
    case VarGroup::Integer:
        break;
    }
    if (IsUnsigned(type_)) return std::to_string(u_);
    return std::to_string(i_);
}

// Empty counts as 0, while Null raises. Fractions are rounded, not cut off.
int64_t Variant::ToInt64() const {
    switch (VarTypeGroup(type_)) {
    case VarGroup::Clear:
        if (type_ == VarType::Null) CastError("Int64");
        return 0;
    case VarGroup::Boolean:
        return i_ != 0 ? -1 : 0;
    case VarGroup::Float:
    case VarGroup::Date:
        // The bound lies just below 2^63 (about 9.223e18), so the rounded value fits the result.
        // NaN and the infinities are refused before Round sees them.
        if (!std::isfinite(d_) || std::fabs(d_) >= 9.2e18) CastError("Int64");
        return Round(d_);
    case VarGroup::Text: {
        int64_t v;
        // Reading as an integer first keeps all digits of a large value, which a double could
        // lose. Only when that fails is the text read as a floating-point number and rounded.
        if (TryStrToInt64(TrimLeft(s_), v)) return v;
        double d;
        if (TryStrToFloat(s_, d) && std::fabs(d) < 9.2e18) return Round(d);
        CastError("Int64");
    }
    case VarGroup::Array:
        CastError("Int64");
    case VarGroup::Integer:
        break;
    }
    // Of the unsigned types only UInt64 can exceed the signed range; such a value raises instead
    // of turning negative.
    if (type_ == VarType::UInt64 && u_ > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        CastError("Int64");
    return IsUnsigned(type_) ? static_cast<int64_t>(u_) : i_;
}

int32_t Variant::ToInt() const {
    if (type_ == VarType::Null) CastError("Integer");
    int64_t v;
    try {
        v = ToInt64();
    } catch (const EVariantTypeCastError&) {
        // Raised again so that the message names Integer, the type the caller asked for, and not
        // Int64.
        CastError("Integer");
    }
    // A LongWord of 4294967295 comes back as -1, while an Int64 of the same value raises.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        // Unsigned 32-bit values wrap into the signed range, as the platform's
        // integer conversion does.
        if (type_ == VarType::LongWord) return static_cast<int32_t>(static_cast<uint32_t>(u_));
        CastError("Integer");
    }
    return static_cast<int32_t>(v);
}

double Variant::ToDouble() const {
    switch (VarTypeGroup(type_)) {
    case VarGroup::Clear:
        if (type_ == VarType::Null) CastError("Double");
        return 0.0;
    case VarGroup::Boolean:
        // Since Compare uses this conversion, True equals the integer -1 and not 1.
        return i_ != 0 ? -1.0 : 0.0;
    case VarGroup::Float:
    case VarGroup::Date:
        return d_;
    case VarGroup::Text: {
        double d;
        if (TryStrToFloat(s_, d)) return d;
        CastError("Double");
    }
    case VarGroup::Array:
        CastError("Double");
    case VarGroup::Integer:
        break;
    }
    // Integers beyond 2^53 may lose their last digits here, so Compare does not take this path for
    // two integers.
    return IsUnsigned(type_) ? static_cast<double>(u_) : static_cast<double>(i_);
}

TDateTime Variant::ToDateTime() const {
    if (type_ == VarType::Null || type_ == VarType::Array) CastError("Date");
    if (IsText()) {
        TDateTime d;
        if (TryStrToDateTime(s_, d)) return d;
        CastError("Date");
    }
    return ToDouble();
}

bool Variant::ToBool() const {
    switch (VarTypeGroup(type_)) {
    case VarGroup::Clear:
        if (type_ == VarType::Null) CastError("Boolean");
        return false;
    case VarGroup::Array:
        CastError("Boolean");
    case VarGroup::Boolean:
        return i_ != 0;
    case VarGroup::Text: {
        // The words are tried first, ignoring case; other text must read as a number, so "0" is
        // false and "abc" raises.
        if (SameText(s_, "True")) return true;
        if (SameText(s_, "False")) return false;
        double d;
        if (TryStrToFloat(s_, d)) return d != 0.0;
        CastError("Boolean");
    }
    default:
        return ToDouble() != 0.0;
    }
}

// Returns a reference to the variant's own list, so it lives no longer than the variant.
const std::vector<Variant>& Variant::Items() const {
    if (type_ != VarType::Array) CastError("Array");
    return arr_;
}

std::vector<Variant>& Variant::Items() {
    if (type_ != VarType::Array) CastError("Array");
    return arr_;
}

const Variant& Variant::operator[](size_t i) const {
    const auto& items = Items();
    // The index is unsigned: a negative one passed by a caller becomes huge and is refused here as
    // well.
    if (i >= items.size()) throw EVariantError("Variant or safe array index out of bounds");
    return items[i];
}

Variant& Variant::operator[](size_t i) {
    auto& items = Items();
    if (i >= items.size()) throw EVariantError("Variant or safe array index out of bounds");
    return items[i];
}

namespace {
int Sign(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

// The order of the tests matters. Null is settled first because the numeric conversions raise on
// it, and the special pairs come before the general numeric comparison at the end.
int Variant::Compare(const Variant& o) const {
    if (IsNull() || o.IsNull()) return IsNull() == o.IsNull() ? 0 : (IsNull() ? -1 : 1);
    if (IsArray() || o.IsArray()) {
        if (!IsArray() || !o.IsArray()) CastError("Array");
        // Arrays compare element by element, and the first difference decides. When one is the
        // start of the other, the shorter sorts first: [1, 2] comes before [1, 2, 0].
        size_t n = std::min(arr_.size(), o.arr_.size());
        for (size_t i = 0; i < n; ++i)
            if (int c = arr_[i].Compare(o.arr_[i])) return c;
        return arr_.size() < o.arr_.size() ? -1 : (arr_.size() > o.arr_.size() ? 1 : 0);
    }
    // Two texts compare by their bytes, case included, even when both look like numbers: "10"
    // sorts before "9".
    if (IsText() && o.IsText()) return s_ < o.s_ ? -1 : (s_ > o.s_ ? 1 : 0);
    // A date against a text reads the text as a date (and raises when it is
    // none), as a number against a text reads it as a number.
    if (type_ == VarType::Date && o.IsText()) return Sign(d_, o.ToDateTime());
    if (IsText() && o.type_ == VarType::Date) return Sign(ToDateTime(), o.d_);
    // Against a text, Empty acts as the empty text. Without these two tests the text would be read
    // as a number.
    if (IsEmpty() && o.IsText()) return o.s_.empty() ? 0 : -1;
    if (IsText() && o.IsEmpty()) return s_.empty() ? 0 : 1;
    if (IsEmpty() && o.IsEmpty()) return 0;
    // Both integers: exact, also for 64-bit values a double cannot hold.
    if (IsInteger() && o.IsInteger()) {
        // 128 bits hold both the signed and the unsigned 64-bit range, so Int64 -1 sorts below the
        // largest UInt64.
        __int128 a = IsUnsigned(type_) ? static_cast<__int128>(u_) : i_;
        __int128 b = IsUnsigned(o.type_) ? static_cast<__int128>(o.u_) : o.i_;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // Otherwise numerically; a text on either side is converted (and raises
    // when it is no number).
    return Sign(ToDouble(), o.ToDouble());
}

// Raises where Compare does: testing the text "abc" against a number throws instead of giving
// false.
bool Variant::Equals(const Variant& o) const {
    if (IsNull() || o.IsNull()) return IsNull() && o.IsNull();
    return Compare(o) == 0;
}

} // namespace rtl
