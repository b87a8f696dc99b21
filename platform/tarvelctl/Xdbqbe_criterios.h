#pragma once
// The criteria of the query-by-example button as SQL text. Each criterion
// names a column of the dataset, an operator and the typed value; the value
// enters the text only as a literal made by the quoting helper (text), or as
// digits checked by the strict conversions (numbers, dates).
#include <string>
#include <vector>

#include "platform/data/field.h"

namespace tarvelctl {

struct TCriterio {
    std::string Campo;    // field name
    std::string Operador; // one of OperadoresQbe()
    std::string Valor;    // as typed; an empty value drops the criterion
};

struct TCampoQbe {
    std::string Nombre;
    data::FieldType Tipo = data::FieldType::String;
};

struct TOpcionesQbe {
    bool UnirConAnd = false;   // the statement already has a WHERE clause
    bool SQLUpperCase = false; // text compares in upper case on both sides
    std::string MascaraFecha;  // how dates are typed; blank: the short date format
};

// "=", "<>", ">", ">=", "<", "<=", "Contiene", "Empieza por".
const std::vector<std::string>& OperadoresQbe();

// " WHERE a AND b" (or " AND a AND b"); "" when no criterion has a value.
// EConvertError for a value that does not convert to its column's type, a
// column that is not among the fields, a column name that is not a plain
// identifier, an unknown operator, or a pattern operator on a non-text column.
std::string ConstruirCriterios(const std::vector<TCriterio>& criterios,
                               const std::vector<TCampoQbe>& campos, const TOpcionesQbe& opciones);

// Reads a date typed in the pattern's order of day, month and year (any
// non-digit separates); false when it is no valid date.
bool LeerFecha(const std::string& texto, const std::string& mascara, double& fecha);

} // namespace tarvelctl
