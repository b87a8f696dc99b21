#pragma once
// The pick button of a code selector. A click raises OnClick; the rest is
// what the lookup dialog reads and writes back.
#include <QToolButton>
#include <string>

#include "platform/rtl/stringlist.h"
#include "platform/ui/events.h"

namespace data {
class SDCOMConnection;
}

namespace tarvelctl {

class TXPField : public QToolButton {
    Q_OBJECT
public:
    TXPField(QWidget* parent, const QString& name);

    int Tag = 0; // 0: the lookup dialog lists all rows at once
    std::string Titulo;
    rtl::TStringList Variables;
    rtl::TStringList Titulos;
    rtl::TStringList Valores;
    rtl::TStringList ConsultaSQL;
    // Left empty by the module: before OnClick runs it becomes the remote
    // connection of the window the button sits in.
    data::SDCOMConnection* Conexion = nullptr;
    std::string DataBaseName = "DBTarvel";

    ui::TNotifyEvent OnClick;
};

} // namespace tarvelctl
