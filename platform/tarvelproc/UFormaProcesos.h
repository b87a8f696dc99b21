#pragma once
// The base process form of the suite's modules: title strip with the
// company selector, main panel with a scroll box, OK / cancel / help panel,
// progress bar and status panel, the remote connection made from the
// session, the general-purpose remote dataset and the report-preview hook.
//
// Creation runs in two steps, like the platform's forms: the constructor
// builds the components (what a form resource declares), then
// AfterConstruction runs the creation handler FormCreate, which descendants
// override and which calls the base FormCreate. The application object's
// CreateForm runs both.
#include <QWidget>
#include <string>
#include <vector>

#include "platform/data/remote.h"

class QLabel;
class QProgressBar;

namespace ui {
class TButton;
class TLabel;
class TPanel;
class TScrollBox;
} // namespace ui

namespace tarvelctl {
class TXNotas;
class TXsCmbCodigo;
class TXSDBQbe;
} // namespace tarvelctl

namespace tarvelproc {

class TFrmFormaProcesos : public QWidget {
    Q_OBJECT
public:
    explicit TFrmFormaProcesos(const QString& name, QWidget* parent = nullptr);
    ~TFrmFormaProcesos() override;

    // Runs FormCreate(this); exceptions go to the caller (the load export).
    void AfterConstruction();

    // Creation: connects DCOMCnction from the session globals, fills the
    // login globals and the company selector. Descendants call it.
    virtual void FormCreate(QObject* Sender);
    // Company change: the chosen company's number into the application
    // object's Tag. Descendants override it and call it first.
    virtual void cmbEmpresaChange(QObject* Sender);

    // The session's company text as a company code: read as the strict integer
    // conversion reads it, in decimal (rtl::TryStrToIntDecimal: " 2", "02" and
    // "+2" are company 2; "2 " and "$2" are no number), written back in plain
    // digits. A blank text is no company (the first listed is chosen); a text
    // that is no number is kept as it is and so matches no company.
    static std::string CodigoDeEmpresa(const std::string& texto);

    // Resizes the form: pWidth, pHeight.
    void CambiarTamano(int pWidth, int pHeight);
    void CambiarAltura(int pHeight);
    // The data modules whose reports the preview serves. The base form only
    // keeps them: the module knows their types, the preview hook its own.
    void DwAsignarRptPreview(const std::vector<const void*>& pModulos);
    const std::vector<const void*>& RptPreviewModulos() const { return rptModulos_; }

    // The companies in the selector, in order: code, name.
    std::vector<std::pair<std::string, std::string>> Empresas() const;

    // --- components -------------------------------------------------------
    // Title strip.
    ui::TPanel* PnlTitulo;
    ui::TPanel* PnlMenu;
    tarvelctl::TXNotas* NotasTarvel;
    ui::TLabel* LblEmpresa;
    tarvelctl::TXsCmbCodigo* cmbEmpresa;
    ui::TPanel* PnlTarvel;
    QLabel* ImgTarvel;
    // Main panel.
    ui::TPanel* PnlFrmPrncpal;
    ui::TPanel* PnlInterno;
    ui::TScrollBox* ScBFrm;
    QWidget* ScBFrmClient; // the scroll box's content: descendants put their panels here
    ui::TPanel* PnlOkCancel;
    ui::TButton* BitBtnAcepta;
    ui::TButton* BitBtnCancela;
    ui::TButton* BitBtnAyuda;
    tarvelctl::TXSDBQbe* XSDBQbe1;
    ui::TPanel* PnlProgreso;
    QProgressBar* ProgressBar1;
    ui::TPanel* PnlStatus;

    // Non-visual.
    data::SDCOMConnection DCOMCnction;
    data::SClientDataSet QryGeneral{"QryGeneral"};
    data::SClientDataSet CdsEmpresa{"CdsEmpresa"};

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void CargarEmpresas();
    void SeleccionarEmpresaDeSesion();
    void Acomodar();
    std::vector<const void*> rptModulos_;
    bool shown_ = false;
};

} // namespace tarvelproc
