#include "common/DLLUFORM.h"

TCaptura* Captura = nullptr;

TCaptura::TCaptura(QWidget* parent) : ui::TModalForm(parent, "Captura") {
    SetClientSize(721, 409);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}
