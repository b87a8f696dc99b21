/*
 * Builds a form with five rows of column, operator and value, and turns what is typed there into
 * criteria text. Aceptar collects the rows through Criterios, hands them to ConstruirCriterios
 * with the columns and options kept from the constructor, and stores the result before closing
 * with mrOk. The caller reads Resultado after that.
 */
#include "platform/tarvelctl/XdbqbeDialog.h"

#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"

namespace tarvelctl {

TXSDBQbeDialog::TXSDBQbeDialog(QWidget* parent, const std::vector<TCampoQbe>& campos,
                               const TOpcionesQbe& opciones)
    : ui::TModalForm(parent, "XSDBQbeDialog"), campos_(campos), opciones_(opciones) {
    SetCaption("Query By Example");
    SetClientSize(560, 60 + kFilas * 30 + 50);
    auto* l1 = new ui::TLabel(this, "LblCampo", "Campo");
    auto* l2 = new ui::TLabel(this, "LblOperador", "Operador");
    auto* l3 = new ui::TLabel(this, "LblValor", "Valor");
    ui::SetBounds(l1, 12, 12, 180, 16);
    ui::SetBounds(l2, 200, 12, 110, 16);
    ui::SetBounds(l3, 318, 12, 230, 16);
    QStringList nombres;
    for (const auto& c : campos_)
        nombres << QString::fromStdString(c.Nombre);
    QStringList ops;
    for (const auto& o : OperadoresQbe())
        ops << QString::fromStdString(o);
    for (int i = 0; i < kFilas; ++i) {
        const QString n = QString::number(i + 1);
        Fila f{new ui::TComboBox(this, "CmbCampo" + n, ui::TComboStyle::DropDownList),
               new ui::TComboBox(this, "CmbOperador" + n, ui::TComboStyle::DropDownList),
               new ui::TEdit(this, "EdtValor" + n)};
        f.campo->SetItems(nombres);
        // Each row starts on a different column while there are enough: three columns give the
        // rows indexes 0, 1, 2, 2, 2. With no columns the index is -1, which leaves nothing
        // chosen.
        f.campo->SetItemIndex(nombres.isEmpty() ? -1 : std::min<int>(i, nombres.size() - 1));
        f.operador->SetItems(ops);
        f.operador->SetItemIndex(0);
        const int top = 32 + i * 30;
        ui::SetBounds(f.campo, 12, top, 180, 24);
        ui::SetBounds(f.operador, 200, top, 110, 24);
        ui::SetBounds(f.valor, 318, top, 230, 24);
        filas_.push_back(f);
    }
    const int top = 40 + kFilas * 30;
    auto* ok = new ui::TButton(this, "BtnAceptar", "Aceptar");
    auto* cancel = new ui::TButton(this, "BtnCancelar", "Cancelar");
    auto* clear = new ui::TButton(this, "BtnLimpiar", "Limpiar");
    ui::SetBounds(ok, 262, top, 92, 29);
    ui::SetBounds(cancel, 360, top, 92, 29);
    ui::SetBounds(clear, 458, top, 92, 29);
    ok->SetDefault(true);
    cancel->ModalResult = ui::mrCancel;
    cancel->SetCancel(true);
    // OK closes only when the criteria convert; otherwise the message says
    // which value is wrong and the dialog stays open.
    ok->OnClick = [this](QObject*) { Aceptar(); };
    // Only the values are cleared. That is enough to drop every criterion, and the chosen columns
    // and operators stay for the next try.
    clear->OnClick = [this](QObject*) {
        for (auto& f : filas_)
            f.valor->clear();
    };
}

std::vector<TCriterio> TXSDBQbeDialog::Criterios() const {
    std::vector<TCriterio> r;
    // Blank rows are included; ConstruirCriterios skips them.
    for (const auto& f : filas_)
        r.push_back({f.campo->Text(), f.operador->Text(), f.valor->Text()});
    return r;
}

void TXSDBQbeDialog::Aceptar() {
    // An exception here leaves before done(), so the dialog stays open and resultado_ keeps its
    // earlier text.
    resultado_ = ConstruirCriterios(Criterios(), campos_, opciones_);
    done(ui::mrOk);
}

} // namespace tarvelctl
