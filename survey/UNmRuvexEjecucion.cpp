// The report run of the survey window: the OK button fixes the period
// windows, checks that the chosen report's inputs are filled, prepares the
// datasets the report reads besides its variables and shows the report in
// the engine's preview. A failed check raises its message; the exception
// leaves the click handler and the application shows it. Nothing is undone:
// the windows of a failed run stay as that run set them.
#include <string>

#include "common/UGnLibre.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/radiogroup.h"
#include "survey/DNmRuvex.h"
#include "survey/DNmRuvexSql.h"
#include "survey/UNmRuvex.h"

namespace {

// "Empty" is a text of length zero: a text of blanks counts as filled.
void Exigir(const ui::TEdit* edit, const char* mensaje) {
    if (edit->Text().empty()) throw rtl::Exception(mensaje);
}

// Each step reads and converts its text anew; a text that is no whole
// number, or a year or month out of range, raises the conversion error.
int Numero(const std::string& texto) {
    return rtl::StrToInt(texto);
}

} // namespace

void TFrmNmRuvex::ValidarAreafuncional() {
    Exigir(EdtDirec, "Ingrese parametro para Área funcional - Dirección General");
    Exigir(EdtAdmon, "Ingrese parametro para Área funcional - Administración");
    Exigir(EdtMcdo, "Ingrese parametro para Área funcional - Mercadeo y Ventas");
    // Producción Profesionales comes before Contable y Financiera here,
    // unlike the selectors' order on their page.
    Exigir(EdtProfe, "Ingrese parametro para Área funcional - Producción Profesionales");
    Exigir(EdtConta, "Ingrese parametro para Área funcional - Contable y Financiera");
    Exigir(EdtOpera, "Ingrese parametro para Área funcional - Producción Operarios");
}

void TFrmNmRuvex::ValidarPrototipos() {
    Exigir(EdtSalI, "Ingrese Prototipo Salario Integral");
    Exigir(EdSueySal, "Ingrese Prototipo Sueldos y Salarios");
    Exigir(EdtPresS, "Ingrese Prototipo Prestaciones Sociales");
    Exigir(EdtSuelTmp, "Ingrese Prototipo Sueldos, Salarios y Prestaciones Sociales");
    Exigir(EdtVlrSena, "Ingrese Prototipo Valor del Apoyo causado por Aprendices y Pasantes");
    Exigir(EdtOtroGto, "Ingrese Prototipo Otros Gastos de personal no incluidos");
}

std::string TFrmNmRuvex::SentenciaProfesiones() {
    // Every value enters as a literal of the survey's quoting helpers: the
    // company as the digits of its number, the modality and the dates quoted.
    return std::string(
               " select DISTINCT e.mod_acad, e.COD_PROF,b.sex_empl, COUNT(c.cod_empl) AS COD_EMPL "
               "   from nm_contr c, bi_emple b, bi_hvext h, bi_edfor e    where b.cod_empr = "
               "c.cod_empr and b.cod_empl = c.cod_empl and h.cod_empr = b.cod_empr and h.cod_empl "
               "= b.cod_empl      and h.cod_empr = c.cod_empr and h.cod_empl = c.cod_empl and "
               "e.cod_empr = c.cod_empr and e.cod_empl = c.cod_empl      and e.cod_empr = "
               "b.cod_empr and e.cod_empl = b.cod_empl and e.cod_empr = h.cod_empr and e.cod_empl "
               "= h.cod_empl      and h.rmt_hvex in (select rmt_hvex from BI_PROYL where cod_empr "
               "= h.cod_empr and rmt_hvex = h.rmt_hvex)      and (c.tip_cont = 'I' or c.tip_cont "
               "= 'F' or c.tip_cont = 'S')      and b.for_acad in ('D','M','O', 'R','G','T')      "
               "and c.cod_empr  = ") +
           survey_sql::Empresa(gStCodEmpr) +
           "     and e.mod_acad  =" + survey_sql::Texto(EdtModa->Text()) +
           " AND e.COD_PROF <> '' " + "     and c.fec_ingr <=" + survey_sql::Fecha(gDtFecCompaF) +
           "     and c.fec_deja between " + survey_sql::Fecha(gDtFecCompaI) + " and " +
           survey_sql::Fecha(gDtFecCompaF) + "   GROUP BY  e.mod_acad, e.COD_PROF,b.sex_empl ";
}

void TFrmNmRuvex::BitBtnAceptaClick(QObject* /*Sender*/) {
    // The processed year's and month's windows, before any check.
    gDtFechaIP = rtl::EncodeDate(Numero(EdtAnoP->Text()), 1, 1);
    gDtFechaFP = rtl::EncodeDate(Numero(EdtAnoP->Text()), 12, 31);
    const int mes = Numero(CmbBoxMes->Text());
    gDtFecProcI = rtl::EncodeDate(Numero(EdtAnoP->Text()), mes, 1);
    gDtFecProcF = DtmGnLibre->UltimoDiaDelMes(gDtFecProcI);
    // The functional areas every report needs.
    ValidarAreafuncional();
    // The report's own checks, datasets and preview.
    TDtmNmRuvex& dm = *DtmNmRuvex;
    switch (RdGReporte->ItemIndex()) {
    case 0:
        Exigir(EdtEmail, "Ingrese correo electrónico empresarial");
        // Eleven months or more need no cause.
        if (Numero(CmbBoxMes->Text()) <= 10 && RdGCausa->ItemIndex() == 5)
            Exigir(EdtOtra, "La causa exige especificación en la carpeta Generales");
        Exigir(EdtAnoIniciaO, "Ingrese Año Inicia Operaciones en la carpeta Generales");
        DtmGnLibre->ReConsultar(dm.QryNmParss, {rtl::Variant(gStCodEmpr)});
        ValidarPrototipos();
        dm.frxReportEncuesta.showReport(true, this);
        break;
    case 1:
        Exigir(EdtSalI, "Ingrese Prototipo Sueldos, Salarios y Aprendizaje para Personal Ocupado "
                        "Promedio");
        Exigir(EdtHrOrdi, "Ingrese Prototipo Horas Ordinarias ");
        Exigir(EdtHrExtra, "Ingrese Prototipo Horas Extras ");
        dm.frxRptPersonal.showReport(true, this);
        break;
    case 2:
        Exigir(EdtCosto1, "Ingrese el Centro de Costo 1 en la carpeta Generales");
        Exigir(EdtCosto2, "Ingrese el Centro de Costo 2 en la carpeta Generales");
        Exigir(EdtModa, "Ingrese Modalidad Académica para Profesional en la carpeta Modalidades");
        Exigir(EdtMaster, "Ingrese la Modalidad Académica para Maestría en la carpeta Modalidades");
        Exigir(EdtEspec,
               "Ingrese la Modalidad Académica para Capacitación Especializada en la carpeta "
               "Modalidades");
        Exigir(EdtDoctor,
               "Ingrese la Modalidad Académica para Doctorado en la carpeta Modalidades");
        gDtFecCompaI = rtl::EncodeDate(Numero(EdtAnoC->Text()), 1, 1);
        gDtFecCompaF = rtl::EncodeDate(Numero(EdtAnoC->Text()), 12, 31);
        dm.QryFormacion.Close();
        dm.QryFormacion.SetCommandText("");
        dm.QryFormacion.SetCommandText(SentenciaProfesiones());
        dm.QryFormacion.Open();
        dm.frxRptComparativo.showReport(true, this);
        break;
    default:
        break;
    }
}
