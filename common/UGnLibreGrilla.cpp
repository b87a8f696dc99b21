// The general library's operations on the components of the windows: they
// need the application object and the data grid, so they live with the
// dialog in the user-interface half of the library.
#include "common/UGnLibre.h"

#include "platform/data/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/tarvelctl/Utarveldbgrid.h"
#include "platform/tarvelproc/application.h"

data::TDataSet* TDtmGnLibre::BuscarDataset(data::TDataSet& pDataset) {
    const std::string owner = pDataset.Owner ? pDataset.Owner->ComponentName() : std::string();
    if (owner.find('_') == std::string::npos) return &pDataset;
    data::TComponentOwner* holder = tarvelproc::Application().FindComponent(owner);
    if (!holder) return nullptr;
    data::TDataSet* found = nullptr;
    if (!holder->FindComponent(pDataset.Name, &found)) return nullptr;
    if (!found) throw rtl::Exception("Invalid class typecast: " + pDataset.Name + " is no dataset");
    return found;
}

int32_t TDtmGnLibre::NumeroColumna(tarvelctl::TTarvelDBgrid& Grilla, const std::string& NomCampo) {
    // Walking past the last column raises the column list's index error.
    for (int i = 0;; ++i)
        if (Grilla.Model()->ColumnFieldName(i) == NomCampo) return i;
}
