#pragma once
// How the survey's built statements carry their values: as SQL literals made
// by the one quoting helper, never as raw text.
#include <cstdint>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"

namespace survey_sql {

// A date as the process writes dates (the short date format), quoted.
inline std::string Fecha(rtl::TDateTime d) {
    return rtl::QuotedStr(rtl::FormatDateTime(rtl::FormatSettings().ShortDateFormat, d));
}

// The company code as decimal digits: it passes a strict integer conversion
// first, so nothing but digits reaches the statement.
inline std::string Empresa(const std::string& codEmpr) {
    return rtl::IntToStr(rtl::StrToInt(codEmpr));
}

// A code or any other text value, between single quotes with an embedded
// quote doubled.
inline std::string Texto(const std::string& valor) {
    return rtl::QuotedStr(valor);
}

// A prototype (payroll-concept group) code as a selector edit holds it: a
// strict integer that must fit the 16-bit code. A number past that range is
// refused, never cut to its low bits (65545 would silently sum group 9).
inline int16_t Prototipo(const std::string& texto) {
    const int32_t n = rtl::StrToInt(texto);
    if (n < INT16_MIN || n > INT16_MAX)
        throw rtl::EConvertError("'" + texto + "' is not a valid prototype code (" +
                                 std::to_string(INT16_MIN) + " to " + std::to_string(INT16_MAX) +
                                 ")");
    return static_cast<int16_t>(n);
}

} // namespace survey_sql
