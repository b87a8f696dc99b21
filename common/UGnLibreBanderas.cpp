// Process flags and record counters of the general library: one line of the
// flag file and one GN_DLOGF row per flag, numbered by the per-company
// counters of GN_CORMT that GenerarRMT hands out.
#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

#include "common/UGnLibre.h"
#include "common/UGnLibreLimites.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/guard.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/sqltext.h"

using data::FieldType;
using rtl::Variant;

namespace {

void Parametro(data::SQuery& q, const char* nombre, FieldType tipo, const Variant& valor) {
    data::TParam& p = q.Params.ParamByName(nombre);
    p.SetDataType(tipo);
    p.SetKind(data::ParamType::Input);
    p.SetValue(valor);
}

} // namespace

void TDtmGnLibre::InicBanderas(const std::string& pStArchivoBanderas, data::SDatabase& pDataBase,
                               const std::string& pStCodUsua, rtl::TDateTime pDtFecProc) {
    namespace fs = std::filesystem;
    const fs::path carpeta = fs::path(pStArchivoBanderas).parent_path();
    std::error_code ec;
    if (!carpeta.empty() && !fs::is_directory(carpeta, ec)) {
        fs::create_directories(carpeta, ec);
        if (ec || !fs::is_directory(carpeta))
            throw rtl::EInOutError("No se puede crear la carpeta " + carpeta.string() +
                                   " del archivo de banderas: " + ec.message());
    }
    // The flag file is opened here, appended to (created when missing), and
    // stays open until CerrarBanderas: a run that stops half-way keeps every
    // flag written so far, and a second run of the same day adds its own.
    // Only a regular file of that name is taken: a link planted in a shared
    // folder would get the flags appended to its target, and a FIFO would
    // keep InicBanderas waiting for a reader
    // (BanderasTest.TheFlagFileMustBeARegularFile).
    if (gBoBanderasAbierto) {
        gBoBanderasAbierto = false;
        gTxArcBand.CloseFile();
    }
    gTxArcBand.AssignFile(pStArchivoBanderas);
    gTxArcBand.Append(rtl::TTextFile::Kind::RegularFileOnly);
    gBoBanderasAbierto = true;

    CambiarConexion(pDataBase, false);
    gQrTemporalB = std::make_unique<data::SQuery>("gQrTemporalB");
    gQrTemporalB->Connection = &DBGnLibre;
    if (gStCodProg.empty())
        gStCodProg = rtl::StringReplaceAll(ArchivoEjecutable(), ".exe", "", true);
    if (gStCodUsua.empty()) gStCodUsua = pStCodUsua;
    gDtFecProc = pDtFecProc;
    gDataIB = Variant::Array({Variant(gSmCodigoEmpresa), Variant("GN_DLOGF"), Variant("RMT_FLAG")});
}

void TDtmGnLibre::GenerarBandera(const std::string& pStMenBand) {
    // What GN_DLOGF cannot hold is refused here, before the file line and
    // the number, so that both backends take the same texts.
    const char* const prefijo = "Error GenerarBandera: ";
    gnlibre::ValidarTexto(prefijo, "GN_DLOGF", "TXT_FLAG", pStMenBand);
    gnlibre::ValidarTexto(prefijo, "GN_DLOGF", "ACT_USUA", gStCodUsua);
    gnlibre::ValidarTexto(prefijo, "GN_DLOGF", "COD_USUA", gStCodUsua);
    gnlibre::ValidarTexto(prefijo, "GN_DLOGF", "COD_PROG", gStCodProg);
    // A closed flag file (no InicBanderas, or after CerrarBanderas) fails
    // here with the input/output error, before anything reaches the database.
    gTxArcBand.WriteLn(pStMenBand);
    if (!gQrTemporalB) throw rtl::EInOutError("GenerarBandera: las banderas no han sido iniciadas");
    data::SQuery& q = *gQrTemporalB;
    q.Close();
    q.SetSQL({"INSERT INTO GN_DLOGF(ACT_USUA, ACT_HORA, ACT_ESTA,                      COD_EMPR, "
              "RMT_LOGP, COD_USUA, COD_PROG,                      FEC_PROC, RMT_FLAG, TXT_FLAG )  "
              "             VALUES(:PSTACT_USUA, :PDTACT_HORA,                      "
              ":PSTACT_ESTA, :PSMCOD_EMPR,                      :PINRMT_LOGP,                    "
              "                :PSTCOD_USUA, :PSTCOD_PROG,                      :PDTFEC_PROC, "
              ":PINRMT_FLAG,                      :PSTTXT_FLAG ) "});
    Parametro(q, "PSTACT_USUA", FieldType::String, Variant(gStCodUsua));
    Parametro(q, "PDTACT_HORA", FieldType::DateTime, Variant::FromDate(rtl::Now()));
    Parametro(q, "PSTACT_ESTA", FieldType::String, Variant("A"));
    Parametro(q, "PSMCOD_EMPR", FieldType::SmallInt, Variant(gSmCodigoEmpresa));
    Parametro(q, "PINRMT_LOGP", FieldType::Integer, Variant(gInRmtLogP));
    Parametro(q, "PSTCOD_USUA", FieldType::String, Variant(gStCodUsua));
    Parametro(q, "PSTCOD_PROG", FieldType::String, Variant(gStCodProg));
    Parametro(q, "PDTFEC_PROC", FieldType::DateTime, Variant::FromDate(gDtFecProc));
    Parametro(q, "PINRMT_FLAG", FieldType::Integer, Variant(GenerarRMT(gDataIB)));
    Parametro(q, "PSTTXT_FLAG", FieldType::String, Variant(pStMenBand));
    q.ExecSQL();
}

void TDtmGnLibre::CerrarBanderas(rtl::TDateTime /*pDtHorInic*/, rtl::TDateTime /*pDtHorFina*/) {
    gQrTemporalB.reset();
    if (gBoBanderasAbierto) {
        gBoBanderasAbierto = false;
        gTxArcBand.CloseFile();
    }
}

int32_t TDtmGnLibre::GenerarRMT(const Variant& pDataIn) {
    if (!pDataIn.IsArray() || pDataIn.Count() < 3)
        throw rtl::Exception("GenerarRMT: se esperan la empresa, la tabla y la columna");
    const int16_t empresa = static_cast<int16_t>(pDataIn[0].ToInt());
    const std::string tabla = pDataIn[1].ToString();
    const std::string columna = pDataIn[2].ToString();
    if (!sql::IsIdentifier(tabla))
        throw rtl::Exception("GenerarRMT: nombre de tabla no válido: " + tabla);
    if (!sql::IsIdentifier(columna))
        throw rtl::Exception("GenerarRMT: nombre de columna no válido: " + columna);
    gnlibre::ValidarTexto("GenerarRMT: ", "GN_CORMT", "NOM_TABL", tabla);

    data::SQuery q("QryGenerarRMT");
    q.Connection = &DBGnLibre;
    const auto consultar = [&](const std::vector<std::string>& lineas, bool conTabla) {
        q.Close();
        q.SetSQL(lineas);
        Parametro(q, "P_COD_EMPR", FieldType::SmallInt, Variant(empresa));
        if (conTabla) Parametro(q, "P_NOM_TABL", FieldType::String, Variant(tabla));
    };
    const auto maximo = [&] {
        consultar({" SELECT MAX (" + columna + ") AS SECUENCIAL ", " FROM " + tabla,
                   " WHERE (COD_EMPR = :P_COD_EMPR) "},
                  false);
        q.Open();
        const Variant v = q.IsEmpty() ? Variant::Null() : q.Fields(0).Value();
        q.Close();
        return v.IsClear() ? int64_t{0} : static_cast<int64_t>(std::llround(v.ToDouble()));
    };

    // The read of the counter, the table's MAX and the insert or update are
    // one unit: a second caller waits for the first to commit and then reads
    // what it wrote, so that nobody gets the same number twice.
    sql::Backend& db = DBGnLibre.Backend();
    db.BeginExclusive("GN_CORMT");
    rtl::UndoOnFailure rollback([&] { db.EndExclusive(false); });
    consultar({" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND  "
               "(UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "},
              true);
    q.Open();
    const bool hayFila = !q.IsEmpty();
    const Variant maxi = hayFila ? q.FieldByName("RMT_MAXI").Value() : Variant::Null();
    q.Close();
    int64_t numero;
    if (maxi.IsClear()) {
        numero = maximo() + 1;
        if (hayFila) {
            // A row without number stands for none: it goes, so that the
            // insert below leaves one row per company and table.
            consultar({" DELETE FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND  "
                       "(UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) AND RMT_MAXI IS NULL "},
                      true);
            q.ExecSQL();
        }
        consultar({" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), "
                   ":P_RMT_MAXI) "},
                  true);
    } else {
        numero = std::max<int64_t>(maxi.ToInt64(), maximo()) + 1;
        consultar({" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = "
                   ":P_COD_EMPR) AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "},
                  true);
    }
    if (numero > INT32_MAX)
        throw rtl::Exception("GenerarRMT: el consecutivo de " + tabla +
                             " supera el máximo de un entero");
    Parametro(q, "P_RMT_MAXI", FieldType::Integer, Variant(static_cast<int32_t>(numero)));
    q.ExecSQL();
    db.EndExclusive(true);
    return static_cast<int32_t>(numero);
}
