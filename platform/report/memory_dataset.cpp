/*
 * Serves rows held in memory through the report's cursor interface, with field names looked up
 * ignoring case.
 */
#include "platform/report/memory_dataset.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace report {

MemoryDataset::MemoryDataset(std::vector<std::string> fields) : fields_(std::move(fields)) {}

void MemoryDataset::addRow(std::vector<rtl::Variant> values) {
    // Every stored row has one value per field, which lets fieldValue index a row by column
    // without a further check.
    if (values.size() != fields_.size())
        throw rtl::EListError("row of " + std::to_string(values.size()) + " values for " +
                              std::to_string(fields_.size()) + " fields");
    Row row;
    row.values = std::move(values);
    rows_.push_back(std::move(row));
}

void MemoryDataset::clear() {
    rows_.clear();
    // The columns stay, so new rows can be added and read from the first.
    pos_ = 0;
}

int MemoryDataset::column(const std::string& field) const {
    // With duplicate names the first column wins.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (rtl::SameText(fields_[i], field)) return static_cast<int>(i);
    return -1;
}

int MemoryDataset::checkedColumn(const std::string& field) const {
    int c = column(field);
    if (c < 0) throw rtl::EDatabaseError("Field '" + field + "' not found");
    return c;
}

rtl::Variant MemoryDataset::fieldValue(const std::string& field) const {
    // Checked before the end test, so an unknown field raises an error even when there is no
    // current row, where a known one gives Null.
    int c = checkedColumn(field);
    if (eof()) return rtl::Variant::Null();
    return rows_[pos_].values[c];
}

QByteArray MemoryDataset::blob(const std::string& field) const {
    checkedColumn(field);
    return {};
}

} // namespace report
