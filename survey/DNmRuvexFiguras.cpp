// The payroll figures of the DANE reports: head counts, average persons,
// accumulated values, contributions and hours, each one query through the
// application server over the survey window's company and period.
#include <string>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/controls.h"
#include "survey/DNmRuvex.h"
#include "survey/DNmRuvexSql.h"
#include "survey/UNmRuvex.h"

using data::FieldType;
using data::ParamType;
using data::SClientDataSet;
using rtl::Variant;

namespace {

using survey_sql::Fecha;

// Reads the window directly, so the survey window must exist before any figure here is requested.
std::string Empresa() {
    return survey_sql::Empresa(FrmNmRuvex->gStCodEmpr);
}

void Remoto(SClientDataSet& q, const std::string& name, const std::string& provider,
            const std::vector<std::string>& lines) {
    // The name has to be set before CampoFloat runs, because field names are built from it.
    q.Name = name;
    q.ProviderName = provider;
    q.SetSQL(lines);
    q.Company = 0;
    q.SAuditFields = true;
}

void CampoFloat(SClientDataSet& q, const std::string& column) {
    data::TField& f = q.AddField(column, FieldType::Float, 0);
    f.Name = q.Name + column;
    f.ReadOnly = true;
}

// The period and area parameters that the contribution statements share.
void Parametros(SClientDataSet& q) {
    // Clearing first leaves exactly these four parameters, in the order in which both contribution
    // statements name them.
    q.Params.Clear();
    q.Params.Add("COD_EMPR", FieldType::SmallInt, ParamType::Input);
    q.Params.Add("FEC_INIC", FieldType::DateTime, ParamType::Input);
    q.Params.Add("FEC_FINA", FieldType::DateTime, ParamType::Input);
    q.Params.Add("COD_CARE", FieldType::String, ParamType::Input);
}

// Replaces the statement of a dataset built at each call and runs it.
void Ejecutar(SClientDataSet& q, const std::string& sql) {
    // The dataset stays open on return, so the caller reads its figure from it; the next call on
    // the same dataset discards those rows.
    q.Close();
    q.SetCommandText("");
    q.SetCommandText(sql);
    q.Open();
}

// A sum that found no rows comes back empty and counts as 0.
double Suma(const SClientDataSet& q, const std::string& field) {
    // SUM without GROUP BY returns one row even when nothing matched, and its value is then null.
    // The test is therefore on the field, not on an empty dataset.
    const data::TField& f = q.FieldByName(field);
    return f.IsNull() ? 0.0 : f.Value().ToDouble();
}

// The head-count statements share everything but their select list and
// grouping.
std::string Personal(const std::string& head, const std::string& pCodcare,
                     const std::string& pTipcont, const std::string& tail) {
    // pCodcare goes into IN (...) as it stands, so callers pass codes already quoted and separated
    // by commas, such as 'A1','B2'. pTipcont is the opposite: it arrives plain and is quoted here.
    // The head must end in "c.cod_empr =" because the company follows at once.
    const std::string fin = Fecha(FrmNmRuvex->gDtFechaFP);
    return head + Empresa() + "   and c.COD_CARE IN (" + pCodcare + ")" +
           "   and c.fec_ingr <=" + fin + "   and c.fec_deja between " +
           Fecha(FrmNmRuvex->gDtFechaIP) + " and " + fin +
           "   and c.tip_cont =" + rtl::QuotedStr(pTipcont) + tail;
}

// The prototype chooses the concepts whose values are added, and the contract supplies area and
// type. The text has no closing blank, so each piece appended must begin with one.
const char kAcumuSelect[] =
    "   SELECT sum(val_acum) as VAL_ACUM FROM nm_acumu a, nm_proto p, nm_contr c     WHERE "
    "a.cod_empr = p.cod_empr AND a.cod_conc = p.cod_conc       AND a.cod_empr = c.cod_empr AND "
    "a.cod_empl = c.cod_empl       AND a.nro_cont = c.nro_cont AND p.cod_empr = c.cod_empr";

// Accumulated values of a prototype over a window; typed false leaves out the
// contract-type condition.
std::string Acumulado(bool aprendices, rtl::TDateTime desde, rtl::TDateTime hasta, bool typed,
                      const std::string& pTipcont, int16_t pCodprot, const std::string& pCodcare) {
    // Both dates are inclusive. The apprentice condition goes directly after the joins, before the
    // company.
    std::string sql = std::string(kAcumuSelect) + (aprendices ? "       AND c.pen_tipo = 19" : "") +
                      "       and a.cod_empr =" + Empresa() +
                      "      and a.fec_acum >=" + Fecha(desde) +
                      "      and a.fec_acum <=" + Fecha(hasta);
    if (typed) sql += "      and c.tip_cont =" + rtl::QuotedStr(pTipcont);
    // As in Personal, pCodcare must arrive quoted; the prototype is a number and needs no quotes.
    return sql + "      and p.cod_prot =" + std::to_string(pCodprot) + "      and c.COD_CARE IN (" +
           pCodcare + ")";
}

// Repeated codes may stay: a value listed twice inside IN matches the same rows once. The
// contributions run one query per code and add the results, so there CodigosAdmon has to remove
// the repetitions first.
std::string Lista(std::initializer_list<const ui::TEdit*> edits) {
    std::string out;
    for (const ui::TEdit* e : edits) {
        if (!out.empty()) out += ",";
        out += rtl::QuotedStr(e->Text());
    }
    return out;
}

} // namespace

// Two kinds of dataset are prepared. The head counts and QryNmAcumu get a new text with literals
// at each call; QryNmAutol and QryNmPropa keep the text set here and only have their parameters
// bound again. The method appends to remote_, so it is meant to run once.
void TDtmNmRuvex::CrearFiguras() {
    // The text set here only documents the shape; every call replaces it.
    Remoto(QryPersonal, "QryPersonal", "DtsPPersonal",
           {" select sex_empl,nac_iona,COUNT(b.sex_empl) as can_gene from nm_contr c, bi_emple b",
            "  where c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl",
            "    and c.cod_empr =:COD_EMPR and c.COD_CARE =:COD_CARE",
            "    and c.fec_ingr <=:FEC_FINA and c.fec_deja between :FEC_INIC and :FEC_FINA",
            "    and c.tip_cont =:TIP_CONT", " group by b.sex_empl,nac_iona"});
    Remoto(QryPersonalsin, "QryPersonalsin", "DtsPPersonalsin",
           {" select sex_empl,COUNT(b.sex_empl) as can_gene from nm_contr c, bi_emple b",
            "  where c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl",
            "    and c.cod_empr =:COD_EMPR and c.COD_CARE =:COD_CARE",
            "    and c.fec_ingr <=:FEC_FINA and c.fec_deja between :FEC_INIC and :FEC_FINA",
            "    and c.tip_cont =:TIP_CONT", " group by b.sex_empl"});
    // The two variants below edit this list by position, so adding or moving a line here means
    // adjusting their indexes.
    const std::vector<std::string> acumu = {
        "   SELECT sum(val_acum) as VAL_ACUM FROM nm_acumu a, nm_proto p, nm_contr c",
        "     WHERE a.cod_empr = p.cod_empr AND a.cod_conc = p.cod_conc",
        "       AND a.cod_empr = c.cod_empr AND a.cod_empl = c.cod_empl",
        "       AND a.nro_cont = c.nro_cont AND p.cod_empr = c.cod_empr",
        "       and a.cod_empr =:COD_EMPR",
        "      and a.fec_acum >=:FEC_INIC",
        "      and a.fec_acum <=:FEC_FINA",
        "      and c.tip_cont =:TIP_CONT",
        "      and p.cod_prot =:COD_PROT",
        "      and c.COD_CARE =:COD_CARE"};
    Remoto(QryNmAcumu, "QryNmAcumu", "DtsPNmAcumu", acumu);
    CampoFloat(QryNmAcumu, "VAL_ACUM");

    std::vector<std::string> sin = acumu;
    sin.erase(sin.begin() + 7);
    Remoto(QryNmAcumuSin, "QryNmAcumuSin", "DtsPNmAcumu", sin);
    CampoFloat(QryNmAcumuSin, "VAL_ACUM");
    std::vector<std::string> sena = acumu;
    // Position 4 lies between the last join line and the company condition.
    sena.insert(sena.begin() + 4, "     AND c.pen_tipo = '19'");
    Remoto(QryNmAcumuSena, "QryNmAcumuSena", "DtsPNmAcumuSena", sena);
    CampoFloat(QryNmAcumuSena, "VAL_ACUM");

    // One row with three sums. CalculaAutol reads them by these aliases, which must also match the
    // fields added below.
    Remoto(QryNmAutol, "QryNmAutol", "DtsPNmAutol",
           {"     select SUM(a.csa_patr) AS APO_EPS, SUM(a.cop_patr) AS APO_AFP, SUM(a.car_patr) "
            "AS APO_ARP ",
            "     from nm_autol a, nm_contr c", "     where a.cod_empr = c. cod_empr",
            "       and a.cod_empl = c.cod_empl", "       and a.nro_cont = c.nro_cont",
            "       and a.cod_empr =:COD_EMPR", "       and a.fec_proc >=:FEC_INIC",
            "       and a.fec_proc <=:FEC_FINA", "       and c.COD_CARE =:COD_CARE"});
    Parametros(QryNmAutol);
    for (const char* f : {"APO_EPS", "APO_AFP", "APO_ARP"})
        CampoFloat(QryNmAutol, f);

    Remoto(QryNmPropa, "QryNmPropa", "DtsPNmPropa",
           {"     SELECT SUM(P.VAL_LIQU) AS VAL_LIQU ", "     FROM NM_PROPA P, nm_contr c",
            "     WHERE P.COD_EMPR = c.cod_empr", "       AND P.COD_EMPL = c.cod_empl",
            "       AND P.NRO_CONT = c.nro_cont", "       AND P.COD_EMPR =:COD_EMPR",
            "       AND P.FEC_LIQU >=:FEC_INIC", "       AND P.FEC_LIQU <=:FEC_FINA",
            "       AND P.IND_PROV = 'A'", "  AND c.COD_CARE =:COD_CARE"});
    // The four parameters serve here too, because this statement uses the same names for company,
    // dates and area.
    Parametros(QryNmPropa);
    CampoFloat(QryNmPropa, "VAL_LIQU");

    remote_.insert(remote_.end(), {&QryPersonal, &QryPersonalsin, &QryNmAcumu, &QryNmAutol,
                                   &QryNmPropa, &QryNmAcumuSin, &QryNmAcumuSena});
}

// Fetches every group of sex and nac_iona for the areas and contract type, then picks one. With
// groups F/C 12, F/E 1 and M/C 20, asking for "F" and "E" gives 1, and "M" and "E" gives 0 because
// that group has no row. Each call sends the query again, even for another cell of the same areas.
int32_t TDtmNmRuvex::Calculapersonal(const std::string& pCodcare, const std::string& pTipcont,
                                     const std::string& pValor1, const std::string& pValor2) {
    Ejecutar(QryPersonal,
             Personal(" select sex_empl,nac_iona,COUNT(b.sex_empl) as can_gene from nm_contr c, "
                      "bi_emple b  where c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl    "
                      "and c.cod_empr =",
                      pCodcare, pTipcont, " group by b.sex_empl,nac_iona"));
    // The values must stand in the same order as the field names: sex first, then nac_iona.
    if (!QryPersonal.Locate("sex_empl;nac_iona",
                            Variant::Array({Variant(pValor1), Variant(pValor2)}),
                            data::loPartialKey))
        return 0;
    return QryPersonal.FieldByName("can_gene").AsInteger();
}

// Groups by sex alone, so one row covers every nac_iona: with the groups F/C 12 and F/E 1, "F"
// gives 13.
int32_t TDtmNmRuvex::Calculapersonalsin(const std::string& pCodcare, const std::string& pTipcont,
                                        const std::string& pValor1) {
    Ejecutar(QryPersonalsin,
             Personal(" select sex_empl,COUNT(b.sex_empl) as can_gene from nm_contr c, bi_emple b "
                      " where c.cod_empr = b.cod_empr and c.cod_empl = b.cod_empl    and "
                      "c.cod_empr =",
                      pCodcare, pTipcont, " group by b.sex_empl"));
    if (!QryPersonalsin.Locate("sex_empl", Variant(pValor1), data::loPartialKey)) return 0;
    return QryPersonalsin.FieldByName("can_gene").AsInteger();
}

// Turns the days of the lines dated exactly at the end of the process period into average persons
// of 30 days each. Three lines with 80 days in all give n = 90, then 80 / 90 * 3 = 2.67, returned
// as 2.7.
double TDtmNmRuvex::CalculapersonalProme(const std::string& pCodcare, const std::string& pTipcont) {
    SClientDataSet& q = FrmNmRuvex->QryGeneral;
    Ejecutar(q, " select COUNT(*) as cod_empl, sum(a.dia_arps) as dia_arps from nm_autol a, "
                "nm_contr c  where a.cod_empr = c.cod_empr and a.cod_empl = c.cod_empl   and "
                "a.nro_cont = c.nro_cont    and c.cod_empr =" +
                    Empresa() + "  and a.tip_plan = " + rtl::QuotedStr("N") +
                    "  and a.fec_proc = " + Fecha(FrmNmRuvex->gDtFecProcF) + "   and c.tip_cont =" +
                    rtl::QuotedStr(pTipcont) + "   and c.COD_CARE IN (" + pCodcare + ")");
    if (q.IsEmpty()) return 0;
    const int32_t lineas = q.FieldByName("cod_empl").AsInteger();
    // Widened before multiplying, so a large line count cannot overflow 32 bits.
    const int64_t n = static_cast<int64_t>(lineas) * 30;
    // COUNT returns a row holding 0 when nothing matched, so the IsEmpty test does not catch that
    // case. Leaving here also avoids reading the day sum, which is then null.
    if (n <= 0) return 0;
    // An all-empty day sum does not convert: that is a fault of the data.
    const double dias = q.FieldByName("dia_arps").Value().ToDouble();
    const double promedio = dias / static_cast<double>(n) * lineas;
    // Keeps one decimal: 2.67 becomes 26.7, is rounded to 27 and divided back to 2.7.
    return static_cast<double>(rtl::Round(promedio * 10)) / 10;
}

// Sums over the survey period, gDtFechaIP to gDtFechaFP. Type "X" stands for all contract types
// and drops that condition. The result is in pesos; the caller rounds it to thousands.
double TDtmNmRuvex::CalcularCosto(int16_t pCodprot, const std::string& pTipcont,
                                  const std::string& pCodcare) {
    Ejecutar(QryNmAcumu, Acumulado(false, FrmNmRuvex->gDtFechaIP, FrmNmRuvex->gDtFechaFP,
                                   pTipcont != "X", pTipcont, pCodprot, pCodcare));
    return Suma(QryNmAcumu, "VAL_ACUM");
}

// Unlike CalcularCosto, this uses the process period, gDtFecProcI to gDtFecProcF, and always
// filters by type, so "X" has no special meaning. Type "S" also requires pen_tipo 19. Both methods
// reuse QryNmAcumu, so each replaces the other's result.
double TDtmNmRuvex::CalculaSalario(int16_t pCodprot, const std::string& pTipcont,
                                   const std::string& pCodcare) {
    Ejecutar(QryNmAcumu, Acumulado(pTipcont == "S", FrmNmRuvex->gDtFecProcI,
                                   FrmNmRuvex->gDtFecProcF, true, pTipcont, pCodprot, pCodcare));
    return Suma(QryNmAcumu, "VAL_ACUM");
}

namespace {

// Binds the company, the survey year and the area code, and runs the fixed
// statement.
void Contribuciones(SClientDataSet& q, const std::string& pCodcare) {
    // The text does not change between calls, so the dataset has to be closed for Open to run it
    // with the new values.
    q.Close();
    q.Params.ParamByName("COD_EMPR").SetValue(Variant(Empresa()));
    q.Params.ParamByName("FEC_INIC").SetAsDateTime(FrmNmRuvex->gDtFechaIP);
    q.Params.ParamByName("FEC_FINA").SetAsDateTime(FrmNmRuvex->gDtFechaFP);
    // Bound as a value and compared with "=", so this is one plain code without quotes. A quoted
    // list, as the other figures take, would be compared as a single code.
    q.Params.ParamByName("COD_CARE").SetAsString(pCodcare);
    q.Open();
}

} // namespace

double TDtmNmRuvex::CalculaAutol(const std::string& pCodcare) {
    Contribuciones(QryNmAutol, pCodcare);
    // Each sum is tested for null separately, so one empty contribution does not discard the other
    // two.
    return Suma(QryNmAutol, "APO_AFP") + Suma(QryNmAutol, "APO_ARP") + Suma(QryNmAutol, "APO_EPS");
}

double TDtmNmRuvex::CalculaPropa(const std::string& pCodcare) {
    Contribuciones(QryNmPropa, pCodcare);
    return Suma(QryNmPropa, "VAL_LIQU");
}

// One statement brings both sums and pValor chooses which to return: "O" with 20 days gives 160
// hours, and "E" gives the accumulated quantity. pCodCare is a quoted list, as for the head
// counts.
double TDtmNmRuvex::CalculaHoras(int16_t pCodprot, const std::string& pCodCare,
                                 const std::string& pValor) {
    SClientDataSet& q = FrmNmRuvex->QryGeneral;
    Ejecutar(q, "   SELECT sum(can_acum) as CAN_ACUM, sum(num_dias) as NUM_DIAS FROM nm_acumu a, "
                "nm_proto p, nm_contr c     WHERE a.cod_empr = p.cod_empr AND a.cod_conc = "
                "p.cod_conc       AND a.cod_empr = c.cod_empr AND a.cod_empl = c.cod_empl       "
                "AND a.nro_cont = c.nro_cont AND p.cod_empr = c.cod_empr       and a.cod_empr =" +
                    Empresa() + "      and a.fec_acum >=" + Fecha(FrmNmRuvex->gDtFecProcI) +
                    "      and a.fec_acum <=" + Fecha(FrmNmRuvex->gDtFecProcF) +
                    "      and p.cod_prot =" + std::to_string(pCodprot) +
                    "      and c.COD_CARE IN (" + pCodCare + ")");
    // Ordinary hours are paid days of eight hours; extra hours are stored as
    // the quantity of their concepts.
    if (pValor == "O") return Suma(q, "NUM_DIAS") * 8;
    if (pValor == "E") return Suma(q, "CAN_ACUM");
    // Any other pValor gives 0, although the query has already run.
    return 0;
}

// Returns the four administrative codes quoted and ready for IN (...), read from the window at
// each call. It does not suit CalculaAutol or CalculaPropa, which bind one plain code.
std::string TDtmNmRuvex::ListaCargosAdmon() {
    const TFrmNmRuvex* f = FrmNmRuvex;
    return Lista({f->EdtAdmon, f->EdtConta, f->EdtDirec, f->EdtMcdo});
}

std::string TDtmNmRuvex::ListaCargosProduccion() {
    const TFrmNmRuvex* f = FrmNmRuvex;
    return Lista({f->EdtProfe, f->EdtOpera});
}

// Rounds pesos to whole thousands: 1,234,567 gives 1235. Add amounts before calling it: 1,400 +
// 1,400 gives 3, while rounding each one first would give 2.
int64_t TDtmNmRuvex::RedondearMiles(double pesos) {
    return rtl::Round(pesos / 1000);
}
