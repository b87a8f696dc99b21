// Format: the printf-like formatting of the platform, over variant arguments.
#include <cmath>

#include "platform/rtl/decimal.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace rtl {

namespace {

[[noreturn]] void InvalidFormat(const std::string& fmt) {
    throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
}

// Width and precision count characters, not the bytes of their UTF-8 form.
size_t CharCount(const std::string& s) {
    size_t n = 0;
    // A UTF-8 continuation byte has 10 as its top two bits, so only the bytes that start a
    // character count: "mié" is four bytes and gives 3.
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Stops at the first byte of the character after the last one wanted, so a cut never splits a
// multi-byte character. For "miércoles" and 3 it ends at the "r", byte 4, and returns "mié". A
// text with no more than `count` characters comes back whole.
std::string FirstChars(const std::string& s, size_t count) {
    size_t i = 0, seen = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
    }
    return s.substr(0, i);
}

bool IsSigned32OrLess(VarType t) {
    return t == VarType::ShortInt || t == VarType::SmallInt || t == VarType::Integer;
}

// The integer of an integer variant as a sign and a magnitude.
void IntegerParts(const Variant& v, bool& negative, uint64_t& magnitude) {
    if (v.Type() == VarType::Byte || v.Type() == VarType::Word || v.Type() == VarType::LongWord ||
        v.Type() == VarType::UInt64) {
        negative = false;
        magnitude = v.RawUInt();
        return;
    }
    int64_t i = v.RawInt();
    negative = i < 0;
    // Negating in unsigned arithmetic keeps the lowest 64-bit value right: its magnitude,
    // 9223372036854775808, does not fit in int64_t.
    magnitude = negative ? ~static_cast<uint64_t>(i) + 1 : static_cast<uint64_t>(i);
}

// The bits an unsigned or hexadecimal conversion shows: 32 of them for the
// 32-bit and smaller signed types, as the platform's integer arguments are.
uint64_t UnsignedBits(const Variant& v) {
    // Narrowing to 32 bits drops the sign extension of the 64-bit value. An Integer of -1 shows as
    // FFFFFFFF under %x, an Int64 of -1 as sixteen F's.
    if (IsSigned32OrLess(v.Type())) return static_cast<uint32_t>(static_cast<int32_t>(v.RawInt()));
    if (v.Type() == VarType::Int64) return static_cast<uint64_t>(v.RawInt());
    return v.RawUInt();
}

// The digits are made from the absolute value, so the forms below alone decide where a minus or
// parentheses go.
std::string Money(double v, int decimals, const TFormatSettings& fs) {
    std::string num =
        detail::FixedText(std::fabs(v), decimals, fs.DecimalSeparator, fs.ThousandSeparator);
    const std::string& c = fs.CurrencyString;
    // The sign is read from the text at the same precision, not from v, so the form chosen agrees
    // with what FixedText shows after rounding.
    bool negative = detail::FixedText(v, decimals, '.', 0)[0] == '-';
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 1:
            return num + c;
        case 2:
            return c + " " + num;
        case 3:
            return num + " " + c;
        // Takes 0 and every value outside 1 to 3.
        default:
            return c + num;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0:
        return "(" + c + num + ")";
    case 2:
        return c + "-" + num;
    case 3:
        return c + num + "-";
    case 4:
        return "(" + num + c + ")";
    case 5:
        return "-" + num + c;
    case 6:
        return num + "-" + c;
    case 7:
        return num + c + "-";
    case 8:
        return "-" + num + " " + c;
    case 9:
        return "-" + c + " " + num;
    case 10:
        return num + " " + c + "-";
    case 11:
        return c + " " + num + "-";
    case 12:
        return c + " -" + num;
    case 13:
        return num + "- " + c;
    case 14:
        return "(" + c + " " + num + ")";
    case 15:
        return "(" + num + " " + c + ")";
    // Takes 1, the default setting, and every value out of range: -5 gives "-$5,00" with the
    // default settings.
    default:
        return "-" + c + num;
    }
}

// One argument converted as the specifier's type (in lower case) says, to its precision; the
// width is the caller's.
std::string Converted(char lower, const Variant& a, int prec, const std::string& fmt,
                      const TFormatSettings& fs) {
    std::string text;
    switch (lower) {
    case 'd': {
        if (!a.IsInteger()) InvalidFormat(fmt);
        bool neg;
        uint64_t mag;
        IntegerParts(a, neg, mag);
        text = std::to_string(mag);
        // Precision is a minimum number of digits here. The zeros go in before the sign does, so
        // -7 under "%.3d" becomes "007" and then "-007".
        if (prec > 0 && static_cast<int>(text.size()) < prec)
            text.insert(0, static_cast<size_t>(prec) - text.size(), '0');
        if (neg) text.insert(text.begin(), '-');
        break;
    }
    case 'u':
    case 'x': {
        if (!a.IsInteger()) InvalidFormat(fmt);
        uint64_t bits = UnsignedBits(a);
        if (lower == 'u') {
            text = std::to_string(bits);
        } else {
            static const char* hex = "0123456789ABCDEF";
            // The body runs once even for zero, which therefore gives "0" and not an empty text.
            // The lowest four bits come first, so each new digit goes in front.
            do {
                text.insert(text.begin(), hex[bits & 15]);
                bits >>= 4;
            } while (bits);
        }
        if (prec > 0 && static_cast<int>(text.size()) < prec)
            text.insert(0, static_cast<size_t>(prec) - text.size(), '0');
        break;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
        if (!a.IsNumeric()) InvalidFormat(fmt);
        double v = a.ToDouble();
        // A negative precision means none was given and passes through the cap. Each specifier
        // then picks its own default: 15 digits for %e and %g, 2 decimals for %f and %n,
        // CurrencyDecimals for %m. %g treats 0 as not given too.
        if (prec > 18) prec = 18;
        if (lower == 'e')
            text = detail::ScientificText(v, prec < 0 ? 15 : std::max(prec, 1), 3,
                                          fs.DecimalSeparator);
        else if (lower == 'f')
            text = detail::FixedText(v, prec < 0 ? 2 : prec, fs.DecimalSeparator, 0);
        else if (lower == 'n')
            text = detail::FixedText(v, prec < 0 ? 2 : prec, fs.DecimalSeparator,
                                     fs.ThousandSeparator);
        else if (lower == 'g')
            text = detail::GeneralText(v, prec <= 0 ? 15 : prec, fs.DecimalSeparator);
        else
            text = std::isfinite(v) ? Money(v, prec < 0 ? fs.CurrencyDecimals : prec, fs)
                                    : detail::NonFiniteText(v);
        break;
    }
    case 's': {
        if (a.IsArray()) InvalidFormat(fmt);
        text = a.ToString();
        // For text the precision is a maximum. The test for -1 has to come first, since the cast
        // would turn it into a huge count.
        if (prec >= 0 && CharCount(text) > static_cast<size_t>(prec))
            text = FirstChars(text, static_cast<size_t>(prec));
        break;
    }
    default:
        InvalidFormat(fmt);
    }
    return text;
}

} // namespace

std::string Format(const std::string& fmt, const std::vector<Variant>& args,
                   const TFormatSettings& fs) {
    std::string r;
    size_t next = 0; // next argument
    size_t i = 0, n = fmt.size();
    // Every argument is taken through here, so "*" and the value itself advance the same cursor.
    // "%*.*f" with 8, 2 and 3.14159 reads width, precision and value in that order.
    auto takeArg = [&]() -> const Variant& {
        if (next >= args.size()) throw EConvertError("No argument for format '" + fmt + "'");
        return args[next++];
    };
    // A number of the specifier, or "*" taking an integer argument.
    auto readNumber = [&](int& out) -> bool {
        if (i < n && fmt[i] == '*') {
            ++i;
            const Variant& a = takeArg();
            if (!a.IsInteger()) InvalidFormat(fmt);
            out = static_cast<int>(a.RawInt());
            return true;
        }
        // On false `out` is untouched, which lets the callers' defaults stand.
        if (i >= n || fmt[i] < '0' || fmt[i] > '9') return false;
        out = 0;
        while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
            out = out * 10 + (fmt[i++] - '0');
            // Checked after each digit, so the multiplication cannot overflow an int however long
            // the number is.
            if (out > 100000) InvalidFormat(fmt);
        }
        return true;
    };
    while (i < n) {
        char c = fmt[i++];
        if (c != '%') {
            r += c;
            continue;
        }
        if (i < n && fmt[i] == '%') {
            r += '%';
            ++i;
            continue;
        }
        // %[index:][-][width][.precision]type
        size_t k = i;
        // Digits here may be an index or a width, and only a following ":" tells. The look-ahead
        // uses k so that i still stands at the digits when they are a width.
        while (k < n && fmt[k] >= '0' && fmt[k] <= '9')
            ++k;
        if (k > i && k < n && fmt[k] == ':') {
            int index = 0;
            readNumber(index);
            // The index counts from zero, and later specifiers go on from it: "%1:s %s" with a, b,
            // c gives "b c".
            next = static_cast<size_t>(index);
            ++i;
        }
        int width = 0, prec = -1;
        bool left = false;
        if (i < n && fmt[i] == '-') {
            left = true;
            ++i;
        }
        readNumber(width);
        if (width < 0) {
            // A negative width from "*" justifies to the left.
            left = true;
            width = -width;
        }
        if (i < n && fmt[i] == '.') {
            ++i;
            // A point without digits means precision 0, not the default: "%.f" shows no decimals.
            if (!readNumber(prec)) prec = 0;
        }
        if (i >= n) InvalidFormat(fmt);
        char type = fmt[i++];
        char lower = type >= 'A' && type <= 'Z' ? static_cast<char>(type + 32) : type;
        // Taken before the type is checked, so an unknown type with no argument left reports the
        // missing argument.
        const Variant& a = takeArg();
        std::string text = Converted(lower, a, prec, fmt, fs);
        size_t len = CharCount(text);
        // Width only pads; a longer text is never cut.
        if (static_cast<size_t>(width) > len) {
            std::string pad(static_cast<size_t>(width) - len, ' ');
            text = left ? text + pad : pad + text;
        }
        r += text;
    }
    return r;
}

std::string Format(const std::string& fmt, const std::vector<Variant>& args) {
    return Format(fmt, args, FormatSettings());
}

} // namespace rtl
