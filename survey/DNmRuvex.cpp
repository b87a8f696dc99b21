/*
 * Sets up a survey module's remote datasets, their lookup sources and its export settings, and
 * gives reports field-checked access to the data. The Crear methods enter datasets in remote_ and
 * data sources in sources_, and those two lists drive the rest: ownership, the connection and the
 * searches by name. The constructor therefore runs the dataset methods before it walks remote_.
 * ResolverConexion must come next, before a dataset is opened, because the datasets and the
 * calculated location names depend on the connection it stores. TfrxDBDataset stands between a
 * report and a dataset and refuses fields outside its alias list.
 */
#include "survey/DNmRuvex.h"

#include "platform/report/exporter.h"
#include "platform/report/pdf_exporter.h"

#include "common/UGnLibre.h"
#include "platform/report/report.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

TDtmNmRuvex* DtmNmRuvex = nullptr;

using data::FieldType;
using data::ParamType;
using data::SClientDataSet;
using rtl::Variant;

namespace {

// Settings every remote dataset of this module shares.
void Remoto(SClientDataSet& q, const std::string& name, const std::vector<std::string>& lines) {
    // The name is set first because Campo builds each field's component name from it. A name
    // shorter than three characters would make substr throw; "QryNmContr" gives the provider
    // "DtsPNmContr".
    q.Name = name;
    // Provider: "DtsP" and the dataset's name without its "Qry" prefix.
    q.ProviderName = "DtsP" + name.substr(3);
    q.SetSQL(lines);
    q.Company = 0;
    q.SAuditFields = true;
}

// Adds a column whose component name is the dataset's name plus the column as spelled: "RMT_PLAN"
// in QryNmContr becomes "QryNmContrRMT_PLAN". Remoto must have run on the dataset before, or the
// prefix would be missing.
void Campo(SClientDataSet& q, const std::string& column, FieldType type, int size, bool required) {
    data::TField& f = q.AddField(column, type, size);
    f.Name = q.Name + column;
    f.Required = required;
}

// One row of the column table below. The size is the length in characters for FixedChar and String
// columns and 0 for the types that need no length.
struct ContractField {
    const char* name;
    FieldType type;
    int size;
    bool required;
};

// The contract table's columns, in the order of the table.
const ContractField kContrato[] = {
    {"cod_empr", FieldType::SmallInt, 0, true},    {"cod_empl", FieldType::Float, 0, true},
    {"nro_cont", FieldType::FixedChar, 12, true},  {"tip_cont", FieldType::FixedChar, 1, false},
    {"tip_remu", FieldType::FixedChar, 1, false},  {"por_remu", FieldType::Float, 0, false},
    {"man_turn", FieldType::FixedChar, 1, false},  {"rot_turn", FieldType::FixedChar, 1, false},
    {"cod_turn", FieldType::SmallInt, 0, false},   {"cod_gtur", FieldType::SmallInt, 0, false},
    {"tip_sala", FieldType::FixedChar, 1, false},  {"fec_cont", FieldType::DateTime, 0, false},
    {"fec_ingr", FieldType::DateTime, 0, false},   {"fec_venc", FieldType::DateTime, 0, false},
    {"tip_rete", FieldType::FixedChar, 1, false},  {"ind_sind", FieldType::FixedChar, 1, false},
    {"cod_carg", FieldType::FixedChar, 6, false},  {"cod_esca", FieldType::FixedChar, 5, false},
    {"cod_cenp", FieldType::SmallInt, 0, false},   {"cod_ccos", FieldType::SmallInt, 0, false},
    {"for_pago", FieldType::FixedChar, 1, false},  {"mar_tarj", FieldType::FixedChar, 1, false},
    {"ind_acti", FieldType::FixedChar, 1, false},  {"fec_nomb", FieldType::DateTime, 0, false},
    {"res_nomb", FieldType::String, 20, false},    {"fec_pose", FieldType::DateTime, 0, false},
    {"res_pose", FieldType::String, 20, false},    {"cod_mdej", FieldType::FixedChar, 5, false},
    {"res_deja", FieldType::FixedChar, 10, false}, {"fec_deja", FieldType::DateTime, 0, false},
    {"cod_tnom", FieldType::SmallInt, 0, false},   {"cod_gpro", FieldType::SmallInt, 0, false},
    {"tip_pens", FieldType::FixedChar, 1, false},  {"reg_cesa", FieldType::FixedChar, 1, false},
    {"fec_cesa", FieldType::DateTime, 0, false},   {"fec_vaca", FieldType::DateTime, 0, false},
    {"fec_anti", FieldType::DateTime, 0, false},   {"sue_basi", FieldType::Float, 0, false},
    {"fec_suel", FieldType::DateTime, 0, false},   {"sue_ante", FieldType::Float, 0, false},
    {"con_fij1", FieldType::Float, 0, false},      {"fec_fij1", FieldType::DateTime, 0, false},
    {"ant_fij1", FieldType::Float, 0, false},      {"con_fij2", FieldType::Float, 0, false},
    {"fec_fij2", FieldType::DateTime, 0, false},   {"ant_fij2", FieldType::Float, 0, false},
    {"con_fij3", FieldType::Float, 0, false},      {"fec_fij3", FieldType::DateTime, 0, false},
    {"ant_fij3", FieldType::Float, 0, false},      {"cod_arbo", FieldType::SmallInt, 0, false},
    {"ide_arbo", FieldType::FixedChar, 2, false},  {"cod_niv1", FieldType::Integer, 0, false},
    {"cod_niv2", FieldType::Integer, 0, false},    {"cod_niv3", FieldType::Integer, 0, false},
    {"cod_niv4", FieldType::Integer, 0, false},    {"cod_niv5", FieldType::Integer, 0, false},
    {"cod_niv6", FieldType::Integer, 0, false},    {"cod_niv7", FieldType::Integer, 0, false},
    {"rmt_nive", FieldType::Integer, 0, false},    {"obs_erva", FieldType::FixedChar, 120, false},
    {"act_usua", FieldType::FixedChar, 8, true},   {"act_hora", FieldType::DateTime, 0, true},
    {"act_esta", FieldType::FixedChar, 1, true},   {"rmt_imag", FieldType::Integer, 0, false},
    {"cod_area", FieldType::Integer, 0, false},    {"fol_cont", FieldType::String, 20, false},
    {"com_flex", FieldType::FixedChar, 1, false},  {"val_comp", FieldType::Float, 0, false},
    {"cod_frep", FieldType::Float, 0, false},      {"fec_reso", FieldType::DateTime, 0, false},
    {"pen_tipo", FieldType::SmallInt, 0, false},   {"cod_pens", FieldType::SmallInt, 0, false},
    {"pen_comp", FieldType::FixedChar, 1, false},  {"est_pens", FieldType::FixedChar, 1, false},
    {"tip_coti", FieldType::FixedChar, 1, false},  {"csr_pamp", FieldType::SmallInt, 0, false},
    {"RMT_PLAN", FieldType::Integer, 0, false},    {"CAS_CONT", FieldType::Integer, 0, true},
    {"POR_RUAF", FieldType::Float, 0, false},      {"FEC_REVI", FieldType::DateTime, 0, false},
    {"COD_CARE", FieldType::String, 6, false},     {"DIA_CONF", FieldType::SmallInt, 0, false},
    {"MOD_PENS", FieldType::SmallInt, 0, false},   {"OBS_ERV2", FieldType::String, 255, false},
    {"ARB_SUCU", FieldType::Integer, 0, false},    {"ARB_CSUC", FieldType::String, 15, false},
    {"ARB_PROY", FieldType::Integer, 0, false},    {"ARB_CPRO", FieldType::String, 15, false},
    {"ARB_AREA", FieldType::Integer, 0, false},    {"ARB_CARE", FieldType::String, 15, false},
    {"FEC_NOVE", FieldType::DateTime, 0, false},   {"REG_SALA", FieldType::FixedChar, 1, true},
    {"SUS_PATR", FieldType::FixedChar, 1, false},  {"TIP_VILA", FieldType::String, 6, false},
    {"TIP_CNFJ", FieldType::FixedChar, 1, false},
};
// Stops the build when a row is lost or added by accident. A deliberate change to the table has to
// change this number too.
static_assert(std::size(kContrato) == 95);

} // namespace

TDtmNmRuvex::TDtmNmRuvex() {
    CrearEmpresa();
    CrearCatalogos();
    CrearEducacion();
    CrearFiguras();
    // One pass is enough because the calls above have already filled remote_. A dataset left out
    // of that list would get no owner here and no connection in ResolverConexion.
    for (SClientDataSet* q : remote_)
        q->Owner = this;
    CrearFiltros();
    CrearReportes();
}

TDtmNmRuvex::~TDtmNmRuvex() = default;

// Prepares the company, location and contract datasets. They are entered in remote_ only; unlike
// the lookups of CrearCatalogos they get no data source here.
void TDtmNmRuvex::CrearEmpresa() {
    Remoto(QryGnEmpre, "QryGnEmpre", {"select * from gn_empre", "where cod_empr  =:COD_EMPR"});
    // Declared without a direction: the re-query does not insist on it.
    QryGnEmpre.Params.Add("COD_EMPR", FieldType::SmallInt, ParamType::Unknown)
        .SetValue(Variant(int16_t(0)));
    Campo(QryGnEmpre, "nom_empr", FieldType::FixedChar, 80, true);
    Campo(QryGnEmpre, "dir_empr", FieldType::FixedChar, 60, true);
    Campo(QryGnEmpre, "tel_empr", FieldType::FixedChar, 30, true);
    Campo(QryGnEmpre, "nit_empr", FieldType::Float, 0, true);
    Campo(QryGnEmpre, "bmp_repo", FieldType::Blob, 0, false);
    Campo(QryGnEmpre, "num_ince", FieldType::String, 13, false);
    // Runs after the Campo calls because it reaches only fields that exist by now. Each field's
    // origin becomes its bare column name, without a table prefix.
    for (int i = 0; i < QryGnEmpre.FieldCount(); ++i)
        QryGnEmpre.Fields(i).Origin = QryGnEmpre.Fields(i).FieldName();

    // The provider's name is spelled so on the application server.
    Remoto(QryNmParss, "QryNmParss", {"SELECT * FROM NM_PARSS ", "WHERE COD_EMPR  =:COD_EMPR"});
    // Has to follow Remoto, which has just set the derived name "DtsPNmParss"; the two differ only
    // in the capital A.
    QryNmParss.ProviderName = "DtsPNmPArss";
    QryNmParss.Params.Add("COD_EMPR", FieldType::SmallInt, ParamType::Input)
        .SetValue(Variant(int16_t(0)));
    Campo(QryNmParss, "fax_empr", FieldType::FixedChar, 20, false);
    for (const char* c : {"cod_pais", "cod_dpto", "cod_mpio", "COD_LOCA"})
        Campo(QryNmParss, c, FieldType::SmallInt, 0, false);
    // These two fields are not columns of the query: QryNmParssCalcFields fills them for each row.
    // They are added directly because Campo cannot pass a field kind, and their names are written
    // out in the pattern Campo would give.
    QryNmParss.AddField("DtfNmbDpto", FieldType::String, 30, data::FieldKind::Calculated).Name =
        "QryNmParssDtfNmbDpto";
    QryNmParss.AddField("DtfNmbMpio", FieldType::String, 30, data::FieldKind::Calculated).Name =
        "QryNmParssDtfNmbMpio";
    // The handler keeps the module's address, as remote_ keeps those of the datasets, so the
    // module must stay where it was built for as long as the dataset can calculate fields.
    QryNmParss.OnCalcFields = [this](data::TDataSet& ds) { QryNmParssCalcFields(ds); };

    // This query takes no parameters, so none are added: it selects on the contract type alone.
    Remoto(
        QryNmContr, "QryNmContr",
        {"SELECT * FROM NM_CONTR", "WHERE (TIP_CONT = 'I' OR TIP_CONT = 'F' OR TIP_CONT = 'S')"});
    for (const auto& c : kContrato)
        Campo(QryNmContr, c.name, c.type, c.size, c.required);

    remote_.insert(remote_.end(), {&QryGnEmpre, &QryNmParss, &QryNmContr});
}

// Builds the lookups that turn one code of one company into its name. Lookups of a family share
// their SQL but are separate datasets, so each can stand on a different code at the same time.
void TDtmNmRuvex::CrearCatalogos() {
    struct Lookup {
        SClientDataSet* q;
        const char* name;
        data::TDataSource* src;
    };
    // Finishes a lookup: names its data source, ties it to the dataset and enters both in the
    // lists that the searches use. A lookup that skipped this step would get no connection and
    // could not be found by name.
    auto bind = [&](const Lookup& l) {
        // Adding 3 to the character pointer steps over "Qry", so "QryNmCarelDi" gives
        // "DtsNmCarelDi". The names in the tables below must keep that three-letter prefix.
        l.src->Name = std::string("Dts") + (l.name + 3);
        l.src->SetDataSet(l.q);
        // The pointers stored here are those of the module's own objects, so they stay valid after
        // the temporary Lookup list of the loop is gone.
        remote_.push_back(l.q);
        sources_.push_back(l.src);
    };

    // Related positions.
    for (const Lookup& l : {Lookup{&QryNmCarelDi, "QryNmCarelDi", &DtsNmCarelDi},
                            Lookup{&QryNmCarelAd, "QryNmCarelAd", &DtsNmCarelAd},
                            Lookup{&QryNmCarelMc, "QryNmCarelMc", &DtsNmCarelMc},
                            Lookup{&QryNmCarelCo, "QryNmCarelCo", &DtsNmCarelCo},
                            Lookup{&QryNmCarelPr, "QryNmCarelPr", &DtsNmCarelPr},
                            Lookup{&QryNmCarelOp, "QryNmCarelOp", &DtsNmCarelOp}}) {
        Remoto(*l.q, l.name,
               {" SELECT COD_CARE, NOM_CARE FROM NM_CAREL ", "  WHERE COD_EMPR  =:COD_EMPR",
                "    AND COD_CARE     =:COD_CARE"});
        // The cast gives the variant a 16-bit integer to match the SmallInt parameter, where a
        // bare 0 would be an int. Zero and the empty code are starting values, to be replaced
        // before the query is opened for a real row.
        l.q->Params.Add("COD_EMPR", FieldType::SmallInt).SetValue(Variant(int16_t(0)));
        l.q->Params.Add("COD_CARE", FieldType::String).SetValue(Variant(""));
        Campo(*l.q, "COD_CARE", FieldType::String, 6, true);
        Campo(*l.q, "NOM_CARE", FieldType::String, 128, true);
        bind(l);
    }

    // Payroll-concept groups (prototypes); the two hours lookups declare
    // their parameters as input parameters.
    for (const Lookup& l : {Lookup{&QryNmTprotSI, "QryNmTprotSI", &DtsNmTprotSI},
                            Lookup{&QryNmTprotSS, "QryNmTprotSS", &DtsNmTprotSS},
                            Lookup{&QryNmTprotSP, "QryNmTprotSP", &DtsNmTprotSP},
                            Lookup{&QryNmTprotSSt, "QryNmTprotSSt", &DtsNmTprotSSt},
                            Lookup{&QryNmTprotSena, "QryNmTprotSena", &DtsNmTprotSena},
                            Lookup{&QryNmTprotOtro, "QryNmTprotOtro", &DtsNmTprotOtro},
                            Lookup{&QryNmTprotHrO, "QryNmTprotHrO", &DtsNmTprotHrO},
                            Lookup{&QryNmTprotHrE, "QryNmTprotHrE", &DtsNmTprotHrE}}) {
        // The hours lookups are recognised by address, not by name, so renaming a dataset does not
        // change its parameter kind. QryNmTprotHrO gets Input, QryNmTprotSI gets Unknown.
        const bool horas = l.q == &QryNmTprotHrO || l.q == &QryNmTprotHrE;
        const ParamType kind = horas ? ParamType::Input : ParamType::Unknown;
        Remoto(*l.q, l.name,
               {"select cod_prot,nom_prot from nm_tprot ", "where cod_empr  =:COD_EMPR",
                "   and  cod_prot   =:COD_PROT"});
        l.q->Params.Add("COD_EMPR", FieldType::SmallInt, kind).SetValue(Variant(int16_t(0)));
        l.q->Params.Add("COD_PROT", FieldType::SmallInt, kind).SetValue(Variant(int16_t(0)));
        Campo(*l.q, "cod_prot", FieldType::SmallInt, 0, true);
        Campo(*l.q, "nom_prot", FieldType::FixedChar, 40, false);
        bind(l);
    }

    // Cost centres: active ones only.
    for (const Lookup& l : {Lookup{&QryGnCcost1, "QryGnCcost1", &DtsGnCcost1},
                            Lookup{&QryGnCcost2, "QryGnCcost2", &DtsGnCcost2}}) {
        // A cost centre that is no longer active gives no row, just as an unknown code does, so an
        // empty result does not tell the two apart.
        Remoto(*l.q, l.name,
               {"select cod_ccos, nom_ccos from gn_ccost ", "where cod_empr =:COD_EMPR ",
                "  and ind_acti = 'A'", "  and cod_ccos =:COD_CCOS"});
        l.q->Params.Add("COD_EMPR", FieldType::SmallInt).SetValue(Variant(int16_t(0)));
        l.q->Params.Add("COD_CCOS", FieldType::SmallInt).SetValue(Variant(int16_t(0)));
        Campo(*l.q, "cod_ccos", FieldType::SmallInt, 0, true);
        Campo(*l.q, "nom_ccos", FieldType::FixedChar, 90, true);
        bind(l);
    }

    // Academic modalities of education type "F".
    for (const Lookup& l : {Lookup{&QryBiModac, "QryBiModac", &DtsBiModac},
                            Lookup{&QryBiModacDoc, "QryBiModacDoc", &DtsBiModacDoc},
                            Lookup{&QryBiModacMast, "QryBiModacMast", &DtsBiModacMast},
                            Lookup{&QryBiModacEspe, "QryBiModacEspe", &DtsBiModacEspe}}) {
        // The education type is fixed in the SQL, so the caller sets only the company and the
        // code. A code that exists under another type finds no row.
        Remoto(*l.q, l.name,
               {"SELECT COD_MODI, NOM_MODI FROM BI_MODAC ",
                "WHERE COD_EMPR=:COD_EMPR AND TIP_EDUC = 'F' ", "    AND  COD_MODI =:COD_MODI"});
        l.q->Params.Add("COD_EMPR", FieldType::SmallInt).SetValue(Variant(int16_t(0)));
        l.q->Params.Add("COD_MODI", FieldType::String).SetValue(Variant(""));
        Campo(*l.q, "COD_MODI", FieldType::FixedChar, 2, true);
        Campo(*l.q, "NOM_MODI", FieldType::String, 25, false);
        bind(l);
    }
}

// Stores the connection for the calculated fields and hands it to the datasets registered so far;
// one added to remote_ later would miss it. The pointer is only borrowed, so the connection must
// outlive its use here. Calling again switches the datasets to the new connection.
void TDtmNmRuvex::ResolverConexion(data::SDCOMConnection* dcomCnction) {
    conexion_ = dcomCnction;
    for (SClientDataSet* q : remote_)
        q->RemoteServer = dcomCnction;
}

// Looks up the department and municipality names for the codes of the current location row and
// writes them to the two calculated fields.
void TDtmNmRuvex::QryNmParssCalcFields(data::TDataSet& /*DataSet*/) {
    // Works on the location dataset itself, whichever dataset calls.
    data::TField& dpto = QryNmParss.FieldByName("DtfNmbDpto");
    data::TField& mpio = QryNmParss.FieldByName("DtfNmbMpio");
    // Both names are cleared before anything can return or throw, so a row whose lookup does not
    // take place shows blanks and not the names of an earlier row.
    dpto.Clear();
    mpio.Clear();
    // Checked before the connection, so a closed dataset leaves the names blank without raising an
    // error even when no connection has been set.
    if (!QryNmParss.Active()) return;
    Variant codDpto = QryNmParss.FieldByName("cod_dpto").Value();
    Variant codMpio = QryNmParss.FieldByName("cod_mpio").Value();
    Variant codLoca = QryNmParss.FieldByName("COD_LOCA").Value();
    Variant codPais = QryNmParss.FieldByName("cod_pais").Value();
    if (!conexion_) throw rtl::EDatabaseError(Name + ": the survey window's connection is not set");
    // The call wants four names, but only nomDpto and nomMpio are used afterwards. DtmGnLibre must
    // already point to its module when a row is calculated.
    std::string nomPais, nomDpto, nomMpio, nomLoca;
    DtmGnLibre->LocalQuerys(*conexion_, codPais, codDpto, codMpio, codLoca, nomPais, nomDpto,
                            nomMpio, nomLoca);
    dpto.SetAsString(nomDpto); // cut to the field's 30 characters
    mpio.SetAsString(nomMpio);
}

// Searches in order of registration, ignoring case, and returns the first match. The result is
// null for an unknown name, so callers must test it.
SClientDataSet* TDtmNmRuvex::FindDataSet(const std::string& name) const {
    for (SClientDataSet* q : remote_)
        if (rtl::SameText(q->Name, name)) return q;
    return nullptr;
}

// Tells whether a name belongs to a dataset or a data source. "qrynmcareldi" gives true and the
// dataset; "DtsNmCarelDi" gives true with a null dataset; an unknown name gives false and null.
// Callers must therefore test the pointer as well as the result, and `dataset` itself must not be
// null because it is always written.
bool TDtmNmRuvex::FindComponent(const std::string& name, data::TDataSet** dataset) const {
    if (SClientDataSet* q = FindDataSet(name)) {
        *dataset = q;
        return true;
    }
    *dataset = nullptr;
    return FindDataSource(name) != nullptr;
}

// The same search over sources_, so it finds only data sources that were entered there, as bind
// does for the lookups.
data::TDataSource* TDtmNmRuvex::FindDataSource(const std::string& name) const {
    for (data::TDataSource* s : sources_)
        if (rtl::SameText(s->Name, name)) return s;
    return nullptr;
}

// --- report datasets ------------------------------------------------------------

TfrxDBDataset::TfrxDBDataset(data::TDataSet& dataset, std::string userName,
                             std::vector<std::string> fieldAliases)
    : report::DataSetCursor(dataset), UserName(std::move(userName)),
      FieldAliases(std::move(fieldAliases)) {}

// The report receives this object's own address under UserName, so the object must live as long as
// the report may read through it.
void TfrxDBDataset::Asignar(report::Report& rpt) {
    rpt.setDataset(UserName, this);
}

// Turns a missing or unlisted field into an error that names both the dataset and the field.
// fieldValue and blob call it first, so neither reads a field that hasField denies.
void TfrxDBDataset::Comprobar(const std::string& field) const {
    if (!hasField(field)) throw rtl::EDatabaseError(UserName + ": Field '" + field + "' not found");
}

// The alias list restricts fields and does not rename them. With the list {"cod_empr"}, "COD_EMPR"
// passes, if the dataset has it, while "nom_empr" is refused even if the dataset has it. An empty
// list leaves the decision to the dataset alone.
bool TfrxDBDataset::hasField(const std::string& field) const {
    if (FieldAliases.empty()) return report::DataSetCursor::hasField(field);
    for (const std::string& a : FieldAliases)
        if (rtl::SameText(a, field)) return report::DataSetCursor::hasField(field);
    return false;
}

rtl::Variant TfrxDBDataset::fieldValue(const std::string& field) const {
    Comprobar(field);
    // The base class must be named here: a plain fieldValue call would call this method again
    // without end.
    return report::DataSetCursor::fieldValue(field);
}

QByteArray TfrxDBDataset::blob(const std::string& field) const {
    Comprobar(field);
    return report::DataSetCursor::blob(field);
}

// --- export filters ---------------------------------------------------------------

void TDtmNmRuvex::CrearFiltros() {
    report::PdfSettings& pdf = frxPDFExport1;
    pdf.UseFileCache = true;
    pdf.ShowProgress = true;
    pdf.OverwritePrompt = false;
    pdf.DataOnly = false;
    pdf.PrintOptimized = false;
    pdf.Outline = false;
    pdf.Background = false;
    pdf.HTMLTags = true;
    pdf.Quality = 95;
    pdf.Transparency = false;
    pdf.author = "FastReport";
    pdf.subject = "FastReport PDF export";
    // The rights are separate bits joined into one value, so one can be dropped without touching
    // the others.
    pdf.ProtectionFlags = report::PdfSettings::ePrint | report::PdfSettings::eModify |
                          report::PdfSettings::eCopy | report::PdfSettings::eAnnot;
    pdf.HideToolbar = false;
    pdf.HideMenubar = false;
    pdf.HideWindowUI = false;
    pdf.FitWindow = false;
    pdf.CenterWindow = false;
    pdf.PrintScaling = false;
    pdf.PdfA = false;

    // The reference has the same name as the namespace: `xls.` below means these settings. The
    // values assigned equal the defaults of ExportSettings, and writing them out keeps this
    // module's exports the same if those defaults change.
    xls::ExportSettings& xls = frxBIFFExport1;
    xls.UseFileCache = true;
    xls.ShowProgress = true;
    xls.OverwritePrompt = false;
    xls.DataOnly = false;
    xls.RowHeightScale = 1.0;
    xls.ChunkSize = 0;
    // In tenths of a millimetre: 10.0 x 0.1 mm = 1 mm. A larger value merges more item edges into
    // one grid line, which gives fewer columns and rows but places items less exactly.
    xls.Inaccuracy = 10.0;
    xls.FitPages = false;
    xls.Pictures = true;
    xls.ParallelPages = 0;

    // The previews of the survey's reports export with these settings.
    auto& registry = report::ExporterRegistry::instance();
    // Registration comes last because the exporters are built from the settings filled in above.
    // The registry takes ownership of both exporters through the unique pointers.
    registry.add(std::make_unique<report::PdfExporter>(frxPDFExport1));
    registry.add(std::make_unique<report::XlsExporter>(frxBIFFExport1));
}
