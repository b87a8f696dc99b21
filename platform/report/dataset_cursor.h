#pragma once
// The report's cursor over a dataset of the data layer (remote, client or
// query datasets alike). A closed dataset reads as empty: the report never
// opens or closes the module's datasets, it only walks them, and leaves the
// cursor past the last row.
#include "platform/data/dataset.h"
#include "platform/report/report_dataset.h"

namespace report {

class DataSetCursor : public ReportDataset {
public:
    explicit DataSetCursor(data::TDataSet& dataset) : ds_(dataset) {}

    void first() override;
    void next() override;
    bool eof() const override;
    bool hasField(const std::string& field) const override;
    rtl::Variant fieldValue(const std::string& field) const override;
    QByteArray blob(const std::string& field) const override;

    data::TDataSet& dataset() const { return ds_; }

private:
    data::TField& field(const std::string& name) const;

    data::TDataSet& ds_;
};

} // namespace report
