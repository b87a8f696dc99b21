#pragma once
// The suite's general library data module: helpers shared by the modules.
#include <string>
#include <vector>

#include "platform/data/query.h"
#include "platform/data/remote.h"
#include "platform/rtl/variant.h"

class TDtmGnLibre {
public:
    TDtmGnLibre();
    virtual ~TDtmGnLibre();
    TDtmGnLibre(const TDtmGnLibre&) = delete;
    TDtmGnLibre& operator=(const TDtmGnLibre&) = delete;

    std::string Name = "DtmGnLibre";

    // Re-opens a parameterised dataset with values given by position, only
    // when it is closed or a value differs from its parameter's current value
    // (or the force flag is set), and leaves the cursor on the first row.
    void ReConsultar(data::SClientDataSet& pQuery, const std::vector<rtl::Variant>& pValores);
    void ReConsultar(data::SQuery& pQuery, const std::vector<rtl::Variant>& pValores);
    void ReConsultar(data::SClientDataSet& pQuery, const std::vector<rtl::Variant>& pValores,
                     bool pBoForzar);
    void ReConsultar(data::SQuery& pQuery, const std::vector<rtl::Variant>& pValores,
                     bool pBoForzar);
};

// The module's instance, created at load and freed at unload.
extern TDtmGnLibre* DtmGnLibre;
