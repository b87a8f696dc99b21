#pragma once
// The survey data module: the datasets and reports of the DANE survey.
#include "platform/ui/form.h"

class TDtmNmRuvex : public ui::TDataModule {
    Q_OBJECT
public:
    explicit TDtmNmRuvex(QObject* parent = nullptr);
    ~TDtmNmRuvex() override;
};

// The module's instance, created first at load and freed last at unload.
extern TDtmNmRuvex* DtmNmRuvex;
