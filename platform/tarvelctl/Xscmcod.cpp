/*
 * Keeps a list of codes in step with a combo box's items, so that index i means the same entry in
 * both. Agregar and Limpiar change the two together; adding to only one would pair codes with
 * wrong items.
 */
#include "platform/tarvelctl/Xscmcod.h"

namespace tarvelctl {

TXsCmbCodigo::TXsCmbCodigo(QWidget* parent, const QString& name, ui::TComboStyle style)
    : ui::TComboBox(parent, name, style) {}

void TXsCmbCodigo::Agregar(const std::string& codigo, const std::string& texto) {
    Codigos.Add(codigo);
    AddItem(QString::fromStdString(texto));
}

void TXsCmbCodigo::Limpiar() {
    Codigos.Clear();
    ClearItems();
}

std::string TXsCmbCodigo::CodigoActual() const {
    const int i = ItemIndex();
    if (i < 0 || i >= Codigos.Count()) return {};
    return Codigos[i];
}

bool TXsCmbCodigo::SeleccionarCodigo(const std::string& codigo) {
    // Codes are compared exactly, and the first match wins if one is repeated.
    for (int i = 0; i < Codigos.Count(); ++i) {
        if (Codigos[i] == codigo) {
            SetItemIndex(i);
            return true;
        }
    }
    return false;
}

bool TXsCmbCodigo::userChooseCode(const QString& code) {
    if (!isEnabled()) return false;
    for (int i = 0; i < Codigos.Count() && i < count(); ++i)
        if (Codigos[i] == code.toStdString()) return userChoose(QString::number(i));
    return false;
}

} // namespace tarvelctl
