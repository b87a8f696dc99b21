#pragma once
// The lookup dialog behind every pick button.
#include "platform/ui/form.h"

class TCaptura : public ui::TModalForm {
    Q_OBJECT
public:
    explicit TCaptura(QWidget* parent = nullptr);
};

// The module's instance, created last at load and freed right after the
// survey form at unload.
extern TCaptura* Captura;
