/*
 * Builds the survey window and keeps its inputs in step with the chosen report and company. The
 * constructor links the data module to this window's connection, creates the controls and then
 * binds the handlers; FormCreate fills in the years and applies the initial report choice. A
 * company change stores the company number, asks the server for the help programs' paths and
 * re-queries the company dataset that the reports print from. The report callbacks read the same
 * controls directly, so what stands in the window at printing time is what they get.
 */
#include "survey/UNmRuvex.h"

#include <QFont>
#include <vector>

#include "common/UGnLibre.h"
#include "platform/rtl/format.h"
#include "platform/rtl/stringlist.h"
#include "platform/tarvelctl/Xdbqbe.h"
#include "platform/tarvelctl/Xinfoayuda.h"
#include "platform/tarvelctl/Xnotas.h"
#include "platform/tarvelctl/Xpfield.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/radiogroup.h"
#include "survey/DNmRuvex.h"

// The annual survey's value callback dereferences this pointer without a test, so it must be set
// before that report runs.
TFrmNmRuvex* FrmNmRuvex = nullptr;

using rtl::Variant;
using namespace tarvelproc;

// The first page that matches by caption or by index decides: "2" picks the third page unless an
// earlier page has the caption "2". A match whose tab is hidden ends the search with false, so a
// page that the current report hides cannot be opened this way.
bool TPaginasEncuesta::userChoose(const QString& page) {
    for (int i = 0; i < PageCount(); ++i) {
        if (Page(i)->Caption() == page || QString::number(i) == page) {
            if (!Page(i)->TabVisible()) return false;
            SetActivePage(Page(i));
            return true;
        }
    }
    return false;
}

TFrmNmRuvex::TFrmNmRuvex(QWidget* parent) : TFrmFormaProcesos("FrmNmRuvex", parent) {
    // The window is designed in Tahoma; Liberation Sans is the installed font
    // closest to its measures (the fallback would be a much wider face).
    QFont::insertSubstitution("Tahoma", "Liberation Sans");
    setWindowTitle("Informes DANE");
    NotasTarvel->SetTituloForma("Informes DANE");
    DCOMCnction.ServerGUID = "{A56CDF91-6B37-44E1-B335-2626D5AA491A}";
    DCOMCnction.ServerName = "XNmRuvex.XNmRuvexDmr";
    // The data module, created before the window, names this connection.
    if (DtmNmRuvex) DtmNmRuvex->ResolverConexion(&DCOMCnction);

    XInfoAyuda1 = new tarvelctl::TXInfoAyuda(this, "XInfoAyuda1");
    CrearEncabezado();
    CrearGenerales();
    CrearPersonal();
    CrearCostos();
    CrearMuestra();
    CrearGrupos();
    CrearSelectores();
    OrdenDeTabulacion();
    AjustarHeredados();
    // The general page is a fitting start because RdGReporteClick never hides it, whichever report
    // is chosen.
    PageControl1->SetActivePage(TabShGnral);

    // Bound last: RdGReporteClick touches controls of several pages, so it must not run until all
    // of them have been created.
    RdGReporte->OnClick = [this](QObject* s) { RdGReporteClick(s); };
    CmbBoxMes->OnChange = [this](QObject* s) { CmbBoxMesChange(s); };
    RdGCausa->OnClick = [this](QObject* s) { RdGCausaClick(s); };
    EdtAnoP->OnChange = [this](QObject* s) { EdtAnoPChange(s); };
    BitBtnAcepta->OnClick = [this](QObject* s) { BitBtnAceptaClick(s); };
}

// The data module outlives the window at unload: its datasets must not keep
// pointing at the connection that goes with the window.
TFrmNmRuvex::~TFrmNmRuvex() {
    if (DtmNmRuvex) DtmNmRuvex->ResolverConexion(nullptr);
}

void TFrmNmRuvex::FormCreate(QObject* Sender) {
    XSDBQbe1->SetDataset(DtmNmRuvex ? &DtmNmRuvex->QryNmContr : nullptr);
    gByParametro = 3;
    gStNombProg = "XNmRuvex";
    TFrmFormaProcesos::FormCreate(Sender);
    // Its change handler fills EdtAnoC as well.
    EdtAnoP->SetText(rtl::FormatDateTime("YYYY", rtl::Now()));
    EdtAnoC->SetText(rtl::IntToStr(rtl::StrToInt(rtl::FormatDateTime("YYYY", rtl::Now())) + 1));
    // Called directly so that tabs and inputs match the report preselected in the group, without
    // waiting for a click.
    RdGReporteClick(Sender);
    DwAsignarRptPreview({DtmNmRuvex});
}

namespace {
// Edit backgrounds for the enabled and the disabled state.
constexpr ui::TColor kBlanco = 16777215;
constexpr ui::TColor kGris = 15329769;
} // namespace

// Index 0 is the annual survey, 1 the monthly sample and 2 the comparison; with no choice (-1) the
// window stays as it is. Most states are set both ways, so that switching reports also undoes what
// the previous one had set.
void TFrmNmRuvex::RdGReporteClick(QObject* /*Sender*/) {
    const int k = RdGReporte->ItemIndex();
    if (k < 0 || k > 2) return;
    const bool anual = k == 0;
    const bool mensual = k == 1;
    const bool comparativo = k == 2;
    RdGCausa->setEnabled(anual);
    EdtOtra->setEnabled(anual);
    EdtOtra->SetColor(anual ? kBlanco : kGris);
    LblOtra->setEnabled(anual);
    CmbBoxMes->setEnabled(true);
    LblMes->setEnabled(true);
    EdtEmail->setEnabled(anual);
    Label3->setEnabled(anual);
    LblMes->setText(anual ? "Meses Opero" : "Meses Proceso");
    LblMes->adjustSize();
    EdtSalI->setEnabled(true);
    XPFSalI->setEnabled(true);
    LblSalI->setEnabled(true);
    // The monthly sample reuses this selector for its own salary prototype, so only the caption
    // changes; the other five prototype selectors are disabled for it below.
    LblSalI->setText(mensual ? "Sueldos, Salarios y Aprendizaje para Personal Ocupado Promedio"
                             : "1.Salario Integral (personal permanente)");
    LblSalI->adjustSize();
    for (QWidget* w : std::initializer_list<QWidget*>{
             EdSueySal, XPFSueySal, LblSueySal, EdtPresS, XPFPresS, LblPresS, EdtSuelTmp,
             XPFSuelTmp, LblSuelTmp, EdtVlrSena, XPFVlrSena, LblVlrSena, EdtOtroGto, XPFOtroGto,
             LblOtroGto})
        w->setEnabled(!mensual);
    Label4->setEnabled(anual);
    EdtAnoIniciaO->setEnabled(anual);
    EdtAnoIniciaO->SetColor(anual ? kBlanco : kGris);
    if (comparativo) GrpBoxCosto->setEnabled(true);
    GrpBoxCosto->setVisible(!anual);
    TabShModalidad->SetTabVisible(comparativo);
    TabShMuestra->SetTabVisible(mensual);
    TabShCostos->SetTabVisible(anual);
    TabShPersonal->SetTabVisible(anual);
    GrpBoxHoras->setVisible(mensual);
}

void TFrmNmRuvex::CmbBoxMesChange(QObject* /*Sender*/) {
    // Indexes count from 0, so 11 is the twelfth entry.
    if (CmbBoxMes->ItemIndex() >= 11)
        RdGCausa->setEnabled(false);
    else
        RdGCausa->setEnabled(RdGReporte->ItemIndex() != 1);
}

// Index 5 is the sixth cause, which the annual report receives as 6; it is the one that takes a
// written description.
void TFrmNmRuvex::RdGCausaClick(QObject* /*Sender*/) {
    const bool otra = RdGCausa->ItemIndex() == 5;
    EdtOtra->setEnabled(otra);
    LblOtra->setEnabled(otra);
}

// The year is widened to 64 bits before the addition, so 2147483647 gives 2147483648 instead of
// overflowing.
void TFrmNmRuvex::EdtAnoPChange(QObject* /*Sender*/) {
    // A text that is no whole number raises here and EdtAnoC keeps its text.
    EdtAnoC->SetText(rtl::IntToStr(static_cast<int64_t>(rtl::StrToInt(EdtAnoP->Text())) + 1));
}

void TFrmNmRuvex::cmbEmpresaChange(QObject* Sender) {
    TFrmFormaProcesos::cmbEmpresaChange(Sender);
    gStCodEmpr = rtl::IntToStr(Application().Tag);

    // One comma text of the selectors' help programs, in the labels' order.
    static const char* const kProgramas[kSelectores] = {
        "XNmCarel", "XNmCarel", "XNmCarel", "XNmCarel", "XNmCarel", "XNmCarel", "XNmTprot",
        "XNmTprot", "XNmTprot", "XNmTprot", "XNmTprot", "XNmTprot", "XGnCcost", "XGnCcost",
        "XBiModac", "XBiModac", "XBiModac", "XBiModac", "XNmTprot", "XNmTprot"};
    std::string lista;
    // Repeated programs are kept, one quoted entry per selector, because the reply is matched to
    // the labels by position.
    for (int i = 0; i < kSelectores; ++i) {
        if (i) lista += ',';
        lista += '"';
        lista += kProgramas[i];
        lista += '"';
    }
    const std::string sesion = gStCodiUsua + " " + gStPassUsua + " " + gStCodiEmpr + gStTipoUsuario;

    rtl::TStringList rutas;
    {
        // The last, empty argument receives the reply, whose first element is the comma text of
        // the paths.
        std::vector<Variant> args = {Variant::Array({Variant(lista)}), Variant(sesion),
                                     Variant(gStTipoUsuario), Variant(gStCodiUsua), Variant()};
        DCOMCnction.Call("BuscarPathProgramaArreglo", args);
        // The server may rewrite the session's user type and code.
        gStTipoUsuario = args[2].ToString();
        gStCodiUsua = args[3].ToString();
        const Variant& r = args[4];
        rutas.SetCommaText(r[0].ToString());
    }
    std::vector<Variant> valores;
    valores.reserve(static_cast<size_t>(rutas.Count()));
    for (const std::string& ruta : rutas)
        valores.emplace_back(ruta);
    // Labels follow the order of sel_, which must stay that of kProgramas: reordering just one of
    // them would give a label another program's help.
    std::vector<QLabel*> etiquetas;
    for (const TSelectorCodigo& s : sel_)
        etiquetas.push_back(s.Lbl);
    XInfoAyuda1->AsignarEventosMouseDown(etiquetas, Variant::Array(std::move(valores)));

    // The three reports all take their company data from this dataset, so it has to follow the new
    // company.
    DtmGnLibre->ReConsultar(DtmNmRuvex->QryGnEmpre, {Variant(gStCodEmpr)});
}

// Read from the session at each call, since a company change may replace the code with the one the
// server returns.
std::string TFrmNmRuvex::CodiUsua() {
    return gStCodiUsua;
}
