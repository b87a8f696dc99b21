/*
 * Checks the adapter that lets a report read a client dataset row by row. The test first walks the
 * cursor by hand, then gives the same cursor to a report whose master band prints one item per
 * row, and finally closes the dataset and prepares again. The cursor works on the live dataset, so
 * closing it shows in the next report.
 */
#include <gtest/gtest.h>

#include "platform/data/clientdataset.h"
#include "platform/data/field.h"
#include "platform/report/dataset_cursor.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/report/report_test_util.h"

namespace report {
namespace {

TEST(DataSetCursor, ReportWalksAClientDataSet) {
    data::TClientDataSet ds("CdsRptErrores");
    ds.AddField("TXT_ERRO", data::FieldType::String, 1024);
    ds.AddField("NUM", data::FieldType::Integer);
    ds.AddField("IMG", data::FieldType::Blob);
    ds.CreateDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName("TXT_ERRO").SetAsString("error " + std::to_string(i));
        ds.FieldByName("NUM").SetAsInteger(i * 10);
        // Only the second row gets an image; in the others the blob stays null and has to read as
        // empty.
        if (i == 2) ds.FieldByName("IMG").SetAsString(std::string("\x89PNG", 4));
        ds.Post();
    }
    DataSetCursor cur(ds);
    std::vector<std::string> seen;
    for (cur.first(); !cur.eof(); cur.next()) {
        // The field is declared as TXT_ERRO; the cursor finds it in any case.
        seen.push_back(cur.fieldValue("txt_erro").ToString() + "/" +
                       cur.fieldValue("NUM").ToString());
        // The row was pushed just before, so the size of seen is the number of the current row.
        EXPECT_EQ(cur.blob("IMG").isEmpty(), seen.size() != 2);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"error 1/10", "error 2/20", "error 3/30"}));
    EXPECT_TRUE(cur.hasField("Txt_Erro"));
    EXPECT_FALSE(cur.hasField("nada"));
    EXPECT_TRUE(cur.fieldValue("NUM").IsNull()); // past the last row
    EXPECT_THROW(cur.fieldValue("nada"), rtl::EDatabaseError);

    Report rpt;
    rpt.loadTemplateFromData(
        test::templateXml(R"(<datasets><dataset name="CdsRptErrores"/></datasets>
        <masterData name="M" dataset="CdsRptErrores" height="5">
          <text name="T" w="50" h="5" text="[CdsRptErrores.&quot;TXT_ERRO&quot;]"/></masterData>)"),
        "t.xml");
    // The name must be the one the template uses in its dataset list and in the band. The cursor
    // is still past the end from the loop above, so the report has to go back to the first row
    // itself.
    rpt.setDataset("CdsRptErrores", &cur);
    rpt.prepareReport();
    EXPECT_EQ(test::textOf(rpt.prepared(), "T", 2), "error 3");

    ds.Close(); // a closed dataset prints no rows
    // Preparing again replaces the earlier pages, so no item of the first run may remain.
    rpt.prepareReport();
    EXPECT_FALSE(test::itemOf(rpt.prepared(), "T"));
}

} // namespace
} // namespace report
