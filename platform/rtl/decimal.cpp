/*
 * Turns doubles into text by working on strings of decimal digits. ToDecimal yields digits and an
 * exponent, RoundDigits rounds on the characters, IntegerDigits and FractionDigits cut at the
 * decimal point, and GeneralText, FixedText and ScientificText put the pieces together. Those
 * three handle NaN and infinities first, because ToDecimal returns zero for them.
 * StripTrailingZeros runs after digits are made or rounded, since IsZero recognises zero only by
 * an empty digit string.
 */
#include "platform/rtl/decimal.h"

#include <charconv>
#include <cmath>

namespace rtl::detail {

namespace {
void StripTrailingZeros(Decimal& d) {
    size_t n = d.digits.find_last_not_of('0');
    if (n == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
    } else {
        // The exponent stays as it is, because it counts from the front of the digits.
        d.digits.resize(n + 1);
    }
}
} // namespace

Decimal ToDecimal(double v, int precision) {
    Decimal d;
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    // Leaves before the sign is set, so negative zero comes out as plain zero.
    if (v == 0.0 || !std::isfinite(v)) return d;
    d.negative = v < 0;
    // to_chars does not read the C locale, which a Qt application changes.
    char buf[64];
    // The scientific format counts digits after the point, hence one less. 1234.5 prints as
    // 1.23450000000000e+03 and ends as digits 12345 with exponent 4.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                             precision - 1);
    std::string text(buf, res.ptr);
    size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    int exp10 = 0;
    // from_chars accepts a minus sign but not a plus, which is therefore stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exp10);
    d.exponent = exp10 + 1;
    StripTrailingZeros(d);
    return d;
}

void RoundDigits(Decimal& d, int count) {
    if (d.IsZero() || static_cast<int>(d.digits.size()) <= count) return;
    // The value is below a tenth of the rounding unit, so it goes to zero: 0.06 rounded to no
    // decimals has a count of -1.
    if (count < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (up) {
        // Carries through the nines. 9.95 kept to two digits turns 99 into 00, gains a leading 1
        // and a higher exponent, and so becomes 10. With a count of 0 the loop is skipped and 0.6
        // becomes 1.
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    StripTrailingZeros(d);
}

std::string IntegerDigits(const Decimal& d) {
    if (d.IsZero() || d.exponent <= 0) return "";
    std::string r = d.digits.substr(0, static_cast<size_t>(d.exponent));
    // Puts back the zeros that were stripped: digits 12 with exponent 4 give 1200.
    r.append(static_cast<size_t>(d.exponent) - r.size(), '0');
    return r;
}

std::string FractionDigits(const Decimal& d) {
    if (d.IsZero()) return "";
    if (d.exponent >= 0) {
        if (static_cast<size_t>(d.exponent) >= d.digits.size()) return "";
        return d.digits.substr(static_cast<size_t>(d.exponent));
    }
    // A negative exponent is the number of zeros right after the point: digits 5 with exponent -2
    // give 005.
    return std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
}

std::string NonFiniteText(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    return "";
}

} // namespace rtl::detail

namespace rtl::detail {

std::string GroupThousands(const std::string& digits, char separator) {
    if (separator == 0 || digits.size() <= 3) return digits;
    std::string r;
    r.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        r += digits[i];
        // Counting the digits still to come groups from the right while writing from the left:
        // 1234567 gets separators after the 1 and the 4.
        size_t left = digits.size() - i - 1;
        if (left > 0 && left % 3 == 0) r += separator;
    }
    return r;
}

std::string GeneralText(double v, int precision, char decimalSeparator) {
    std::string special = NonFiniteText(v);
    if (!special.empty()) return special;
    // A precision out of range becomes 15, not the nearest limit.
    if (precision < 1 || precision > 15) precision = 15;
    Decimal d = ToDecimal(v, precision);
    if (d.IsZero()) return "0";
    std::string r = d.negative ? "-" : "";
    // 0.0001 has exponent -3 and stays plain; 0.00001 has -4 and becomes 1E-5.
    if (d.exponent > precision || d.exponent < -3) {
        r += d.digits[0];
        if (d.digits.size() > 1) {
            r += decimalSeparator;
            r.append(d.digits, 1, std::string::npos);
        }
        r += 'E';
        r += std::to_string(d.exponent - 1);
        return r;
    }
    std::string in = IntegerDigits(d), fr = FractionDigits(d);
    r += in.empty() ? "0" : in;
    if (!fr.empty()) {
        r += decimalSeparator;
        r += fr;
    }
    return r;
}

std::string FixedText(double v, int decimals, char decimalSeparator, char thousandSeparator) {
    std::string special = NonFiniteText(v);
    if (!special.empty()) return special;
    if (decimals < 0) decimals = 0;
    Decimal d = ToDecimal(v);
    // For 2.005 and two decimals, the digits 2005 are kept to three and become 201, printed as
    // 2.01.
    RoundDecimals(d, decimals);
    std::string in = IntegerDigits(d), fr = FractionDigits(d);
    if (in.empty()) in.assign(1, '0');
    // The sign is decided after rounding, so -0.004 with two decimals prints as 0.00.
    std::string r = d.negative && !d.IsZero() ? "-" : "";
    r += GroupThousands(in, thousandSeparator);
    if (decimals > 0) {
        r += decimalSeparator;
        // Rounding left at most this many digits, so the resize only pads with zeros.
        fr.resize(static_cast<size_t>(decimals), '0');
        r += fr;
    }
    return r;
}

std::string ScientificText(double v, int precision, int exponentDigits, char decimalSeparator) {
    std::string special = NonFiniteText(v);
    if (!special.empty()) return special;
    if (precision < 1 || precision > 17) precision = 15;
    Decimal d = ToDecimal(v);
    // The digits start from ToDecimal's default of 15, so a precision of 16 or 17 only adds zeros.
    RoundDigits(d, precision);
    std::string digits = d.digits;
    digits.resize(static_cast<size_t>(precision), '0');
    int exp10 = d.IsZero() ? 0 : d.exponent - 1;
    std::string r = d.negative && !d.IsZero() ? "-" : "";
    r += digits[0];
    if (precision > 1) {
        r += decimalSeparator;
        r.append(digits, 1, std::string::npos);
    }
    r += 'E';
    r += exp10 < 0 ? '-' : '+';
    std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
    // Pads but does not cut: with three exponent digits, 1234.5 at precision 3 gives 1.23E+003.
    if (static_cast<int>(e.size()) < exponentDigits)
        e.insert(0, static_cast<size_t>(exponentDigits) - e.size(), '0');
    r += e;
    return r;
}

} // namespace rtl::detail
