#pragma once
// A field of a dataset: a typed column of its current row.
#include <string>

#include "platform/rtl/variant.h"
#include "platform/sql/fieldtype.h"

namespace data {

// A field's type is the type of the column it holds (the database layer maps
// each backend's column types onto it); datasets speak of it as their own.
using sql::FieldType;
using sql::FieldTypeName;
using sql::IsFloatType;
using sql::IsIntegerType;
using sql::IsTextType;

enum class FieldKind : uint8_t { Data, Calculated };

class TDataSet;

class TField {
public:
    TField(std::string fieldName, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);

    // Component name (e.g. "QryNmCarelDiCOD_CARE"); the column it shows is FieldName.
    std::string Name;
    std::string DisplayLabel; // empty: the field name is shown
    std::string Origin;
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;

    const std::string& FieldName() const { return fieldName_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    FieldKind Kind() const { return kind_; }
    bool Calculated() const { return kind_ == FieldKind::Calculated; }
    const std::string& Label() const { return DisplayLabel.empty() ? fieldName_ : DisplayLabel; }
    TDataSet* DataSet() const { return dataset_; }
    int Index() const { return index_; }

    // Value of the dataset's current row, typed by the field: text types give
    // text, SmallInt a 16-bit integer, Float a double, Date/DateTime a date
    // variant; Null when the field is empty or there is no current row.
    rtl::Variant Value() const;
    bool IsNull() const;
    std::string AsString() const;       // "" for Null
    int32_t AsInteger() const;          // 0 for Null
    double AsFloat() const;             // 0 for Null
    const std::string& AsBytes() const; // raw content of a blob or memo

    // Writing is allowed while the dataset edits or inserts a row and, for
    // calculated fields, while it calculates them. The value is converted to
    // the field's type; text is cut to the field's size in characters.
    void SetValue(const rtl::Variant& v);
    void SetAsString(const std::string& s) { SetValue(rtl::Variant(s)); }
    void SetAsInteger(int32_t v) { SetValue(rtl::Variant(v)); }
    void SetAsFloat(double v) { SetValue(rtl::Variant(v)); }
    void Clear() { SetValue(rtl::Variant::Null()); }

    // The value converted to this field's type, as it would be stored.
    rtl::Variant Coerce(const rtl::Variant& v) const;

private:
    friend class TDataSet;
    std::string fieldName_;
    FieldType type_;
    int size_;
    FieldKind kind_;
    TDataSet* dataset_ = nullptr;
    int index_ = -1; // position in the dataset's field list
    int slot_ = -1;  // position in the record (data) or calculated buffer
};

} // namespace data
