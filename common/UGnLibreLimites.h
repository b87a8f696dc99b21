#pragma once
// What the log and flag tables can hold. SQLite stores any text in any
// column, PostgreSQL refuses what does not fit: so that both take the same
// texts, the library checks each text here once, before anything is written
// to a file, drawn from a counter or sent to the database.
#include <string>
#include <vector>

namespace gnlibre {

struct LimiteTexto {
    const char* tabla;
    const char* columna;
    int caracteres;     // the column's length in characters (db/schema.sql); 0: any length
    bool unaLinea;      // the text is also a line of a text file
    const char* nombre; // what a refusal calls the text
};

// Every text column that the library writes.
const std::vector<LimiteTexto>& LimitesTexto();

// Well-formed UTF-8 as PostgreSQL takes it: no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool EsUtf8(const std::string& texto);

// The text's characters as a CHAR or VARCHAR column counts them: blanks at
// the end do not count (the database drops them when they are all that
// does not fit). Needs valid UTF-8.
int CaracteresSinBlancosFinales(const std::string& texto);

// Refuses with rtl::Exception(prefijo + reason) a text that is no UTF-8,
// holds a NUL (PostgreSQL cannot store it), is longer than the column of
// tabla.columna, or, for a line of a file, holds a line break.
void ValidarTexto(const std::string& prefijo, const char* tabla, const char* columna,
                  const std::string& texto);
// Only the UTF-8 and NUL rules: for a text that is compared, not stored.
void ValidarCodificacion(const std::string& prefijo, const char* nombre, const std::string& texto);

} // namespace gnlibre
