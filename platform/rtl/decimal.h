#pragma once
// Decimal digits of a double, the common ground of every number-to-text
// conversion of the runtime. A double first becomes its nearest 15-digit
// decimal (so 2.005, stored as 2.00499999..., is 2.005 here), and display
// rounding then works on those digits, half away from zero. Internal to the
// runtime; the public entry points are in format.h.
#include <string>

namespace rtl::detail {

// value = (negative ? -1 : 1) * 0.d1d2...dn * 10^exponent. Digits carry no
// trailing zeros; zero has no digits (and exponent 0).
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
    bool IsZero() const { return digits.empty(); }
};

// The double's correctly rounded decimal with `precision` significant digits
// (1..17). Infinite and NaN values are the caller's business.
Decimal ToDecimal(double v, int precision = 15);

// Keeps at most `count` significant digits, rounding half away from zero; a
// count of zero or less leaves at most a carry into a new leading digit.
void RoundDigits(Decimal& d, int count);

// Keeps at most `decimals` digits after the decimal point (negative: rounds
// to tens, hundreds ...), half away from zero.
inline void RoundDecimals(Decimal& d, int decimals) {
    if (!d.IsZero()) RoundDigits(d, d.exponent + decimals);
}

// Digits of the integer part ("" for a value below one) and of the fraction
// (leading zeros included, no trailing zeros).
std::string IntegerDigits(const Decimal& d);
std::string FractionDigits(const Decimal& d);

// "NAN", "INF", "-INF" for the values that have no digits; empty otherwise.
std::string NonFiniteText(double v);

// The general form: shortest text of up to `precision` significant digits,
// scientific ("1E15", "1,5E-5") when the exponent of the 0.ddd form is above
// `precision` or below -3.
std::string GeneralText(double v, int precision, char decimalSeparator);

// Exactly `decimals` digits after the separator, rounded half away from zero;
// groups of three integer digits split by `thousandSeparator` unless it is 0.
// A value that rounds to zero carries no minus sign.
std::string FixedText(double v, int decimals, char decimalSeparator, char thousandSeparator);

// d.ddd...E+ddd with `precision` significant digits and at least
// `exponentDigits` exponent digits, the exponent's sign always shown.
std::string ScientificText(double v, int precision, int exponentDigits, char decimalSeparator);

// Groups of three digits, from the right.
std::string GroupThousands(const std::string& digits, char separator);

} // namespace rtl::detail
