/*
 * Turns typed column, operator and value rows into the tail of a SQL statement. ConstruirCriterios
 * drops blank rows, checks the column, operator and characters of the others, and joins what
 * OneCriterion returns for each. OneCriterion picks the literal's form by the column's type, with
 * LeerFecha reading dates. Failures throw EConvertError, so the caller gets either the whole text
 * or none.
 */
#include "platform/tarvelctl/Xdbqbe_criterios.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/sqltext.h"

namespace tarvelctl {

namespace {

bool IsDateType(data::FieldType t) {
    return t == data::FieldType::Date || t == data::FieldType::DateTime;
}

// Gives the shortest digits that read back as the same double, with a point as decimal separator
// whatever the locale, since a comma would split the number in SQL.
std::string NumberLiteral(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// LIKE pattern with the user's own wildcards taken literally.
std::string LikeLiteral(const std::string& value, bool prefixOnly) {
    // Typing 50% for "Empieza por" gives '50\%%' ESCAPE '\': the escaped sign is matched as itself
    // and only the last one is a wildcard. "Contiene" also puts a wildcard in front.
    std::string escaped;
    for (const char c : value) {
        if (c == '\\' || c == '%' || c == '_') escaped += '\\';
        escaped += c;
    }
    return rtl::QuotedStr((prefixOnly ? "" : "%") + escaped + "%") + " ESCAPE '\\'";
}

std::string OneCriterion(const TCriterio& c, const TCampoQbe& campo, const TOpcionesQbe& o) {
    const std::string value = rtl::Trim(c.Valor);
    const bool pattern = c.Operador == "Contiene" || c.Operador == "Empieza por";
    const bool text = data::IsTextType(campo.Tipo) || campo.Tipo == data::FieldType::Memo;
    std::string column = campo.Nombre;
    if (pattern) {
        if (!text)
            throw rtl::EConvertError("El operador '" + c.Operador +
                                     "' solo aplica a campos de texto (" + campo.Nombre + ")");
        std::string v = value;
        if (o.SQLUpperCase) {
            // Both sides go to upper case; changing only one would miss rows that differ in case.
            column = "UPPER(" + column + ")";
            v = rtl::UpperCase(v);
        }
        return column + " LIKE " + LikeLiteral(v, c.Operador == "Empieza por");
    }
    std::string literal;
    if (data::IsIntegerType(campo.Tipo)) {
        int64_t n;
        if (!rtl::TryStrToInt64(value, n))
            throw rtl::EConvertError("'" + value + "' is not a valid integer value");
        // The literal is printed from the parsed number, so the typed characters themselves do not
        // reach the statement.
        literal = std::to_string(n);
    } else if (data::IsFloatType(campo.Tipo) || campo.Tipo == data::FieldType::Currency ||
               campo.Tipo == data::FieldType::BCD) {
        double d;
        // Infinity and NaN have no numeric literal, so they are refused even if the conversion
        // accepts them.
        if (!rtl::TryStrToFloat(value, d) || !std::isfinite(d))
            throw rtl::EConvertError("'" + value + "' is not a valid floating point value");
        literal = NumberLiteral(d);
    } else if (IsDateType(campo.Tipo)) {
        const std::string mask = rtl::Trim(o.MascaraFecha).empty()
                                     ? rtl::FormatSettings().ShortDateFormat
                                     : o.MascaraFecha;
        double d;
        if (!LeerFecha(value, mask, d))
            throw rtl::EConvertError("'" + value + "' is not a valid date");
        // The mask governs only how the date is read. The literal is written in the short date
        // format, so the statement looks the same whichever order the user types in.
        literal = rtl::QuotedStr(rtl::FormatDateTime(rtl::FormatSettings().ShortDateFormat, d));
    } else {
        // Text columns and the types not handled above end here as a quoted string; only text is
        // put in upper case.
        std::string v = value;
        if (o.SQLUpperCase && text) {
            column = "UPPER(" + column + ")";
            v = rtl::UpperCase(v);
        }
        literal = rtl::QuotedStr(v);
    }
    return column + " " + c.Operador + " " + literal;
}

} // namespace

const std::vector<std::string>& OperadoresQbe() {
    static const std::vector<std::string> ops = {
        "=", "<>", ">", ">=", "<", "<=", "Contiene", "Empieza por"};
    return ops;
}

// With the mask dd/mm/yyyy the order is "dmy", so "5-3-2024" splits into 5, 3 and 2024 and is read
// as 5 March 2024. On failure fecha is left untouched.
bool LeerFecha(const std::string& texto, const std::string& mascara, double& fecha) {
    // The order of the parts in the pattern, by their first letter.
    std::string order;
    for (const char ch : mascara) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Each letter counts once, at its first place, so "dd" adds a single d and a later "mm"
        // for minutes adds nothing.
        if ((c == 'd' || c == 'm' || c == 'y') && order.find(c) == std::string::npos) order += c;
    }
    // A mask that lacks the day, month or year cannot give an order, so year, month, day is used.
    if (order.size() != 3) order = "ymd";
    std::vector<int> parts;
    size_t i = 0;
    while (i < texto.size()) {
        if (!std::isdigit(static_cast<unsigned char>(texto[i]))) {
            // Spaces and punctuation separate the parts; a letter, as in a month's name, rejects
            // the text.
            if (texto[i] != ' ' && !std::ispunct(static_cast<unsigned char>(texto[i])))
                return false;
            ++i;
            continue;
        }
        size_t b = i;
        while (i < texto.size() && std::isdigit(static_cast<unsigned char>(texto[i])))
            ++i;
        // Four digits are enough for a year, and the limit also keeps std::stoi from overflowing.
        if (i - b > 4) return false;
        parts.push_back(std::stoi(texto.substr(b, i - b)));
    }
    if (parts.size() != 3) return false;
    int y = 0, m = 0, d = 0;
    for (size_t k = 0; k < 3; ++k) {
        if (order[k] == 'y') y = parts[k];
        if (order[k] == 'm') m = parts[k];
        if (order[k] == 'd') d = parts[k];
    }
    rtl::TDateTime out;
    if (!rtl::TryEncodeDate(y, m, d, out)) return false;
    fecha = out;
    return true;
}

// For an integer column A with "=" and 5, and a text column B with "Empieza por" and x, the result
// is " WHERE A = 5 AND B LIKE 'x%' ESCAPE '\'", or the same with " AND " in front when UnirConAnd
// is set.
std::string ConstruirCriterios(const std::vector<TCriterio>& criterios,
                               const std::vector<TCampoQbe>& campos, const TOpcionesQbe& opciones) {
    std::string where;
    for (const TCriterio& c : criterios) {
        // This comes before the checks, so a row left blank cannot fail for its column or
        // operator.
        if (rtl::Trim(c.Valor).empty()) continue;
        const TCampoQbe* campo = nullptr;
        for (const TCampoQbe& f : campos)
            if (rtl::SameText(f.Nombre, c.Campo)) campo = &f;
        if (!campo) throw rtl::EConvertError("Campo desconocido: " + c.Campo);
        // The name goes into the SQL without quotes, so it has to be a plain identifier. The
        // dataset's spelling is used, not the criterion's.
        if (!sql::IsIdentifier(campo->Nombre))
            throw rtl::EConvertError("Nombre de campo no valido: " + campo->Nombre);
        // Comparison operators are copied into the SQL as they are, so only those in the list may
        // pass.
        bool known = false;
        for (const auto& op : OperadoresQbe())
            known = known || op == c.Operador;
        if (!known) throw rtl::EConvertError("Operador desconocido: " + c.Operador);
        // A control character (a NUL above all) ends or breaks the statement's text in the
        // database's parser; no value a user means to search for holds one.
        for (char ch : rtl::Trim(c.Valor))
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
                throw rtl::EConvertError("El valor de " + campo->Nombre +
                                         " tiene un carácter de control");
        where += where.empty() ? "" : " AND ";
        where += OneCriterion(c, *campo, opciones);
    }
    if (where.empty()) return {};
    return (opciones.UnirConAnd ? " AND " : " WHERE ") + where;
}

} // namespace tarvelctl
