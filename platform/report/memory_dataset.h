#pragma once
// A dataset held in memory: named columns and rows of values. Used by the
// engine's tests, the sample program and the benchmarks, and by any caller
// whose data is already at hand.
#include <string>
#include <vector>

#include "platform/report/report_dataset.h"

namespace report {

class MemoryDataset : public ReportDataset {
public:
    explicit MemoryDataset(std::vector<std::string> fields = {});

    void addRow(std::vector<rtl::Variant> values);
    size_t rowCount() const { return rows_.size(); }
    void clear();

    void first() override { pos_ = 0; }
    void next() override {
        if (pos_ < rows_.size()) ++pos_;
    }
    bool eof() const override { return pos_ >= rows_.size(); }
    bool hasField(const std::string& field) const override { return column(field) >= 0; }
    rtl::Variant fieldValue(const std::string& field) const override;
    // Its values are no blobs: every blob is empty.
    QByteArray blob(const std::string& field) const override;

private:
    int column(const std::string& field) const;
    int checkedColumn(const std::string& field) const;

    struct Row {
        std::vector<rtl::Variant> values;
    };
    std::vector<std::string> fields_;
    std::vector<Row> rows_;
    size_t pos_ = 0;
};

} // namespace report
