#pragma once
// A data link that follows one data source for a control, and detaches
// itself when the control goes away.
#include <functional>

#include "platform/data/datasource.h"

namespace ui {

class TControlDataLink : public data::TDataLink {
public:
    TControlDataLink() = default;
    // Detaches without notifying: the control is already going.
    ~TControlDataLink() override {
        if (source_) source_->RemoveLink(this);
    }
    TControlDataLink(const TControlDataLink&) = delete;
    TControlDataLink& operator=(const TControlDataLink&) = delete;

    data::TDataSource* DataSource() const { return source_; }
    // The data source must outlive the link or be unset before it goes.
    void SetDataSource(data::TDataSource* ds);
    // The data source's dataset, when it is open; nullptr otherwise.
    data::TDataSet* ActiveDataSet() const;

    std::function<void()> OnActiveChanged;
    std::function<void()> OnDataChanged;

    void ActiveChanged() override {
        if (OnActiveChanged) OnActiveChanged();
    }
    void DataChanged() override {
        if (OnDataChanged) OnDataChanged();
    }

private:
    data::TDataSource* source_ = nullptr;
};

} // namespace ui
