#pragma once
// Parameters of a statement: name, declared type, kind and value.
#include <memory>
#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/rtl/variant.h"
#include "platform/sql/backend.h"

namespace data {

enum class ParamType : uint8_t { Unknown, Input, Output, InputOutput, Result };

class TParam {
public:
    TParam(std::string name, FieldType type = FieldType::Unknown,
           ParamType kind = ParamType::Unknown);

    const std::string& Name() const { return name_; }
    FieldType DataType() const { return type_; }
    void SetDataType(FieldType t) { type_ = t; }
    ParamType Kind() const { return kind_; }
    void SetKind(ParamType k) { kind_ = k; }

    const rtl::Variant& Value() const { return value_; }
    // As a variant: the declared type stays; an undeclared parameter takes the
    // type of the value.
    void SetValue(const rtl::Variant& v);
    bool IsNull() const { return value_.IsClear(); }
    void Clear() { value_ = rtl::Variant::Null(); }

    // Typed setters: each sets the data type and stores the value as that type.
    void SetAsString(const std::string& v);
    void SetAsSmallInt(int16_t v);
    void SetAsInteger(int32_t v);
    void SetAsFloat(double v);
    void SetAsDate(rtl::TDateTime v);
    void SetAsDateTime(rtl::TDateTime v);

    std::string AsString() const { return value_.ToString(); }
    int32_t AsInteger() const { return value_.IsClear() ? 0 : value_.ToInt(); }

private:
    std::string name_;
    FieldType type_;
    ParamType kind_;
    rtl::Variant value_ = rtl::Variant::Null();
};

class TParams {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // EListError "List index out of bounds (%d)" outside 0..Count-1.
    TParam& operator[](int i);
    const TParam& operator[](int i) const;
    TParam& Items(int i) { return (*this)[i]; }
    TParam* FindParam(const std::string& name); // ignoring case
    const TParam* FindParam(const std::string& name) const;
    // EDatabaseError "Parameter '<name>' not found".
    TParam& ParamByName(const std::string& name);
    TParam& Add(const std::string& name, FieldType type = FieldType::Unknown,
                ParamType kind = ParamType::Unknown);
    void Clear() { items_.clear(); }
    // Rebuilds the list from the ":NAME" markers of a statement, keeping the
    // parameters (and values) whose names stay; new ones are input parameters.
    void ParseSQL(const std::string& sql);
    // The parameters as a statement sends them: name, declared type, value.
    std::vector<sql::BoundParam> Bound() const;

private:
    std::vector<std::unique_ptr<TParam>> items_;
};

} // namespace data
