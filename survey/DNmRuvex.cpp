#include "survey/DNmRuvex.h"

#include "platform/tarvelproc/application.h"

TDtmNmRuvex* DtmNmRuvex = nullptr;

TDtmNmRuvex::TDtmNmRuvex(QObject* parent) : ui::TDataModule("DtmNmRuvex", parent) {}

// Its datasets name the form's connection through the application object;
// those references go with the module.
TDtmNmRuvex::~TDtmNmRuvex() {
    tarvelproc::Application().ForgetOwner(this);
}
