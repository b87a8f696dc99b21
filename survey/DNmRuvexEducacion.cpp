// The comparison report's education, research and training figures: head
// counts by education level, by functional area and research role, the
// staff trained per academic modality, and the profession names of the
// research personnel. Every figure is one statement sent to the application
// server; the values travel in the statement as literals.
#include <string>

#include "common/UGnLibre.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "survey/DNmRuvex.h"
#include "survey/DNmRuvexSql.h"
#include "survey/UNmRuvex.h"

using data::FieldType;
using data::ParamType;
using data::SClientDataSet;
using rtl::Variant;

namespace {

// The window holds the company code and the shared QryGeneral, so a null window pointer raises
// here, before any statement is built or sent.
TFrmNmRuvex& Ventana() {
    if (!FrmNmRuvex) throw rtl::EDatabaseError("DtmNmRuvex: the survey window is not created");
    return *FrmNmRuvex;
}

// Reads the company at each call, so a company changed in the window takes effect with the next
// statement.
std::string Empresa() {
    return survey_sql::Empresa(Ventana().gStCodEmpr);
}

using survey_sql::Fecha;

// "510, 520" -> "510,520"; an element that is no integer raises EConvertError.
std::string CentrosCosto(const std::string& lista) {
    std::string out;
    for (const std::string& e : rtl::SplitString(lista, ',')) {
        if (!out.empty()) out += ",";
        // Only the number's own text enters the statement, never the typed element, so the list
        // can stand unquoted inside IN (...).
        out += rtl::IntToStr(rtl::StrToInt(e));
    }
    return out;
}

// Each computation first closes its dataset and empties its statement, so a
// statement that fails to build leaves no stale result behind.
SClientDataSet& Vaciar(SClientDataSet& q) {
    // Three of the computations share the window's QryGeneral. Closing it here discards the
    // previous figure's rows, so a caller must have read its result before the next computation
    // starts.
    q.Close();
    q.SetCommandText("");
    return q;
}

// Sets the statement and opens the dataset: one request.
void Abrir(SClientDataSet& q, const std::string& sql) {
    q.SetCommandText(sql);
    q.Open();
}

// The contract-window condition, as PersonalOcupado and PersonalOcupadoSena
// write it.
std::string Vigencia(rtl::TDateTime ini, rtl::TDateTime fin) {
    // Both limits are inclusive, and fec_deja must itself fall inside the period. For January to
    // December, a contract begun in March with fec_deja on 30 June passes; one with fec_deja in
    // the following February does not.
    return "    and c.fec_ingr <=" + Fecha(fin) + "    and c.fec_deja between " + Fecha(ini) +
           " and " + Fecha(fin);
}

// DISTINCT gives one row per employee even when several contracts match, so the figure is the
// number of rows, not a column value.
const char* const kCabezaTodos =
    " select distinct c.cod_empl from nm_contr c, bi_emple b   where b.cod_empr = c.cod_empr and "
    "b.cod_empl = c.cod_empl ";
// Ends in an open comparison: the company literal must be the very next piece appended, which is
// why this fragment comes last before Empresa().
const char* const kTiposContrato =
    "    and (c.tip_cont = 'I' or c.tip_cont = 'F' or c.tip_cont = 'S')    and c.cod_empr  = ";
// Keeps the employees whose bi_hvext row has at least one BI_PROYL row. It refers to alias h, so
// it fits only a head that joins bi_hvext h.
const char* const kProyecto =
    "    and h.rmt_hvex in (select rmt_hvex from BI_PROYL where cod_empr = h.cod_empr and "
    "rmt_hvex = h.rmt_hvex) ";

} // namespace

// Meant to run once per module: parameters, fields and the entries in remote_ are appended, so a
// second run would register each dataset twice.
void TDtmNmRuvex::CrearEducacion() {
    QryFdPlcur.Name = "QryFdPlcur";
    QryFdPlcur.ProviderName = "DtsPFdPlcur";
    // PersonalFinanciado replaces this text with one that carries literals, so that method never
    // gives values to the parameters below. Both texts must keep the alias IDE_NTIF, which is the
    // field read afterwards.
    QryFdPlcur.SetSQL(
        {" SELECT COUNT(D.IDE_NTIF) AS IDE_NTIF FROM FD_PLCUR P, FD_DPLIN D ",
         "  WHERE P.COD_EMPR = D.COD_EMPR AND P.RMT_PARA = D.RMT_PARA ",
         "    AND P.RMT_PLCU = D.RMT_PLCU AND D.TIP_ASIS = 'E' ", "    AND P.COD_EMPR =:COD_EMPR",
         "    AND P.FEC_INIC between :FEC_INIC and :FEC_FINA",
         "    AND P.FEC_FINA between :FEC_INIC and :FEC_FINA", "    AND P.COD_MODI =:COD_MODI"});
    QryFdPlcur.Params.Add("COD_EMPR", FieldType::SmallInt, ParamType::Input);
    QryFdPlcur.Params.Add("FEC_INIC", FieldType::DateTime, ParamType::Input);
    QryFdPlcur.Params.Add("FEC_FINA", FieldType::DateTime, ParamType::Input);
    // The two dates are declared a second time because the statement names each of them twice,
    // once per BETWEEN; the list follows the order of the markers.
    QryFdPlcur.Params.Add("FEC_INIC", FieldType::DateTime, ParamType::Input);
    QryFdPlcur.Params.Add("FEC_FINA", FieldType::DateTime, ParamType::Input);
    QryFdPlcur.Params.Add("COD_MODI", FieldType::String, ParamType::Input);
    {
        data::TField& f = QryFdPlcur.AddField("IDE_NTIF", FieldType::Integer);
        f.Name = "QryFdPlcurIDE_NTIF";
        f.ReadOnly = true;
    }

    QryBiDmoda.Name = "QryBiDmoda";
    QryBiDmoda.ProviderName = "DtsPBiDmoda";
    // Finds one profession name by company, modality and profession code. QryFormacionCalcFields
    // passes its values in the order in which the parameters are added below.
    QryBiDmoda.SetSQL({"SELECT COD_MODI, COD_PROF, NOM_PROF ", "FROM BI_DMODA ",
                       "     WHERE COD_EMPR =:COD_EMPR AND TIP_EDUC = 'F'  ",
                       "       AND COD_MODI =:COD_MODI", "       AND COD_PROF =:COD_PROF"});
    QryBiDmoda.Params.Add("COD_EMPR", FieldType::SmallInt).SetValue(Variant(int16_t(0)));
    QryBiDmoda.Params.Add("COD_MODI", FieldType::String).SetValue(Variant(""));
    QryBiDmoda.Params.Add("COD_PROF", FieldType::String).SetValue(Variant(""));
    for (auto [column, size] : {std::pair{"COD_MODI", 2}, {"COD_PROF", 7}, {"NOM_PROF", 60}}) {
        data::TField& f = QryBiDmoda.AddField(column, FieldType::FixedChar, size);
        f.Name = std::string("QryBiDmoda") + column;
        f.Required = true;
    }

    QryFormacion.Name = "QryFormacion";
    QryFormacion.ProviderName = "DtsPFormacion";
    // Joins the dataset name and the column, as in QryFormacionCOD_PROF, to name each field.
    auto campo = [this](const char* column, FieldType type, int size, data::FieldKind kind) {
        QryFormacion.AddField(column, type, size, kind).Name = std::string("QryFormacion") + column;
    };
    campo("mod_acad", FieldType::FixedChar, 2, data::FieldKind::Data);
    campo("COD_PROF", FieldType::String, 7, data::FieldKind::Data);
    campo("sex_empl", FieldType::FixedChar, 1, data::FieldKind::Data);
    // The count of each group, which the report prints and sums.
    campo("COD_EMPL", FieldType::Integer, 0, data::FieldKind::Data);
    // Calculated, so the server does not supply it; the handler assigned below fills it for each
    // row. Its size matches the 60 characters of NOM_PROF.
    campo("DtfNmbProfesion", FieldType::String, 60, data::FieldKind::Calculated);
    QryFormacion.OnCalcFields = [this](data::TDataSet& ds) { QryFormacionCalcFields(ds); };

    for (SClientDataSet* q : {&QryFdPlcur, &QryBiDmoda, &QryFormacion}) {
        q->Company = 0;
        q->SAuditFields = true;
        // The list holds plain pointers to members of this module and does not own them.
        remote_.push_back(q);
    }
}

// Chooses among three statement heads. A real level without pValidar uses COUNT; level "X" without
// it lists distinct employees; pValidar lists distinct employees who also pass the project
// condition. The company, the period and the level condition are then appended alike to all three.
double TDtmNmRuvex::PersonalOcupado(rtl::TDateTime pfecInic, rtl::TDateTime pFecFina,
                                    const std::string& pForacad, bool pValidar) {
    SClientDataSet& q = Vaciar(Ventana().QryGeneral);
    const bool ninguno = pForacad == "X";
    std::string sql;
    // This head counts contracts, not people: an employee with two matching contracts adds 2 here,
    // but 1 in the DISTINCT heads.
    if (!ninguno && !pValidar)
        sql = std::string(" select COUNT(c.cod_empl) as cod_empl from nm_contr c, bi_emple b   "
                          "where b.cod_empr = c.cod_empr and b.cod_empl = c.cod_empl ") +
              kTiposContrato;
    else if (!pValidar)
        sql = std::string(kCabezaTodos) + kTiposContrato;
    else
        // The research heads differ by one blank between the level code and "X".
        sql = std::string(" select distinct c.cod_empl from nm_contr c, bi_emple b, bi_hvext h  "
                          "where b.cod_empr = c.cod_empr and b.cod_empl = c.cod_empl     and "
                          "h.cod_empr = b.cod_empr and h.cod_empl = b.cod_empl") +
              (ninguno ? "     " : "    ") +
              "and h.cod_empr = c.cod_empr and h.cod_empl = c.cod_empl " + kProyecto +
              kTiposContrato;
    sql += Empresa() + Vigencia(pfecInic, pFecFina);
    // "X" asks for employees without a level. In SQL a null never equals a literal, so this case
    // needs IS NULL.
    sql += ninguno ? "    and b.for_acad IS NULL "
                   : "    and b.for_acad = " + rtl::QuotedStr(pForacad);
    Abrir(q, sql);
    // Must test the same condition that chose the COUNT head. That head returns a single row
    // holding the number, so RecordCount would give 1 whatever the count; the other heads return
    // one row per employee.
    if (!ninguno && !pValidar) return q.IsEmpty() ? 0.0 : q.FieldByName("cod_empl").AsFloat();
    return q.RecordCount();
}

double TDtmNmRuvex::PersonalOcupadoSena(rtl::TDateTime pfecInic, rtl::TDateTime pFecFina,
                                        const std::string& pForacad, bool pValidar) {
    SClientDataSet& q = Vaciar(Ventana().QryGeneral);
    // Here "X" does not mean a missing level, as it does in PersonalOcupado: it selects titles
    // containing SENA at levels T and G together. Any other value selects that one level and
    // leaves those titles out.
    const bool sena = pForacad == "X";
    // UPPER makes the match independent of case. A null title satisfies neither LIKE nor NOT LIKE,
    // so such an employee is in neither group.
    const std::string titulo = sena ? "    and UPPER(b.tit_obte) like '%SENA%' "
                                    : "    and UPPER(b.tit_obte) not like '%SENA%' ";
    std::string sql;
    if (!pValidar)
        sql = kCabezaTodos + titulo + kTiposContrato;
    else
        sql = " select distinct c.cod_empl from nm_contr c, bi_emple b, bi_hvext h  where "
              "b.cod_empr = c.cod_empr and b.cod_empl = c.cod_empl     and h.cod_empr = "
              "b.cod_empr and h.cod_empl = b.cod_empl     and h.cod_empr = c.cod_empr and "
              "h.cod_empl = c.cod_empl " +
              titulo + kProyecto + kTiposContrato;
    sql += Empresa() + Vigencia(pfecInic, pFecFina);
    if (!sena)
        sql += "    and b.for_acad = " + rtl::QuotedStr(pForacad);
    else
        sql += pValidar ? "    and b.for_acad  in ('T','G')" : "    and b.for_acad in ('T','G') ";
    Abrir(q, sql);
    // Both heads use DISTINCT, so the row count is right with or without pValidar.
    return q.RecordCount();
}

// Groups the matching contracts by sex and returns the count for pValor1. pBoValida switches two
// things together: the code is sought in NM_DECON.VAL_VARI instead of COD_CARE, and the cost
// centres become the ones to include instead of the ones to exclude.
int32_t TDtmNmRuvex::PersonalPromedio(rtl::TDateTime pfecInic, rtl::TDateTime pFecFina,
                                      const std::string& pCodcare, const std::string& pCodccos,
                                      const std::string& pValor1, bool pBoValida) {
    SClientDataSet& q = Vaciar(Ventana().QryGeneral);
    std::string sql =
        pBoValida ? " select b.sex_empl,COUNT(b.sex_empl) as can_gene from nm_contr c, bi_emple b, "
                    "NM_DECON d  where c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl    and "
                    "d.COD_EMPR = c.cod_empr and d.COD_EMPR = b.cod_empr   and d.COD_EMPL = "
                    "c.cod_empl and d.COD_EMPL = b.cod_empl    and d.NRO_CONT = c.nro_cont    and "
                    "c.cod_empr ="
                  : " select b.sex_empl,COUNT(b.sex_empl) as can_gene from nm_contr c, bi_emple b  "
                    "where c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl    and c.cod_empr =";
    sql += Empresa();
    // The code is quoted here as one literal, so pCodcare must be a single plain code, not a
    // quoted list.
    sql += (pBoValida ? "   and d.VAL_VARI IN (" : "   and c.COD_CARE IN (") +
           rtl::QuotedStr(pCodcare) + ")";
    sql += "   and c.fec_ingr <=" + Fecha(pFecFina) + "   and c.fec_deja between " +
           Fecha(pfecInic) + " and " + Fecha(pFecFina);
    sql += (pBoValida ? "   and c.cod_ccos in (" : "   and c.cod_ccos not in (") +
           CentrosCosto(pCodccos) + ")";
    sql += " group by b.sex_empl";
    Abrir(q, sql);
    // A sex without matching contracts has no group row at all, so a failed search means 0.
    if (!q.Locate("sex_empl", Variant(pValor1), data::loPartialKey)) return 0;
    return q.FieldByName("can_gene").AsInteger();
}

// Counts the participants of courses that both begin and end inside the period; a course running
// from December into January is outside a calendar year. It uses its own dataset, so QryGeneral
// keeps its rows.
int32_t TDtmNmRuvex::PersonalFinanciado(rtl::TDateTime pfecInic, rtl::TDateTime pFecFina,
                                        const std::string& pCodmodi) {
    Vaciar(QryFdPlcur);
    const std::string sql =
        " SELECT COUNT(D.IDE_NTIF) AS IDE_NTIF FROM FD_PLCUR P, FD_DPLIN D   WHERE P.COD_EMPR = "
        "D.COD_EMPR AND P.RMT_PARA = D.RMT_PARA     AND P.RMT_PLCU = D.RMT_PLCU AND D.TIP_ASIS = "
        "'E'     AND P.COD_EMPR = " +
        Empresa() + "    AND P.FEC_INIC between " + Fecha(pfecInic) + " and " + Fecha(pFecFina) +
        "    AND P.FEC_FINA between " + Fecha(pfecInic) + " and " + Fecha(pFecFina) +
        "    AND P.COD_MODI = " + rtl::QuotedStr(pCodmodi);
    Abrir(QryFdPlcur, sql);
    return QryFdPlcur.IsEmpty() ? 0 : QryFdPlcur.FieldByName("IDE_NTIF").AsInteger();
}

void TDtmNmRuvex::QryFormacionCalcFields(data::TDataSet& /*DataSet*/) {
    // Works on the professions dataset itself, whichever dataset calls.
    data::TField& nombre = QryFormacion.FieldByName("DtfNmbProfesion");
    const data::TField& modalidad = QryFormacion.FieldByName("mod_acad");
    const data::TField& profesion = QryFormacion.FieldByName("COD_PROF");
    // Without both codes there is nothing to look up; clearing the name skips the request for that
    // row.
    if (modalidad.IsNull() || profesion.IsNull()) {
        nombre.Clear();
        return;
    }
    // Runs for each row whose name is calculated, so the number of lookups grows with the rows of
    // QryFormacion.
    DtmGnLibre->ReConsultar(QryBiDmoda,
                            {Variant(Ventana().gStCodEmpr), Variant(modalidad.AsString()),
                             Variant(profesion.AsString())});
    // A code pair with no match leaves the name null instead of raising.
    if (QryBiDmoda.IsEmpty())
        nombre.Clear();
    else
        nombre.SetAsString(QryBiDmoda.FieldByName("NOM_PROF").AsString());
}
