#pragma once
// Process-wide format settings and the conversions and pattern formatting that
// use them. Nothing here reads the machine's locale: results depend only on
// the settings below.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"

namespace rtl {

struct TFormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '-';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "yyyy-mm-dd";
    std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    // A two-digit year read from text lands within this many years before
    // the current year and the rest of its century window ahead of it.
    int TwoDigitYearCenturyWindow = 50;
    // Money ("%m"): symbol, its place for positive amounts (0 "$1", 1 "1$",
    // 2 "$ 1", 3 "1 $") and for negative ones (the platform's 16 forms, 0
    // "($1)" ... 15 "(1 $)"), and the number of decimals.
    std::string CurrencyString = "$";
    int CurrencyFormat = 0;
    int NegCurrFormat = 1;
    int CurrencyDecimals = 2;
    std::array<std::string, 12> ShortMonthNames{"ene", "feb", "mar", "abr", "may", "jun",
                                                "jul", "ago", "sep", "oct", "nov", "dic"};
    std::array<std::string, 12> LongMonthNames{"enero",      "febrero", "marzo",     "abril",
                                               "mayo",       "junio",   "julio",     "agosto",
                                               "septiembre", "octubre", "noviembre", "diciembre"};
    std::array<std::string, 7> ShortDayNames{"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
    std::array<std::string, 7> LongDayNames{"domingo", "lunes",   "martes", "miércoles",
                                            "jueves",  "viernes", "sábado"};
};

// The settings of the whole process. Tests may change them; ResetFormatSettings
// brings back the defaults above.
TFormatSettings& FormatSettings();
void ResetFormatSettings();

// --- numbers -------------------------------------------------------------
std::string IntToStr(int64_t v);
// Strict: leading blanks, optional sign, decimal digits (or $hex), nothing
// else; trailing blanks and overflow refused (hex may use all 32 resp. 64
// bits: "$FFFFFFFF" is -1). EConvertError "'<text>' is not a valid integer
// value".
int32_t StrToInt(const std::string& s);
bool TryStrToInt(const std::string& s, int32_t& out);
// The same strict reading in decimal only: "$3F0" is refused like "0x3F0".
int32_t StrToIntDecimal(const std::string& s);
bool TryStrToIntDecimal(const std::string& s, int32_t& out);
int64_t StrToInt64(const std::string& s);
bool TryStrToInt64(const std::string& s, int64_t& out);
// The value of the text, or `def` where the strict conversion refuses it.
int32_t StrToIntDef(const std::string& s, int32_t def);
int64_t StrToInt64Def(const std::string& s, int64_t def);
// Upper-case hexadecimal with at least `digits` digits; a negative value shows
// its 64 bits.
std::string IntToHex(int64_t v, int digits);
// Strict, in the process's decimal separator; leading and trailing blanks
// allowed, thousands separators not. EConvertError "'<text>' is not a valid
// floating point value". "INF" and "NAN" are no numbers.
double StrToFloat(const std::string& s);
bool TryStrToFloat(const std::string& s, double& out);
bool TryStrToFloat(const std::string& s, double& out, const TFormatSettings& fs);
double StrToFloatDef(const std::string& s, double def);
// General form: shortest text with up to 15 significant digits, scientific
// when the exponent is above 15 or below -4 (1E15, 1E-5); "NAN", "INF".
std::string FloatToStr(double v);
std::string FloatToStr(double v, const TFormatSettings& fs);
// Number patterns: "0", "#", ".", ",", "E+", quoted literals, sections ";"
// (positive;negative;zero). Rounds half away from zero at the last digit
// shown, after taking the double's 15-digit decimal. An empty pattern gives
// the general form.
std::string FormatFloat(const std::string& pattern, double v);
std::string FormatFloat(const std::string& pattern, double v, const TFormatSettings& fs);
// printf-like formatting with the platform's specifiers: %s %d %u %x %f %n %e
// %g %m, with index ("%1:s"), "-", width, precision ("*" takes them from the
// arguments); "%%" is a percent sign. %d %u %x take integer variants, the
// float specifiers any number, %s any variant but an array. A wrong argument
// raises EConvertError "Format '<fmt>' invalid or incompatible with
// argument", a missing one "No argument for format '<fmt>'".
std::string Format(const std::string& fmt, const std::vector<Variant>& args);
std::string Format(const std::string& fmt, const std::vector<Variant>& args,
                   const TFormatSettings& fs);
// Round to the nearest integer, ties to even. EInvalidOp outside the 64-bit
// range and for NaN.
int64_t Round(double v);
// Toward zero; EInvalidOp like Round.
int64_t Trunc(double v);
double Frac(double v);

// --- dates ---------------------------------------------------------------
// Date-time patterns: yyyy yy mmmm mmm mm m dddd ddd dd d hh h nn n ss s zzz z
// am/pm a/p ampm c t tt ddddd dddddd, "/" and ":" as the separators, quoted
// literals; letters in either case; m or mm after an h token (separators and
// literals between) means minutes; a marker anywhere makes the hours 12-hour
// ones and keeps the pattern's own case ("AM/PM" gives "PM", "am/pm" "pm").
// An empty pattern is "c".
std::string FormatDateTime(const std::string& pattern, TDateTime dt);
std::string FormatDateTime(const std::string& pattern, TDateTime dt, const TFormatSettings& fs);
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt); // the time only when it is not midnight
// Parse three numbers in the short date format's order of year, month and
// day, split by the date separator, "-", "/" or "."; a first number of three
// or four digits is a year whatever the order (ISO text always reads); a year
// of one or two digits lands in the century window. The date-time forms take
// an optional time "h:n[:s[.z]]" with an optional AM/PM after it (a time
// alone is a time of 30 December 1899). Blanks around the text are allowed.
// EConvertError "'<text>' is not a valid date" (time, date and time). For
// database text, independent of the process's settings, pass
// TFormatSettings{}.
TDateTime StrToDate(const std::string& s);
bool TryStrToDate(const std::string& s, TDateTime& out);
bool TryStrToDate(const std::string& s, TDateTime& out, const TFormatSettings& fs);
TDateTime StrToDateTime(const std::string& s);
bool TryStrToDateTime(const std::string& s, TDateTime& out);
bool TryStrToDateTime(const std::string& s, TDateTime& out, const TFormatSettings& fs);
TDateTime StrToTime(const std::string& s);
bool TryStrToTime(const std::string& s, TDateTime& out);
bool TryStrToTime(const std::string& s, TDateTime& out, const TFormatSettings& fs);

} // namespace rtl
