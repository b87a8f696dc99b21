#pragma once
// How the survey's built statements carry their values: as SQL literals made
// by the one quoting helper, never as raw text.
#include <string>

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

} // namespace survey_sql
