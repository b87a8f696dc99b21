/*
 * Walks a dataset for the report, treating a closed one as having no rows.
 */
#include "platform/report/dataset_cursor.h"

#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"

namespace report {

void DataSetCursor::first() {
    if (ds_.Active()) ds_.First();
}

void DataSetCursor::next() {
    if (ds_.Active()) ds_.Next();
}

bool DataSetCursor::eof() const {
    return !ds_.Active() || ds_.Eof();
}

bool DataSetCursor::hasField(const std::string& name) const {
    return ds_.FindField(name) != nullptr;
}

data::TField& DataSetCursor::field(const std::string& name) const {
    // FieldByName raises the data layer's own "<dataset>: Field '<name>' not found".
    return ds_.FieldByName(name);
}

rtl::Variant DataSetCursor::fieldValue(const std::string& name) const {
    // Looked up before the end test, so an unknown name throws even when there is no row to read.
    data::TField& f = field(name);
    if (eof()) return rtl::Variant::Null();
    return f.Value();
}

QByteArray DataSetCursor::blob(const std::string& name) const {
    data::TField& f = field(name);
    if (eof() || f.IsNull()) return {};
    const std::string& bytes = f.AsBytes();
    // Copies the bytes, so the result stays valid after the cursor moves.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace report
