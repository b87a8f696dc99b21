#pragma once
// The survey window: the module's only window, derived from the base
// process form.
#include "platform/tarvelproc/UFormaProcesos.h"

class TFrmNmRuvex : public tarvelproc::TFrmFormaProcesos {
    Q_OBJECT
public:
    explicit TFrmNmRuvex(QWidget* parent = nullptr);
    ~TFrmNmRuvex() override;

    void FormCreate(QObject* Sender) override;
    void cmbEmpresaChange(QObject* Sender) override;

    // The chosen company's number as decimal text; empty until the first
    // company change.
    std::string gStCodEmpr;
};

// The module's instance, created third at load.
extern TFrmNmRuvex* FrmNmRuvex;
