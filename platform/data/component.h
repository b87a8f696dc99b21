#pragma once
// A component that owns datasets and other components by name: a data
// module or a form. Datasets know their owner; the application object finds
// owners by name.
#include <string>

namespace data {

class TDataSet;

class TComponentOwner {
public:
    virtual ~TComponentOwner() = default;
    virtual std::string ComponentName() const = 0;
    // True when a component of that name exists; *dataset is then the
    // component as a dataset, or nullptr when it is no dataset.
    virtual bool FindComponent(const std::string& name, TDataSet** dataset) const = 0;
};

} // namespace data
