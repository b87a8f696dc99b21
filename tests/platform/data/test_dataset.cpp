/*
 * Exercises the in-memory client dataset: rows are appended, posted, and then searched, filtered
 * and walked through a single cursor. Fields are declared first, CreateDataSet then opens the
 * dataset, and each row is filled between Append and Post. Further tests cover calculated, null
 * and required fields, the notices a data source passes on to its links, and loading and saving
 * XML packets.
 */
#include <gtest/gtest.h>

#include "platform/data/clientdataset.h"
#include "platform/data/datasource.h"
#include "platform/rtl/exceptions.h"

using data::FieldType;
using data::TClientDataSet;
using rtl::Variant;

namespace {

// Place names as the general library loads them.
class PlacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.Name = "QryMpio";
        ds.AddField("cod_pais", FieldType::SmallInt);
        ds.AddField("cod_dpto", FieldType::SmallInt);
        ds.AddField("cod_mpio", FieldType::SmallInt);
        ds.AddField("nom_mpio", FieldType::String, 30);
        ds.CreateDataSet();
        // Rows 2 and 4 share department 5 and town 1 and differ in the country, so a search that
        // skipped a key could stop on the wrong one. Row 5 has town 0, which the filter test uses
        // to hide it.
        Add(169, 11, 1, "BOGOTÁ D.C.");
        Add(169, 5, 1, "Medellín");
        Add(169, 5, 88, "Bello");
        Add(58, 5, 1, "Otro país");
        Add(169, 76, 0, "sin municipio");
    }
    // Between Append and Post the fields belong to the new row. Post stores it and leaves the
    // cursor there, so after SetUp the cursor is on row 5.
    void Add(int p, int d, int m, const std::string& n) {
        ds.Append();
        ds.FieldByName("cod_pais").SetValue(Variant(p));
        ds.FieldByName("cod_dpto").SetValue(Variant(d));
        ds.FieldByName("cod_mpio").SetValue(Variant(m));
        ds.FieldByName("nom_mpio").SetAsString(n);
        ds.Post();
    }
    TClientDataSet ds;
};

TEST_F(PlacesTest, LocateOnSeveralKeysNeedsEveryKey) {
    EXPECT_TRUE(
        ds.Locate("cod_pais;cod_dpto;cod_mpio", Variant({Variant(169), Variant(5), Variant(1)})));
    EXPECT_EQ(ds.FieldByName("nom_mpio").AsString(), "Medellín");
    // The department exists in another country only.
    ds.First();
    // 58 occurs in row 4 and 11 in row 1, but no single row holds both.
    EXPECT_FALSE(ds.Locate("cod_pais;cod_dpto", Variant({Variant(58), Variant(11)})));
    EXPECT_EQ(ds.RecNo(), 1); // the cursor stays
    // Null never matches a value.
    EXPECT_FALSE(ds.Locate("cod_pais", Variant::Null()));
}

// By default the whole text must match, case included. The options are bit flags: loPartialKey
// accepts the beginning of a value, and both flags together accept "bel" for "Bello".
TEST_F(PlacesTest, LocateTextOptions) {
    struct Case {
        const char* text;
        data::LocateOptions opts;
        bool found;
    } cases[] = {
        {"Bello", 0, true},
        {"bello", 0, false},
        {"bello", data::loCaseInsensitive, true},
        {"Bel", 0, false},
        {"Bel", data::loPartialKey, true},
        {"bel", data::loPartialKey | data::loCaseInsensitive, true},
    };
    // The cursor is not reset between cases. The first search starts from row 5 and must still
    // find row 3, so Locate cannot look only forward from the cursor.
    for (const auto& c : cases)
        EXPECT_EQ(ds.Locate("nom_mpio", Variant(c.text), c.opts), c.found) << c.text;
}

TEST_F(PlacesTest, FilterHidesRowsAndCanBeCombined) {
    // The filter text has no effect until filtering is switched on; after that a new text applies
    // at once. RecordCount counts the visible rows: town 0 drops out and leaves 4, the country
    // condition also drops "Otro país" and leaves 3, and the "or" keeps "Bello" and "Otro país".
    ds.SetFilter("cod_mpio > 0");
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 4);
    ds.SetFilter("cod_mpio > 0 and cod_pais = 169");
    EXPECT_EQ(ds.RecordCount(), 3);
    ds.SetFilter("nom_mpio = 'Bello' or cod_pais <> 169");
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
    // While filtering is off, an incomplete expression is stored without complaint. The error is
    // raised when filtering is switched on.
    ds.SetFilter("cod_mpio >");
    EXPECT_THROW(ds.SetFiltered(true), rtl::EDatabaseError);
}

TEST_F(PlacesTest, CursorWalksAndEndsOnTheLastRow) {
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        ++n;
    EXPECT_EQ(n, 5);
    // Eof turns true when Next tries to go past the last row. The cursor does not leave that row,
    // so the record number is 5, not 6.
    EXPECT_EQ(ds.RecNo(), 5);
    ds.First();
    EXPECT_TRUE(ds.Bof());
    // Prior on the first row does not move the cursor.
    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 1);
}

TEST_F(PlacesTest, TextIsCutToTheFieldSizeInCharacters) {
    ds.Append();
    // This makes 31 characters for a field of 30, so the last one is dropped. Each accented letter
    // takes two bytes in UTF-8; a limit counted in bytes would have kept just the "Á".
    ds.FieldByName("nom_mpio").SetAsString(std::string(28, 'x') + "ÁÉÍ");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("nom_mpio").AsString(), std::string(28, 'x') + "ÁÉ");
}

TEST(DataSet, CalculatedFieldsAreComputedForEachRowTheCursorReaches) {
    TClientDataSet ds("QryNmParss");
    ds.AddField("cod_dpto", FieldType::SmallInt);
    ds.AddField("DtfNmbDpto", FieldType::String, 30, data::FieldKind::Calculated);
    int calls = 0;
    // The handler derives its value from the current row's data, so department 5 gives "D5". It
    // runs with the cursor on the row being calculated.
    ds.OnCalcFields = [&](data::TDataSet& d) {
        ++calls;
        d.FieldByName("DtfNmbDpto").SetAsString("D" + d.FieldByName("cod_dpto").AsString());
    };
    ds.CreateDataSet();
    for (int i : {5, 11}) {
        ds.Append();
        ds.FieldByName("cod_dpto").SetValue(Variant(i));
        ds.Post();
    }
    ds.First();
    EXPECT_EQ(ds.FieldByName("DtfNmbDpto").AsString(), "D5");
    ds.Next();
    EXPECT_EQ(ds.FieldByName("DtfNmbDpto").AsString(), "D11");
    // How often the handler runs for a row is left open, so the test asks just for at least one
    // call.
    EXPECT_GT(calls, 0);
    // Outside the calculation the field cannot be written.
    EXPECT_THROW(ds.FieldByName("DtfNmbDpto").SetAsString("x"), rtl::EDatabaseError);
}

TEST(DataSet, NullFieldsReadAsZeroButTheirValueIsNull) {
    TClientDataSet ds;
    ds.AddField("n", FieldType::Float);
    ds.CreateDataSet();
    ds.Append();
    // Posting without setting n is allowed because the field is not required; the row is stored
    // with a null.
    ds.Post();
    EXPECT_TRUE(ds.FieldByName("n").IsNull());
    EXPECT_EQ(ds.FieldByName("n").AsFloat(), 0.0);
    EXPECT_EQ(ds.FieldByName("n").AsString(), "");
    // The field accessors turn null into 0 or "", but the raw value refuses the conversion. Code
    // that must tell null from zero has to ask IsNull or look at the value.
    EXPECT_THROW(ds.FieldByName("n").Value().ToDouble(), rtl::EVariantTypeCastError);
    EXPECT_THROW(ds.FieldByName("missing"), rtl::EDatabaseError);
}

TEST(DataSet, RequiredFieldsNeedAValue) {
    TClientDataSet ds;
    ds.AddField("TXT_ERRO", FieldType::String, 1024).Required = true;
    ds.CreateDataSet();
    ds.Append();
    // The refused row stays in editing after the exception, so Cancel is needed to discard it;
    // nothing has been stored.
    EXPECT_THROW(ds.Post(), rtl::EDatabaseError);
    ds.Cancel();
    EXPECT_TRUE(ds.IsEmpty());
}

// Counts the notices a link receives, so a test can compare how many arrived before and after a
// step.
struct CountingLink : data::TDataLink {
    int data = 0, active = 0;
    void DataChanged() override { ++data; }
    void ActiveChanged() override { ++active; }
};

TEST(DataSource, TellsItsLinksWhenTheDatasetOpensScrollsAndCloses) {
    TClientDataSet ds;
    ds.AddField("a", FieldType::Integer);
    data::TDataSource src(&ds);
    CountingLink link;
    // The link is added before the dataset opens, otherwise the opening notice would be missed.
    src.AddLink(&link);
    int changes = 0;
    src.OnDataChange = [&](data::TDataSource&, data::TField*) { ++changes; };
    ds.CreateDataSet();
    EXPECT_EQ(link.active, 1);
    // Opening may report more than one data change, so just a minimum is checked; the active count
    // must be exact.
    EXPECT_GE(changes, 1);
    int before = changes;
    ds.Append();
    ds.FieldByName("a").SetValue(Variant(1));
    ds.Post();
    EXPECT_GT(changes, before);
    ds.Close();
    // One notice for opening and one for closing: the append and post in between must not count as
    // a change of the active state.
    EXPECT_EQ(link.active, 2);
}

TEST(ClientDataSet, LoadsADataPacket) {
    TClientDataSet ds("CdsRptErrorAux");
    // The second row has no N attribute, which has to load as null and not as 0. The entities
    // &amp; and &#237; have to arrive as "&" and "í".
    ds.LoadFromXml(
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"TEX_EROR\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
        "<FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>"
        "<ROW TEX_EROR=\"uno &amp; dos\" N=\"1\"/><ROW TEX_EROR=\"l&#237;nea\"/>"
        "<ROW TEX_EROR=\"tres\" N=\"3\"/></ROWDATA></DATAPACKET>");
    ASSERT_EQ(ds.RecordCount(), 3);
    // Loading leaves the cursor on the first row, so no First is needed.
    EXPECT_EQ(ds.FieldByName("TEX_EROR").AsString(), "uno & dos");
    ds.Next();
    EXPECT_EQ(ds.FieldByName("TEX_EROR").AsString(), "línea");
    EXPECT_TRUE(ds.FieldByName("N").IsNull());
    TClientDataSet back;
    back.LoadFromXml(ds.SaveToXml());
    EXPECT_EQ(back.RecordCount(), 3);
    // Well-formed XML is not enough: the root must be a data packet.
    EXPECT_THROW(back.LoadFromXml("<html>no</html>"), rtl::EDatabaseError);
}

} // namespace
