/*
 * Keeps a dataset in memory and converts it to and from an XML data packet. Loading splits the
 * packet into tags, checks their order, builds a complete result set from them and only then
 * replaces the dataset, handing the result over through pendingPacket_, which DoOpen takes in.
 * Saving writes the fields and then the rows from the stored values. Both directions share the
 * type table and the row attribute names, so a change to either must suit reading and writing
 * alike.
 */
#include "platform/data/clientdataset.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"

namespace data {

using rtl::EDatabaseError;
using rtl::Variant;

TClientDataSet::TClientDataSet(std::string name) : TDataSet(std::move(name)) {}
TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::CreateDataSet() {
    Close();
    Open();
}

// A packet left by LoadFromXml serves one opening only: it is moved out and released, so a later
// opening without a new packet starts empty.
void TClientDataSet::DoOpen() {
    if (pendingPacket_) {
        LoadResult(std::move(*pendingPacket_));
        pendingPacket_.reset();
        return;
    }
    LoadEmpty();
}

namespace {

// One tag with its name in upper case and its attributes in the order read, their values already
// unescaped. Text between tags is not kept, since the packet carries its data in attributes.
struct XmlTag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    bool closing = false;
    bool selfClosing = false; // <NAME .../>
};

// Turns the five named XML entities and numeric character references back into UTF-8 text. An
// unknown or unfinished entity raises instead of being copied through, so a damaged packet is not
// loaded with altered values.
std::string Unescape(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            r += s[i];
            continue;
        }
        size_t e = s.find(';', i);
        if (e == std::string::npos) throw EDatabaseError("Invalid data packet: bad entity");
        std::string ent = s.substr(i + 1, e - i - 1);
        if (ent == "amp")
            r += '&';
        else if (ent == "lt")
            r += '<';
        else if (ent == "gt")
            r += '>';
        else if (ent == "quot")
            r += '"';
        else if (ent == "apos")
            r += '\'';
        else if (!ent.empty() && ent[0] == '#') {
            bool hex = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X');
            const char* digits = ent.c_str() + (hex ? 2 : 1);
            char* end = nullptr;
            // A number too long for strtoul comes back as its largest value, which the range check
            // below refuses too.
            unsigned long cp = std::strtoul(digits, &end, hex ? 16 : 10);
            // Only a whole number naming a character that UTF-8 can carry: a NUL, a surrogate
            // or a number past U+10FFFF would write bytes no reader takes back.
            if (end == digits || *end != '\0' || cp == 0 || cp > 0x10FFFF ||
                (cp >= 0xD800 && cp <= 0xDFFF))
                throw EDatabaseError("Invalid data packet: bad character reference &" + ent + ";");
            // The code point is cut into groups of six bits from the right, each in a byte
            // starting with bits 10, and the first byte tells the length. For &#233; (0xE9) the
            // two-byte branch gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            if (cp < 0x80)
                r += static_cast<char>(cp);
            else if (cp < 0x800) {
                r += static_cast<char>(0xC0 | (cp >> 6));
                r += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                r += static_cast<char>(0xE0 | (cp >> 12));
                r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                r += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                r += static_cast<char>(0xF0 | (cp >> 18));
                r += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                r += static_cast<char>(0x80 | (cp & 0x3F));
            }
        } else
            throw EDatabaseError("Invalid data packet: unknown entity &" + ent + ";");
        // Moves to the semicolon; the loop's own step then passes it. The text produced is not
        // scanned again, so "&amp;lt;" gives "&lt;" and not "<".
        i = e;
    }
    return r;
}

// Makes a text fit to stand between double quotes, which is why the apostrophe may stay as it is.
// Line breaks become references because an XML reader turns raw ones inside an attribute into
// blanks.
std::string Escape(const std::string& s) {
    std::string r;
    for (char c : s) {
        switch (c) {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        case '"':
            r += "&quot;";
            break;
        case '\r':
            r += "&#13;";
            break;
        case '\n':
            r += "&#10;";
            break;
        default:
            r += c;
        }
    }
    return r;
}

// A small scanner for the packet's tags, not a full XML parser: it does not check that opening and
// closing tags match. LoadFromXml checks the order of the tags it uses.
std::vector<XmlTag> Tags(const std::string& xml) {
    std::vector<XmlTag> tags;
    size_t i = 0;
    while ((i = xml.find('<', i)) != std::string::npos) {
        // Declarations and comments are passed over up to the next ">", so the first tag returned
        // can be the DATAPACKET that LoadFromXml demands.
        if (xml.compare(i, 2, "<?") == 0 || xml.compare(i, 2, "<!") == 0) {
            i = xml.find('>', i);
            if (i == std::string::npos) break;
            continue;
        }
        XmlTag t;
        ++i;
        if (i < xml.size() && xml[i] == '/') {
            t.closing = true;
            ++i;
        }
        size_t b = i;
        while (i < xml.size() && !std::isspace(static_cast<unsigned char>(xml[i])) &&
               xml[i] != '>' && xml[i] != '/')
            ++i;
        t.name = rtl::UpperCase(xml.substr(b, i - b));
        while (i < xml.size() && xml[i] != '>') {
            while (i < xml.size() &&
                   (std::isspace(static_cast<unsigned char>(xml[i])) || xml[i] == '/'))
                ++i;
            if (i >= xml.size() || xml[i] == '>') break;
            size_t nb = i;
            while (i < xml.size() && xml[i] != '=' &&
                   !std::isspace(static_cast<unsigned char>(xml[i])))
                ++i;
            std::string an = xml.substr(nb, i - nb);
            while (i < xml.size() && xml[i] != '"' && xml[i] != '\'')
                ++i;
            if (i >= xml.size())
                throw EDatabaseError("Invalid data packet: attribute without value");
            char q = xml[i++];
            size_t vb = i;
            // The value runs to the same quote that opened it, so a ">" or the other kind of quote
            // inside it ends neither the value nor the tag. Unescaping comes after the cut, so an
            // escaped quote does not end the value either.
            i = xml.find(q, i);
            if (i == std::string::npos)
                throw EDatabaseError("Invalid data packet: unterminated attribute");
            t.attrs.emplace_back(an, Unescape(xml.substr(vb, i - vb)));
            ++i;
        }
        if (i >= xml.size()) throw EDatabaseError("Invalid data packet: unterminated tag");
        // Here i stands on the closing ">", so the character before it decides. A value ending in
        // a slash does not count, because its quote comes in between.
        t.selfClosing = xml[i - 1] == '/';
        tags.push_back(std::move(t));
    }
    return tags;
}

// Gives the first attribute of that name, ignoring case, or nullptr. The pointer goes into the tag
// itself and is valid only while the tag lives unchanged.
const std::string* Attr(const XmlTag& t, const char* name) {
    for (const auto& a : t.attrs)
        if (rtl::SameText(a.first, name)) return &a.second;
    return nullptr;
}

// A field's name as the attribute of a row. An attribute name cannot carry
// entities, so a character that may not stand in an XML name is written as
// "_xHHHH_" (and an "_" that would start such a sequence as "_x005F_"):
// a field named "a b" or "x=\"1\" y" keeps the packet well-formed and cannot
// add attributes of its own.
std::string RowAttrName(const std::string& name) {
    std::string r;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool letter = std::isalpha(c) || c >= 0x80;
        // The first character follows a stricter rule than the rest: "1A" becomes "_x0031_A",
        // while "A1" stays. Bytes from 0x80 up pass, so UTF-8 letters are kept whole.
        const bool ok = i == 0 ? letter || c == '_'
                               : letter || std::isdigit(c) || c == '_' || c == '-' || c == '.';
        const bool startsEscape = c == '_' && i + 1 < name.size() && name[i + 1] == 'x';
        if (ok && !startsEscape) {
            r += static_cast<char>(c);
        } else {
            // One byte is at most 0xFF, so the sequence has seven characters and exactly fills the
            // buffer with its terminating zero.
            char buf[8];
            std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(c));
            r += buf;
        }
    }
    return r;
}

// The packet's names of the field types, both ways: a field is written with the first row of
// its type (a type of no row as "string"), and a packet's type and subtype are read, ignoring
// case, as the first row that names them (a name of no row as a string).
struct PacketTypeName {
    FieldType type;
    const char* name;
    const char* subtype; // nullptr: none written, any read
};
// The order matters: "string" stands before "string.uni" so that it is the one written, and the
// memo row stands before the blob row, which accepts any subtype and would otherwise take the
// memos.
constexpr PacketTypeName kPacketTypes[] = {
    {FieldType::String, "string", nullptr},   {FieldType::String, "string.uni", nullptr},
    {FieldType::SmallInt, "i2", nullptr},     {FieldType::Integer, "i4", nullptr},
    {FieldType::LargeInt, "i8", nullptr},     {FieldType::Float, "r8", nullptr},
    {FieldType::Date, "date", nullptr},       {FieldType::DateTime, "dateTime", nullptr},
    {FieldType::Boolean, "boolean", nullptr}, {FieldType::Memo, "bin.hex", "Text"},
    {FieldType::Blob, "bin.hex", nullptr},
};

// "bin.hex" with subtype "Text" gives Memo; with another subtype or none, the first row fails and
// the next gives Blob.
FieldType PacketType(const std::string& type, const std::string* subtype) {
    for (const PacketTypeName& p : kPacketTypes)
        if (rtl::SameText(type, p.name) &&
            (!p.subtype || (subtype && rtl::SameText(*subtype, p.subtype))))
            return p.type;
    return FieldType::String;
}

const PacketTypeName& PacketTypeOf(FieldType type) {
    for (const PacketTypeName& p : kPacketTypes)
        if (p.type == type) return p;
    return kPacketTypes[0];
}

// Converts an unescaped attribute to a value of the column's type; types without a case of their
// own keep the text.
Variant PacketValue(const std::string& s, FieldType t) {
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
        return Variant(std::strtod(s.c_str(), nullptr));
    case FieldType::Boolean:
        return Variant(rtl::SameText(s, "TRUE"));
    case FieldType::Date:
    case FieldType::DateTime: {
        int y = 0, m = 0, d = 0, h = 0, n = 0, sec = 0;
        // "20240229T13:05:00" fills all six numbers. With "20240229" alone the scan stops after
        // the day and the time stays midnight. A date that does not exist, such as "20230229",
        // becomes Null instead of refusing the packet.
        std::sscanf(s.c_str(), "%4d%2d%2dT%2d:%2d:%2d", &y, &m, &d, &h, &n, &sec);
        double dd, tt = 0;
        if (!rtl::TryEncodeDate(y, m, d, dd)) return Variant::Null();
        rtl::TryEncodeTime(h, n, sec, 0, tt);
        return Variant::FromDate(dd + tt);
    }
    default:
        return Variant(s);
    }
}

} // namespace

// Replaces fields and rows by those of the packet. The errors raised while reading it carry the
// dataset's name.
void TClientDataSet::LoadFromXml(const std::string& packet) {
    std::vector<XmlTag> tags;
    try {
        tags = Tags(packet);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(Name + ": " + e.what());
    }
    if (tags.empty() || tags.front().name != "DATAPACKET")
        throw EDatabaseError(Name + ": Invalid data packet");
    // The packet's order is fixed: every FIELD first, then one ROWDATA holding the rows. Each row
    // is sized by the fields, so a field after the rows or a row outside ROWDATA is refused
    // before the dataset is touched (it keeps what it holds).
    sql::ResultSet rs;
    // inRows holds between the opening and the closing ROWDATA, rowsSeen once it has ended. A
    // self-closing ROWDATA goes straight to rowsSeen, so a packet without rows is valid. Tags
    // other than FIELD, ROWDATA and ROW are passed over.
    bool inRows = false, rowsSeen = false;
    auto refuse = [this](const char* why) {
        return EDatabaseError(Name + ": Invalid data packet: " + why);
    };
    for (size_t k = 1; k < tags.size(); ++k) {
        const XmlTag& t = tags[k];
        if (t.name == "FIELD" && !t.closing) {
            if (inRows || rowsSeen) throw refuse("field after the rows");
            const std::string* n = Attr(t, "attrname");
            const std::string* ty = Attr(t, "fieldtype");
            if (!n || !ty) throw refuse("field without name or type");
            const std::string* w = Attr(t, "WIDTH");
            int width = 0;
            // A missing WIDTH counts as 0; one that is present must be a whole number that is not
            // negative.
            if (w && (!rtl::TryStrToInt(*w, width) || width < 0)) throw refuse("bad field width");
            rs.columns.push_back({*n, PacketType(*ty, Attr(t, "SUBTYPE")), width});
        } else if (t.name == "ROWDATA") {
            if (!t.closing) {
                if (inRows || rowsSeen) throw refuse("second ROWDATA");
                if (rs.columns.empty()) throw refuse("rows before the fields");
                inRows = !t.selfClosing;
                rowsSeen = t.selfClosing;
            } else {
                if (!inRows) throw refuse("ROWDATA closed before it opened");
                inRows = false;
                rowsSeen = true;
            }
        } else if (t.name == "ROW" && !t.closing) {
            if (!inRows) throw refuse("row outside ROWDATA");
            // Starts with a Null for each column, so an attribute absent from the row means Null.
            // This is the counterpart of SaveToXml, which leaves clear values out.
            std::vector<Variant> row(rs.columns.size(), Variant::Null());
            for (size_t c = 0; c < rs.columns.size(); ++c)
                if (const std::string* v = Attr(t, RowAttrName(rs.columns[c].name).c_str()))
                    row[c] = PacketValue(*v, rs.columns[c].type);
            rs.rows.push_back(std::move(row));
        }
    }
    if (inRows) throw refuse("ROWDATA not closed");
    if (rs.columns.empty()) throw EDatabaseError(Name + ": Invalid data packet: no fields");
    // From here on the old contents are given up, so every check of the packet has to stand above.
    // The packet must be in pendingPacket_ before Open, since DoOpen would otherwise load an empty
    // dataset.
    Close();
    ClearFields();
    pendingPacket_ = std::make_unique<sql::ResultSet>(std::move(rs));
    Open();
}

namespace {

// A stored value as the packet writes it, converted as the field would read it.
std::string PacketText(const Variant& v, FieldType type) {
    if (type == FieldType::Date || type == FieldType::DateTime) {
        // A date may be stored as text, which is parsed first. 5 March 2024, 9:07 comes out as
        // "20240305T09:07:00", with the leading zeros that the fixed-width scan in PacketValue
        // relies on.
        const rtl::TDateTime dt = v.IsText() ? rtl::StrToDateTime(v.RawText()) : v.ToDateTime();
        uint16_t y, m, d, h, n, s, z;
        rtl::DecodeDate(dt, y, m, d);
        rtl::DecodeTime(dt, h, n, s, z);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%04u%02u%02uT%02u:%02u:%02u", y, m, d, h, n, s);
        return buf;
    }
    if (type == FieldType::Boolean) return v.ToBool() ? "TRUE" : "FALSE";
    return v.ToString();
}

} // namespace

// Builds the packet in the order LoadFromXml demands, all fields before the rows. Calculated
// fields are left out of both parts, so no row carries an attribute without its FIELD.
std::string TClientDataSet::SaveToXml() const {
    std::string x =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& f = Fields(i);
        if (f.Calculated()) continue;
        const PacketTypeName& t = PacketTypeOf(f.DataType());
        // A string field COD of size 4 gives attrname="COD" fieldtype="string" WIDTH="4". The name
        // is an attribute value here and needs only Escape; in the rows it is an attribute name
        // and needs RowAttrName.
        x += "<FIELD attrname=\"" + Escape(f.FieldName()) + "\" fieldtype=\"" + t.name + "\"";
        if (t.subtype) x += std::string(" SUBTYPE=\"") + t.subtype + "\"";
        if (f.Size() > 0) x += " WIDTH=\"" + std::to_string(f.Size()) + "\"";
        x += "/>";
    }
    x += "</FIELDS></METADATA><ROWDATA>";
    // A true read: the rows are read where they are stored, so the cursor,
    // an edit in progress and the data-bound controls are left as they were.
    std::vector<std::pair<const TField*, std::string>> columns;
    // The encoded names are worked out once here and not again for each row.
    for (int i = 0; i < FieldCount(); ++i)
        if (!Fields(i).Calculated())
            columns.emplace_back(&Fields(i), RowAttrName(Fields(i).FieldName()));
    for (int r = 1; r <= RecordCount(); ++r) {
        x += "<ROW";
        for (const auto& [f, attr] : columns) {
            const Variant& v = RowValue(r, *f);
            // A clear value is written as no attribute at all, which keeps it apart from an empty
            // text, written as an empty pair of quotes.
            if (v.IsClear()) continue;
            x += " " + attr + "=\"" + Escape(PacketText(v, f->DataType())) + "\"";
        }
        x += "/>";
    }
    x += "</ROWDATA></DATAPACKET>";
    return x;
}

} // namespace data
