/*
 * Holds a statement's parameters and hands them to the backend as name, type and value. ParseSQL
 * builds the list from the statement's markers, callers fill in values by name or position, and
 * Bound copies the result out when the statement runs. Each TParam sits in its own heap object, so
 * a reference from Add or ParamByName stays valid while the list grows, until Clear or ParseSQL
 * drops that parameter.
 */
#include "platform/data/param.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/sqltext.h"

namespace data {

using rtl::Variant;

TParam::TParam(std::string name, FieldType type, ParamType kind)
    : name_(std::move(name)), type_(type), kind_(kind) {}

void TParam::SetValue(const Variant& v) {
    // Only the first typed value decides: after an Integer variant the type is Integer, and a
    // later text value is stored as text under that type, without conversion.
    if (type_ == FieldType::Unknown) {
        const rtl::VarType t = v.Type();
        switch (rtl::VarTypeGroup(t)) {
        case rtl::VarGroup::Text:
            type_ = FieldType::String;
            break;
        case rtl::VarGroup::Integer:
            // The narrowest parameter type that holds every value of the type.
            if (t == rtl::VarType::ShortInt || t == rtl::VarType::SmallInt)
                type_ = FieldType::SmallInt;
            else if (t == rtl::VarType::Byte || t == rtl::VarType::Word ||
                     t == rtl::VarType::Integer)
                type_ = FieldType::Integer;
            else
                type_ = FieldType::LargeInt;
            break;
        case rtl::VarGroup::Float:
            type_ = t == rtl::VarType::Currency ? FieldType::Currency : FieldType::Float;
            break;
        case rtl::VarGroup::Date:
            type_ = FieldType::DateTime;
            break;
        case rtl::VarGroup::Boolean:
            type_ = FieldType::Boolean;
            break;
        // Null says nothing about the type, so it stays Unknown and a later value can still set
        // it.
        case rtl::VarGroup::Clear:
        case rtl::VarGroup::Array:
            break;
        }
    }
    // Empty is stored as Null, the same state a new or cleared parameter has.
    value_ = v.IsEmpty() ? Variant::Null() : v;
}

void TParam::SetAsString(const std::string& v) {
    type_ = FieldType::String;
    value_ = Variant(v);
}

void TParam::SetAsSmallInt(int16_t v) {
    type_ = FieldType::SmallInt;
    value_ = Variant(v);
}

void TParam::SetAsInteger(int32_t v) {
    type_ = FieldType::Integer;
    value_ = Variant(v);
}

void TParam::SetAsFloat(double v) {
    type_ = FieldType::Float;
    value_ = Variant(v);
}

void TParam::SetAsDate(rtl::TDateTime v) {
    type_ = FieldType::Date;
    value_ = Variant::FromDate(v);
}

void TParam::SetAsDateTime(rtl::TDateTime v) {
    type_ = FieldType::DateTime;
    value_ = Variant::FromDate(v);
}

TParam& TParams::operator[](int i) {
    if (i < 0 || i >= Count())
        throw rtl::EListError("List index out of bounds (" + std::to_string(i) + ")");
    return *items_[static_cast<size_t>(i)];
}

const TParam& TParams::operator[](int i) const {
    if (i < 0 || i >= Count())
        throw rtl::EListError("List index out of bounds (" + std::to_string(i) + ")");
    return *items_[static_cast<size_t>(i)];
}

TParam* TParams::FindParam(const std::string& name) {
    // The first match wins, since Add does not refuse a name already present.
    for (auto& p : items_)
        if (rtl::SameText(p->Name(), name)) return p.get();
    return nullptr;
}

const TParam* TParams::FindParam(const std::string& name) const {
    for (auto& p : items_)
        if (rtl::SameText(p->Name(), name)) return p.get();
    return nullptr;
}

TParam& TParams::ParamByName(const std::string& name) {
    TParam* p = FindParam(name);
    if (!p) throw rtl::EDatabaseError("Parameter '" + name + "' not found");
    return *p;
}

TParam& TParams::Add(const std::string& name, FieldType type, ParamType kind) {
    items_.push_back(std::make_unique<TParam>(name, type, kind));
    return *items_.back();
}

void TParams::ParseSQL(const std::string& sql) {
    std::vector<std::unique_ptr<TParam>> next;
    for (const auto& name : sql::ParamNames(sql)) {
        std::unique_ptr<TParam> kept;
        for (auto& p : items_)
            if (p && rtl::SameText(p->Name(), name)) {
                // Moving leaves a null entry in items_, which is why the loop tests p first. With
                // A and B held and markers B and C, B keeps its type and value, C starts as an
                // Unknown input parameter and A is destroyed with the old list.
                kept = std::move(p);
                break;
            }
        next.push_back(kept ? std::move(kept)
                            : std::make_unique<TParam>(name, FieldType::Unknown, ParamType::Input));
    }
    items_ = std::move(next);
}

std::vector<sql::BoundParam> TParams::Bound() const {
    std::vector<sql::BoundParam> r;
    r.reserve(items_.size());
    for (const auto& p : items_)
        r.push_back({p->Name(), p->DataType(), p->Value()});
    return r;
}

} // namespace data
