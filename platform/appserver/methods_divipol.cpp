/*
 * Turns up to four numeric codes into place names by looking up one level after another, from
 * country down to locality. The method reads the codes from the first argument, runs up to four
 * parameterized queries on the reading backend, and writes the names and the error text back into
 * the other two. Failures inside the lookup become a return code of 1 with a message instead of an
 * exception.
 */
#include "platform/appserver/methods_divipol.h"

#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"

namespace appserver {

namespace {

using rtl::Variant;

const char* const kNoExiste = "NO EXISTE";

// Returns the first column of the first row, or the "not found" name when the query gives no row.
std::string Nombre(sql::Backend& db, const std::string& sql,
                   const std::vector<sql::BoundParam>& params) {
    sql::ResultSet rs = db.Query(sql, params);
    if (rs.rows.empty() || rs.rows[0].empty()) return kNoExiste;
    return rs.rows[0][0].ToString();
}

sql::BoundParam Codigo(const char* name, int32_t value) {
    return {name, sql::FieldType::SmallInt, Variant(value)};
}

Variant DiviPol(sql::Backend& db, std::vector<Variant>& args) {
    // Thrown rather than reported through the arguments, since with fewer than three there is no
    // args[2] to hold the text.
    if (args.size() < 3) throw rtl::Exception("DiviPol: se esperan tres argumentos");
    try {
        const Variant& entrada = args[0];
        // The limit of four also keeps the copy loop below within codigo.
        if (!entrada.IsArray() || entrada.Count() > 4)
            throw rtl::Exception(
                "DiviPol: los códigos deben ser un arreglo de hasta cuatro valores");
        // Starting from zeros lets a short array stand for its upper levels: {1, 5} becomes {1, 5,
        // 0, 0}. A clear element counts as 0 as well.
        int32_t codigo[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < entrada.Count(); ++i)
            codigo[i] = entrada[i].IsClear() ? 0 : entrada[i].ToInt();
        const auto pais = Codigo("COD_PAIS", codigo[0]);
        const auto dpto = Codigo("COD_DPTO", codigo[1]);
        const auto mpio = Codigo("COD_MPIO", codigo[2]);
        const auto loca = Codigo("COD_LOCA", codigo[3]);
        // Codes of 0 or below name nothing, as on the client.
        std::string nomPais =
            codigo[0] > 0
                ? Nombre(db, "select nom_pais from gn_paise where cod_pais = :COD_PAIS", {pais})
                : kNoExiste;
        // The levels share one table, where a zero in the next lower code marks the row of the
        // level itself. For {1, 5, 2, 0} the department is the row 1, 5, 0 and the municipality
        // the row 1, 5, 2, 0.
        std::string nomDpto =
            codigo[1] > 0 ? Nombre(db,
                                   "select nom_mpio from gn_divip where cod_pais = :COD_PAIS "
                                   "and cod_dpto = :COD_DPTO and cod_mpio = 0",
                                   {pais, dpto})
                          : kNoExiste;
        std::string nomMpio =
            codigo[2] > 0 ? Nombre(db,
                                   "select nom_mpio from gn_divip where cod_pais = :COD_PAIS "
                                   "and cod_dpto = :COD_DPTO and cod_mpio = :COD_MPIO "
                                   "and cod_loca = 0",
                                   {pais, dpto, mpio})
                          : kNoExiste;
        // Locality differs from the other levels: a code of 0 leaves the name empty, and only a
        // negative or unmatched code gives kNoExiste.
        std::string nomLoca;
        if (codigo[3] > 0)
            nomLoca = Nombre(db,
                             "select nom_mpio from gn_divip where cod_pais = :COD_PAIS "
                             "and cod_dpto = :COD_DPTO and cod_mpio = :COD_MPIO "
                             "and cod_loca = :COD_LOCA",
                             {pais, dpto, mpio, loca});
        else if (codigo[3] < 0)
            nomLoca = kNoExiste;
        args[1] = Variant::Array(
            {Variant(nomPais), Variant(nomDpto), Variant(nomMpio), Variant(nomLoca)});
        args[2] = Variant(std::string());
        return Variant(0);
    } catch (const rtl::Exception& e) {
        // The names are emptied too, so a caller gets all four or none.
        args[1] = Variant::Array({});
        args[2] = Variant(e.Message());
        return Variant(1);
    }
}

} // namespace

void RegisterDiviPol(AppServer& server) {
    // The stored function keeps the server's address, so it keeps calling this very object; the
    // server must stay at that address while the method can be called.
    AppServer* s = &server;
    server.RegisterMethod("DiviPol",
                          [s](std::vector<Variant>& args) { return DiviPol(s->backend(), args); });
}

} // namespace appserver
