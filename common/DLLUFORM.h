#pragma once
// The lookup dialog behind every pick button.
#include <string>

#include "platform/rtl/stringlist.h"
#include "platform/ui/form.h"

namespace data {
class SDCOMConnection;
}
namespace tarvelctl {
class TXPField;
}

class TCaptura : public ui::TModalForm {
    Q_OBJECT
public:
    explicit TCaptura(QWidget* parent = nullptr);
};

// The module's instance, created last at load and freed right after the
// survey form at unload.
extern TCaptura* Captura;

// Opens the lookup dialog over the pick button's query; True when the user
// accepted a row, whose values are then in the button's Valores.
bool CapturarCampo(tarvelctl::TXPField& pField);
bool MostrarCaptura(data::SDCOMConnection* pConexion, const rtl::TStringList& pSQL,
                    const rtl::TStringList& pVariables, rtl::TStringList& pValores,
                    const rtl::TStringList& pTitulos, const std::string& pTitulo);
