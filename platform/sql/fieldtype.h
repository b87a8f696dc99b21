#pragma once
// The platform's field-type enumeration, shared by the datasets and by the
// database backends that map their column types onto it.
#include <cstdint>

namespace sql {

enum class FieldType : uint8_t {
    Unknown,
    String,    // variable-length text with a size
    FixedChar, // fixed-width text with a size
    WideString,
    SmallInt, // signed 16-bit
    Integer,  // signed 32-bit
    Word,     // unsigned 16-bit
    LongWord, // unsigned 32-bit
    ShortInt, // signed 8-bit
    Byte,     // unsigned 8-bit
    LargeInt, // signed 64-bit
    AutoInc,
    Boolean,
    Float, // double
    Single,
    Currency,
    BCD,
    Date,
    Time,
    DateTime,
    Memo, // text of any length
    Blob, // bytes
};

const char* FieldTypeName(FieldType t);
bool IsTextType(FieldType t);
bool IsIntegerType(FieldType t);
bool IsFloatType(FieldType t);

} // namespace sql
