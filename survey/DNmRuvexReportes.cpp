// The survey's three reports: each template, loaded from the module's
// resources, bound to its datasets, its variable callback and its
// before-print handlers, with the preview settings the layouts ask for.
#include <QString>

#include "platform/report/report.h"
#include "survey/DNmRuvex.h"

// The templates are compiled into the survey library; a static library's
// resources must be registered by hand before the first load (outside any
// namespace: the macro declares the resource's global init function).
static void RegistrarPlantillas() {
    Q_INIT_RESOURCE(reportes);
}

namespace {

// The preview's window says which report it shows: the report's own title,
// not its component name.
void Cargar(report::Report& rpt, const char* nombre, const char* titulo) {
    rpt.setObjectName(nombre);
    rpt.loadTemplate(QString(":/survey/reports/%1.xml").arg(nombre));
    // Editing of the prepared pages is never offered; zoom 100 %, default printer.
    report::PreviewOptions& p = rpt.previewOptions();
    p.zoom = 1.0;
    p.allowEdit = false;
    p.caption = titulo;
}

} // namespace

void TDtmNmRuvex::CrearReportes() {
    RegistrarPlantillas();

    Cargar(frxRptPersonal, "frxRptPersonal", "Muestra Mensual Manufacturera");
    frxGnEmpre.Asignar(frxRptPersonal);
    frxRptPersonal.setGetValue(
        [this](const std::string& n, rtl::Variant& v) { frxRptPersonalGetValue(n, v); });

    Cargar(frxReportEncuesta, "frxReportEncuesta", "Encuesta Anual Manufacturera");
    frxGnEmpre.Asignar(frxReportEncuesta);
    frxNmParss.Asignar(frxReportEncuesta);
    frxReportEncuesta.setGetValue(
        [this](const std::string& n, rtl::Variant& v) { frxReportEncuestaGetValue(n, v); });

    Cargar(frxRptComparativo, "frxRptComparativo", "Personal Ocupado Promedio Comparativo");
    frxFormacion.Asignar(frxRptComparativo);
    frxGnEmpre.Asignar(frxRptComparativo);
    frxRptComparativo.setGetValue(
        [this](const std::string& n, rtl::Variant& v) { frxRptComparativoGetValue(n, v); });

    AsignarManejadores();
}

// One entry per procedure of a report's script. Only the annual survey has
// one; the monthly sample's and the comparison's scripts are empty.
void TDtmNmRuvex::AsignarManejadores() {
    frxReportEncuesta.setBeforePrint("PageHeader1OnBeforePrint", [this](report::ScriptContext& s) {
        PageHeader1OnBeforePrint(s);
    });
    frxReportEncuesta.setBeforePrint("Header2OnBeforePrint",
                                     [this](report::ScriptContext& s) { Header2OnBeforePrint(s); });
}
