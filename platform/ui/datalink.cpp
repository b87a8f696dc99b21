#include "platform/ui/datalink.h"

#include "platform/data/dataset.h"

namespace ui {

void TControlDataLink::SetDataSource(data::TDataSource* ds) {
    if (ds == source_) return;
    if (source_) source_->RemoveLink(this);
    source_ = ds;
    if (source_) source_->AddLink(this);
    ActiveChanged();
}

data::TDataSet* TControlDataLink::ActiveDataSet() const {
    if (!source_ || !source_->DataSet() || !source_->DataSet()->Active()) return nullptr;
    return source_->DataSet();
}

} // namespace ui

// Stand-ins for two runtime conversions that the runtime's date formatting
// does not provide yet and that the data layer's fields call. They are weak:
// the runtime's own definitions replace them as soon as they exist. Remove
// them then.
#include "platform/rtl/format.h"

namespace rtl {
__attribute__((weak)) std::string DateToStr(TDateTime dt) {
    return FormatDateTime(FormatSettings().ShortDateFormat, dt);
}
__attribute__((weak)) std::string TimeToStr(TDateTime dt) {
    return FormatDateTime(FormatSettings().LongTimeFormat, dt);
}
} // namespace rtl
