#include "platform/tarvelproc/UFormaProcesos.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QShowEvent>

#include "platform/appserver/appserver.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "platform/tarvelctl/Conexion.h"
#include "platform/tarvelctl/Xdbqbe.h"
#include "platform/tarvelctl/Xnotas.h"
#include "platform/tarvelctl/Xscmcod.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "platform/tarvelproc/session.h"
#include "platform/ui/colors.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/scrollbox.h"

namespace tarvelproc {

namespace {
constexpr int kClientWidth = 750;
constexpr int kTitleHeight = 63;
constexpr int kMainHeight = 531;

// The product logo: the suite's name on its colour, drawn, so the module
// carries no image file.
QPixmap Logo(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(ui::ColorFromNumber(ui::clNavy));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f("Liberation Sans");
    // The letters take half the height, so a 57-pixel logo has 28-pixel type.
    f.setPixelSize(h / 2);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, "Tarvel");
    return pm;
}
} // namespace

TFrmFormaProcesos::TFrmFormaProcesos(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    QFont f("Tahoma");
    f.setPointSize(8);
    setFont(f);
    ui::SetColor(this, ui::clBtnFace);
    setAutoFillBackground(true);

    PnlTitulo = new ui::TPanel(this, "PnlTitulo");
    PnlMenu = new ui::TPanel(PnlTitulo, "PnlMenu");
    NotasTarvel = new tarvelctl::TXNotas(PnlMenu, "NotasTarvel");
    LblEmpresa = new ui::TLabel(PnlMenu, "LblEmpresa", "Empresa");
    cmbEmpresa = new tarvelctl::TXsCmbCodigo(PnlMenu, "cmbEmpresa");
    PnlTarvel = new ui::TPanel(PnlTitulo, "PnlTarvel");
    ImgTarvel = new QLabel(PnlTarvel);
    ImgTarvel->setObjectName("ImgTarvel");
    ImgTarvel->setToolTip("Acerca de Tarvel");
    ImgTarvel->setPixmap(Logo(181, 57));

    PnlFrmPrncpal = new ui::TPanel(this, "PnlFrmPrncpal");
    PnlInterno = new ui::TPanel(PnlFrmPrncpal, "PnlInterno");
    PnlInterno->SetBevel(ui::TBevel::Lowered);
    ScBFrm = new ui::TScrollBox(PnlInterno, "ScBFrm");
    ScBFrmClient = new QWidget;
    ScBFrmClient->setObjectName("ScBFrmClient");
    ScBFrmClient->resize(730, 432);
    ScBFrm->setWidget(ScBFrmClient);

    PnlOkCancel = new ui::TPanel(ScBFrmClient, "PnlOkCancel");
    BitBtnAcepta = new ui::TButton(PnlOkCancel, "BitBtnAcepta", "Aceptar");
    BitBtnCancela = new ui::TButton(PnlOkCancel, "BitBtnCancela", "Cancelar");
    BitBtnAyuda = new ui::TButton(PnlOkCancel, "BitBtnAyuda", "Ayuda");
    XSDBQbe1 = new tarvelctl::TXSDBQbe(PnlOkCancel, "XSDBQbe1");
    // Tells the button that its statement already has a WHERE clause, so criteria are joined with
    // AND.
    XSDBQbe1->Tag = 1;
    XSDBQbe1->setVisible(false);
    ui::SetBounds(PnlOkCancel, 218, 364, 276, 39);
    ui::SetBounds(BitBtnAcepta, 4, 5, 84, 29);
    ui::SetBounds(BitBtnCancela, 96, 5, 84, 29);
    ui::SetBounds(BitBtnAyuda, 188, 5, 84, 29);
    ui::SetBounds(XSDBQbe1, 192, 10, 28, 28);
    BitBtnCancela->OnClick = [this](QObject*) { close(); };

    PnlProgreso = new ui::TPanel(PnlInterno, "PnlProgreso");
    ProgressBar1 = new QProgressBar(PnlProgreso);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    PnlStatus = new ui::TPanel(PnlInterno, "PnlStatus");
    PnlStatus->SetBevel(ui::TBevel::Lowered);

    DCOMCnction.Name = "DCOMCnction";
    // Both datasets work through DCOMCnction, which gets its server only in FormCreate; that is
    // why nothing is opened in this constructor.
    QryGeneral.RemoteServer = &DCOMCnction;
    QryGeneral.ProviderName = "DtsPGeneral";
    CdsEmpresa.RemoteServer = &DCOMCnction;
    CdsEmpresa.ProviderName = "DtsPTemporal";

    cmbEmpresa->OnChange = [this](QObject* sender) { cmbEmpresaChange(sender); };

    // The pick buttons on the form find the connection through the window.
    tarvelctl::RegistrarConexion(this, &DCOMCnction);

    resize(kClientWidth, kTitleHeight + kMainHeight);
    // The window is still hidden, so its resize event has not arrived yet and the panels must be
    // placed by hand.
    Acomodar();
}

TFrmFormaProcesos::~TFrmFormaProcesos() {
    // Done in the destructor's body, while DCOMCnction still exists, so that the window's entry
    // does not outlive the connection it points to.
    tarvelctl::RetirarConexion(this);
    // Another form may have become the current module by now, so the global is cleared only if it
    // still points here.
    if (gFrmModulo == this) gFrmModulo = nullptr;
}

// Connecting is kept apart from the constructor. If it throws, the form is already fully built and
// its destructor can withdraw the connection.
void TFrmFormaProcesos::AfterConstruction() {
    FormCreate(this);
}

void TFrmFormaProcesos::FormCreate(QObject* /*Sender*/) {
    DCOMCnction.SetServer(
        ConnectSession(gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas));
    gStCodiUsua = gStParUsu;
    gStPassUsua = gStParPas;
    gStCodiEmpr = CodigoDeEmpresa(gStParEmp);
    if (gStTipoUsuario.empty()) gStTipoUsuario = "U";
    CargarEmpresas();
    // A company the session names must be one of the database: showing another company's
    // figures under it would be a wrong report. No company keeps the first one.
    if (!gStCodiEmpr.empty() && cmbEmpresa->Codigos.IndexOf(gStCodiEmpr) < 0)
        throw rtl::EDatabaseError("Company " + gStCodiEmpr +
                                  " is not a company of the payroll database");
}

std::string TFrmFormaProcesos::CodigoDeEmpresa(const std::string& texto) {
    if (rtl::Trim(texto).empty()) return {};
    int32_t n = 0;
    return rtl::TryStrToIntDecimal(texto, n) ? rtl::IntToStr(n) : texto;
}

void TFrmFormaProcesos::CargarEmpresas() {
    CdsEmpresa.Close();
    CdsEmpresa.SetCommandText("SELECT cod_empr, nom_empr FROM gn_empre ORDER BY cod_empr");
    CdsEmpresa.Open();
    // The old list is emptied only after the query has opened, so a failed query leaves it as it
    // was.
    cmbEmpresa->Limpiar();
    // The two fields are looked up once and then read the current row as the cursor moves.
    data::TField& cod = CdsEmpresa.FieldByName("cod_empr");
    data::TField& nom = CdsEmpresa.FieldByName("nom_empr");
    for (CdsEmpresa.First(); !CdsEmpresa.Eof(); CdsEmpresa.Next())
        cmbEmpresa->Agregar(cod.AsString(), cod.AsString() + " - " + rtl::Trim(nom.AsString()));
    CdsEmpresa.Close();
}

std::vector<std::pair<std::string, std::string>> TFrmFormaProcesos::Empresas() const {
    std::vector<std::pair<std::string, std::string>> r;
    const QStringList items = cmbEmpresa->Items();
    // Stopping at the shorter of the two lists keeps both indexes in range.
    for (int i = 0; i < cmbEmpresa->Codigos.Count() && i < items.size(); ++i)
        r.emplace_back(cmbEmpresa->Codigos[i], items[i].toStdString());
    return r;
}

void TFrmFormaProcesos::cmbEmpresaChange(QObject* /*Sender*/) {
    const std::string code = cmbEmpresa->CodigoActual();
    int32_t n = 0;
    // A code such as "007" gives 7; an empty or non-numeric one gives 0.
    Application().Tag = rtl::TryStrToInt(code, n) ? n : 0;
}

void TFrmFormaProcesos::SeleccionarEmpresaDeSesion() {
    // With no companies nothing is selected and Application().Tag keeps its value.
    if (cmbEmpresa->count() == 0) return;
    // The session's company is preferred; an empty or unlisted code falls back to the first item.
    if (!cmbEmpresa->SeleccionarCodigo(gStCodiEmpr)) cmbEmpresa->SetItemIndex(0);
    // Called directly, so the tag is set even if choosing an item from code raises no OnChange.
    ui::Guard([this] { cmbEmpresaChange(cmbEmpresa); });
}

void TFrmFormaProcesos::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them and later shows keeps the company the user has chosen since.
    if (shown_ || e->spontaneous()) return;
    shown_ = true;
    SeleccionarEmpresaDeSesion();
}

void TFrmFormaProcesos::CambiarTamano(int pWidth, int pHeight) {
    resize(std::max(pWidth, 0), std::max(pHeight, 0));
    // A hidden window gets its resize event only when it shows; the host
    // may resize it before that.
    Acomodar();
}

void TFrmFormaProcesos::CambiarAltura(int pHeight) {
    resize(width(), std::max(pHeight, 0));
}

void TFrmFormaProcesos::DwAsignarRptPreview(const std::vector<const void*>& pModulos) {
    // The vector is copied but the pointers in it are not owned, so what they point to must
    // outlive their use here.
    rptModulos_ = pModulos;
}

void TFrmFormaProcesos::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Acomodar();
}

// The title strip keeps its height; the main panel takes the rest, the
// progress and status panels stay at its foot and the scroll box fills
// what is left above them.
void TFrmFormaProcesos::Acomodar() {
    const int w = width();
    const int h = height();
    ui::SetBounds(PnlTitulo, 0, 0, w, kTitleHeight);
    // The logo panel takes 186 pixels and a gap of 1, so a width of 750 leaves 563 for the menu.
    // The clamps to 0 here and below stop a very small window from giving negative sizes.
    const int menuW = std::max(0, w - 187);
    ui::SetBounds(PnlMenu, 0, 0, menuW, kTitleHeight);
    ui::SetBounds(NotasTarvel, 8, 4, std::max(0, menuW - 16), 26);
    ui::SetBounds(LblEmpresa, 8, 36, 52, 20);
    ui::SetBounds(cmbEmpresa, 62, 34, std::min(420, std::max(0, menuW - 70)), 22);
    ui::SetBounds(PnlTarvel, menuW + 1, 0, 186, kTitleHeight);
    ui::SetBounds(ImgTarvel, 2, 3, 181, 57);

    const int mainH = std::max(0, h - kTitleHeight);
    ui::SetBounds(PnlFrmPrncpal, 0, kTitleHeight, w, mainH);
    ui::SetBounds(PnlInterno, 1, 1, std::max(0, w - 2), std::max(0, mainH - 2));
    const int innerW = std::max(0, w - 14);
    // The foot is worked out from the bottom up. At the initial height of 594, mainH is 531, the
    // status panel starts at 498, the progress panel at 473, and the scroll box gets a height of
    // 465 from its top at 4.
    const int statusTop = std::max(0, mainH - 2 - 31);
    const int progressTop = std::max(0, statusTop - 25);
    ui::SetBounds(ScBFrm, 5, 4, innerW, std::max(0, progressTop - 8));
    ui::SetBounds(PnlProgreso, 5, progressTop, innerW, 22);
    ui::SetBounds(ProgressBar1, 1, 1, std::max(0, innerW - 2), 20);
    ui::SetBounds(PnlStatus, 5, statusTop, innerW, 27);
}

} // namespace tarvelproc
