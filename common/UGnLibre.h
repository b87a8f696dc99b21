#pragma once
// The suite's general library data module: helpers shared by the modules.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/cachedquery.h"
#include "platform/data/clientdataset.h"
#include "platform/data/dataset.h"
#include "platform/data/query.h"
#include "platform/data/remote.h"
#include "platform/rtl/textfile.h"
#include "platform/rtl/variant.h"

namespace tarvelctl {
class TTarvelDBgrid;
}
struct TRptErroresGnLibre;

// Manner of rounding of RedondearValor.
enum TTipoRedondeo { trNormal, trPorArriba, trPorAbajo };

// A closed numeric range: element 0 the lower end, element 1 the upper end;
// both Null when there is no range.
using TArrayVar = std::array<rtl::Variant, 2>;

using TArrayPalabras = std::vector<std::string>;

// The five stopwatches of the process, numbered 1 to 5 (slot n is element
// n - 1); all zero at load, written only by Cronometro's start action.
extern std::array<rtl::TDateTime, 5> gDtCronometros;

class TDtmGnLibre {
public:
    TDtmGnLibre();
    virtual ~TDtmGnLibre();
    TDtmGnLibre(const TDtmGnLibre&) = delete;
    TDtmGnLibre& operator=(const TDtmGnLibre&) = delete;

    std::string Name = "DtmGnLibre";

    // Countries and the three kinds of rows of the political division, loaded
    // once by LocalQuerys and searched in memory afterwards.
    data::SClientDataSet QryPais{"QryPais"};
    data::SClientDataSet QryDpto{"QryDpto"};
    data::SClientDataSet QryMpio{"QryMpio"};
    data::SClientDataSet QryLoca{"QryLoca"};

    // --- re-query of remote datasets ------------------------------------
    // Re-opens a parameterised dataset with values given by position, only
    // when it is closed or a value differs from its parameter's current value
    // (or the force flag is set), and leaves the cursor on the first row.
    void ReConsultar(data::SClientDataSet& pQuery, const std::vector<rtl::Variant>& pValores);
    void ReConsultar(data::SQuery& pQuery, const std::vector<rtl::Variant>& pValores);
    void ReConsultar(data::SClientDataSet& pQuery, const std::vector<rtl::Variant>& pValores,
                     bool pBoForzar);
    void ReConsultar(data::SQuery& pQuery, const std::vector<rtl::Variant>& pValores,
                     bool pBoForzar);

    // --- dates and calendars (UGnLibreFechas.cpp) ------------------------
    // Calendar letters: "A" real, "C" commercial (360 days). Unit letters:
    // D days, S weeks, M months, A/Y years; for SumaATiempo H, M, S, L.
    rtl::TDateTime EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia);
    rtl::TDateTime SumaAFecha(int16_t pSmCantidad, char pChUnidad, rtl::TDateTime pTDFecha,
                              bool pBoAjusteUnDia);
    rtl::TDateTime SumaAFechaComerc(int16_t pSmCantidad, char pChUnidad, rtl::TDateTime pTDFecha,
                                    bool pBoAjusteUnDia, char pChTipoCalen);
    rtl::TDateTime PrimerDiaDelMes(rtl::TDateTime pDTFecha);
    rtl::TDateTime UltimoDiaDelMes(rtl::TDateTime pDTFecha);
    rtl::TDateTime EneroPrimero(rtl::TDateTime pDTFecha);
    rtl::TDateTime DiciembreUltimo(rtl::TDateTime pDTFecha);
    bool EsBisiesto(uint16_t Year);
    uint16_t Year(rtl::TDateTime pTDFecha);
    uint16_t Month(rtl::TDateTime pTDFecha);
    uint16_t Day(rtl::TDateTime pTDFecha);
    void ValidarLimFecCalComInic(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay);
    void ValidarLimFecCalCom(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay);
    int16_t DiasEntre(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                      const std::string& pStTipoDeCalentario);
    int16_t DiasEntreConsol(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                            const std::string& pStTipoDeCalentario);
    std::string NombreMes(int16_t pSmMes, char pChTipo);
    rtl::TDateTime Cronometro(uint8_t pByCronometro, char pChAccion);
    void IniciarCronometro(uint8_t pByCronometro);
    rtl::TDateTime GetTiempoCronometro(uint8_t pByCronometro);
    rtl::TDateTime SumaATiempo(int16_t pSmCantidad, char pChUnidad, rtl::TDateTime pTDTiempo);
    std::string TimeEllapsed(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina);

    // --- numbers and texts (UGnLibreNumeros.cpp) -------------------------
    TArrayVar IntersecRangNum(const rtl::Variant& pVrRango1Izq, const rtl::Variant& pVrRango1Der,
                              const rtl::Variant& pVrRango2Izq, const rtl::Variant& pVrRango2Der);
    long double FormatearFloat(const std::string& pStFormato, long double pExNumero);
    long double RedondearFloat(long double pExNumero, int16_t pSmPotenciaDiez);
    long double RedondearValor(long double pNumeroARedondear, int32_t pNumeroDeRedondeo,
                               TTipoRedondeo pTipoRedondeo);
    long double RedondearVenez(long double pExNumero);
    bool EsFecha(const rtl::Variant& pVrFecha);
    bool EsNumero(const rtl::Variant& pVrNumero);
    std::string FormatFloatDef(const std::string& Format, const rtl::Variant& Value,
                               long double Default);
    std::string FStFormatearFlotante(long double PExValFlot);
    std::string FormatearNumero(long double pExNumero, const std::string& pStSeparador,
                                int16_t pSmDecimales);
    std::string CorregirLongitud(int16_t pSmLongitud, const std::string& pStCadena,
                                 char pChTruncamiento, char pChRelleno, char pChJustificacion);
    std::string FormatearFecha(rtl::TDateTime pTDFecha, const std::string& pStFormato);

    // --- place names (UGnLibreDiviPol.cpp) --------------------------------
    void LocalQuerys(data::SDCOMConnection& DComConnection, const rtl::Variant& Pais,
                     const rtl::Variant& Dpto, const rtl::Variant& Mpio, const rtl::Variant& Loca,
                     std::string& NomPais, std::string& NomDpto, std::string& NomMpio,
                     std::string& NomLoca);
    // Writes the names that the server's DiviPol gives for the codes into the
    // named fields of the dataset's current row (the caller edits and posts).
    void DiviPol(data::SDCOMConnection& pDComConnection, data::TDataSet& pDataSet,
                 const std::vector<rtl::Variant>& pCodigos,
                 const std::vector<std::string>& pCampos);

    // --- settings, file names, SQL text (UGnLibreArchivos.cpp,
    //     UGnLibreTextoSql.cpp) --------------------------------------------
    // Textos.ini is found through TextosIniPath() and read at each call.
    std::string FechaServidor(rtl::TDateTime pDTFecha);
    int16_t VersionMSSQL();
    std::string GenerarSecuenciaArchivo(const std::string& pStFileName, bool pBoUseExist);
    void GenerarSecuenciaArchivo(const std::string& pStFileName, const std::string& pStFileExt,
                                 std::string& pStArchivoError);
    bool ArchivoenUso(const std::string& pStFileName);
    TArrayPalabras SepararPalabras(const std::string& pStFrase);
    std::string SentenciaWhere(data::SClientDataSet& pQry);
    void VerOrden(data::SQuery& pQuery, const std::string& pStFiltro);

    // --- components of the windows (common/UGnLibreGrilla.cpp) ----------------
    // The namesake of a dataset in the application's component that bears its
    // owner's name, when that name holds "_"; otherwise the dataset itself.
    data::TDataSet* BuscarDataset(data::TDataSet& pDataset);
    // The index of the grid's first column showing the field (exact name,
    // case included); the column list's index error when none does.
    int32_t NumeroColumna(tarvelctl::TTarvelDBgrid& Grilla, const std::string& NomCampo);

    // --- error log (UGnLibreLog.cpp) ------------------------------------
    // The log state of the last start: company, session number, thread,
    // user, program (as the program master writes it) and process date.
    int16_t gSmCodigoEmpresa = 0;
    int32_t gInRmtLogP = 0;
    int32_t gInRmtThrd = 0;
    std::string gStCodUsua;
    std::string gStCodProg;
    rtl::TDateTime gDtFecProc = 0;
    bool gBoCacheLogErrores = false;
    // The error text file GrabarTitulo writes to; its owner opens and closes it.
    rtl::TTextFile gTxArcErro;

    // The library's own connection: settings of the installation
    // (LeerConexionDBGnLibre); it may write the log and counter tables only.
    data::SDatabase DBGnLibre;

    data::SQuery QryGnProgr{"QryGnProgr"};
    data::SQuery QryGnDlogeCount{"QryGnDlogeCount"};
    data::SQuery QryUpdGnDloge{"QryUpdGnDloge"};
    data::SQuery QryGnDlogeIns{"QryGnDlogeIns"};
    data::TADQuery QryInsGnDlogeCache{"QryInsGnDlogeCache"};
    data::SQuery QryInsGnDloge{"QryInsGnDloge"};
    data::SQuery QryTemporal{"QryTemporal"};
    // The client-side error list that the error report prints first.
    data::TClientDataSet CdsRptErrores{"CdsRptErrores"};

    void InicLog(const std::string& pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
                 data::SDatabase& pDataBase, const std::string& pStCodUsua,
                 rtl::TDateTime pDtFecProc, const std::string& pStSqlQbe, int32_t pInThreadID);
    void InicLogCache(const std::string& pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
                      data::SDatabase& pDataBase, const std::string& pStCodUsua,
                      rtl::TDateTime pDtFecProc, const std::string& pStSqlQbe, int32_t pInThreadID);
    void InicLog();
    void GrabarLog(const rtl::Variant& pVaCodigo, const std::string& pStMenErro);
    void GrabarLogQ2(const std::string& pStMenErro);
    void GrabarLogCli(const rtl::Variant& pVaCodigo, const std::string& pStMenErro);
    void GrabarLogQ2Cli(const std::string& pStMenErro);
    void AplicarLogCache();
    void GrabarTitulo(const std::string& pStMenErro);
    void CerrarLog(rtl::TDateTime pDtHorInic, rtl::TDateTime& pDtHorFina);
    void LimpiarLogErrores(data::SDCOMConnection& pDcomCnction, int16_t pSmCodEmpr,
                           int32_t pInSessionID, const std::string& pStCodUsua,
                           const std::string& pStCodProg);
    void LimpiarRegistroProc(data::SDCOMConnection& pDcomCnction, int16_t pSmCodEmpr,
                             int32_t pInSessionID, const std::string& pStCodUsua,
                             const std::string& pStCodProg);
    void DBGnLibreAfterConnect(data::SDatabase& Sender);

    // Reads the settings of DBGnLibre from the environment and Textos.ini
    // (README, "Settings"); called at construction.
    void LeerConexionDBGnLibre();
    // The embedded default: when the settings name no database, DBGnLibre is
    // the session's SQLite file.
    void UsarArchivoDeSesion(const std::string& pStArchivo);

    // --- process flags and record counters (UGnLibreBanderas.cpp) -------
    void InicBanderas(const std::string& pStArchivoBanderas, data::SDatabase& pDataBase,
                      const std::string& pStCodUsua, rtl::TDateTime pDtFecProc);
    void GenerarBandera(const std::string& pStMenBand);
    void CerrarBanderas(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina);
    int32_t GenerarRMT(const rtl::Variant& pDataIn);

    std::unique_ptr<data::SQuery> gQrTemporalB;
    rtl::Variant gDataIB;
    rtl::TTextFile gTxArcBand;
    bool gBoBanderasAbierto = false;

    // --- error report (UGnLibreRptErrores.cpp, with the window layer) ----
    // The lines of a data packet's TEX_EROR field join the client-side list.
    data::TClientDataSet CdsRptErrorAux{"CdsRptErrorAux"};
    // The session's GN_DLOGE rows, from the server's provider "DtsPGnDloge".
    data::SClientDataSet QryGnDloge{"QryGnDloge"};
    // Title and definition line of the report; empty until a caller sets them.
    std::string gStTituloRpt;
    std::string gStRptDefinicion;
    // Shows the report of the session with the header of the company dataset
    // (open on the company's row, on a remote connection of the server).
    void GenerarRptError(int32_t pInSessionID, data::SClientDataSet& pQryGnEmpre, bool pBoCliente);
    void CopiarErrores(const std::string& pStErrores);
    void RptErroresGetValue(const std::string& VarName, rtl::Variant& Value);
    // The report and its datasets, made at the first GenerarRptError.
    std::shared_ptr<TRptErroresGnLibre> gRptErrores;

protected:
    // The file name of the running program (a test names another).
    virtual std::string ArchivoEjecutable() const;

private:
    // Command texts, filters and persistent fields of QryPais ... QryLoca.
    void PrepararConsultasDiviPol();
    // Statements, parameters and fields of the log's datasets.
    void PrepararConsultasLog();
    void CambiarConexion(data::SDatabase& pDataBase, bool pBoCache);
    void IniciarLista();
    std::string LimpiarMensajeError(const std::string& pStMensaje);
    std::string TextoCodigo(const rtl::Variant& pVaCodigo);
    void GrabarMensaje(const std::string& pStTexto, bool pBoCortar);
    std::string DriverLog() const;
    data::SDatabase* gDbLog = nullptr; // the connection of the last start
};

// Where the installation keeps Textos.ini: the environment variable
// TARVEL_TEXTOS_INI, or /etc/tarvel/Textos.ini.
std::string TextosIniPath();

// The module's instance, created at load and freed at unload.
extern TDtmGnLibre* DtmGnLibre;
