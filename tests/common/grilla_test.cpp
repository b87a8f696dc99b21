/*
 * Checks two lookups of TDtmGnLibre: the column index of a field in a grid bound through a data
 * source, and the search for a dataset by way of its owner's name. The second goes through the
 * process-wide application object, so the test that creates a module there also frees it before it
 * ends.
 */
#include <gtest/gtest.h>

#include "common/UGnLibre.h"
#include "platform/data/clientdataset.h"
#include "platform/data/datasource.h"
#include "platform/rtl/exceptions.h"
#include "platform/tarvelctl/Utarveldbgrid.h"
#include "platform/tarvelproc/application.h"
#include "survey/DNmRuvex.h"

using data::FieldType;

namespace {

TEST(NumeroColumna, FirstColumnOfTheFieldExactNameAndIndexErrorWhenNone) {
    data::TClientDataSet ds("CdsTmp");
    ds.AddField("COD_CARE", FieldType::String, 6);
    ds.AddField("oculto", FieldType::String, 6).Visible = false;
    ds.AddField("NOM_CARE", FieldType::String, 40);
    ds.CreateDataSet();
    data::TDataSource src(&ds);
    tarvelctl::TTarvelDBgrid grid(nullptr, "DBGrid1");
    grid.SetDataSource(&src);
    TDtmGnLibre lib;
    EXPECT_EQ(lib.NumeroColumna(grid, "COD_CARE"), 0);
    EXPECT_EQ(lib.NumeroColumna(grid, "NOM_CARE"), 1); // hidden fields have no column
    // The name is compared with its case: NOM_CARE has column 1, yet nom_care raises.
    EXPECT_THROW(lib.NumeroColumna(grid, "nom_care"), rtl::EListError);
    EXPECT_THROW(lib.NumeroColumna(grid, "oculto"), rtl::EListError);
}

TEST(BuscarDataset, OwnerWithoutUnderscoreGivesTheDatasetItself) {
    TDtmGnLibre lib;
    TDtmNmRuvex dtm;
    EXPECT_EQ(lib.BuscarDataset(dtm.QryGnEmpre), &dtm.QryGnEmpre);
    data::TClientDataSet loose("CdsSuelto");
    EXPECT_EQ(lib.BuscarDataset(loose), &loose);
}

TEST(BuscarDataset, OwnerWithUnderscoreIsLookedUpThroughTheApplication) {
    TDtmGnLibre lib;
    auto& app = tarvelproc::Application();
    TDtmNmRuvex* first = nullptr;
    app.CreateForm(first);
    first->Name = "DtmNmRuvex_1";
    TDtmNmRuvex other; // not the application's: its namesake is found there
    other.Name = "DtmNmRuvex_1";
    // Both modules bear the same name, so only the address tells which one's dataset was returned.
    EXPECT_EQ(lib.BuscarDataset(other.QryNmContr), &first->QryNmContr);
    // A component of that name that is no dataset.
    data::TClientDataSet named("DtsNmCarelDi");
    named.Owner = &other;
    EXPECT_THROW(lib.BuscarDataset(named), rtl::Exception);
    // No component of the dataset's name.
    data::TClientDataSet absent("QryNoExiste");
    absent.Owner = &other;
    EXPECT_EQ(lib.BuscarDataset(absent), nullptr);
    // No application component of the owner's name.
    other.Name = "Otro_2";
    // Otro_2 still has an underscore, so the search goes to the application and ends in null
    // instead of falling back to the dataset itself.
    EXPECT_EQ(lib.BuscarDataset(other.QryNmContr), nullptr);
    app.Free(first);
    EXPECT_EQ(app.FindComponent("DtmNmRuvex_1"), nullptr);
}

} // namespace
