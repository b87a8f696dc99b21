#pragma once
// The related-position lookup as the survey's data module declares it (name,
// provider, statement and parameters, without its fields), for the suites
// and benches that re-query a lookup below the data module.
#include <cstdint>

#include "platform/data/remote.h"

namespace testing_support {

inline void ConsultaDeCargo(data::SClientDataSet& q, data::SDCOMConnection& conn, int16_t empresa) {
    q.Name = "QryNmCarelDi";
    q.RemoteServer = &conn;
    q.ProviderName = "DtsPNmCarelDi";
    q.SetSQL({" SELECT COD_CARE, NOM_CARE FROM NM_CAREL ", "  WHERE COD_EMPR  =:COD_EMPR",
              "    AND COD_CARE     =:COD_CARE"});
    q.Params.Add("COD_EMPR", data::FieldType::SmallInt).SetValue(rtl::Variant(empresa));
    q.Params.Add("COD_CARE", data::FieldType::String).SetValue(rtl::Variant(""));
}

} // namespace testing_support
