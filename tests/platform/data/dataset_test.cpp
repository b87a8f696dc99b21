/*
 * Exercises the in-memory dataset without a database: moving the cursor, searching, filtering,
 * field rules, calculated fields, notices to linked controls and the XML packet. Most tests build
 * their fields first, call CreateDataSet to open the dataset and then add rows with Append, field
 * assignments and Post, which is the order the dataset expects. The packet tests save and load
 * again, and one of them also reads the saved text with Qt's own XML reader.
 */
#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>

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
    // The order of the rows matters, since tests check record numbers 1 to 5. Codes repeat across
    // rows on purpose, so that a search on part of the keys would stop at the wrong place.
    void SetUp() override {
        ds.Name = "QryMpio";
        ds.AddField("cod_pais", FieldType::SmallInt);
        ds.AddField("cod_dpto", FieldType::SmallInt);
        ds.AddField("cod_mpio", FieldType::SmallInt);
        ds.AddField("nom_mpio", FieldType::String, 30);
        ds.CreateDataSet();
        Add(169, 11, 1, "BOGOTÁ D.C.");
        Add(169, 5, 1, "Medellín");
        Add(169, 5, 88, "Bello");
        Add(58, 5, 1, "Otro país");
        Add(169, 76, 0, "sin municipio");
    }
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

// The field names are separated by semicolons and paired in order with the values of the array.
// Medellín shares two of its three codes with Bello and two with "Otro país", so only a match on
// all three finds it.
TEST_F(PlacesTest, LocateOnSeveralKeysNeedsEveryKey) {
    EXPECT_TRUE(
        ds.Locate("cod_pais;cod_dpto;cod_mpio", Variant({Variant(169), Variant(5), Variant(1)})));
    EXPECT_EQ(ds.FieldByName("nom_mpio").AsString(), "Medellín");
    // The department exists in another country only.
    ds.First();
    // Country 58 is in row 4 and department 11 in row 1, but no row has both.
    EXPECT_FALSE(ds.Locate("cod_pais;cod_dpto", Variant({Variant(58), Variant(11)})));
    EXPECT_EQ(ds.RecNo(), 1); // the cursor stays
    // Null never matches a value.
    EXPECT_FALSE(ds.Locate("cod_pais", Variant::Null()));
}

TEST_F(PlacesTest, LocateTextOptions) {
    // Without options the whole text must match, in the same case. The two options lift one
    // condition each and can be joined, as the last case does with "bel".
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
    for (const auto& c : cases)
        EXPECT_EQ(ds.Locate("nom_mpio", Variant(c.text), c.opts), c.found) << c.text;
}

TEST_F(PlacesTest, FilterHidesRowsAndCanBeCombined) {
    ds.SetFilter("cod_mpio > 0");
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 4);
    // A new text takes effect at once while filtering is on. The first filter drops the row with
    // code 0 and leaves 4, and this one also drops country 58 and leaves 3.
    ds.SetFilter("cod_mpio > 0 and cod_pais = 169");
    EXPECT_EQ(ds.RecordCount(), 3);
    // "Bello" matches by its name and "Otro país" by its country, which makes 2.
    ds.SetFilter("nom_mpio = 'Bello' or cod_pais <> 169");
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
    // An incomplete expression is accepted while filtering is off. The error comes when it is
    // turned on and the text has to be used.
    ds.SetFilter("cod_mpio >");
    EXPECT_THROW(ds.SetFiltered(true), rtl::EDatabaseError);
}

TEST_F(PlacesTest, CursorWalksAndEndsOnTheLastRow) {
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        ++n;
    EXPECT_EQ(n, 5);
    // The last Next sets Eof but leaves the cursor on row 5; there is no position after the end.
    // Prior on the first row likewise stays at 1.
    EXPECT_EQ(ds.RecNo(), 5);
    ds.First();
    EXPECT_TRUE(ds.Bof());
    ds.Prior();
    EXPECT_EQ(ds.RecNo(), 1);
}

TEST_F(PlacesTest, TextIsCutToTheFieldSizeInCharacters) {
    ds.Append();
    // 28 letters and 3 accented ones are 31 characters, one more than the field's 30, so the last
    // is cut. Counting bytes would go wrong here: each accented letter takes two, and a limit of
    // 30 bytes would keep only the first of them.
    ds.FieldByName("nom_mpio").SetAsString(std::string(28, 'x') + "ÁÉÍ");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("nom_mpio").AsString(), std::string(28, 'x') + "ÁÉ");
}

TEST(DataSet, CalculatedFieldsAreComputedForEachRowTheCursorReaches) {
    TClientDataSet ds("QryNmParss");
    ds.AddField("cod_dpto", FieldType::SmallInt);
    ds.AddField("DtfNmbDpto", FieldType::String, 30, data::FieldKind::Calculated);
    int calls = 0;
    // The handler fills the field from the row the cursor is on, so code 5 gives "D5" and code 11
    // gives "D11".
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
    // Only shows that the handler ran. How often the dataset calls it is left open.
    EXPECT_GT(calls, 0);
    // Outside the calculation the field cannot be written.
    EXPECT_THROW(ds.FieldByName("DtfNmbDpto").SetAsString("x"), rtl::EDatabaseError);
}

TEST(DataSet, NullFieldsReadAsZeroButTheirValueIsNull) {
    TClientDataSet ds;
    ds.AddField("n", FieldType::Float);
    ds.CreateDataSet();
    // Posting a row without assigning anything leaves its field null.
    ds.Append();
    ds.Post();
    EXPECT_TRUE(ds.FieldByName("n").IsNull());
    EXPECT_EQ(ds.FieldByName("n").AsFloat(), 0.0);
    EXPECT_EQ(ds.FieldByName("n").AsString(), "");
    // The field's own accessors turn null into 0 or empty text, but the Variant behind it refuses
    // the conversion. Code that must tell null from zero has to ask IsNull.
    EXPECT_THROW(ds.FieldByName("n").Value().ToDouble(), rtl::EVariantTypeCastError);
    EXPECT_THROW(ds.FieldByName("missing"), rtl::EDatabaseError);
}

TEST(DataSet, RequiredFieldsNeedAValue) {
    TClientDataSet ds;
    ds.AddField("TXT_ERRO", FieldType::String, 1024).Required = true;
    ds.CreateDataSet();
    ds.Append();
    // The refused Post leaves the new row pending. Cancel then discards it, so the dataset is
    // empty again.
    EXPECT_THROW(ds.Post(), rtl::EDatabaseError);
    ds.Cancel();
    EXPECT_TRUE(ds.IsEmpty());
}

// Stands in for a control and counts the notices it gets from its data source.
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
    src.AddLink(&link);
    int changes = 0;
    src.OnDataChange = [&](data::TDataSource&, data::TField*) { ++changes; };
    ds.CreateDataSet();
    // Exactly one call: the link was added while the dataset was closed, and opening it is the
    // first change of state. Closing it later makes the second.
    EXPECT_EQ(link.active, 1);
    // Data changes are compared as "at least" or "more than before", because the exact number of
    // notices is not part of what is promised.
    EXPECT_GE(changes, 1);
    int before = changes;
    ds.Append();
    ds.FieldByName("a").SetValue(Variant(1));
    ds.Post();
    EXPECT_GT(changes, before);
    ds.Close();
    EXPECT_EQ(link.active, 2);
}

TEST(ClientDataSet, LoadsADataPacket) {
    TClientDataSet ds("CdsRptErrorAux");
    ds.LoadFromXml(
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"TEX_EROR\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
        "<FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>"
        "<ROW TEX_EROR=\"uno &amp; dos\" N=\"1\"/><ROW TEX_EROR=\"l&#237;nea\"/>"
        "<ROW TEX_EROR=\"tres\" N=\"3\"/></ROWDATA></DATAPACKET>");
    // After loading, the cursor stands on the first row, so the fields can be read without a call
    // to First.
    ASSERT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName("TEX_EROR").AsString(), "uno & dos");
    ds.Next();
    EXPECT_EQ(ds.FieldByName("TEX_EROR").AsString(), "línea");
    // The second row of the packet has no N attribute, and a missing attribute is read as null,
    // not as 0.
    EXPECT_TRUE(ds.FieldByName("N").IsNull());
    TClientDataSet back;
    back.LoadFromXml(ds.SaveToXml());
    EXPECT_EQ(back.RecordCount(), 3);
    // This text is well-formed XML, so it must be refused for not being a data packet.
    EXPECT_THROW(back.LoadFromXml("<html>no</html>"), rtl::EDatabaseError);
}

// Writing the packet reads the rows where they are stored: the cursor stays,
// an edit in progress stays unposted, no control hears of it.
TEST(ClientDataSet, SavingAPacketLeavesTheCursorTheEditAndTheControlsAlone) {
    TClientDataSet ds("CdsAux");
    ds.AddField("N", FieldType::Integer);
    ds.AddField("TXT", FieldType::String, 20);
    ds.CreateDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName("N").SetValue(Variant(i));
        ds.FieldByName("TXT").SetAsString("fila " + std::to_string(i));
        ds.Post();
    }
    // The middle row is chosen so that a move to either end would show in RecNo, and its edit is
    // left open while the packet is written.
    ds.SetRecNo(2);
    ds.Edit();
    ds.FieldByName("TXT").SetAsString("sin guardar");
    int scrolls = 0;
    // Attached only now, so that the counters ignore the notices caused by filling the dataset and
    // starting the edit.
    ds.AfterScroll = [&](data::TDataSet&) { ++scrolls; };
    data::TDataSource src(&ds);
    CountingLink link;
    src.AddLink(&link);
    int changes = 0;
    src.OnDataChange = [&](data::TDataSource&, data::TField*) { ++changes; };
    // Adding the link may already have notified it, so the later check compares with this value
    // instead of with zero.
    const int linkData = link.data;

    const std::string packet = ds.SaveToXml();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.State(), data::DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName("TXT").AsString(), "sin guardar");
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(link.data, linkData);

    TClientDataSet back;
    back.LoadFromXml(packet);
    ASSERT_EQ(back.RecordCount(), 3);
    back.SetRecNo(2);
    EXPECT_EQ(back.FieldByName("TXT").AsString(), "fila 2") << "the stored row, not the edit";
    EXPECT_EQ(back.FieldByName("N").AsInteger(), 2);
    // Dropping the edit brings back "fila 2", which shows that saving did not post the pending
    // text.
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("TXT").AsString(), "fila 2");
}

// Field names that may not stand in an XML name keep the packet well-formed:
// the field list carries the name as an escaped value, each row as an encoded
// attribute name, and no name adds an attribute of its own.
TEST(ClientDataSet, SavedPacketEscapesFieldNames) {
    struct Caso {
        const char* name;
        const char* rowAttr;
    };
    // A character that may not stand in an XML name is written as _xHHHH_ with its hexadecimal
    // code, so the blank in "a b" gives a_x0020_b. A name that already looks like such a code has
    // its first underscore encoded as _x005F_, so that reading it back does not turn it into a
    // blank.
    const Caso casos[] = {
        {"NOM_EMPR", "NOM_EMPR"},                         // plain names stay
        {"año", "año"},                                   // letters beyond ASCII stay
        {"a b", "a_x0020_b"},                             // a blank would end the name
        {"x=\"1\" y", "x_x003D__x0022_1_x0022__x0020_y"}, // no attribute of its own
        {"<&>", "_x003C__x0026__x003E_"},                 // markup characters
        {"1st", "_x0031_st"},                             // a name cannot start with a digit
        {"_x0020_", "_x005F_x0020_"},                     // an escape-like name stays apart
    };
    for (const Caso& c : casos) {
        TClientDataSet ds;
        ds.AddField(c.name, FieldType::String, 10);
        ds.CreateDataSet();
        ds.Append();
        // The value itself holds three characters that need escaping in an attribute, so names and
        // values are tested together.
        ds.Fields(0).SetAsString("v&\"<");
        ds.Post();
        const std::string packet = ds.SaveToXml();

        // A separate parser reads the packet first. With LoadFromXml alone, a mistake made both in
        // writing and in reading would cancel out and go unseen.
        QXmlStreamReader xml(QString::fromStdString(packet));
        std::map<std::string, std::string> fieldAttrs, rowAttrs;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() != u"FIELD" && xml.name() != u"ROW") continue;
            auto& into = xml.name() == u"FIELD" ? fieldAttrs : rowAttrs;
            for (const auto& a : xml.attributes())
                into[a.name().toString().toStdString()] = a.value().toString().toStdString();
        }
        EXPECT_FALSE(xml.hasError()) << c.name << ": " << xml.errorString().toStdString() << "\n"
                                     << packet;
        EXPECT_EQ(fieldAttrs["attrname"], c.name);
        // Comparing the whole map, not one entry, also catches an extra attribute that a badly
        // written name would have added to the row.
        EXPECT_EQ(rowAttrs, (std::map<std::string, std::string>{{c.rowAttr, "v&\"<"}})) << c.name;

        // Read back, the field keeps its name and its value.
        TClientDataSet back;
        back.LoadFromXml(packet);
        ASSERT_EQ(back.FieldCount(), 1) << c.name;
        EXPECT_EQ(back.Fields(0).FieldName(), c.name);
        EXPECT_EQ(back.Fields(0).AsString(), "v&\"<") << c.name;
    }
}

} // namespace
