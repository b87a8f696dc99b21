#pragma once
// The lookup dialog behind every pick button: lists the rows of the
// button's query, narrows them by example, jumps to a row by a typed value
// and hands the accepted row's values back to the button.
#include <exception>
#include <string>

#include "platform/data/datasource.h"
#include "platform/data/remote.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "platform/ui/form.h"

class QLabel;
class QToolButton;

namespace ui {
class TButton;
class TEdit;
class TLabel;
class TPanel;
} // namespace ui
namespace tarvelctl {
class TTarvelDBgrid;
class TXNavegador;
class TXPField;
class TXSDBQbe;
class TXsCmbCodigo;
} // namespace tarvelctl

class TCaptura : public ui::TModalForm {
    Q_OBJECT
public:
    explicit TCaptura(QWidget* parent = nullptr);
    ~TCaptura() override;

    // List every row as soon as the dialog shows, instead of asking for
    // criteria first.
    bool FBoAbrir = true;
    // The accepted row's values, one per variable, in the variables' order.
    rtl::TStringList FValores;
    // The columns whose values go back to the pick button.
    rtl::TStringList FVariables;

    // --- components (object names equal these names) ----------------------
    ui::TLabel* Label3;
    tarvelctl::TXsCmbCodigo* CmbCampos;
    ui::TLabel* Label4;
    ui::TEdit* edtBusqueda;
    ui::TLabel* Label5;
    ui::TEdit* edtValor;
    QToolButton* SpeedButton1;
    tarvelctl::TTarvelDBgrid* DBGrid1;
    tarvelctl::TXNavegador* XNavegador1;
    ui::TPanel* Panel2;
    ui::TButton* BitBtnAceptar;
    ui::TButton* BitBtn2;
    tarvelctl::TXSDBQbe* XSDBQbe1;
    ui::TButton* BitBtn3;
    ui::TPanel* PnlAcerca;
    QLabel* ImgTarvel;
    ui::TLabel* LblVersion;
    ui::TLabel* LblNmVersion;
    // The list; declared before its data source, which must go first.
    data::SClientDataSet CdsTmp{"CdsTmp"};
    data::SDataSource Datos1;

    // --- handlers ------------------------------------------------------------
    void FormShow(QObject* Sender);
    void CdsTmpAfterOpen(data::TDataSet& DataSet);
    void Datos1DataChange(QObject* Sender, data::TField* Field);
    void BitBtnAceptarClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void CmbCamposClick(QObject* Sender);
    void edtBusquedaKeyPress(QObject* Sender, char16_t& Key);
    void edtBusquedaChange(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);

    // Shows the dialog modally. An error while FormShow lists the rows
    // closes the dialog and reaches the caller here, as the list's other
    // errors do.
    int Mostrar();

private:
    std::exception_ptr errorAlMostrar_;
};

// The module's instance, created last at load and freed right after the
// survey form at unload.
extern TCaptura* Captura;

// State of the pick in progress; one pick at a time.
extern bool gBoDobleClick;                 // closed by a double click on a row
extern const rtl::TStringList* gSlTitulos; // the pick button's titles
extern std::string gStBusquedaAnterior;    // search text before the last key

// Opens the lookup dialog over the pick button's query; True when the user
// accepted a row, whose values are then in the button's Valores. A button
// whose Tag is 0 lists all rows at once; any other Tag asks for criteria
// first.
bool CapturarCampo(tarvelctl::TXPField& pField);
bool MostrarCaptura(data::SDCOMConnection* pConexion, const rtl::TStringList& pSQL,
                    const rtl::TStringList& pVariables, rtl::TStringList& pValores,
                    const rtl::TStringList& pTitulos, const std::string& pTitulo);

// The text as a value of the variant type; rtl::EVariantTypeCastError when it
// does not convert. Texts, Null and unassigned types keep the text.
rtl::Variant TextoComoTipo(const std::string& texto, rtl::VarType tipo);
