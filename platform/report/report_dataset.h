#pragma once
// The cursor through which the report engine reads a dataset. The engine never
// sees the data layer itself, so its tests run on in-memory fakes and the
// module plugs its remote datasets in through a small adapter.
#include <QByteArray>
#include <string>

#include "platform/rtl/variant.h"

namespace report {

class ReportDataset {
public:
    virtual ~ReportDataset() = default;

    // Puts the cursor on the first row; on an empty dataset eof() is then true.
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    // Field names are matched without regard to case, as the databases do.
    virtual bool hasField(const std::string& field) const = 0;
    // The current row's value; Null when the cursor stands past the last row.
    virtual rtl::Variant fieldValue(const std::string& field) const = 0;
    // The raw bytes of a blob field (an encoded picture); empty when null.
    virtual QByteArray blob(const std::string& field) const = 0;
};

} // namespace report
