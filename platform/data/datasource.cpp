/*
 * Ties one dataset to its watchers: SetDataSet moves the registration from the old dataset to the
 * new one, and change notices then run through the registered links.
 */
#include "platform/data/datasource.h"

#include <algorithm>

#include "platform/data/dataset.h"

namespace data {

TDataSource::~TDataSource() {
    if (dataset_) dataset_->DetachDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* ds) {
    if (ds == dataset_) return;
    if (dataset_) dataset_->DetachDataSource(this);
    dataset_ = ds;
    if (dataset_) dataset_->AttachDataSource(this);
    // Runs for a null dataset too, so links learn that their rows are gone.
    ActiveChange();
    if (dataset_ && dataset_->Active()) DataChange(nullptr);
}

void TDataSource::AddLink(TDataLink* link) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TDataSource::DataChange(TField* field) {
    if (OnDataChange) OnDataChange(*this, field);
    // The copy keeps the loop valid when a link alters links_.
    for (TDataLink* l : std::vector<TDataLink*>(links_))
        l->DataChanged();
}

void TDataSource::ActiveChange() {
    for (TDataLink* l : std::vector<TDataLink*>(links_))
        l->ActiveChanged();
}

} // namespace data
