// The twenty code selectors of the survey window: caption label, code edit,
// read-only name edit, pick button and hidden data-bound edit, each with
// its own lookup dataset in the survey data module.
#include <QPainter>

#include "common/DLLUFORM.h"
#include "common/UGnLibre.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/guard.h"
#include "platform/tarvelctl/Xpfield.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"

TFrmNmRuvex::TCapturador TFrmNmRuvex::Capturador = &CapturarCampo;

using rtl::Variant;

namespace {

constexpr ui::TColor kGris = 15329769;

// One of the four catalogues: its columns and the lines of its pick query.
struct TCatalogo {
    const char* Codigo;
    const char* Nombre;
    const char* Select;
    const char* Empresa; // directly followed by the company number
    const char* Filtro;  // nullptr: no third line
};

enum { kCargos, kPrototipos, kCentros, kModalidades };

const TCatalogo kCatalogos[] = {
    {"COD_CARE", "NOM_CARE", " SELECT COD_CARE, NOM_CARE FROM NM_CAREL ",
     "  WHERE COD_EMPR  = ", nullptr},
    {"cod_prot", "nom_prot", " select cod_prot,nom_prot from nm_tprot ",
     "  where cod_empr =", nullptr},
    {"cod_ccos", "nom_ccos", " select cod_ccos, nom_ccos from gn_ccost ",
     "  where cod_empr =", "    and ind_acti = 'A' "},
    {"COD_MODI", "NOM_MODI", " SELECT COD_MODI, NOM_MODI FROM BI_MODAC ",
     "  WHERE COD_EMPR =", "    AND TIP_EDUC = 'F' "},
};

enum class TDisposicion {
    Encima,   // label above the code edit
    Izquierda // label left of the code edit
};

using Lbl = ui::TLabel* TFrmNmRuvex::*;
using Edt = ui::TEdit* TFrmNmRuvex::*;
using Xpf = tarvelctl::TXPField* TFrmNmRuvex::*;
using Dbe = ui::TDBEdit* TFrmNmRuvex::*;

enum TPadre { kPagArea, kPagPrototipos, kGrpCosto, kGrpModa, kGrpModas, kGrpHoras };

struct TDefinicion {
    Lbl lbl;
    const char* lblName;
    const char* caption;
    Edt edt;
    const char* edtName;
    Edt nmb;
    const char* nmbName;
    Xpf xpf;
    const char* xpfName;
    const char* titulo;
    int catalogo;
    const char* qry;
    Dbe dbe;
    const char* dbeName;
    TPadre padre;
    TDisposicion disp;
    int left, top, nmbWidth;
};

using F = TFrmNmRuvex;
const char* const kTitCargos = " Lista de Cargos Relacionados";
const char* const kTitCentros = " Lista Centros de Costo";
const char* const kTitModas = " Lista de Modalidades";
constexpr TDisposicion E = TDisposicion::Encima;
constexpr TDisposicion I = TDisposicion::Izquierda;

// In the order in which the company change hands the labels to XInfoAyuda1.
// The right column of the "Prototipos" page stands at left 350, as the
// right columns of the other pages do: at 357 the caption "4.Sueldos,
// Salarios y Prestaciones Sociales (personal temporal directo)" reached past
// the page's right edge (VentanaTest.EveryLabelStandsWholeInsideItsPage).
const TDefinicion kDefiniciones[TFrmNmRuvex::kSelectores] = {
    {&F::LblDirec, "LblDirec", "1.Dirección General", &F::EdtDirec, "EdtDirec", &F::EdtDirecNmb,
     "EdtDirecNmb", &F::XPFDirec, "XPFDirec", kTitCargos, kCargos, "QryNmCarelDi", &F::DBEdit1,
     "DBEdit1", kPagArea, E, 6, 10, 250},
    {&F::LblAdmon, "LblAdmon", "2.Administración", &F::EdtAdmon, "EdtAdmon", &F::EdtAdmonNmb,
     "EdtAdmonNmb", &F::XPFAdmon, "XPFAdmon", kTitCargos, kCargos, "QryNmCarelAd", &F::DBEdit2,
     "DBEdit2", kPagArea, E, 6, 63, 250},
    {&F::LblMcdo, "LblMcdo", "3.Mercadeo y Ventas", &F::EdtMcdo, "EdtMcdo", &F::EdtMcdoNmb,
     "EdtMcdoNmb", &F::XPFMcdeo, "XPFMcdeo", kTitCargos, kCargos, "QryNmCarelMc", &F::DBEdit3,
     "DBEdit3", kPagArea, E, 6, 117, 250},
    {&F::LblProfe, "LblProfe", "5.Producción Profesionales", &F::EdtProfe, "EdtProfe",
     &F::EdtProfeNmb, "EdtProfeNmb", &F::XPFProfe, "XPFProfe", kTitCargos, kCargos, "QryNmCarelPr",
     &F::DBEdit4, "DBEdit4", kPagArea, E, 350, 63, 250},
    {&F::LblConta, "LblConta", "4.Contable y Financiera", &F::EdtConta, "EdtConta", &F::EdtContaNmb,
     "EdtContaNmb", &F::XPFConta, "XPFConta", kTitCargos, kCargos, "QryNmCarelCo", &F::DBEdit5,
     "DBEdit5", kPagArea, E, 350, 10, 250},
    {&F::LblOpera, "LblOpera", "6.Producción Operarios", &F::EdtOpera, "EdtOpera", &F::EdtOperaNmb,
     "EdtOperaNmb", &F::XPFOpera, "XPFOpera", kTitCargos, kCargos, "QryNmCarelOp", &F::DBEdit6,
     "DBEdit6", kPagArea, E, 350, 116, 250},
    {&F::LblSalI, "LblSalI", "1.Salario Integral (personal permanente)", &F::EdtSalI, "EdtSalI",
     &F::EdtSalINmb, "EdtSalINmb", &F::XPFSalI, "XPFSalI", kTitCargos, kPrototipos, "QryNmTprotSI",
     &F::DBEdit7, "DBEdit7", kPagPrototipos, E, 13, 15, 250},
    {&F::LblSueySal, "LblSueySal",
     "2.Sueldos y Salarios (personal permanente) no incluir transporte", &F::EdSueySal, "EdSueySal",
     &F::EdSueySalNmb, "EdSueySalNmb", &F::XPFSueySal, "XPFSueySal", kTitCargos, kPrototipos,
     "QryNmTprotSS", &F::DBEdit8, "DBEdit8", kPagPrototipos, E, 13, 68, 250},
    {&F::LblPresS, "LblPresS", "3.Prestaciones Sociales (personal permanente)", &F::EdtPresS,
     "EdtPresS", &F::EdtPresSNmb, "EdtPresSNmb", &F::XPFPresS, "XPFPresS", kTitCargos, kPrototipos,
     "QryNmTprotSP", &F::DBEdit9, "DBEdit9", kPagPrototipos, E, 13, 122, 250},
    {&F::LblSuelTmp, "LblSuelTmp",
     "4.Sueldos, Salarios y Prestaciones Sociales (personal temporal directo)", &F::EdtSuelTmp,
     "EdtSuelTmp", &F::EdtSuelTmpNmb, "EdtSuelTmpNmb", &F::XPFSuelTmp, "XPFSuelTmp", kTitCargos,
     kPrototipos, "QryNmTprotSSt", &F::DBEdit10, "DBEdit10", kPagPrototipos, E, 350, 19, 250},
    {&F::LblVlrSena, "LblVlrSena", "5.Valor del Apoyo causado por Aprendices y Pasantes",
     &F::EdtVlrSena, "EdtVlrSena", &F::EdtVlrSenaNmb, "EdtVlrSenaNmb", &F::XPFVlrSena, "XPFVlrSena",
     kTitCargos, kPrototipos, "QryNmTprotSena", &F::DBEdit11, "DBEdit11", kPagPrototipos, E, 350,
     67, 250},
    {&F::LblOtroGto, "LblOtroGto", "6.Otros Gastos de personal no incluidos (incluir transporte)",
     &F::EdtOtroGto, "EdtOtroGto", &F::EdtOtroGtoNmb, "EdtOtroGtoNmb", &F::XPFOtroGto, "XPFOtroGto",
     kTitCargos, kPrototipos, "QryNmTprotOtro", &F::DBEdit12, "DBEdit12", kPagPrototipos, E, 350,
     121, 250},
    {&F::LblCosto1, "LblCosto1", "Centro de Costo 1", &F::EdtCosto1, "EdtCosto1", &F::EdtNmbCosto1,
     "EdtNmbCosto1", &F::XPFCto1, "XPFCto1", kTitCentros, kCentros, "QryGnCcost1", &F::DBEdit13,
     "DBEdit13", kGrpCosto, E, 9, 16, 250},
    {&F::LblCosto2, "LblCosto2", "Centro de Costo 2", &F::EdtCosto2, "EdtCosto2", &F::EdtNmbCosto2,
     "EdtNmbCosto2", &F::XPFCto2, "XPFCto2", kTitCentros, kCentros, "QryGnCcost2", &F::DBEdit14,
     "DBEdit14", kGrpCosto, E, 350, 16, 244},
    {&F::LblModa, "LblModa", "Profesional :", &F::EdtModa, "EdtModa", &F::EdtModaNmb, "EdtModaNmb",
     &F::XPFModa, "XPFModa", kTitModas, kModalidades, "QryBiModac", &F::DBEdit15, "DBEdit15",
     kGrpModa, I, 10, 25, 309},
    {&F::LblDoctor, "LblDoctor", "Doctorado :", &F::EdtDoctor, "EdtDoctor", &F::EdtDoctorNmb,
     "EdtDoctorNmb", &F::XPFDoctor, "XPFDoctor", kTitModas, kModalidades, "QryBiModacDoc",
     &F::DBEdit16, "DBEdit16", kGrpModas, I, 10, 25, 309},
    {&F::LblMaster, "LblMaster", "Maestría :", &F::EdtMaster, "EdtMaster", &F::EdtMasterNmb,
     "EdtMasterNmb", &F::XPFMaster, "XPFMaster", kTitModas, kModalidades, "QryBiModacMast",
     &F::DBEdit17, "DBEdit17", kGrpModas, I, 10, 65, 309},
    {&F::LblEspec, "LblEspec", "Capacitación Especializada :", &F::EdtEspec, "EdtEspec",
     &F::EdtEspecNmb, "EdtEspecNmb", &F::XPFEspec, "XPFEspec", kTitModas, kModalidades,
     "QryBiModacEspe", &F::DBEdit18, "DBEdit18", kGrpModas, I, 10, 105, 309},
    {&F::LblHrOrdi, "LblHrOrdi", "Horas Ordinarias", &F::EdtHrOrdi, "EdtHrOrdi", &F::EdtHrOrdiNmb,
     "EdtHrOrdiNmb", &F::XPFHrOrdi, "XPFHrOrdi", kTitCargos, kPrototipos, "QryNmTprotHrO",
     &F::DBEdit19, "DBEdit19", kGrpHoras, E, 6, 16, 250},
    {&F::LblHrExtra, "LblHrExtra", "Horas Extras", &F::EdtHrExtra, "EdtHrExtra", &F::EdtHrExtraNmb,
     "EdtHrExtraNmb", &F::XPFHrExtra, "XPFHrExtra", kTitCargos, kPrototipos, "QryNmTprotHrE",
     &F::DBEdit20, "DBEdit20", kGrpHoras, E, 350, 16, 244},
};

// The pick buttons' glyph: a magnifier, and the same in grey for a
// disabled button.
QIcon Lupa() {
    QIcon icon;
    for (const auto& [mode, colour] : {std::pair{QIcon::Normal, QColor(0, 0, 0x80)},
                                       std::pair{QIcon::Disabled, QColor(0x80, 0x80, 0x80)}}) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, 2));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        p.end();
        icon.addPixmap(pm, mode);
    }
    return icon;
}

// The company number as it enters a pick query: decimal digits only.
std::string DigitosEmpresa(const std::string& codEmpr) {
    if (codEmpr.empty()) throw rtl::Exception("No se ha escogido la empresa");
    for (char c : codEmpr)
        if (c < '0' || c > '9')
            throw rtl::EConvertError("'" + codEmpr + "' is not a valid company number");
    return codEmpr;
}

// The re-query keeps the low 16 bits of a number given for a 16-bit code (65538 would look up
// code 2 and write "2" back into the edit). A typed number outside the code's range is no
// code of the catalogue: it raises the conversion error, as a letter does, before any query.
void ComprobarRango(data::SClientDataSet& q, const std::string& texto) {
    if (q.Params.Count() < 2 || q.Params[1].DataType() != data::FieldType::SmallInt) return;
    const int32_t n = Variant(texto).ToInt(); // a letter raises the conversion error here
    if (n < INT16_MIN || n > INT16_MAX)
        throw rtl::EVariantTypeCastError(
            "Could not convert variant of type (String) into type (SmallInt): '" + texto + "'");
}

} // namespace

void TFrmNmRuvex::CrearSelectores() {
    const QIcon lupa = Lupa();
    QWidget* padres[] = {TabSheet1, TabSheet2, GrpBoxCosto, GroupBox1, GroupBox2, GrpBoxHoras};
    for (int i = 0; i < kSelectores; ++i) {
        const TDefinicion& d = kDefiniciones[i];
        QWidget* p = padres[d.padre];
        TSelectorCodigo& s = sel_[static_cast<size_t>(i)];
        s.Catalogo = d.catalogo;
        s.Qry = DtmNmRuvex ? DtmNmRuvex->FindDataSet(d.qry) : nullptr;
        s.Dts = DtmNmRuvex ? DtmNmRuvex->FindDataSource(std::string("Dts") + (d.qry + 3)) : nullptr;

        s.Lbl = this->*d.lbl = new ui::TLabel(p, d.lblName, QString::fromUtf8(d.caption));
        s.Lbl->adjustSize();
        int codeLeft, codeTop;
        if (d.disp == TDisposicion::Encima) {
            s.Lbl->move(d.left, d.top);
            codeLeft = d.left;
            codeTop = d.top + 15;
        } else {
            s.Lbl->move(d.left, d.top + 3);
            codeLeft = d.left + 155;
            codeTop = d.top;
        }
        s.Edt = this->*d.edt = new ui::TEdit(p, d.edtName);
        ui::SetBounds(s.Edt, codeLeft, codeTop, 60, 21);
        s.Edt->SetColor(ui::clWindow);
        s.Nmb = this->*d.nmb = new ui::TEdit(p, d.nmbName);
        ui::SetBounds(s.Nmb, codeLeft + 62, codeTop, d.nmbWidth, 21);
        s.Nmb->setReadOnly(true);
        s.Nmb->SetColor(kGris);

        s.XPF = this->*d.xpf = new tarvelctl::TXPField(p, d.xpfName);
        ui::SetBounds(s.XPF, codeLeft + 62 + d.nmbWidth + 2, codeTop - 1, 24, 22);
        s.XPF->setAutoRaise(true); // flat
        s.XPF->setIcon(lupa);
        s.XPF->setText({});
        s.XPF->setFocusPolicy(Qt::NoFocus);
        const TCatalogo& c = kCatalogos[d.catalogo];
        s.XPF->Tag = 0;
        s.XPF->Titulo = d.titulo;
        s.XPF->Variables = {c.Codigo, c.Nombre};
        s.XPF->Titulos = {"Código", "Nombre"};
        s.XPF->Valores = {c.Codigo, c.Nombre};
        s.XPF->DataBaseName = "DBTarvel";
        // Conexion: the button takes this window's connection when clicked.

        s.DBEdit = this->*d.dbe = new ui::TDBEdit(p, d.dbeName);
        ui::SetBounds(s.DBEdit, codeLeft, codeTop, 60, 21);
        s.DBEdit->SetDataSource(s.Dts);
        s.DBEdit->SetDataField(c.Codigo);
        s.DBEdit->setVisible(false);
        // The hours labels lead to the code edit, the others to the hidden edit.
        s.Lbl->setBuddy(d.padre == kGrpHoras ? static_cast<QWidget*>(s.Edt) : s.DBEdit);
    }
    LblModa->setVisible(false);

    // The handlers bear the names of their edits and buttons.
    using H = void (TFrmNmRuvex::*)(QObject*);
    static const H teclear[kSelectores] = {
        &F::EdtDirecChange,  &F::EdtAdmonChange,   &F::EdtMcdoChange,    &F::EdtProfeChange,
        &F::EdtContaChange,  &F::EdtOperaChange,   &F::EdtSalIChange,    &F::EdSueySalChange,
        &F::EdtPresSChange,  &F::EdtSuelTmpChange, &F::EdtVlrSenaChange, &F::EdtOtroGtoChange,
        &F::EdtCosto1Change, &F::EdtCosto2Change,  &F::EdtModaChange,    &F::EdtDoctorChange,
        &F::EdtMasterChange, &F::EdtEspecChange,   &F::EdtHrOrdiChange,  &F::EdtHrExtraChange};
    static const H escoger[kSelectores] = {
        &F::XPFDirecClick,  &F::XPFAdmonClick,   &F::XPFMcdeoClick,   &F::XPFProfeClick,
        &F::XPFContaClick,  &F::XPFOperaClick,   &F::XPFSalIClick,    &F::XPFSueySalClick,
        &F::XPFPresSClick,  &F::XPFSuelTmpClick, &F::XPFVlrSenaClick, &F::XPFOtroGtoClick,
        &F::XPFCto1Click,   &F::XPFCto2Click,    &F::XPFModaClick,    &F::XPFDoctorClick,
        &F::XPFMasterClick, &F::XPFEspecClick,   &F::XPFHrOrdiClick,  &F::XPFHrExtraClick};
    for (int i = 0; i < kSelectores; ++i) {
        TSelectorCodigo& s = sel_[static_cast<size_t>(i)];
        const H t = teclear[i];
        const H e = escoger[i];
        s.Edt->OnChange = [this, t](QObject* sender) { (this->*t)(sender); };
        s.XPF->OnClick = [this, e](QObject* sender) { (this->*e)(sender); };
    }
}

// Within each page the code edits come first, then the name edits.
void TFrmNmRuvex::OrdenDeTabulacion() {
    const std::vector<std::vector<int>> paginas = {
        {0, 1, 2, 4, 3, 5},           // areas: Dirección ... Contable, Profesionales, Operarios
        {6, 7, 8, 9, 10, 11, 18, 19}, // prototypes, then the hours group
        {12, 13},                     // research cost centres on "Generales"
        {14, 15, 16, 17},             // modalities
    };
    for (const auto& orden : paginas) {
        std::vector<QWidget*> cadena;
        for (int i : orden)
            cadena.push_back(sel_[static_cast<size_t>(i)].Edt);
        for (int i : orden)
            cadena.push_back(sel_[static_cast<size_t>(i)].Nmb);
        for (size_t k = 1; k < cadena.size(); ++k)
            QWidget::setTabOrder(cadena[k - 1], cadena[k]);
    }
}

// Typing a code: look it up for the company and show its stored form and
// name; no row empties the name.
void TFrmNmRuvex::Teclear(TSelectorCodigo& s) {
    const std::string texto = s.Edt->Text();
    if (texto.empty()) return;
    if (!s.Qry) throw rtl::Exception(s.Edt->objectName().toStdString() + ": sin consulta");
    ComprobarRango(*s.Qry, texto);
    DtmGnLibre->ReConsultar(*s.Qry, {Variant(gStCodEmpr), Variant(texto)});
    if (s.Qry->IsEmpty()) {
        s.Nmb->SetText("");
        return;
    }
    const TCatalogo& c = kCatalogos[s.Catalogo];
    const std::string codigo = s.Qry->FieldByName(c.Codigo).AsString();
    const std::string nombre = s.Qry->FieldByName(c.Nombre).AsString();
    // The edit raises its change event only for a text that differs (a
    // small-integer code typed with leading zeros); that nested run looks
    // the code up again and leaves the code alone.
    if (!s.Reescribiendo) {
        rtl::ScopedValue reescribiendo(s.Reescribiendo, true);
        s.Edt->SetText(codigo);
    }
    s.Nmb->SetText(nombre);
}

// Picking a code in the lookup dialog over the company's catalogue.
void TFrmNmRuvex::Escoger(TSelectorCodigo& s) {
    if (!s.Qry) throw rtl::Exception(s.XPF->objectName().toStdString() + ": sin consulta");
    const TCatalogo& c = kCatalogos[s.Catalogo];
    tarvelctl::TXPField& xpf = *s.XPF;
    xpf.ConsultaSQL.Clear();
    xpf.ConsultaSQL.Add(c.Select);
    // Only the company number's digits enter the query's text.
    xpf.ConsultaSQL.Add(std::string(c.Empresa) + DigitosEmpresa(gStCodEmpr));
    if (c.Filtro) xpf.ConsultaSQL.Add(c.Filtro);
    if (!Capturador) throw rtl::Exception("El diálogo de captura no está disponible");
    if (!Capturador(xpf) || xpf.Valores.Count() == 0) return;
    // A changed code runs the typing handler at once.
    s.Edt->SetText(xpf.Valores[0]);
    if (xpf.Valores.Count() > 1) s.Nmb->SetText(xpf.Valores[1]);
    // Also when the code did not change: the dataset, and with it the
    // hidden edit, stands on the picked code.
    DtmGnLibre->ReConsultar(*s.Qry, {Variant(gStCodEmpr), Variant(s.Edt->Text())});
}

#define SELECTOR(i, cambio, clic)                                                                  \
    void TFrmNmRuvex::cambio(QObject* /*Sender*/) {                                                \
        Teclear(sel_[i]);                                                                          \
    }                                                                                              \
    void TFrmNmRuvex::clic(QObject* /*Sender*/) {                                                  \
        Escoger(sel_[i]);                                                                          \
    }

SELECTOR(0, EdtDirecChange, XPFDirecClick)
SELECTOR(1, EdtAdmonChange, XPFAdmonClick)
SELECTOR(2, EdtMcdoChange, XPFMcdeoClick)
SELECTOR(3, EdtProfeChange, XPFProfeClick)
SELECTOR(4, EdtContaChange, XPFContaClick)
SELECTOR(5, EdtOperaChange, XPFOperaClick)
SELECTOR(6, EdtSalIChange, XPFSalIClick)
SELECTOR(7, EdSueySalChange, XPFSueySalClick)
SELECTOR(8, EdtPresSChange, XPFPresSClick)
SELECTOR(9, EdtSuelTmpChange, XPFSuelTmpClick)
SELECTOR(10, EdtVlrSenaChange, XPFVlrSenaClick)
SELECTOR(11, EdtOtroGtoChange, XPFOtroGtoClick)
SELECTOR(12, EdtCosto1Change, XPFCto1Click)
SELECTOR(13, EdtCosto2Change, XPFCto2Click)
SELECTOR(14, EdtModaChange, XPFModaClick)
SELECTOR(15, EdtDoctorChange, XPFDoctorClick)
SELECTOR(16, EdtMasterChange, XPFMasterClick)
SELECTOR(17, EdtEspecChange, XPFEspecClick)
SELECTOR(18, EdtHrOrdiChange, XPFHrOrdiClick)
SELECTOR(19, EdtHrExtraChange, XPFHrExtraClick)

#undef SELECTOR
