/*
 * Checks how a client dataset reads its rows from an XML data packet and writes them back.
 * Malformed packets are loaded over a dataset that already holds rows, and the load has to fail as
 * a whole, with those rows still in place. Well-formed packets cover an empty row set and
 * characters given by number. The last test sends a dataset of mixed field types through SaveToXml
 * and LoadFromXml and compares the types, and the bytes of its blob, with what went in.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/data/clientdataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

namespace {

using data::TClientDataSet;

// The rows 7 and 8 are what a refused packet must leave behind.
constexpr const char* kGood =
    "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
    "</FIELDS></METADATA><ROWDATA><ROW A=\"7\"/><ROW A=\"8\"/></ROWDATA></DATAPACKET>";

struct BadPacket {
    const char* why;
    const char* packet;
};

// Each packet breaks the format in one way; each must be refused with the dataset's own error
// and leave the rows it held before.
const BadPacket kBadPackets[] = {
    {"field after the rows",
     "<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"i4\"/><ROWDATA><ROW A=\"1\"/></ROWDATA>"
     "<FIELD attrname=\"B\" fieldtype=\"string\"/></DATAPACKET>"},
    {"field inside the rows",
     "<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"i4\"/><ROWDATA><ROW A=\"1\"/>"
     "<FIELD attrname=\"B\" fieldtype=\"string\"/><ROW A=\"2\" B=\"x\"/></ROWDATA></DATAPACKET>"},
    {"row before any field", "<DATAPACKET><ROWDATA><ROW A=\"1\"/></ROWDATA></DATAPACKET>"},
    {"row outside ROWDATA",
     "<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"i4\"/><ROW A=\"1\"/></DATAPACKET>"},
    {"second ROWDATA",
     "<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"i4\"/><ROWDATA></ROWDATA><ROWDATA>"
     "<ROW A=\"1\"/></ROWDATA></DATAPACKET>"},
    {"ROWDATA never closed",
     "<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"i4\"/><ROWDATA><ROW A=\"1\"/></DATAPACKET>"},
    {"width that is no number",
     "<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"99999999999999\"/>"
     "<ROWDATA></ROWDATA></DATAPACKET>"},
    {"NUL character reference",
     "<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"string\"/><ROWDATA><ROW A=\"a&#0;b\"/>"
     "</ROWDATA></DATAPACKET>"},
    {"character reference past Unicode",
     "<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"string\"/><ROWDATA><ROW A=\"&#x7FFFFFFF;\"/>"
     "</ROWDATA></DATAPACKET>"},
    {"character reference with junk",
     "<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"string\"/><ROWDATA><ROW A=\"&#12z;\"/>"
     "</ROWDATA></DATAPACKET>"},
};

TEST(ClientDataSetPacket, RefusesAPacketThatBreaksTheFormatAndKeepsItsRows) {
    for (const auto& c : kBadPackets) {
        SCOPED_TRACE(c.why);
        // A new dataset for each packet, so that damage done by one cannot show up under the name
        // of another.
        TClientDataSet ds("CdsErrores");
        ds.LoadFromXml(kGood);
        try {
            ds.LoadFromXml(c.packet);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("CdsErrores: Invalid data packet"),
                      std::string::npos)
                << e.what();
        }
        ASSERT_TRUE(ds.Active());
        ASSERT_EQ(ds.RecordCount(), 2);
        // Goes back to the first row before reading, so the check does not depend on where the
        // refused load left the cursor.
        ds.First();
        EXPECT_EQ(ds.FieldByName("A").AsInteger(), 7);
    }
}

TEST(ClientDataSetPacket, ReadsAnEmptyRowSetAndCharactersBeyondTheBasicPlane) {
    TClientDataSet ds;
    // The field stands directly under DATAPACKET here, without METADATA and FIELDS around it, and
    // the self-closing ROWDATA counts as a complete, empty row set.
    ds.LoadFromXml("<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"string\"/><ROWDATA/>"
                   "</DATAPACKET>");
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.LoadFromXml("<DATAPACKET><FIELD attrname=\"A\" fieldtype=\"string\"/><ROWDATA>"
                   "<ROW A=\"&#x1F600;&#233;\"/></ROWDATA></DATAPACKET>");
    // The hexadecimal reference lies above U+FFFF and becomes the four UTF-8 bytes F0 9F 98 80,
    // and the decimal 233 becomes C3 A9. Reading without First relies on the load leaving the
    // cursor on the first row.
    EXPECT_EQ(ds.FieldByName("A").AsString(), "\xF0\x9F\x98\x80\xC3\xA9");
}

// Every field type the packet names is read back as the type it was written with; a blob keeps
// every byte, also those XML text may not carry as they are.
TEST(ClientDataSetPacket, EachFieldTypeSavedAndLoadedKeepsItsTypeAndABlobItsBytes) {
    using data::FieldType;
    // The position gives the field its name, so the blob, tenth in the list, is F9. A type
    // inserted before it would shift the name used below.
    const FieldType types[] = {FieldType::String,   FieldType::SmallInt, FieldType::Integer,
                               FieldType::LargeInt, FieldType::Float,    FieldType::Date,
                               FieldType::DateTime, FieldType::Boolean,  FieldType::Memo,
                               FieldType::Blob};
    TClientDataSet ds("CdsTipos");
    for (size_t i = 0; i < std::size(types); ++i)
        ds.AddField("F" + std::to_string(i), types[i]);
    ds.CreateDataSet();
    // The length of 15 keeps the bytes after the NUL. The value mixes control bytes, a byte that
    // is not valid UTF-8 and the characters XML uses for markup.
    const std::string bytes("\x89PNG\r\n\x1A\n\0\xFF<&\"'\t", 15);
    ds.Append();
    ds.FieldByName("F9").SetValue(rtl::Variant(bytes));
    ds.Post();

    // No fields are declared here, so the types found below can come only from the packet.
    TClientDataSet back("CdsVuelta");
    back.LoadFromXml(ds.SaveToXml());
    ASSERT_EQ(back.FieldCount(), static_cast<int>(std::size(types)));
    for (size_t i = 0; i < std::size(types); ++i)
        EXPECT_EQ(back.Fields(static_cast<int>(i)).DataType(), types[i]) << "F" << i;
    ASSERT_EQ(back.RecordCount(), 1);
    EXPECT_EQ(back.FieldByName("F9").AsBytes(), bytes);
}

} // namespace
