/*
 * Names the field types and sorts them into text, integer and float families. The three tests do
 * not overlap; Unknown, Boolean, Blob and the date and time types belong to none of them.
 */
#include "platform/sql/fieldtype.h"

namespace sql {

const char* FieldTypeName(FieldType t) {
    switch (t) {
    case FieldType::Unknown:
        return "Unknown";
    case FieldType::String:
        return "String";
    case FieldType::FixedChar:
        return "FixedChar";
    case FieldType::WideString:
        return "WideString";
    case FieldType::SmallInt:
        return "SmallInt";
    case FieldType::Integer:
        return "Integer";
    case FieldType::Word:
        return "Word";
    case FieldType::LongWord:
        return "LongWord";
    case FieldType::ShortInt:
        return "ShortInt";
    case FieldType::Byte:
        return "Byte";
    case FieldType::LargeInt:
        return "LargeInt";
    case FieldType::AutoInc:
        return "AutoInc";
    case FieldType::Boolean:
        return "Boolean";
    case FieldType::Float:
        return "Float";
    case FieldType::Single:
        return "Single";
    case FieldType::Currency:
        return "Currency";
    case FieldType::BCD:
        return "BCD";
    case FieldType::Date:
        return "Date";
    case FieldType::Time:
        return "Time";
    case FieldType::DateTime:
        return "DateTime";
    case FieldType::Memo:
        return "Memo";
    case FieldType::Blob:
        return "Blob";
    }
    // Reached only by a value outside the enumeration, which then reads like Unknown.
    return "Unknown";
}

// Memo counts as text along with the sized types, but Blob does not, since it holds bytes.
bool IsTextType(FieldType t) {
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString ||
           t == FieldType::Memo;
}

// Covers signed and unsigned types of every width as well as AutoInc. Boolean is left out.
bool IsIntegerType(FieldType t) {
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LongWord:
    case FieldType::ShortInt:
    case FieldType::Byte:
    case FieldType::LargeInt:
    case FieldType::AutoInc:
        return true;
    default:
        return false;
    }
}

// The decimal types Currency and BCD are grouped with the binary floating-point ones.
bool IsFloatType(FieldType t) {
    return t == FieldType::Float || t == FieldType::Single || t == FieldType::Currency ||
           t == FieldType::BCD;
}

} // namespace sql
