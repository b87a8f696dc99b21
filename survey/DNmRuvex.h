#pragma once
// The survey data module: the company and catalogue datasets of the DANE
// reports, the computations of every survey figure and the report layouts.
#include <memory>
#include <string>
#include <vector>

#include "platform/data/component.h"
#include "platform/data/datasource.h"
#include "platform/data/remote.h"
#include "platform/report/dataset_cursor.h"
#include "platform/report/pdf_exporter.h"
#include "platform/report/report.h"
#include "platform/report/xls_exporter.h"

// A dataset as the report layouts know it: by its user name, and with the
// field names they may use (none declared: every field under its own name).
class TfrxDBDataset : public report::DataSetCursor {
public:
    TfrxDBDataset(data::TDataSet& dataset, std::string userName,
                  std::vector<std::string> fieldAliases = {});

    std::string UserName;
    // Each alias stands for the field of the same name.
    std::vector<std::string> FieldAliases;
    // The report leaves the dataset open after printing; numbers stay numbers.
    bool CloseDataSource = false;
    bool BCDToCurrency = false;

    // Binds this dataset to the report under its user name.
    void Asignar(report::Report& rpt);

    bool hasField(const std::string& field) const override;
    rtl::Variant fieldValue(const std::string& field) const override;
    QByteArray blob(const std::string& field) const override;

private:
    // EDatabaseError for a name that no alias declares.
    void Comprobar(const std::string& field) const;
};

class TDtmNmRuvex : public data::TComponentOwner {
public:
    TDtmNmRuvex();
    ~TDtmNmRuvex() override;
    TDtmNmRuvex(const TDtmNmRuvex&) = delete;
    TDtmNmRuvex& operator=(const TDtmNmRuvex&) = delete;

    std::string Name = "DtmNmRuvex";

    // The datasets name the survey window's remote connection; the reference
    // is resolved when the window is created, after this module.
    void ResolverConexion(data::SDCOMConnection* dcomCnction);

    // --- company header, location and contracts ------------------------------
    data::SClientDataSet QryGnEmpre;
    data::SClientDataSet QryNmParss;
    data::SClientDataSet QryNmContr;
    // Department and municipality names of the location row, from the
    // general library's place names.
    void QryNmParssCalcFields(data::TDataSet& DataSet);

    // --- catalogue lookups: one dataset and data source per code selector ----
    data::SClientDataSet QryNmCarelDi, QryNmCarelAd, QryNmCarelMc, QryNmCarelCo, QryNmCarelPr,
        QryNmCarelOp;
    data::TDataSource DtsNmCarelDi, DtsNmCarelAd, DtsNmCarelMc, DtsNmCarelCo, DtsNmCarelPr,
        DtsNmCarelOp;
    data::SClientDataSet QryNmTprotSI, QryNmTprotSS, QryNmTprotSP, QryNmTprotSSt, QryNmTprotSena,
        QryNmTprotOtro, QryNmTprotHrO, QryNmTprotHrE;
    data::SDataSource DtsNmTprotSI, DtsNmTprotSS, DtsNmTprotSP, DtsNmTprotSSt, DtsNmTprotSena,
        DtsNmTprotOtro;
    data::TDataSource DtsNmTprotHrO, DtsNmTprotHrE;
    data::SClientDataSet QryGnCcost1, QryGnCcost2;
    data::TDataSource DtsGnCcost1, DtsGnCcost2;
    data::SClientDataSet QryBiModac, QryBiModacDoc, QryBiModacMast, QryBiModacEspe;
    data::TDataSource DtsBiModac, DtsBiModacDoc, DtsBiModacMast, DtsBiModacEspe;

    // A dataset or data source by component name; nullptr when absent.
    data::SClientDataSet* FindDataSet(const std::string& name) const;
    data::TDataSource* FindDataSource(const std::string& name) const;
    std::string ComponentName() const override { return Name; }
    bool FindComponent(const std::string& name, data::TDataSet** dataset) const override;

    // --- report datasets and export filters ----------------------------------
    // Declared after the datasets they read.
    TfrxDBDataset frxGnEmpre{QryGnEmpre, "QryGnEmpre"};
    TfrxDBDataset frxNmParss{
        QryNmParss,
        "QryNmParss",
        {"fax_empr", "cod_pais", "cod_dpto", "cod_mpio", "COD_LOCA", "DtfNmbDpto", "DtfNmbMpio"}};
    // The settings of the PDF and spreadsheet exports the previews offer.
    report::PdfSettings frxPDFExport1;
    xls::ExportSettings frxBIFFExport1;

    // --- education, research and training ---------------------------------
    // Head counts of the comparison report, one figure per call, each one
    // statement through the base form's QryGeneral (QryFdPlcur for the
    // trained staff); the window is [pfecInic, pFecFina].
    // By education level (pForacad a level code, or "X" for none);
    // pValidar: research personnel only.
    double PersonalOcupado(rtl::TDateTime pfecInic, rtl::TDateTime pFecFina,
                           const std::string& pForacad, bool pValidar);
    // Technologists and technicians split by a title naming SENA: a level
    // code counts those without it, "X" those with it.
    double PersonalOcupadoSena(rtl::TDateTime pfecInic, rtl::TDateTime pFecFina,
                               const std::string& pForacad, bool pValidar);
    // Contracts of sex pValor1: of area pCodcare outside the research cost
    // centres pCodccos ("510,520"), or with pBoValida of research role
    // pCodcare inside them. EConvertError for a cost centre that is no integer.
    int32_t PersonalPromedio(rtl::TDateTime pfecInic, rtl::TDateTime pFecFina,
                             const std::string& pCodcare, const std::string& pCodccos,
                             const std::string& pValor1, bool pBoValida);
    // Attendee lines of the courses of modality pCodmodi held inside the window.
    int32_t PersonalFinanciado(rtl::TDateTime pfecInic, rtl::TDateTime pFecFina,
                               const std::string& pCodmodi);
    // The profession name of the current row of QryFormacion, from QryBiDmoda.
    void QryFormacionCalcFields(data::TDataSet& DataSet);
    data::SClientDataSet QryFdPlcur;
    data::SClientDataSet QryBiDmoda;
    // The professions of the research personnel; the form sets its statement.
    data::SClientDataSet QryFormacion;
    TfrxDBDataset frxFormacion{QryFormacion,
                               "QryFormacion",
                               {"mod_acad", "COD_PROF", "sex_empl", "COD_EMPL", "DtfNmbProfesion"}};
    // Sets up the three datasets above; called once by the constructor.
    void CrearEducacion();
    // --- end of education, research and training ---------------------------

    // --- payroll figures ---------------------------------------------------
    // Each figure reads the survey window's company and period at the call and
    // sends one query; nothing is cached. Area-code lists (pCodcare) arrive
    // already quoted, as ListaCargosAdmon builds them; errors propagate.
    data::SClientDataSet QryPersonal, QryPersonalsin, QryNmAcumu, QryNmAutol, QryNmPropa,
        QryNmAcumuSin, QryNmAcumuSena;
    // Contracts of the year by sex and nationality, and by sex alone.
    int32_t Calculapersonal(const std::string& pCodcare, const std::string& pTipcont,
                            const std::string& pValor1, const std::string& pValor2);
    int32_t Calculapersonalsin(const std::string& pCodcare, const std::string& pTipcont,
                               const std::string& pValor1);
    // Average persons in the processed month (summed days / 30), one decimal.
    double CalculapersonalProme(const std::string& pCodcare, const std::string& pTipcont);
    // Accumulated values of a prototype over the year; pTipcont "X": any type.
    double CalcularCosto(int16_t pCodprot, const std::string& pTipcont,
                         const std::string& pCodcare);
    // The same over the processed month; "S" keeps contributor type 19 only.
    double CalculaSalario(int16_t pCodprot, const std::string& pTipcont,
                          const std::string& pCodcare);
    // Employer contributions and payroll contributions of one plain area code.
    double CalculaAutol(const std::string& pCodcare);
    double CalculaPropa(const std::string& pCodcare);
    // Hours of a prototype in the month: "O" days times 8, "E" the quantity.
    double CalculaHoras(int16_t pCodprot, const std::string& pCodCare, const std::string& pValor);
    // The survey window's area codes, each quoted, joined by ",".
    static std::string ListaCargosAdmon();
    static std::string ListaCargosProduccion();
    // Pesos to thousands, ties to even.
    static int64_t RedondearMiles(double pesos);
    // Sets up the datasets above; the constructor calls it once.
    void CrearFiguras();

    // --- annual survey variables ---------------------------------------------
    // The annual survey's variable callback: answers its 77 names (exact,
    // case included) from the survey window's current inputs and the payroll
    // figures above, each request anew; any other name leaves Value as given.
    // Conversion and query errors propagate with Value unassigned.
    void frxReportEncuestaGetValue(const std::string& VarName, rtl::Variant& Value);
    // The annual survey's script, bound by name to the before-print events of
    // its bands: the cause's box and the processed year in Memo203, Memo33
    // and Memo52; the year in Memo139.
    void PageHeader1OnBeforePrint(report::ScriptContext& Sender);
    void Header2OnBeforePrint(report::ScriptContext& Sender);

    // --- monthly sample and comparison variables ---------------------------
    // The report engines' value requests of frxRptPersonal and
    // frxRptComparativo: exact, case-sensitive names; any other name leaves
    // Value as the engine passed it. Each request reads the survey window and
    // computes anew; errors pass to the engine.
    void frxRptPersonalGetValue(const std::string& VarName, rtl::Variant& Value);
    void frxRptComparativoGetValue(const std::string& VarName, rtl::Variant& Value);
    // --- end of monthly sample and comparison variables --------------------

    // --- the three reports -------------------------------------------------
    // Each report's template comes from the module's resources
    // (":/survey/reports/<name>.xml"); its datasets, variable callback,
    // before-print handlers and preview settings are bound once, by
    // CrearReportes. Declared after every dataset they read.
    report::Report frxRptPersonal;    // "MUESTRA MENSUAL MANUFACTURERA"
    report::Report frxReportEncuesta; // "ENCUESTA ANUAL MANUFACTURERA"
    report::Report frxRptComparativo; // "Personal Ocupado Promedio Comparativo"
    // Where the reports' script procedures are bound to their band events,
    // by the handler names the templates give (beforePrint="...").
    void AsignarManejadores();
    // --- end of the three reports ------------------------------------------

private:
    void CrearFiltros();
    void CrearReportes();
    void CrearEmpresa();
    void CrearCatalogos();
    data::SDCOMConnection* conexion_ = nullptr;
    std::vector<data::SClientDataSet*> remote_;
    std::vector<data::TDataSource*> sources_;
};

// The module's instance, created at load and freed at unload.
extern TDtmNmRuvex* DtmNmRuvex;
