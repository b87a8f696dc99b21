#pragma once
// Which remote connection a component package control uses when the module
// sets none (the pick buttons' Conexion): the one of the window it sits in,
// which the base process form registers for itself.
class QWidget;

namespace data {
class SDCOMConnection;
}

namespace tarvelctl {

void RegistrarConexion(const QWidget* window, data::SDCOMConnection* conexion);
void RetirarConexion(const QWidget* window);
// The connection registered for the control's window; nullptr when none.
data::SDCOMConnection* ConexionDeVentana(const QWidget* control);

} // namespace tarvelctl
