// The error log of the general library: messages of one run of a process
// into GN_DLOGE (directly, or cached and written in batches), the client-side
// error list, and the deletion of a session's log through the server.
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "common/UGnLibre.h"
#include "common/UGnLibreLimites.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/guard.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"

using data::FieldType;
using data::ParamType;
using rtl::Variant;

namespace {

// InicLog throws this both when no program name can be found at all and when GN_PROGR has no row
// for the name.
const char* const kProgramaNoEncontrado = "Error al iniciar Log de Errores: El código de programa "
                                          "no ha sido encontrado en el maestro de programas.";

// Rows of the cache are written once this many are pending.
constexpr int kLoteCache = 50;
// TXT_ERRO of an inserted row and a line of the client-side list.
constexpr int kLargoTexto = 1024;

// The parameter is looked up by name, so the query's SQL has to be set before this is called;
// SetSQL comes first at each use here.
void Tipar(data::TParams& params, const char* nombre, FieldType tipo) {
    data::TParam& p = params.ParamByName(nombre);
    p.SetDataType(tipo);
    p.SetKind(ParamType::Input);
}

// Every ".exe" removed, in any case: "Proceso.EXE" gives "Proceso".
std::string SinExe(const std::string& nombre) {
    return rtl::StringReplaceAll(nombre, ".exe", "", true);
}

} // namespace

// Sets up what stays the same for all runs. The UPDATE and INSERT that write directly to GN_DLOGE
// are not built here, because their text depends on the driver of the database that InicLog
// receives.
void TDtmGnLibre::PrepararConsultasLog() {
    DBGnLibre.Name = "DBGnLibre";
    DBGnLibre.WritableTables = sql::LogTables();
    // The handler keeps a pointer to this object, so the object must stay where it is for as long
    // as DBGnLibre can connect.
    DBGnLibre.AfterConnect = [this](data::SDatabase& db) { DBGnLibreAfterConnect(db); };

    // The comparison ignores case but the query returns the code as the master spells it, and
    // InicLog goes on with that spelling.
    QryGnProgr.SetSQL(
        {"SELECT COD_PROG", "FROM GN_PROGR", "WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"});
    Tipar(QryGnProgr.Params, "PSTCODPROG", FieldType::String);
    QryGnProgr.AddField("COD_PROG", FieldType::FixedChar, 8);

    // These five conditions must stay equal to those of the UPDATE built in InicLog. GrabarMensaje
    // chooses between UPDATE and INSERT by this count, so a row counted here but missed there
    // would lose the message without an error. RTRIM drops the padding of the CHAR columns, as the
    // parameters arrive trimmed.
    QryGnDlogeCount.SetSQL(
        {"SELECT COUNT(COD_EMPR) AS CONTEO", "FROM GN_DLOGE", "WHERE COD_EMPR = :PSM_COD_EMPR",
         "  AND RMT_LOGP = :PIN_RMT_LOGP", "  AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)",
         "  AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)", "  AND RMT_THRD = :PIN_RMT_THRD"});
    Tipar(QryGnDlogeCount.Params, "PSM_COD_EMPR", FieldType::SmallInt);
    Tipar(QryGnDlogeCount.Params, "PIN_RMT_LOGP", FieldType::Integer);
    Tipar(QryGnDlogeCount.Params, "PST_COD_USUA", FieldType::String);
    Tipar(QryGnDlogeCount.Params, "PST_COD_PROG", FieldType::String);
    Tipar(QryGnDlogeCount.Params, "PIN_RMT_THRD", FieldType::Integer);

    // The condition is never true, so opening this reads no rows and only gives an empty set with
    // the columns of GN_DLOGE. GrabarMensaje appends to it and AplicarLogCache sends the rows to
    // the table.
    QryInsGnDlogeCache.SetSQL({"SELECT ACT_USUA, ACT_HORA, ACT_ESTA,",
                               "COD_EMPR, RMT_LOGP, COD_USUA,", "COD_PROG, FEC_PROC, RMT_ERRO,",
                               "RMT_THRD, TXT_ERRO", "FROM GN_DLOGE", "WHERE 1 = 0"});
    QryInsGnDlogeCache.UpdateTableName = "GN_DLOGE";
    // A starting value only: InicLogCache sets it again for the driver in use.
    QryInsGnDlogeCache.GeneratedFields = {"RMT_ERRO"};
    QryInsGnDloge.SetSQL({"SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA,",
                          "COD_PROG, FEC_PROC, RMT_ERRO, RMT_THRD, TXT_ERRO", "FROM GN_DLOGE",
                          "WHERE COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP",
                          "  AND COD_USUA = :PST_COD_USUA AND COD_PROG = :PST_COD_PROG",
                          "  AND RMT_THRD = :PIN_RMT_THRD"});
    // Both queries select the same columns, so one loop describes them. The cast gives the list a
    // single pointer type, since the cache is a data::TADQuery.
    for (data::SQuery* q : {static_cast<data::SQuery*>(&QryInsGnDlogeCache), &QryInsGnDloge}) {
        q->AddField("ACT_USUA", FieldType::String, 8).Required = true;
        q->AddField("ACT_HORA", FieldType::DateTime).Required = true;
        q->AddField("ACT_ESTA", FieldType::FixedChar, 1).Required = true;
        q->AddField("COD_EMPR", FieldType::SmallInt).Required = true;
        q->AddField("RMT_LOGP", FieldType::Integer).Required = true;
        q->AddField("COD_USUA", FieldType::FixedChar, 8).Required = true;
        q->AddField("COD_PROG", FieldType::FixedChar, 8).Required = true;
        q->AddField("FEC_PROC", FieldType::DateTime).Required = true;
        // Not required, unlike its neighbours: outside Oracle the row is posted without a value
        // here.
        q->AddField("RMT_ERRO", FieldType::Integer);
        q->AddField("RMT_THRD", FieldType::Integer).Required = true;
        q->AddField("TXT_ERRO", FieldType::Memo);
    }

    CdsRptErrores.AddField("TXT_ERRO", FieldType::String, kLargoTexto);

    QryGnDloge.ProviderName = "DtsPGnDloge";
    // There is no SQL text here to take parameters from, so they are added by hand instead of
    // being typed through Tipar.
    QryGnDloge.Params.Add("PSM_COD_EMPR", FieldType::SmallInt, ParamType::Input);
    QryGnDloge.Params.Add("PIN_RMT_LOGP", FieldType::Integer, ParamType::Input);
    QryGnDloge.Params.Add("PST_COD_PROG", FieldType::String, ParamType::Input);
    QryGnDloge.AddField("COD_EMPR", FieldType::SmallInt).Required = true;
    QryGnDloge.AddField("RMT_LOGP", FieldType::Integer).Required = true;
    QryGnDloge.AddField("COD_USUA", FieldType::FixedChar, 8).Required = true;
    QryGnDloge.AddField("COD_PROG", FieldType::FixedChar, 8).Required = true;
    QryGnDloge.AddField("FEC_PROC", FieldType::DateTime).Required = true;
    QryGnDloge.AddField("RMT_ERRO", FieldType::Integer).Required = true;
    QryGnDloge.AddField("TXT_ERRO", FieldType::Memo);
}

// Adds the errors of an XML packet to the client-side list, after the lines already there. The
// list must have been created by IniciarLista, which both forms of InicLog call.
void TDtmGnLibre::CopiarErrores(const std::string& pStErrores) {
    CdsRptErrorAux.LoadFromXml(pStErrores);
    // A packet without the field fails here, before a line is added.
    data::TField& texto = CdsRptErrorAux.FieldByName("TEX_EROR");
    for (CdsRptErrorAux.First(); !CdsRptErrorAux.Eof(); CdsRptErrorAux.Next()) {
        CdsRptErrores.Append();
        CdsRptErrores.FieldByName("TXT_ERRO").SetAsString(texto.AsString());
        CdsRptErrores.Post();
    }
}

// Answers the report's variables by name. A name not listed leaves Value as it came, and a blank
// title becomes "Reporte Errores". Note that gStNomProg is answered with gStCodProg, the code as
// InicLog left it.
void TDtmGnLibre::RptErroresGetValue(const std::string& VarName, Variant& Value) {
    if (VarName == "gStCodUsua")
        Value = Variant(gStCodUsua);
    else if (VarName == "gStNomProg")
        Value = Variant(gStCodProg);
    else if (VarName == "gStTituloReporte")
        Value = Variant(rtl::Trim(gStTituloRpt).empty() ? std::string("Reporte Errores")
                                                        : gStTituloRpt);
    else if (VarName == "gStRptDefinicion")
        Value = Variant(gStRptDefinicion);
}

// Takes the name from the link that Linux keeps to the running program. A failed read gives an
// empty text rather than an exception, and InicLog then ends with its program-not-found error.
std::string TDtmGnLibre::ArchivoEjecutable() const {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.filename().string();
}

// Only the address of pDataBase is kept, so the database must outlive its use by these queries.
// The cache changes connection only when pBoCache is set.
void TDtmGnLibre::CambiarConexion(data::SDatabase& pDataBase, bool pBoCache) {
    for (data::SQuery* q : {&QryGnProgr, &QryGnDlogeCount, &QryUpdGnDloge, &QryGnDlogeIns,
                            &QryInsGnDloge, &QryTemporal}) {
        // Closed first, so that no result read through the old connection stays open under the new
        // one.
        q->Close();
        q->Connection = &pDataBase;
    }
    if (pBoCache) QryInsGnDlogeCache.Connection = &pDataBase;
}

void TDtmGnLibre::IniciarLista() {
    // The structure is created once; later runs reuse it and only lose their rows, so each start
    // begins with an empty list.
    if (!CdsRptErrores.Active()) CdsRptErrores.CreateDataSet();
    CdsRptErrores.EmptyDataSet();
}

// Starts a run in direct mode: resets the list, moves the queries to pDataBase, checks the program
// against GN_PROGR, keeps the values that identify the run's rows, and builds the UPDATE and
// INSERT for the driver. It must succeed before GrabarLog or GrabarLogQ2 is used.
void TDtmGnLibre::InicLog(const std::string& pStNomProg, int16_t pSmCodigoEmpresa,
                          int32_t pInSessionID, data::SDatabase& pDataBase,
                          const std::string& pStCodUsua, rtl::TDateTime pDtFecProc,
                          const std::string& /*pStSqlQbe*/, int32_t pInThreadID) {
    // InicLogCache raises this flag again, but only after this method has returned, so a start
    // that fails leaves direct mode on.
    gBoCacheLogErrores = false;
    // A user code already set wins over the parameter, also one left by an earlier run; pStCodUsua
    // counts only while the member is blank.
    if (rtl::Trim(gStCodUsua).empty()) gStCodUsua = pStCodUsua;
    gStCodProg = pStNomProg;
    gSmCodigoEmpresa = pSmCodigoEmpresa;
    IniciarLista();
    CambiarConexion(pDataBase, true);
    gDbLog = &pDataBase;
    // Without a name from the caller the executable's own name is used: "Proceso.exe" is looked up
    // as "Proceso".
    if (rtl::Trim(gStCodProg).empty()) gStCodProg = SinExe(ArchivoEjecutable());

    bool encontrado = false;
    if (!rtl::Trim(gStCodProg).empty()) {
        // Covers an exception while the query is open; the normal path closes it after the block.
        rtl::UndoOnFailure cerrar([&] { QryGnProgr.Close(); });
        QryGnProgr.Close();
        QryGnProgr.Params.ParamByName("PSTCODPROG").SetAsString(gStCodProg);
        QryGnProgr.Open();
        if (!QryGnProgr.IsEmpty()) {
            // From here on the master's spelling is used, without the padding of the CHAR column:
            // with "PROC1" in the master, a caller's "proc1" becomes "PROC1".
            gStCodProg = rtl::Trim(QryGnProgr.FieldByName("COD_PROG").AsString());
            encontrado = true;
        }
    }
    QryGnProgr.Close();
    if (!encontrado) throw rtl::Exception(kProgramaNoEncontrado);

    // With the company, user and program set above, these values fill the rows of the run. The
    // date is stored but is not part of the key: messages that differ only in gDtFecProc go to the
    // same row in direct mode.
    gDtFecProc = pDtFecProc;
    gInRmtLogP = pInSessionID;
    gInRmtThrd = pInThreadID;

    const std::string driver = pDataBase.ActualDriverID();
    QryUpdGnDloge.Close();
    std::vector<std::string> upd{" UPDATE GN_DLOGE SET "};
    // Both forms append a line break and the new message to the stored text. SQL Server joins
    // texts with +, and the cast to NVARCHAR(MAX) keeps the result from being cut at 8000 bytes.
    if (driver == "MSSQL")
        upd.push_back(" TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + "
                      ":PST_TXT_ERRO ");
    else
        upd.push_back(" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO ");
    upd.insert(upd.end(), {" WHERE COD_EMPR = :PSM_COD_EMPR ", "   AND RMT_LOGP = :PIN_RMT_LOGP ",
                           "   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) ",
                           "   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) ",
                           "   AND RMT_THRD = :PIN_RMT_THRD "});
    QryUpdGnDloge.SetSQL(upd);
    Tipar(QryUpdGnDloge.Params, "PST_TXT_ERRO", FieldType::Memo);
    Tipar(QryUpdGnDloge.Params, "PSM_COD_EMPR", FieldType::SmallInt);
    Tipar(QryUpdGnDloge.Params, "PIN_RMT_LOGP", FieldType::Integer);
    Tipar(QryUpdGnDloge.Params, "PST_COD_USUA", FieldType::String);
    Tipar(QryUpdGnDloge.Params, "PST_COD_PROG", FieldType::String);
    Tipar(QryUpdGnDloge.Params, "PIN_RMT_THRD", FieldType::Integer);

    // RMT_ERRO enters the INSERT in three places under this one test: the column, its value and
    // the parameter's type. GrabarMensaje fills the parameter under the same condition, so the
    // four must change together.
    const bool ora = driver == "ORA";
    QryGnDlogeIns.Close();
    std::vector<std::string> ins{" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, ",
                                 "                       COD_EMPR, RMT_LOGP, COD_USUA, ",
                                 "                       COD_PROG, FEC_PROC, ",
                                 "                       RMT_THRD, TXT_ERRO  "};
    if (ora) ins.push_back(", RMT_ERRO ");
    ins.insert(ins.end(), {") ", " VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, ",
                           "         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, ",
                           "         :PST_COD_PROG, :PDT_FEC_PROC, ",
                           "         :PIN_RMT_THRD, :PST_TXT_ERRO  "});
    if (ora) ins.push_back(", :PIN_RMT_ERRO ");
    ins.push_back(") ");
    QryGnDlogeIns.SetSQL(ins);
    Tipar(QryGnDlogeIns.Params, "PST_ACT_USUA", FieldType::String);
    Tipar(QryGnDlogeIns.Params, "PDT_ACT_HORA", FieldType::DateTime);
    Tipar(QryGnDlogeIns.Params, "PST_ACT_ESTA", FieldType::String);
    Tipar(QryGnDlogeIns.Params, "PSM_COD_EMPR", FieldType::SmallInt);
    Tipar(QryGnDlogeIns.Params, "PIN_RMT_LOGP", FieldType::Integer);
    Tipar(QryGnDlogeIns.Params, "PST_COD_USUA", FieldType::String);
    Tipar(QryGnDlogeIns.Params, "PST_COD_PROG", FieldType::String);
    Tipar(QryGnDlogeIns.Params, "PDT_FEC_PROC", FieldType::DateTime);
    Tipar(QryGnDlogeIns.Params, "PIN_RMT_THRD", FieldType::Integer);
    Tipar(QryGnDlogeIns.Params, "PST_TXT_ERRO", FieldType::Memo);
    if (ora) Tipar(QryGnDlogeIns.Params, "PIN_RMT_ERRO", FieldType::Integer);
}

void TDtmGnLibre::InicLogCache(const std::string& pStNomProg, int16_t pSmCodigoEmpresa,
                               int32_t pInSessionID, data::SDatabase& pDataBase,
                               const std::string& pStCodUsua, rtl::TDateTime pDtFecProc,
                               const std::string& pStSqlQbe, int32_t pInThreadID) {
    // Has to run first: it gives the cache the connection whose driver is tested below, and it
    // switches the cached mode off.
    InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc,
            pStSqlQbe, pInThreadID);
    // On Oracle the client sends RMT_ERRO (as 0); elsewhere the database
    // numbers it and the inserts leave it out.
    if (QryInsGnDlogeCache.Connection && QryInsGnDlogeCache.Connection->ActualDriverID() == "ORA")
        QryInsGnDlogeCache.GeneratedFields.clear();
    else
        QryInsGnDlogeCache.GeneratedFields = {"RMT_ERRO"};
    gBoCacheLogErrores = true;
}

// Enough for the client-side list alone. It does not touch gDbLog, so GrabarLog and GrabarLogQ2
// still need a start with a database.
void TDtmGnLibre::InicLog() {
    gBoCacheLogErrores = false;
    IniciarLista();
}

// Removes driver tags and the schema name wherever they stand in the text, not only at its start,
// and in any case: "[Phys][ODBC]Falta dbo.GN_PROGR" gives "Falta GN_PROGR".
std::string TDtmGnLibre::LimpiarMensajeError(const std::string& pStMensaje) {
    static const char* const prefijos[] = {"[Phys]",
                                           "[ODBC]",
                                           "[Microsoft]",
                                           "[SQL Server Native Client 10.0]",
                                           "[SQL Server Native Client 11.0]",
                                           "[SQL Server Native Client 12.0]",
                                           "[SQL Server]",
                                           "dbo.",
                                           "[Firedac]"};
    std::string r = pStMensaje;
    for (const char* p : prefijos)
        r = rtl::StringReplaceAll(r, p, "", true);
    return r;
}

std::string TDtmGnLibre::TextoCodigo(const Variant& pVaCodigo) {
    // Whatever converts to a number is written without decimals, so 15.0 gives "15"; other values
    // keep their own text.
    if (EsNumero(pVaCodigo)) return rtl::FormatFloat("0", pVaCodigo.ToDouble());
    return pVaCodigo.ToString();
}

std::string TDtmGnLibre::DriverLog() const {
    return gDbLog ? gDbLog->ActualDriverID() : std::string();
}

// The two modes store differently. Cached, each message becomes a row of its own. Direct, the
// first message of a company, session, user, program and thread inserts a row and later ones are
// appended to its text. pBoCortar limits the inserted text to kLargoTexto characters.
void TDtmGnLibre::GrabarMensaje(const std::string& pStTexto, bool pBoCortar) {
    if (!gDbLog) throw rtl::Exception("Error GrabarLog: el log de errores no ha sido iniciado");
    // What GN_DLOGE cannot hold is refused here, in both modes, before
    // anything reaches the connection or the cache, so that both backends
    // take the same texts (LogTest.TextsTheTableCannotHoldAreRefusedBeforeAnything).
    const char* const prefijo = "Error GrabarLog: ";
    gnlibre::ValidarTexto(prefijo, "GN_DLOGE", "ACT_USUA", gStCodUsua);
    gnlibre::ValidarTexto(prefijo, "GN_DLOGE", "COD_USUA", gStCodUsua);
    gnlibre::ValidarTexto(prefijo, "GN_DLOGE", "COD_PROG", gStCodProg);
    // The whole text is checked, before the cut below, so a message is also refused for something
    // wrong beyond its first 1024 characters.
    gnlibre::ValidarTexto(prefijo, "GN_DLOGE", "TXT_ERRO", pStTexto);
    const bool mssql = rtl::UpperCase(DriverLog()) == "MSSQL";
    const bool ora = DriverLog() == "ORA";
    const std::string texto = pBoCortar ? rtl::LeftChars(pStTexto, kLargoTexto) : pStTexto;
    const auto nocountOn = [&] {
        if (mssql) gDbLog->ExecSQL("SET NOCOUNT ON");
    };

    if (gBoCacheLogErrores) {
        {
            // A failed message leaves no half-filled row in the cache.
            rtl::UndoOnFailure deshacer([&] {
                // After Post the state is no longer Insert, so a failure in AplicarLogCache does
                // not cancel the row just posted: it remains in the cache with the others.
                if (QryInsGnDlogeCache.State() == data::DataSetState::Insert)
                    QryInsGnDlogeCache.Cancel();
                nocountOn();
            });
            data::TADQuery& q = QryInsGnDlogeCache;
            // Opened by the first message and then left open, because the pending rows live in it.
            if (!q.Active()) q.Open();
            q.Append();
            q.FieldByName("ACT_USUA").SetAsString(gStCodUsua);
            q.FieldByName("ACT_HORA").SetValue(Variant::FromDate(rtl::Now()));
            q.FieldByName("ACT_ESTA").SetAsString("A");
            q.FieldByName("COD_EMPR").SetValue(Variant(gSmCodigoEmpresa));
            q.FieldByName("RMT_LOGP").SetAsInteger(gInRmtLogP);
            q.FieldByName("COD_USUA").SetAsString(gStCodUsua);
            q.FieldByName("COD_PROG").SetAsString(gStCodProg);
            q.FieldByName("FEC_PROC").SetValue(Variant::FromDate(gDtFecProc));
            if (ora) q.FieldByName("RMT_ERRO").SetAsInteger(0);
            q.FieldByName("RMT_THRD").SetAsInteger(gInRmtThrd);
            q.FieldByName("TXT_ERRO").SetAsString(texto);
            q.Post();
            // Of 120 messages, two batches of 50 go out from here if none is refused, and the last
            // 20 wait until AplicarLogCache is called. An error in the batch reaches the caller of
            // GrabarLog although its own message is already in the cache.
            if (q.ChangeCount() >= kLoteCache) AplicarLogCache();
        }
        nocountOn();
        return;
    }

    {
        // Acts only when something below throws; the normal path runs nocountOn after the block.
        rtl::UndoOnFailure nocount([&] { nocountOn(); });
        // With NOCOUNT off, SQL Server reports to the client how many rows a statement touched.
        if (mssql) gDbLog->ExecSQL("SET NOCOUNT OFF");
        try {
            // These forms are only for finding the row. The INSERT stores gStCodUsua and
            // gStCodProg as they are.
            const std::string usua = rtl::UpperCase(rtl::Trim(gStCodUsua));
            const std::string prog = rtl::UpperCase(rtl::Trim(gStCodProg));
            data::TParams& c = QryGnDlogeCount.Params;
            QryGnDlogeCount.Close();
            c.ParamByName("PSM_COD_EMPR").SetAsSmallInt(gSmCodigoEmpresa);
            c.ParamByName("PIN_RMT_LOGP").SetAsInteger(gInRmtLogP);
            c.ParamByName("PST_COD_USUA").SetAsString(usua);
            c.ParamByName("PST_COD_PROG").SetAsString(prog);
            c.ParamByName("PIN_RMT_THRD").SetAsInteger(gInRmtThrd);
            QryGnDlogeCount.Open();
            const int conteo = QryGnDlogeCount.FieldByName("CONTEO").AsInteger();
            QryGnDlogeCount.Close();
            if (conteo > 0) {
                data::TParams& u = QryUpdGnDloge.Params;
                // The whole text: the column is a memo, only the first line is cut.
                u.ParamByName("PST_TXT_ERRO").SetValue(Variant(pStTexto));
                u.ParamByName("PSM_COD_EMPR").SetAsSmallInt(gSmCodigoEmpresa);
                u.ParamByName("PIN_RMT_LOGP").SetAsInteger(gInRmtLogP);
                u.ParamByName("PST_COD_USUA").SetAsString(usua);
                u.ParamByName("PST_COD_PROG").SetAsString(prog);
                u.ParamByName("PIN_RMT_THRD").SetAsInteger(gInRmtThrd);
                QryUpdGnDloge.ExecSQL();
            } else {
                data::TParams& i = QryGnDlogeIns.Params;
                i.ParamByName("PST_ACT_USUA").SetAsString(gStCodUsua);
                i.ParamByName("PDT_ACT_HORA").SetAsDateTime(rtl::Now());
                i.ParamByName("PST_ACT_ESTA").SetAsString("A");
                i.ParamByName("PSM_COD_EMPR").SetAsSmallInt(gSmCodigoEmpresa);
                i.ParamByName("PIN_RMT_LOGP").SetAsInteger(gInRmtLogP);
                i.ParamByName("PST_COD_USUA").SetAsString(gStCodUsua);
                i.ParamByName("PST_COD_PROG").SetAsString(gStCodProg);
                i.ParamByName("PDT_FEC_PROC").SetAsDateTime(gDtFecProc);
                if (ora) i.ParamByName("PIN_RMT_ERRO").SetAsInteger(0);
                i.ParamByName("PIN_RMT_THRD").SetAsInteger(gInRmtThrd);
                i.ParamByName("PST_TXT_ERRO").SetValue(Variant(texto));
                QryGnDlogeIns.ExecSQL();
            }
        } catch (rtl::Exception& e) {
            // The exception is changed in place and thrown on with a bare throw, so callers still
            // receive its original type, with the prefix added to the message.
            e.SetMessage("Error GrabarLog: " + e.Message());
            throw;
        }
    }
    nocountOn();
}

void TDtmGnLibre::GrabarLog(const Variant& pVaCodigo, const std::string& pStMenErro) {
    // Code 15 with "Falta dato" gives "<b>15</b>  Falta dato". The marks and the code count toward
    // the 1024 characters of an inserted row.
    GrabarMensaje("<b>" + TextoCodigo(pVaCodigo) + "</b>  " + LimpiarMensajeError(pStMenErro),
                  true);
}

void TDtmGnLibre::GrabarLogQ2(const std::string& pStMenErro) {
    // Writes no code and does not cut: a text of 3000 characters is stored whole, also as the
    // first message of its row.
    GrabarMensaje(LimpiarMensajeError(pStMenErro), false);
}

// Adds a line to the client-side list and nothing to the database. Needs the list open, so one of
// the InicLog methods must have run. Unlike GrabarLog it trims the message, and it cuts to the
// width of the field.
void TDtmGnLibre::GrabarLogCli(const Variant& pVaCodigo, const std::string& pStMenErro) {
    CdsRptErrores.Append();
    CdsRptErrores.FieldByName("TXT_ERRO")
        .SetAsString(rtl::LeftChars("<b>" + TextoCodigo(pVaCodigo) + "</b>  " +
                                        rtl::Trim(LimpiarMensajeError(pStMenErro)),
                                    kLargoTexto));
    CdsRptErrores.Post();
}

void TDtmGnLibre::GrabarLogQ2Cli(const std::string& pStMenErro) {
    CdsRptErrores.Append();
    CdsRptErrores.FieldByName("TXT_ERRO")
        .SetAsString(rtl::LeftChars(rtl::Trim(LimpiarMensajeError(pStMenErro)), kLargoTexto));
    CdsRptErrores.Post();
}

// Sends the cached rows to GN_DLOGE. With no row pending, or before the first cached message, it
// does nothing, so it can be called at any time, also in direct mode.
void TDtmGnLibre::AplicarLogCache() {
    data::TADQuery& q = QryInsGnDlogeCache;
    if (!q.Active() || !q.UpdatesPending()) return;
    // -1 sets no limit on errors: one refused row does not stop the rows after it from being sent.
    const int errores = q.ApplyUpdates(-1);
    if (errores == 0) {
        // Clears the record of changes; without it the rows already written would still count as
        // pending and be sent again.
        q.CommitUpdates();
        return;
    }
    // The refused rows stay pending for the next call; the caller learns
    // that they are not in the table yet.
    throw rtl::EDatabaseError(q.LastApplyError());
}

void TDtmGnLibre::GrabarTitulo(const std::string& pStMenErro) {
    // Goes to the text file only, not to GN_DLOGE or the list, with one blank added after the
    // text.
    gTxArcErro.WriteLn(pStMenErro + " ");
}

// Only hands back the current time as the end of the run. Rows still in the cache are not written
// here; AplicarLogCache does that.
void TDtmGnLibre::CerrarLog(rtl::TDateTime /*pDtHorInic*/, rtl::TDateTime& pDtHorFina) {
    pDtHorFina = rtl::Now();
}

namespace {

// Runs one statement on the server through EjecutarSQL and turns a reported failure into an
// exception. The values travel without names, so they must follow the order of the parameters in
// the SQL, and there must be at least four, with the user third and the program fourth.
void Ejecutar(data::SDCOMConnection& cnx, const std::string& sql, std::vector<Variant> valores,
              const std::string& prefijo) {
    // The codes (the third and fourth values) are only compared, so any
    // length goes; a text that is no UTF-8 would pass on SQLite and fail on
    // PostgreSQL, so it is refused on both before the call.
    gnlibre::ValidarCodificacion(prefijo, "El código de usuario", valores[2].ToString());
    gnlibre::ValidarCodificacion(prefijo, "El código de programa", valores[3].ToString());
    // The SQL goes in front of the values and moves each one place on, so the checks by position
    // have to come before this. The vector is received by value, which leaves the caller's list as
    // it was for a second call.
    valores.insert(valores.begin(), Variant(sql));
    std::vector<Variant> args = {Variant::Array(std::move(valores)), Variant(),
                                 Variant(std::string())};
    const Variant r = cnx.Call("EjecutarSQL", args);
    // A result of 1 means failure, with the server's text in the third argument; an empty result
    // or another number counts as success.
    if (!r.IsClear() && r.ToInt() == 1) throw rtl::Exception(prefijo + args[2].ToString());
}

} // namespace

// Deletes the session's rows for one user and program, whatever their thread, since RMT_THRD is
// not in the conditions. The detail goes first: if that fails the exception leaves GN_LOGPR
// untouched. The two deletions are separate calls, so a failure in the second comes after the
// first has been carried out.
void TDtmGnLibre::LimpiarLogErrores(data::SDCOMConnection& pDcomCnction, int16_t pSmCodEmpr,
                                    int32_t pInSessionID, const std::string& pStCodUsua,
                                    const std::string& pStCodProg) {
    const std::vector<Variant> valores = {Variant(pSmCodEmpr), Variant(pInSessionID),
                                          Variant(rtl::UpperCase(rtl::Trim(pStCodUsua))),
                                          Variant(rtl::UpperCase(rtl::Trim(pStCodProg)))};
    Ejecutar(pDcomCnction,
             " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
             ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND "
             "(UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ",
             valores, "Error al Borrar el Detalle del Log de Errores: ");
    Ejecutar(pDcomCnction,
             " DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
             ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND "
             "(UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ",
             valores, "Error al Borrar el Log de Errores: ");
}

void TDtmGnLibre::LimpiarRegistroProc(data::SDCOMConnection& pDcomCnction, int16_t pSmCodEmpr,
                                      int32_t pInSessionID, const std::string& pStCodUsua,
                                      const std::string& pStCodProg) {
    // Here the session number is matched with RMT_IPRO, not with RMT_LOGP as in the log tables.
    Ejecutar(pDcomCnction,
             " DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = "
             ":PIN_RMT_IPRO) AND        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        "
             "(UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) ",
             {Variant(pSmCodEmpr), Variant(pInSessionID), Variant(pStCodUsua), Variant(pStCodProg)},
             "Error al Borrar el Registro del Proceso: ");
}

// These settings belong to the database session, so they are made again on each connection. They
// reach DBGnLibre only; if InicLog is given another database, that one does not receive them.
// Drivers other than these two get no settings.
void TDtmGnLibre::DBGnLibreAfterConnect(data::SDatabase& /*Sender*/) {
    const std::string driver = rtl::UpperCase(DBGnLibre.ActualDriverID());
    if (driver == "MSSQL") {
        DBGnLibre.ExecSQL("SET NOCOUNT OFF");
        // Makes the server read a date text such as 03/04/2020 as 3 April, the same day-first
        // order that the Oracle branch sets.
        DBGnLibre.ExecSQL("SET DATEFORMAT dmy");
    } else if (driver == "ORA") {
        DBGnLibre.ExecSQL("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'");
    }
}
