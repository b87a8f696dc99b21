#pragma once
// A drop-down list with a hidden list of codes parallel to its items.
#include <string>

#include "platform/rtl/stringlist.h"
#include "platform/ui/combobox.h"

namespace tarvelctl {

class TXsCmbCodigo : public ui::TComboBox {
    Q_OBJECT
public:
    TXsCmbCodigo(QWidget* parent, const QString& name,
                 ui::TComboStyle style = ui::TComboStyle::DropDownList);

    rtl::TStringList Codigos;

    // Adds an item and its code.
    void Agregar(const std::string& codigo, const std::string& texto);
    // Empties the items and the codes.
    void Limpiar();
    // The code of the chosen item; "" when none is chosen.
    std::string CodigoActual() const;
    // Chooses the item of the code; false when no item has it.
    bool SeleccionarCodigo(const std::string& codigo);

    // For the host's script: chooses the item of the code as the user would.
    Q_INVOKABLE bool userChooseCode(const QString& code);
};

} // namespace tarvelctl
