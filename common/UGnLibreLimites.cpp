#include "common/UGnLibreLimites.h"

#include <cstring>

#include "platform/rtl/exceptions.h"

namespace gnlibre {

namespace {

const char* const kUsuario = "El código de usuario";
const char* const kPrograma = "El código de programa";

} // namespace

const std::vector<LimiteTexto>& LimitesTexto() {
    static const std::vector<LimiteTexto> limites = {
        {"GN_DLOGE", "ACT_USUA", 8, false, kUsuario},
        {"GN_DLOGE", "COD_USUA", 8, false, kUsuario},
        {"GN_DLOGE", "COD_PROG", 8, false, kPrograma},
        {"GN_DLOGE", "TXT_ERRO", 0, false, "El mensaje"},
        {"GN_DLOGF", "ACT_USUA", 8, false, kUsuario},
        {"GN_DLOGF", "COD_USUA", 8, false, kUsuario},
        {"GN_DLOGF", "COD_PROG", 8, false, kPrograma},
        {"GN_DLOGF", "TXT_FLAG", 255, true, "El texto de la bandera"},
        {"GN_CORMT", "NOM_TABL", 30, false, "El nombre de la tabla"},
    };
    return limites;
}

bool EsUtf8(const std::string& texto) {
    const auto* s = reinterpret_cast<const unsigned char*>(texto.data());
    const size_t n = texto.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t largo;
        unsigned minimo;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) {
            largo = 2, minimo = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            largo = 3, minimo = 0x800, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            largo = 4, minimo = 0x10000, cp = c & 0x07;
        } else {
            return false; // a continuation byte, C0, C1 or F5 ... FF
        }
        if (n - i < largo) return false;
        for (size_t k = 1; k < largo; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += largo;
    }
    return true;
}

int CaracteresSinBlancosFinales(const std::string& texto) {
    size_t fin = texto.size();
    while (fin > 0 && texto[fin - 1] == ' ')
        --fin;
    int caracteres = 0;
    for (size_t i = 0; i < fin; ++i)
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) ++caracteres;
    return caracteres;
}

void ValidarCodificacion(const std::string& prefijo, const char* nombre, const std::string& texto) {
    // The values are never part of the message: a refused text may be
    // anything, and the name of what was refused says enough.
    if (!EsUtf8(texto)) throw rtl::Exception(prefijo + nombre + " no es texto UTF-8 válido.");
    if (texto.find('\0') != std::string::npos)
        throw rtl::Exception(prefijo + nombre + " contiene un carácter nulo.");
}

void ValidarTexto(const std::string& prefijo, const char* tabla, const char* columna,
                  const std::string& texto) {
    const LimiteTexto* limite = nullptr;
    for (const auto& l : LimitesTexto())
        if (std::strcmp(l.tabla, tabla) == 0 && std::strcmp(l.columna, columna) == 0) limite = &l;
    if (!limite)
        throw rtl::Exception(prefijo + "la columna " + tabla + "." + columna +
                             " no tiene límite conocido.");
    ValidarCodificacion(prefijo, limite->nombre, texto);
    // A line break would make two lines of the file out of one text; it is
    // refused rather than written as an escape, so that the file's line and
    // the row's text stay the same text.
    if (limite->unaLinea && texto.find_first_of("\r\n") != std::string::npos)
        throw rtl::Exception(prefijo + limite->nombre + " contiene un salto de línea.");
    if (limite->caracteres > 0 && CaracteresSinBlancosFinales(texto) > limite->caracteres)
        throw rtl::Exception(prefijo + limite->nombre + " tiene más de " +
                             std::to_string(limite->caracteres) + " caracteres.");
}

} // namespace gnlibre
