#include "platform/rtl/variant.h"

#include <cmath>
#include <limits>

#include "platform/rtl/decimal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"

namespace rtl {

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
Variant::Variant(const char* v) : type_(VarType::UString), s_(v ? v : "") {}
Variant::Variant(const std::string& v) : type_(VarType::UString), s_(v) {}
Variant::Variant(std::string&& v) : type_(VarType::UString), s_(std::move(v)) {}
Variant::Variant(std::vector<Variant> items) : type_(VarType::Array), arr_(std::move(items)) {}

Variant Variant::FromDate(TDateTime d) {
    Variant v(d);
    v.type_ = VarType::Date;
    return v;
}

Variant Variant::FromCurrency(double value) {
    Variant v(std::nearbyint(value * 10000.0) / 10000.0);
    v.type_ = VarType::Currency;
    return v;
}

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

bool Variant::IsText() const {
    return type_ == VarType::OleStr || type_ == VarType::String || type_ == VarType::UString;
}

bool Variant::IsInteger() const {
    switch (type_) {
    case VarType::ShortInt:
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Byte:
    case VarType::Word:
    case VarType::LongWord:
    case VarType::UInt64:
        return true;
    default:
        return false;
    }
}

bool Variant::IsFloat() const {
    return type_ == VarType::Single || type_ == VarType::Double || type_ == VarType::Currency;
}

bool Variant::IsNumeric() const {
    return IsInteger() || IsFloat();
}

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
bool IsUnsigned(VarType t) {
    return t == VarType::Byte || t == VarType::Word || t == VarType::LongWord ||
           t == VarType::UInt64;
}
} // namespace

std::string Variant::ToString() const {
    switch (type_) {
    case VarType::Empty:
    case VarType::Null:
        return "";
    case VarType::Boolean:
        return i_ != 0 ? "True" : "False";
    case VarType::Single:
        // Single precision shows its own seven significant digits.
        return detail::GeneralText(d_, 7, FormatSettings().DecimalSeparator);
    case VarType::Double:
    case VarType::Currency:
        return FloatToStr(d_);
    case VarType::Date:
        return DateTimeToStr(d_);
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString:
        return s_;
    case VarType::Array:
        CastError("String");
    default:
        if (IsUnsigned(type_)) return std::to_string(u_);
        return std::to_string(i_);
    }
}

int64_t Variant::ToInt64() const {
    switch (type_) {
    case VarType::Empty:
        return 0;
    case VarType::Null:
        CastError("Int64");
    case VarType::Boolean:
        return i_ != 0 ? -1 : 0;
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
        if (!std::isfinite(d_) || std::fabs(d_) >= 9.2e18) CastError("Int64");
        return Round(d_);
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString: {
        int64_t v;
        if (TryStrToInt64(TrimLeft(s_), v)) return v;
        double d;
        if (TryStrToFloat(s_, d) && std::fabs(d) < 9.2e18) return Round(d);
        CastError("Int64");
    }
    case VarType::Array:
        CastError("Int64");
    case VarType::UInt64:
        if (u_ > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) CastError("Int64");
        return static_cast<int64_t>(u_);
    default:
        return IsUnsigned(type_) ? static_cast<int64_t>(u_) : i_;
    }
}

int32_t Variant::ToInt() const {
    if (type_ == VarType::Null) CastError("Integer");
    int64_t v;
    try {
        v = ToInt64();
    } catch (const EVariantTypeCastError&) {
        CastError("Integer");
    }
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        // Unsigned 32-bit values wrap into the signed range, as the platform's
        // integer conversion does.
        if (type_ == VarType::LongWord) return static_cast<int32_t>(static_cast<uint32_t>(u_));
        CastError("Integer");
    }
    return static_cast<int32_t>(v);
}

double Variant::ToDouble() const {
    switch (type_) {
    case VarType::Empty:
        return 0.0;
    case VarType::Null:
        CastError("Double");
    case VarType::Boolean:
        return i_ != 0 ? -1.0 : 0.0;
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
        return d_;
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString: {
        double d;
        if (TryStrToFloat(s_, d)) return d;
        CastError("Double");
    }
    case VarType::Array:
        CastError("Double");
    default:
        return IsUnsigned(type_) ? static_cast<double>(u_) : static_cast<double>(i_);
    }
}

TDateTime Variant::ToDateTime() const {
    switch (type_) {
    case VarType::Null:
    case VarType::Array:
        CastError("Date");
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString: {
        TDateTime d;
        if (TryStrToDateTime(s_, d)) return d;
        CastError("Date");
    }
    default:
        return ToDouble();
    }
}

bool Variant::ToBool() const {
    switch (type_) {
    case VarType::Empty:
        return false;
    case VarType::Null:
    case VarType::Array:
        CastError("Boolean");
    case VarType::Boolean:
        return i_ != 0;
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString: {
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

int Variant::Compare(const Variant& o) const {
    if (IsNull() || o.IsNull()) return IsNull() == o.IsNull() ? 0 : (IsNull() ? -1 : 1);
    if (IsArray() || o.IsArray()) {
        if (!IsArray() || !o.IsArray()) CastError("Array");
        size_t n = std::min(arr_.size(), o.arr_.size());
        for (size_t i = 0; i < n; ++i)
            if (int c = arr_[i].Compare(o.arr_[i])) return c;
        return arr_.size() < o.arr_.size() ? -1 : (arr_.size() > o.arr_.size() ? 1 : 0);
    }
    if (IsText() && o.IsText()) return s_ < o.s_ ? -1 : (s_ > o.s_ ? 1 : 0);
    // A date against a text reads the text as a date (and raises when it is
    // none), as a number against a text reads it as a number.
    if (type_ == VarType::Date && o.IsText()) return Sign(d_, o.ToDateTime());
    if (IsText() && o.type_ == VarType::Date) return Sign(ToDateTime(), o.d_);
    if (IsEmpty() && o.IsText()) return o.s_.empty() ? 0 : -1;
    if (IsText() && o.IsEmpty()) return s_.empty() ? 0 : 1;
    if (IsEmpty() && o.IsEmpty()) return 0;
    // Both integers: exact, also for 64-bit values a double cannot hold.
    if (IsInteger() && o.IsInteger()) {
        __int128 a = IsUnsigned(type_) ? static_cast<__int128>(u_) : i_;
        __int128 b = IsUnsigned(o.type_) ? static_cast<__int128>(o.u_) : o.i_;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // Otherwise numerically; a text on either side is converted (and raises
    // when it is no number).
    return Sign(ToDouble(), o.ToDouble());
}

bool Variant::Equals(const Variant& o) const {
    if (IsNull() || o.IsNull()) return IsNull() && o.IsNull();
    return Compare(o) == 0;
}

} // namespace rtl
