/*
 * Builds the lookup dialog and runs a pick from start to finish. CapturarCampo unpacks the pick
 * button and calls MostrarCaptura, which points the dialog's dataset at the button's query, opens
 * it empty to learn its fields and then shows the dialog modally. While it is showing, the query
 * component reopens the dataset, the search box moves its cursor, and accepting copies the current
 * row's values into FValores. MostrarCaptura then hands those values to the caller and closes the
 * dataset. The pick's state lives in the single Captura instance and in file-level globals, so
 * picks cannot overlap.
 */
#include "common/DLLUFORM.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <utility>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/guard.h"
#include "platform/rtl/strutils.h"
#include "platform/tarvelctl/Utarveldbgrid.h"
#include "platform/tarvelctl/Uxnavegador.h"
#include "platform/tarvelctl/Xdbqbe.h"
#include "platform/tarvelctl/Xpfield.h"
#include "platform/tarvelctl/Xscmcod.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"

TCaptura* Captura = nullptr;
bool gBoDobleClick = false;
const rtl::TStringList* gSlTitulos = nullptr;
std::string gStBusquedaAnterior;

namespace {

ui::TLabel* Etiqueta(QWidget* parent, const QString& name, const QString& caption, int left,
                     int top) {
    auto* l = new ui::TLabel(parent, name, caption);
    l->move(left, top);
    l->adjustSize();
    return l;
}

// The product logo of the about panel: the resource's bitmap is not part of
// the port, so the name is drawn instead.
QPixmap Logo() {
    QPixmap p(138, 48);
    // A new pixmap starts with undefined contents, so it is filled before the text is drawn.
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(ui::ColorFromNumber(ui::clNavy));
    QFont f("Arial", 20, QFont::Bold);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, "Tarvel");
    return p;
}

} // namespace

TCaptura::TCaptura(QWidget* parent) : ui::TModalForm(parent, "Captura") {
    SetClientSize(721, 409);
    // A dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont("MS Sans Serif", 8));

    Label3 = Etiqueta(this, "Label3", "Campo", 13, 7);
    CmbCampos = new tarvelctl::TXsCmbCodigo(this, "CmbCampos");
    ui::SetBounds(CmbCampos, 13, 23, 190, 21);
    CmbCampos->SetDropDownCount(15);
    CmbCampos->OnClick = [this](QObject* s) { CmbCamposClick(s); };

    Label4 = Etiqueta(this, "Label4", "Busqueda Incremental", 203, 7);
    edtBusqueda = new ui::TEdit(this, "edtBusqueda");
    ui::SetBounds(edtBusqueda, 203, 23, 356, 21);
    edtBusqueda->OnChange = [this](QObject* s) { edtBusquedaChange(s); };
    edtBusqueda->OnKeyPress = [this](QObject* s, char16_t& k) { edtBusquedaKeyPress(s, k); };

    Label5 = Etiqueta(this, "Label5", "Busqueda por Valor", 560, 7);
    edtValor = new ui::TEdit(this, "edtValor");
    ui::SetBounds(edtValor, 560, 23, 121, 21);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui::SetBounds(SpeedButton1, 681, 19, 28, 28);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ui::Guard([this] { SpeedButton1Click(SpeedButton1); }); });

    Datos1.Name = "Datos1";
    // The grid and the navigator both hang on Datos1, so they show and move the one cursor of
    // CdsTmp that the search and the accept handler also use.
    Datos1.SetDataSet(&CdsTmp);
    Datos1.OnDataChange = [this](data::TDataSource&, data::TField* f) {
        ui::Guard([&] { Datos1DataChange(nullptr, f); });
    };

    DBGrid1 = new tarvelctl::TTarvelDBgrid(this, "DBGrid1");
    ui::SetBounds(DBGrid1, 13, 50, 546, 327);
    DBGrid1->ColorFilaA = ui::clWhite;
    DBGrid1->ColorFilaB = ui::clInfoBk;
    DBGrid1->ColorFoco = ui::clHighlight;
    DBGrid1->setShowGrid(true);
    DBGrid1->verticalHeader()->setVisible(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The code column as wide as its codes, the name column the rest: two
    // names that share their first words are told apart whole
    // (CapturaTest.CodeColumnFitsItsCodesAndTheNameColumnTheRest).
    DBGrid1->SetFitColumns(true);
    DBGrid1->SetDataSource(&Datos1);
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };

    XNavegador1 = new tarvelctl::TXNavegador(this, "XNavegador1");
    ui::SetBounds(XNavegador1, 291, 378, 268, 28);
    XNavegador1->SetDataSource(&Datos1);
    XNavegador1->SetFlat(true);

    Panel2 = new ui::TPanel(this, "Panel2");
    Panel2->SetBevel(ui::TBevel::Lowered);
    ui::SetBounds(Panel2, 565, 50, 145, 148);
    BitBtnAceptar = new ui::TButton(Panel2, "BitBtnAceptar", "Aceptar");
    ui::SetBounds(BitBtnAceptar, 26, 13, 92, 29);
    BitBtnAceptar->SetDefault(true);
    BitBtnAceptar->ModalResult = ui::mrOk;
    BitBtnAceptar->OnClick = [this](QObject* s) { BitBtnAceptarClick(s); };
    BitBtn2 = new ui::TButton(Panel2, "BitBtn2", "Cancelar");
    ui::SetBounds(BitBtn2, 26, 44, 92, 29);
    BitBtn2->SetCancel(true);
    BitBtn2->ModalResult = ui::mrCancel;
    XSDBQbe1 = new tarvelctl::TXSDBQbe(Panel2, "XSDBQbe1");
    ui::SetBounds(XSDBQbe1, 26, 76, 92, 29);
    XSDBQbe1->setText("Query     ");
    XSDBQbe1->setToolTip("Query By Example");
    XSDBQbe1->setAutoRaise(true);
    XSDBQbe1->PermiteFiltro = false;
    XSDBQbe1->Refrescar = true;
    XSDBQbe1->SQLUpperCase = true;
    BitBtn3 = new ui::TButton(Panel2, "BitBtn3", "Ayuda");
    ui::SetBounds(BitBtn3, 26, 107, 92, 29);

    PnlAcerca = new ui::TPanel(this, "PnlAcerca");
    PnlAcerca->SetBevel(ui::TBevel::Lowered);
    ui::SetBounds(PnlAcerca, 565, 199, 145, 117);
    ImgTarvel = new QLabel(PnlAcerca);
    ImgTarvel->setObjectName("ImgTarvel");
    ImgTarvel->setScaledContents(true);
    ImgTarvel->setPixmap(Logo());
    ImgTarvel->setToolTip("Acerca de Tarvel");
    ui::SetBounds(ImgTarvel, 3, 15, 138, 48);
    QFont arial("Arial", 8);
    LblVersion = new ui::TLabel(PnlAcerca, "LblVersion");
    LblVersion->setFont(arial);
    LblVersion->setStyleSheet("color: #000080");
    LblVersion->setAlignment(Qt::AlignCenter);
    LblVersion->move(39, 83);
    LblNmVersion = new ui::TLabel(PnlAcerca, "LblNmVersion", "by Velanta");
    QFont negrita = arial;
    negrita.setBold(true);
    negrita.setItalic(true);
    LblNmVersion->setFont(negrita);
    LblNmVersion->setStyleSheet("color: #000080");
    LblNmVersion->move(48, 94);
    LblNmVersion->adjustSize();

    CdsTmp.ProviderName = "DtsPTemporal";
    CdsTmp.Company = 0;
    CdsTmp.SAuditFields = false;
    // Runs after each open, not once per pick: first for the empty opening, then again whenever
    // the query component reopens the list, so the column titles are applied anew each time.
    CdsTmp.AfterOpen = [this](data::TDataSet& ds) { CdsTmpAfterOpen(ds); };

    OnShow = [this](QObject* s) {
        try {
            FormShow(s);
        } catch (...) {
            // Qt's loop must not see it; the modal loop has not started yet,
            // so the dialog closes from the loop's first turn.
            errorAlMostrar_ = std::current_exception();
            QTimer::singleShot(0, this, [this] { done(ui::mrCancel); });
        }
    };
}

TCaptura::~TCaptura() {
    // The controls are Qt children and go after the members: unlink them
    // from the data source first.
    DBGrid1->SetDataSource(nullptr);
    XNavegador1->SetDataSource(nullptr);
    // The members are destroyed after this body, Datos1 before CdsTmp. With both handlers cleared,
    // neither can call back into a dialog that is already half gone.
    CdsTmp.AfterOpen = nullptr;
    Datos1.OnDataChange = nullptr;
}

int TCaptura::Mostrar() {
    // Drops an error left by an earlier showing, so that only a failure of this one can be
    // rethrown.
    errorAlMostrar_ = nullptr;
    const int r = ShowModal();
    // The exchange empties the member before throwing, so the dialog does not keep the exception
    // alive until the next pick.
    if (errorAlMostrar_) std::rethrow_exception(std::exchange(errorAlMostrar_, nullptr));
    return r;
}

// --- showing and listing -------------------------------------------------------

void TCaptura::FormShow(QObject*) {
    XSDBQbe1->setAutoRaise(false);
    const rtl::TDateTime hoy = rtl::Now();
    // The version follows the clock, not a build number: in 2031 the label reads "Versión 31.0
    // 2031".
    LblVersion->setText(QString::fromStdString("Versión " + rtl::FormatDateTime("YY", hoy) + ".0 " +
                                               rtl::FormatDateTime("yyyy", hoy)));
    LblVersion->adjustSize();
    // The list is filled here, on showing, with no extra condition. Otherwise the query button is
    // pressed on the user's behalf to ask for criteria.
    if (FBoAbrir)
        XSDBQbe1->Xquery("");
    else
        XSDBQbe1->click();
    CmbCampos->Limpiar();
    const bool conTitulos = gSlTitulos && gSlTitulos->Count() > 0;
    // Each entry's code is the field name and its text the title. The search reads the code back
    // through CodigoActual, so titles can change freely without affecting it. With three columns
    // and two titles, the third entry shows its field name.
    for (int i = 0; i < CdsTmp.FieldCount(); ++i) {
        const std::string& campo = CdsTmp.Fields(i).FieldName();
        // A button with fewer titles than columns has had the titles
        // message; its extra columns show their field names.
        const bool hayTitulo = conTitulos && i < gSlTitulos->Count();
        CmbCampos->Agregar(campo, hayTitulo ? (*gSlTitulos)[i] : campo);
    }
    CmbCampos->SetItemIndex(0);
    // Clearing the search box cannot move the cursor, because edtBusquedaChange returns at once on
    // an empty text.
    edtBusqueda->clear();
    edtValor->clear();
}

void TCaptura::CdsTmpAfterOpen(data::TDataSet& DataSet) {
    // Titles are applied only when there is exactly one per field. Two titles for three fields
    // give the message and leave the labels as they were; no titles at all leave them as they were
    // without a message.
    const int titulos = gSlTitulos ? gSlTitulos->Count() : 0;
    if (titulos > 0 && titulos != DataSet.FieldCount()) {
        ui::ShowMessage("[Error en TITULOS][Falta definicion de titulos]");
    } else if (titulos > 0) {
        for (int i = 0; i < DataSet.FieldCount(); ++i)
            DataSet.Fields(i).DisplayLabel = (*gSlTitulos)[i];
    }
    // The grid lays its columns out anew on a change of size.
    DBGrid1->resize(DBGrid1->width() + 1, DBGrid1->height());
    DBGrid1->resize(DBGrid1->width() - 1, DBGrid1->height());
}

void TCaptura::Datos1DataChange(QObject*, data::TField*) {
    // An empty list, such as the one the dialog starts from, leaves nothing to accept, so the
    // button stays disabled until rows arrive.
    BitBtnAceptar->setEnabled(CdsTmp.RecordCount() > 0);
}

// --- accepting -------------------------------------------------------------------

void TCaptura::BitBtnAceptarClick(QObject*) {
    // FValores is filled in the order of FVariables, so value i belongs to variable i. It is only
    // appended to here; MostrarCaptura empties it before each pick. A variable " cod_prot " is
    // stored back as "COD_PROT" and adds the current row's value of that field as text.
    for (int i = 0; i < FVariables.Count(); ++i) {
        const std::string nombre = rtl::UpperCase(rtl::Trim(FVariables[i]));
        if (nombre.empty()) {
            ui::ShowMessage("[Error en VARIABLES][Linea (" + std::to_string(i + 1) + ") vacia ]");
            return;
        }
        FVariables[i] = nombre;
        FValores.Add(CdsTmp.FieldByName(nombre).AsString());
    }
}

void TCaptura::DBGrid1DblClick(QObject* Sender) {
    // A double click over an empty list is ignored and the dialog stays open.
    if (CdsTmp.RecordCount() == 0) return;
    BitBtnAceptarClick(Sender);
    // Closing reports cancel; the flag tells MostrarCaptura it was a pick.
    SetModalResult(ui::mrCancel);
    gBoDobleClick = true;
}

// --- searching --------------------------------------------------------------------

void TCaptura::CmbCamposClick(QObject*) {
    // Both texts were typed for the column chosen before, and may not even convert to the new
    // column's type.
    edtBusqueda->clear();
    edtValor->clear();
}

void TCaptura::edtBusquedaKeyPress(QObject*, char16_t&) {
    // The key has not reached the box yet, so this is the text edtBusquedaChange can fall back on.
    gStBusquedaAnterior = edtBusqueda->Text();
}

void TCaptura::edtBusquedaChange(QObject*) {
    const std::string texto = edtBusqueda->Text();
    if (texto.empty()) return;
    const std::string campo = CmbCampos->CodigoActual();
    if (campo.empty() || !CdsTmp.Active()) return;
    try {
        // The type comes from the current row's value, so a Null there makes the search use the
        // plain text. In an integer column showing "12", typing "x" gives "12x", which does not
        // convert, and the box returns to "12".
        const rtl::VarType tipo = CdsTmp.FieldByName(campo).Value().Type();
        const rtl::Variant valor = TextoComoTipo(texto, tipo);
        // A partial, case-insensitive match: "sal" finds "Salario integral". The result is not
        // looked at, so a miss is not reported.
        CdsTmp.Locate(campo, valor, data::loPartialKey | data::loCaseInsensitive);
    } catch (const rtl::EVariantError&) {
        // A text that is no value of the column: back to what it was.
        edtBusqueda->SetText(gStBusquedaAnterior);
        edtValor->clear();
    }
}

void TCaptura::SpeedButton1Click(QObject*) {
    // No key is pressed on this path, so the text to fall back on is saved by hand. The search
    // itself is done by the change handler of edtBusqueda once the value is copied there.
    gStBusquedaAnterior = edtBusqueda->Text();
    edtBusqueda->SetText(edtValor->Text());
}

// --- the unit's routines ----------------------------------------------------------

rtl::Variant TextoComoTipo(const std::string& texto, rtl::VarType tipo) {
    using rtl::VarType;
    // The conversions below throw when the text does not fit the type; edtBusquedaChange catches
    // that through the base class EVariantError.
    const rtl::Variant v(texto);
    switch (rtl::VarTypeGroup(tipo)) {
    case rtl::VarGroup::Integer:
        return rtl::Variant(v.ToInt64());
    case rtl::VarGroup::Float:
        // Currency belongs to the float group but keeps its own variant type, so "7" becomes a
        // currency value here and a plain double for the other float types.
        if (tipo == VarType::Currency) return rtl::Variant::FromCurrency(v.ToDouble());
        return rtl::Variant(v.ToDouble());
    case rtl::VarGroup::Date:
        return rtl::Variant::FromDate(v.ToDateTime());
    case rtl::VarGroup::Boolean:
        return rtl::Variant(v.ToBool());
    default:
        return v;
    }
}

bool MostrarCaptura(data::SDCOMConnection* pConexion, const rtl::TStringList& pSQL,
                    const rtl::TStringList& pVariables, rtl::TStringList& pValores,
                    const rtl::TStringList& pTitulos, const std::string& pTitulo) {
    if (!Captura) throw rtl::Exception("Captura: the lookup dialog has not been created");
    TCaptura& c = *Captura;
    bool resultado = false;
    gBoDobleClick = false;
    c.FVariables.Clear();
    c.FValores.Clear();
    // The dialog works on its own copy, so the names that accepting trims and uppercases do not
    // alter the button's list.
    c.FVariables.Assign(pVariables);
    c.SetCaption(QString::fromStdString(pTitulo));

    // The dataset is closed before its connection and text change, so no rows of the previous pick
    // remain under the new query.
    c.CdsTmp.Close();
    c.CdsTmp.RemoteServer = pConexion;
    c.CdsTmp.SetCommandText("");
    c.CdsTmp.SetSQL(pSQL.Items());
    c.XSDBQbe1->SetDataset(&c.CdsTmp);
    gSlTitulos = &pTitulos;

    // Criteria join an existing condition with AND. Any line holding the
    // five letters counts, even inside a longer word.
    c.XSDBQbe1->Tag = 0;
    // The tag picks the word that joins further conditions. A query ending in "WHERE cod_empr = 1"
    // gets " AND 1=0" for the empty opening; "SELECT cod_prot FROM nm_tprot" gets " WHERE 1=0".
    for (const std::string& linea : pSQL) {
        if (rtl::UpperCase(linea).find("WHERE") != std::string::npos) {
            c.XSDBQbe1->Tag = 1;
            break;
        }
    }

    rtl::TFormatSettings& fs = rtl::FormatSettings();
    // The settings are held by reference, so a blank date format is filled in for later users too,
    // not just for this pick.
    if (rtl::Trim(fs.ShortDateFormat).empty()) fs.ShortDateFormat = "dd/MM/yyyy";
    c.XSDBQbe1->MascaraFecha = fs.ShortDateFormat;
    c.XSDBQbe1->ModoCaptura = true;
    c.XSDBQbe1->Inicializar(false);

    {
        // gSlTitulos points at the caller's list and must not outlive this call. The normal path
        // does the same two steps itself at the end, after the values are copied.
        rtl::UndoOnFailure cerrar([&] {
            gSlTitulos = nullptr;
            c.CdsTmp.Close();
        });
        // Opened empty, the list already has its fields.
        c.XSDBQbe1->Xquery(c.XSDBQbe1->Tag == 1 ? " AND 1=0" : " WHERE 1=0");
        c.DBGrid1->setEnabled(true);
        // Mostrar runs first, so the flag is read only once the dialog has closed. It turns the
        // cancel result of a double click into an accepted pick.
        resultado = c.Mostrar() == ui::mrOk || gBoDobleClick;
    }

    // With nothing collected, as after a cancel, the caller's previous values are left untouched.
    if (c.FValores.Count() > 0) {
        pValores.Clear();
        for (const std::string& v : c.FValores)
            pValores.Add(v);
    }
    // The titles belong to the button; the next pick brings its own.
    gSlTitulos = nullptr;
    c.CdsTmp.Close();
    return resultado;
}

bool CapturarCampo(tarvelctl::TXPField& pField) {
    // Checked here as well as in MostrarCaptura, because FBoAbrir is set through the pointer
    // first. That setting stays in the dialog, so a direct call of MostrarCaptura uses whatever
    // was set last.
    if (!Captura) throw rtl::Exception("Captura: the lookup dialog has not been created");
    Captura->FBoAbrir = pField.Tag == 0;
    return MostrarCaptura(pField.Conexion, pField.ConsultaSQL, pField.Variables, pField.Valores,
                          pField.Titulos, pField.Titulo);
}
