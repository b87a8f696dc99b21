/*
 * Converts values to a field's declared type and reads or writes them through the dataset that
 * owns the field. The field stores no value itself: reads go to CurrentValue and follow the
 * cursor, and writes go to SetCurrentValue, which calls back into Coerce before storing.
 */
#include "platform/data/field.h"

#include <cmath>

#include "platform/data/dataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"

namespace data {

using rtl::Variant;

TField::TField(std::string fieldName, FieldType type, int size, FieldKind kind)
    : fieldName_(std::move(fieldName)), type_(type), size_(size), kind_(kind) {}

Variant TField::Coerce(const Variant& v) const {
    // Null stays null for every type, so no conversion below has to deal with it.
    if (v.IsClear()) return Variant::Null();
    switch (type_) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
        return Variant(rtl::LeftChars(v.ToString(), size_));
    case FieldType::Memo:
        return Variant(v.ToString());
    case FieldType::Blob:
        // Text passes through unchanged, which keeps the bytes that AsBytes hands out.
        return v.IsText() ? v : Variant::AnsiText(v.ToString());
    case FieldType::SmallInt:
    case FieldType::ShortInt:
    case FieldType::Byte:
        // Byte shares the 16-bit form because a value such as 200 would not fit a signed 8-bit
        // one.
        return Variant(static_cast<int16_t>(v.ToInt()));
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LongWord:
    case FieldType::AutoInc:
        return Variant(v.ToInt());
    case FieldType::LargeInt:
        return Variant(v.ToInt64());
    case FieldType::Float:
    case FieldType::Single:
    case FieldType::BCD:
        return Variant(v.ToDouble());
    case FieldType::Currency:
        return Variant::FromCurrency(v.ToDouble());
    case FieldType::Date:
        // The time of day is the fraction of a date value, so 45000.75 is stored as 45000.
        return Variant::FromDate(std::trunc(v.ToDateTime()));
    case FieldType::Time:
    case FieldType::DateTime:
        return Variant::FromDate(v.ToDateTime());
    case FieldType::Boolean:
        return Variant(v.ToBool());
    case FieldType::Unknown:
        return v;
    }
    return v;
}

Variant TField::Value() const {
    if (!dataset_) return Variant::Null();
    return dataset_->CurrentValue(*this);
}

bool TField::IsNull() const {
    return Value().IsClear();
}

std::string TField::AsString() const {
    Variant v = Value();
    if (v.IsClear()) return "";
    // Date, time and date-time values are all stored as a date variant, so the field type picks
    // the text form.
    switch (type_) {
    case FieldType::Date:
        return rtl::DateToStr(v.ToDateTime());
    case FieldType::Time:
        return rtl::TimeToStr(v.ToDateTime());
    case FieldType::DateTime:
        return rtl::DateTimeToStr(v.ToDateTime());
    default:
        return v.ToString();
    }
}

int32_t TField::AsInteger() const {
    Variant v = Value();
    if (v.IsClear()) return 0;
    // Text is parsed from its raw form; other values use the variant's own conversion. Null has
    // already become 0.
    if (v.IsText()) return rtl::StrToInt(v.RawText());
    return v.ToInt();
}

double TField::AsFloat() const {
    Variant v = Value();
    if (v.IsClear()) return 0.0;
    if (v.IsText()) return rtl::StrToFloat(v.RawText());
    return v.ToDouble();
}

const std::string& TField::AsBytes() const {
    static const std::string empty;
    if (!dataset_) return empty;
    // Asks the dataset directly, since Value returns a copy and a reference into that would
    // dangle. The result is valid only until the row or its value changes.
    const Variant& v = dataset_->CurrentValue(*this);
    return v.IsText() ? v.RawText() : empty;
}

void TField::SetValue(const Variant& v) {
    // Reading without a dataset gives null, but a write would be lost, so it raises an error.
    if (!dataset_) throw rtl::EDatabaseError("Field '" + fieldName_ + "' has no dataset");
    dataset_->SetCurrentValue(*this, v);
}

} // namespace data
