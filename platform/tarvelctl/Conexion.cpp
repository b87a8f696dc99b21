/*
 * Keeps one process-wide table from windows to their remote connections, which a control searches
 * through its chain of parents. The table owns neither side, so an entry must be removed before
 * its window or connection is destroyed.
 */
#include "platform/tarvelctl/Conexion.h"

#include <QWidget>
#include <map>

namespace tarvelctl {

namespace {
std::map<const QWidget*, data::SDCOMConnection*>& Registro() {
    static std::map<const QWidget*, data::SDCOMConnection*> r;
    return r;
}
} // namespace

void RegistrarConexion(const QWidget* window, data::SDCOMConnection* conexion) {
    Registro()[window] = conexion;
}

void RetirarConexion(const QWidget* window) {
    Registro().erase(window);
}

data::SDCOMConnection* ConexionDeVentana(const QWidget* control) {
    // Starts at the control itself, so the nearest registered ancestor wins; a null control gives
    // nullptr.
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        auto it = Registro().find(w);
        if (it != Registro().end()) return it->second;
    }
    return nullptr;
}

} // namespace tarvelctl
