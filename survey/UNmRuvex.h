#pragma once
// The survey window: the module's only window, derived from the base
// process form. It holds every input of the three DANE reports: the years,
// the report kind, the months and the reason for a shorter period, the
// company's e-mail and first year, twenty code selectors and twenty-six
// typed figures.
#include <QString>
#include <array>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/tarvelproc/UFormaProcesos.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/pagecontrol.h"

namespace data {
class SClientDataSet;
class TDataSource;
} // namespace data

namespace ui {
class TComboBox;
class TDBEdit;
class TEdit;
class TLabel;
class TPanel;
class TRadioGroup;
} // namespace ui

namespace tarvelctl {
class TXInfoAyuda;
class TXPField;
} // namespace tarvelctl

// The window's page control. A page can also be chosen by its caption, the
// way a user clicks its tab (the host's script "choose PageControl1 ...").
class TPaginasEncuesta : public ui::TPageControl {
    Q_OBJECT
public:
    using ui::TPageControl::TPageControl;
    // A page whose tab is shown, by caption or by index from 0.
    Q_INVOKABLE bool userChoose(const QString& page);
};

// The members of one code selector, and where its lookup lives.
struct TSelectorCodigo {
    ui::TLabel* Lbl = nullptr;
    ui::TEdit* Edt = nullptr;
    ui::TEdit* Nmb = nullptr;
    tarvelctl::TXPField* XPF = nullptr;
    ui::TDBEdit* DBEdit = nullptr;
    data::SClientDataSet* Qry = nullptr;
    data::TDataSource* Dts = nullptr;
    int Catalogo = 0; // index into the four catalogues (UNmRuvexSelectores.cpp)
    // Set while the handler writes the stored code back into its own edit:
    // the change event that the write raises looks the code up again but
    // does not write it once more, so the write-back can never loop.
    bool Reescribiendo = false;
};

class TFrmNmRuvex : public tarvelproc::TFrmFormaProcesos {
    Q_OBJECT
public:
    explicit TFrmNmRuvex(QWidget* parent = nullptr);
    ~TFrmNmRuvex() override;

    // --- handlers bound by name ---------------------------------------------
    void FormCreate(QObject* Sender) override;
    void cmbEmpresaChange(QObject* Sender) override;
    void RdGReporteClick(QObject* Sender);
    void CmbBoxMesChange(QObject* Sender);
    void RdGCausaClick(QObject* Sender);
    void EdtAnoPChange(QObject* Sender);
    // The OK button: the period windows of the run, the checks of the chosen
    // report, its datasets and its preview (UNmRuvexEjecucion.cpp).
    void BitBtnAceptaClick(QObject* Sender);

    // Typing handlers of the twenty code edits.
    void EdtDirecChange(QObject* Sender);
    void EdtAdmonChange(QObject* Sender);
    void EdtMcdoChange(QObject* Sender);
    void EdtProfeChange(QObject* Sender);
    void EdtContaChange(QObject* Sender);
    void EdtOperaChange(QObject* Sender);
    void EdtSalIChange(QObject* Sender);
    void EdSueySalChange(QObject* Sender);
    void EdtPresSChange(QObject* Sender);
    void EdtSuelTmpChange(QObject* Sender);
    void EdtVlrSenaChange(QObject* Sender);
    void EdtOtroGtoChange(QObject* Sender);
    void EdtCosto1Change(QObject* Sender);
    void EdtCosto2Change(QObject* Sender);
    void EdtModaChange(QObject* Sender);
    void EdtDoctorChange(QObject* Sender);
    void EdtMasterChange(QObject* Sender);
    void EdtEspecChange(QObject* Sender);
    void EdtHrOrdiChange(QObject* Sender);
    void EdtHrExtraChange(QObject* Sender);
    // Pick handlers of the twenty pick buttons.
    void XPFDirecClick(QObject* Sender);
    void XPFAdmonClick(QObject* Sender);
    void XPFMcdeoClick(QObject* Sender);
    void XPFProfeClick(QObject* Sender);
    void XPFContaClick(QObject* Sender);
    void XPFOperaClick(QObject* Sender);
    void XPFSalIClick(QObject* Sender);
    void XPFSueySalClick(QObject* Sender);
    void XPFPresSClick(QObject* Sender);
    void XPFSuelTmpClick(QObject* Sender);
    void XPFVlrSenaClick(QObject* Sender);
    void XPFOtroGtoClick(QObject* Sender);
    void XPFCto1Click(QObject* Sender);
    void XPFCto2Click(QObject* Sender);
    void XPFModaClick(QObject* Sender);
    void XPFDoctorClick(QObject* Sender);
    void XPFMasterClick(QObject* Sender);
    void XPFEspecClick(QObject* Sender);
    void XPFHrOrdiClick(QObject* Sender);
    void XPFHrExtraClick(QObject* Sender);

    // The session's user code, printed by the reports as the user.
    std::string CodiUsua();

    // Raise the message of the first empty functional-area code, and of the
    // first empty cost-prototype code.
    void ValidarAreafuncional();
    void ValidarPrototipos();
    // The professions statement of the comparison, for the period window and
    // the professional modality as they stand.
    std::string SentenciaProfesiones();

    // The chosen company's number as decimal text; written only by the
    // company change, empty until the first one.
    std::string gStCodEmpr;
    // Period windows of a run; set by every run (the comparison window by
    // comparison runs only) and never cleared.
    rtl::TDateTime gDtFechaIP = 0, gDtFechaFP = 0, gDtFecProcI = 0, gDtFecProcF = 0,
                   gDtFecCompaI = 0, gDtFecCompaF = 0;

    // The lookup dialog as the pick handlers open it. Tests may put another
    // in its place; the module always uses CapturarCampo.
    using TCapturador = bool (*)(tarvelctl::TXPField&);
    static TCapturador Capturador;

    // The twenty selectors in the order in which the company change hands
    // their labels to XInfoAyuda1.
    static constexpr int kSelectores = 20;
    const std::array<TSelectorCodigo, kSelectores>& Selectores() const { return sel_; }

    // --- components -----------------------------------------------------------
    tarvelctl::TXInfoAyuda* XInfoAyuda1;

    ui::TPanel* Panel1;
    ui::TPanel* Panel4;
    ui::TLabel* Label1;
    ui::TEdit* EdtAnoP;
    ui::TLabel* Label2;
    ui::TEdit* EdtAnoC;
    ui::TRadioGroup* RdGReporte;
    TPaginasEncuesta* PageControl1;
    ui::TTabSheet* TabShGnral;
    ui::TTabSheet* TabSheet1;
    ui::TTabSheet* TabShPersonal;
    ui::TTabSheet* TabSheet2;
    ui::TTabSheet* TabShCostos;
    ui::TTabSheet* TabShMuestra;
    ui::TTabSheet* TabShModalidad;

    // "Generales".
    ui::TLabel* Label4;
    ui::TEdit* EdtAnoIniciaO;
    ui::TLabel* LblMes;
    ui::TComboBox* CmbBoxMes;
    ui::TLabel* Label3;
    ui::TEdit* EdtEmail;
    ui::TRadioGroup* RdGCausa;
    ui::TLabel* LblOtra;
    ui::TEdit* EdtOtra;
    ui::TGroupBox* GrpBoxCosto;

    // Typed figures: "Personal Ocupado" (Edit1 to Edit16), "Costos y Gastos"
    // (Edit17, Edit18, Edit23, Edit24, Edit26, Edit27), monthly sample.
    ui::TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10,
        *Edit11, *Edit12, *Edit13, *Edit14, *Edit15, *Edit16, *Edit17, *Edit18;
    ui::TEdit *Edit23, *Edit24, *Edit26, *Edit27;
    ui::TEdit *EdtAdmonP, *EdtAdmonVl, *EdtProduP, *EdtProduVl;

    ui::TGroupBox* GrpBoxHoras;
    ui::TGroupBox* GroupBox1;
    ui::TGroupBox* GroupBox2;

    // The selectors' members.
    ui::TLabel *LblDirec, *LblAdmon, *LblMcdo, *LblProfe, *LblConta, *LblOpera;
    ui::TEdit *EdtDirec, *EdtAdmon, *EdtMcdo, *EdtProfe, *EdtConta, *EdtOpera;
    ui::TEdit *EdtDirecNmb, *EdtAdmonNmb, *EdtMcdoNmb, *EdtProfeNmb, *EdtContaNmb, *EdtOperaNmb;
    tarvelctl::TXPField *XPFDirec, *XPFAdmon, *XPFMcdeo, *XPFProfe, *XPFConta, *XPFOpera;

    ui::TLabel *LblSalI, *LblSueySal, *LblPresS, *LblSuelTmp, *LblVlrSena, *LblOtroGto;
    ui::TEdit *EdtSalI, *EdSueySal, *EdtPresS, *EdtSuelTmp, *EdtVlrSena, *EdtOtroGto;
    ui::TEdit *EdtSalINmb, *EdSueySalNmb, *EdtPresSNmb, *EdtSuelTmpNmb, *EdtVlrSenaNmb,
        *EdtOtroGtoNmb;
    tarvelctl::TXPField *XPFSalI, *XPFSueySal, *XPFPresS, *XPFSuelTmp, *XPFVlrSena, *XPFOtroGto;

    ui::TLabel *LblCosto1, *LblCosto2;
    ui::TEdit *EdtCosto1, *EdtCosto2, *EdtNmbCosto1, *EdtNmbCosto2;
    tarvelctl::TXPField *XPFCto1, *XPFCto2;

    ui::TLabel *LblModa, *LblDoctor, *LblMaster, *LblEspec;
    ui::TEdit *EdtModa, *EdtDoctor, *EdtMaster, *EdtEspec;
    ui::TEdit *EdtModaNmb, *EdtDoctorNmb, *EdtMasterNmb, *EdtEspecNmb;
    tarvelctl::TXPField *XPFModa, *XPFDoctor, *XPFMaster, *XPFEspec;

    ui::TLabel *LblHrOrdi, *LblHrExtra;
    ui::TEdit *EdtHrOrdi, *EdtHrExtra, *EdtHrOrdiNmb, *EdtHrExtraNmb;
    tarvelctl::TXPField *XPFHrOrdi, *XPFHrExtra;

    ui::TDBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8,
        *DBEdit9, *DBEdit10, *DBEdit11, *DBEdit12, *DBEdit13, *DBEdit14, *DBEdit15, *DBEdit16,
        *DBEdit17, *DBEdit18, *DBEdit19, *DBEdit20;

private:
    // Layout (UNmRuvexDiseno.cpp).
    void CrearEncabezado();
    void CrearGenerales();
    void CrearPersonal();
    void CrearCostos();
    void CrearMuestra();
    void CrearGrupos();
    void AjustarHeredados();
    ui::TEdit* Cifra(QWidget* parent, const QString& name, int left, int top, int width,
                     int height);
    // The selectors (UNmRuvexSelectores.cpp).
    void CrearSelectores();
    void OrdenDeTabulacion();
    void Teclear(TSelectorCodigo& s);
    void Escoger(TSelectorCodigo& s);
    std::array<TSelectorCodigo, kSelectores> sel_;
};

// The module's instance, created third at load.
extern TFrmNmRuvex* FrmNmRuvex;
