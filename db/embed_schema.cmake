# Turns schema.sql into a C++ source holding its bytes, so the schema travels inside the
# library and a change of the file rebuilds it. Bytes rather than a raw string literal: the
# file may hold any character sequence without breaking the generated source.
file(READ "${SCHEMA_IN}" hex HEX)
string(LENGTH "${hex}" hex_len)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f])" "\\1\n" bytes "${bytes}")
math(EXPR byte_count "${hex_len} / 2")
file(WRITE "${SCHEMA_OUT}.tmp"
"// Generated from db/schema.sql by db/embed_schema.cmake; do not edit.
#include <cstddef>

namespace db::detail {
extern const unsigned char kSchemaBytes[] = {
${bytes}0x00};
extern const std::size_t kSchemaSize = ${byte_count};
} // namespace db::detail
")
file(COPY_FILE "${SCHEMA_OUT}.tmp" "${SCHEMA_OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${SCHEMA_OUT}.tmp")
