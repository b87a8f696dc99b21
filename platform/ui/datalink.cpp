/*
 * Moves a control's link between data sources and finds the open dataset behind it.
 */
#include "platform/ui/datalink.h"

#include "platform/data/dataset.h"

namespace ui {

void TControlDataLink::SetDataSource(data::TDataSource* ds) {
    if (ds == source_) return;
    if (source_) source_->RemoveLink(this);
    source_ = ds;
    if (source_) source_->AddLink(this);
    // Also runs for a null source, so the control learns it has no data.
    ActiveChanged();
}

data::TDataSet* TControlDataLink::ActiveDataSet() const {
    if (!source_ || !source_->DataSet() || !source_->DataSet()->Active()) return nullptr;
    return source_->DataSet();
}

} // namespace ui
