// SQL text of the general library: words of a phrase, the WHERE clause of a
// remote dataset's statement, and the ordering of a query.

#include "common/UGnLibre.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/sqltext.h"

namespace {

bool EsBlanco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An ordering list: items split by commas, each a column name (optionally
// qualified "t.col"), or a column position, optionally followed by ASC or
// DESC. Nothing else may reach the statement.
bool EsListaDeOrden(const std::string& s) {
    size_t i = 0;
    const size_t n = s.size();
    const auto saltarBlancos = [&] {
        while (i < n && EsBlanco(s[i]))
            ++i;
    };
    const auto palabra = [&] {
        size_t ini = i;
        while (i < n && sql::IsNameChar(s[i]))
            ++i;
        return s.substr(ini, i - ini);
    };
    while (true) {
        saltarBlancos();
        std::string primera = palabra();
        if (primera.empty()) return false;
        if (i < n && s[i] == '.') {
            ++i;
            if (palabra().empty()) return false;
        }
        size_t antes = i;
        saltarBlancos();
        if (i < n && sql::IsNameChar(s[i])) {
            if (i == antes) return false;
            std::string dir = rtl::UpperCase(palabra());
            if (dir != "ASC" && dir != "DESC") return false;
            saltarBlancos();
        }
        if (i == n) return true;
        if (s[i] != ',') return false;
        ++i;
    }
}

} // namespace

TArrayPalabras TDtmGnLibre::SepararPalabras(const std::string& pStFrase) {
    TArrayPalabras palabras;
    std::string actual;
    const auto cerrar = [&] {
        if (!rtl::Trim(actual).empty()) palabras.push_back(actual);
        actual.clear();
    };
    // Only the blank separates: a tab stays inside its word.
    for (char c : pStFrase) {
        if (c == ' ')
            cerrar();
        else
            actual += c;
    }
    cerrar();
    return palabras;
}

std::string TDtmGnLibre::SentenciaWhere(data::SClientDataSet& pQry) {
    const std::string& texto = pQry.CommandText();
    const std::string mayus = rtl::UpperCase(texto);
    const size_t inicio = mayus.find("WHERE");
    if (inicio == std::string::npos) return {};
    size_t fin = texto.size(); // one past the last character of the clause
    // ORDER BY wins over GROUP BY, even when a GROUP BY stands in between.
    size_t corte = mayus.find("ORDER BY");
    if (corte == std::string::npos) corte = mayus.find("GROUP BY");
    if (corte != std::string::npos) fin = corte;
    if (fin <= inicio) return {};
    return texto.substr(inicio, fin - inicio);
}

void TDtmGnLibre::VerOrden(data::SQuery& pQuery, const std::string& pStFiltro) {
    const bool conOrden = !rtl::Trim(pStFiltro).empty();
    if (conOrden && !EsListaDeOrden(pStFiltro))
        throw rtl::Exception("Orden inválido para la función VerOrden: " + pStFiltro);
    pQuery.Close();
    const std::string texto = pQuery.SQLText();
    const size_t orden = rtl::UpperCase(texto).find("ORDER BY");
    if (orden != std::string::npos) pQuery.SetSQL({texto.substr(0, orden)});
    if (conOrden) pQuery.AddSQL(" ORDER BY " + pStFiltro);
    pQuery.Open();
}
