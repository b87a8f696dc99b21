// The annual survey's report script: before the page header prints, the box
// of the reported cause is ticked and the processed year goes into the three
// captions that show it; before the costs header, into the fourth. The
// template stores every box unticked and each preparation starts from it, so
// a box is only ever ticked here, never cleared.
#include <string>

#include "platform/report/preparer.h"
#include "platform/rtl/format.h"
#include "survey/DNmRuvex.h"

namespace {

// "Causa" is a small integer from 1 to 6, 0 for a full year, or the declared
// empty value when the window's choice is none of the six.
int NumeroCausa(const rtl::Variant& causa) {
    if (causa.IsInteger()) return causa.ToInt();
    int32_t n = 0;
    if (causa.IsText() && rtl::TryStrToInt(causa.ToString(), n)) return n;
    return 0;
}

} // namespace

void TDtmNmRuvex::PageHeader1OnBeforePrint(report::ScriptContext& Sender) {
    const int causa = NumeroCausa(Sender.variable("Causa"));
    if (causa >= 1 && causa <= 6) Sender.setChecked("ChkBox" + std::to_string(causa), true);
    const std::string anio = Sender.variable("Anoproc").ToString();
    for (const char* memo : {"Memo203", "Memo33", "Memo52"})
        Sender.setText(memo, anio);
}

void TDtmNmRuvex::Header2OnBeforePrint(report::ScriptContext& Sender) {
    Sender.setText("Memo139", Sender.variable("Anoproc").ToString());
}
