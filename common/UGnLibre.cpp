/*
 * Builds the library's data module and re-runs its parameterised datasets by position. The
 * constructor prepares the datasets and reads the connection settings. The four ReConsultar
 * overloads all end in one template, which compares the given values with the parameters' current
 * ones, then closes, assigns, checks and opens only when something differs. The parameters
 * themselves are the only memory of the last query, so a value changed there from outside also
 * counts as a difference.
 */
#include "common/UGnLibre.h"

#include "platform/rtl/exceptions.h"

TDtmGnLibre* DtmGnLibre = nullptr;

TDtmGnLibre::TDtmGnLibre() {
    PrepararConsultasDiviPol();
    PrepararConsultasLog();
    LeerConexionDBGnLibre();
}
TDtmGnLibre::~TDtmGnLibre() = default;

namespace {

using data::FieldType;
using data::ParamType;
using data::TParam;
using data::TParams;
using rtl::Variant;
using rtl::VarType;

// Every given position must be assigned and equal, as variants, to the
// parameter's current value; an empty list never passes.
bool ParametrosIguales(TParams& params, const std::vector<Variant>& valores) {
    // With no values there is nothing to compare, so a query without parameters runs again at each
    // call.
    if (valores.empty()) return false;
    for (size_t i = 0; i < valores.size(); ++i) {
        const Variant& v = valores[i];
        // An unassigned value forces a re-query: {5, unassigned} opens again at each call, with
        // the second parameter as it was.
        if (v.IsClear()) return false;
        if (!v.Equals(params[static_cast<int>(i)].Value())) return false;
    }
    return true;
}

// Fallback for parameters whose declared type Asignar does not list: the value's own type picks
// the setter.
void AsignarPorVariante(TParam& p, const Variant& v) {
    switch (rtl::VarTypeGroup(v.Type())) {
    case rtl::VarGroup::Integer:
        if (v.Type() == VarType::SmallInt)
            p.SetAsSmallInt(static_cast<int16_t>(v.RawInt()));
        else if (v.Type() == VarType::Int64)
            p.SetValue(v); // kept whole: the 32-bit setter refuses what 32 bits cannot hold
        else
            p.SetAsInteger(v.ToInt());
        break;
    case rtl::VarGroup::Float:
        p.SetAsFloat(v.ToDouble());
        break;
    case rtl::VarGroup::Date:
        p.SetAsDateTime(v.ToDateTime());
        break;
    case rtl::VarGroup::Text:
        p.SetAsString(v.ToString());
        break;
    default:
        p.SetValue(v);
        break;
    }
}

// The parameter's declared type decides the conversion, so the text "12" given to an Integer
// parameter is set as a number.
void Asignar(TParam& p, const Variant& v) {
    switch (p.DataType()) {
    case FieldType::String:
        p.SetAsString(v.ToString());
        break;
    case FieldType::SmallInt:
        // Cut to the low 16 bits, sign kept: 70000 becomes 4464.
        p.SetAsSmallInt(static_cast<int16_t>(v.ToInt()));
        break;
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LongWord:
    case FieldType::ShortInt:
    case FieldType::Byte:
        p.SetAsInteger(v.ToInt());
        break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Single:
        p.SetAsFloat(v.ToDouble());
        break;
    case FieldType::Date:
        p.SetAsDate(v.ToDateTime());
        break;
    case FieldType::DateTime:
        p.SetAsDateTime(v.ToDateTime());
        break;
    default:
        AsignarPorVariante(p, v);
        break;
    }
}

template <class DataSet>
void ReConsultarDataSet(DataSet& q, TParams& params, const std::vector<Variant>& valores,
                        bool forzar) {
    if (forzar || !q.Active() || !ParametrosIguales(params, valores)) {
        q.Close();
        for (size_t i = 0; i < valores.size(); ++i) {
            const Variant& v = valores[i];
            if (v.IsClear()) continue; // the parameter keeps its earlier value
            Asignar(params[static_cast<int>(i)], v);
        }
        // Checks all the parameters, also those beyond the given values. The dataset is already
        // closed here, so it stays closed when this throws. Positions in the message count from 1.
        for (int i = 0; i < params.Count(); ++i)
            if (params[i].Kind() == ParamType::Input && params[i].IsNull())
                throw rtl::Exception("No se ha asignado el parámetro " + std::to_string(i + 1) +
                                     " de la consulta " + q.Name);
        q.Open();
    }
    // Runs also when the open rows were kept, so a caller loses its cursor position even without a
    // new query.
    if (q.Active() && !q.IsEmpty()) q.First();
}

} // namespace

void TDtmGnLibre::ReConsultar(data::SClientDataSet& pQuery, const std::vector<Variant>& pValores) {
    ReConsultarDataSet(pQuery, pQuery.Params, pValores, false);
}

void TDtmGnLibre::ReConsultar(data::SQuery& pQuery, const std::vector<Variant>& pValores) {
    ReConsultarDataSet(pQuery, pQuery.Params, pValores, false);
}

void TDtmGnLibre::ReConsultar(data::SClientDataSet& pQuery, const std::vector<Variant>& pValores,
                              bool pBoForzar) {
    ReConsultarDataSet(pQuery, pQuery.Params, pValores, pBoForzar);
}

void TDtmGnLibre::ReConsultar(data::SQuery& pQuery, const std::vector<Variant>& pValores,
                              bool pBoForzar) {
    ReConsultarDataSet(pQuery, pQuery.Params, pValores, pBoForzar);
}
