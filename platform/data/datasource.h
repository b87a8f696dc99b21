#pragma once
// A data source: what data-bound controls and the module's handlers watch of
// a dataset (rows that change, the dataset opening and closing).
#include <functional>
#include <string>
#include <vector>

namespace data {

class TDataSet;
class TField;

// Implemented by data-bound controls.
class TDataLink {
public:
    virtual ~TDataLink() = default;
    virtual void ActiveChanged() {}
    virtual void DataChanged() {}
};

class TDataSource {
public:
    TDataSource() = default;
    explicit TDataSource(TDataSet* ds) { SetDataSet(ds); }
    virtual ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    std::string Name;
    TDataSet* DataSet() const { return dataset_; }
    void SetDataSet(TDataSet* ds);

    // Raised when the current row or its values change, and when the dataset opens.
    std::function<void(TDataSource&, TField*)> OnDataChange;

    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);

    // Called by the dataset.
    void DataChange(TField* field);
    void ActiveChange();

private:
    TDataSet* dataset_ = nullptr;
    std::vector<TDataLink*> links_;
};

// The component package's data source; it adds nothing the module uses.
class SDataSource : public TDataSource {
public:
    using TDataSource::TDataSource;
};

} // namespace data
