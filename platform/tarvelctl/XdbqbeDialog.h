#pragma once
// The criteria dialog of the query-by-example button: rows of column,
// operator and value. Its object name is "XSDBQbeDialog"; row i has the
// controls "CmbCampo<i>", "CmbOperador<i>" and "EdtValor<i>" (from 1), and the
// buttons "BtnAceptar", "BtnCancelar" and "BtnLimpiar".
#include <vector>

#include "platform/tarvelctl/Xdbqbe_criterios.h"
#include "platform/ui/form.h"

namespace ui {
class TComboBox;
class TEdit;
} // namespace ui

namespace tarvelctl {

class TXSDBQbeDialog : public ui::TModalForm {
    Q_OBJECT
public:
    static constexpr int kFilas = 5;
    TXSDBQbeDialog(QWidget* parent, const std::vector<TCampoQbe>& campos,
                   const TOpcionesQbe& opciones);

    std::vector<TCriterio> Criterios() const;
    // The criteria text the dialog was accepted with.
    const std::string& Resultado() const { return resultado_; }

private:
    void Aceptar();
    struct Fila {
        ui::TComboBox* campo;
        ui::TComboBox* operador;
        ui::TEdit* valor;
    };
    std::vector<TCampoQbe> campos_;
    TOpcionesQbe opciones_;
    std::vector<Fila> filas_;
    std::string resultado_;
};

} // namespace tarvelctl
