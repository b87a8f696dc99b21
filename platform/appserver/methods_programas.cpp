/*
 * Looks up the path of each program code in a comma text and returns the paths as another comma
 * text in the same order. Repeated codes are answered from a map local to the call, so nothing is
 * remembered between calls. The arguments are written after the last query, so a database error,
 * which leaves as an exception, finds them as they came.
 */
#include "platform/appserver/methods_programas.h"

#include <map>

#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

namespace appserver {

namespace {

using rtl::Variant;

// Appends s in double quotes with inner quotes doubled, as comma text requires: a"b becomes
// "a""b".
void Comillas(std::string& out, const std::string& s) {
    out.push_back('"');
    for (char c : s) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

Variant BuscarPathProgramaArreglo(sql::Backend& db, std::vector<Variant>& args) {
    if (args.size() < 5)
        throw rtl::Exception("BuscarPathProgramaArreglo: se esperan cinco argumentos");
    const Variant& entrada = args[0];
    // A plain value is accepted in place of the array, and an empty array counts as an empty list.
    const std::string texto = entrada.IsArray()
                                  ? (entrada.Count() > 0 ? entrada[0].ToString() : std::string())
                                  : entrada.ToString();
    rtl::TStringList programas;
    programas.SetCommaText(texto);

    // One statement per distinct code; the table is small and a module asks
    // for the same few programs many times.
    std::map<std::string, std::string> rutas;
    std::string salida;
    for (int i = 0; i < programas.Count(); ++i) {
        // Trimmed before it serves as key and parameter, so codes that differ only in outer blanks
        // share one query.
        const std::string codigo = rtl::Trim(programas[i]);
        auto it = rutas.find(codigo);
        if (it == rutas.end()) {
            sql::ResultSet rs = db.Query("SELECT RUT_PROG FROM gn_progr WHERE COD_PROG = :COD_PROG",
                                         {{"COD_PROG", sql::FieldType::String, Variant(codigo)}});
            // Stays empty when no row matches, and is stored like that, so an unknown code is not
            // queried again either.
            std::string ruta;
            if (!rs.rows.empty() && !rs.rows[0].empty()) ruta = rtl::Trim(rs.rows[0][0].ToString());
            it = rutas.emplace(codigo, ruta).first;
        }
        // The comma goes before every item but the first; an unknown code still adds "", which
        // keeps paths and codes aligned by position.
        if (i) salida.push_back(',');
        Comillas(salida, it->second);
    }

    const std::string tipo = rtl::Trim(args[2].ToString());
    args[2] = Variant(tipo.empty() ? std::string("U") : tipo);
    args[3] = Variant(rtl::Trim(args[3].ToString()));
    args[4] = Variant::Array({Variant(salida)});
    return Variant();
}

} // namespace

void RegisterBuscarPathProgramaArreglo(AppServer& server) {
    AppServer* s = &server;
    server.RegisterMethod("BuscarPathProgramaArreglo", [s](std::vector<Variant>& args) {
        return BuscarPathProgramaArreglo(s->backend(), args);
    });
}

} // namespace appserver
