/*
 * A click fills an empty Conexion from the button's window before raising OnClick; a connection
 * already set is kept.
 */
#include "platform/tarvelctl/Xpfield.h"

#include "platform/tarvelctl/Conexion.h"

namespace tarvelctl {

TXPField::TXPField(QWidget* parent, const QString& name) : QToolButton(parent) {
    setObjectName(name);
    setText("...");
    connect(this, &QToolButton::clicked, this, [this] {
        if (!Conexion) Conexion = ConexionDeVentana(this);
        ui::Fire(OnClick, this);
    });
}

} // namespace tarvelctl
