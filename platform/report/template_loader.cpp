/*
 * Reads the XML of a report template in one forward pass and builds the ReportTemplate, then walks
 * the finished bands again to resolve the names in their expressions. The parse methods share one
 * stream reader, so each must take its element's attributes before reading on and must leave the
 * reader at that element's end. Datasets and the default font have to come before the bands that
 * use them, because bands consult them while being read. A problem is thrown as a LoadError and
 * leaves as an rtl::Exception with file, line and object.
 */
#include "platform/report/template_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cmath>
#include <set>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/regularfile.h"
#include "platform/rtl/strutils.h"

namespace report {

namespace {

// The object elements of a band, with the attributes each may carry.
struct ObjectElement {
    const char* element;
    ObjectKind kind;
    std::vector<const char*> attributes;
};

// The lists decide what checkAttributes accepts, so a new attribute needs an entry here as well as
// the code that reads it. The table is static, which lets parseObject keep a pointer into it.
const std::vector<ObjectElement>& ObjectElements() {
    using Names = std::vector<const char*>;
    static const Names kText = {
        "name",   "x",     "y",        "w",    "h",     "visible",    "text",         "font",
        "size",   "style", "color",    "fill", "frame", "frameWidth", "frameColor",   "halign",
        "valign", "wrap",  "rotation", "grow", "shift", "html",       "numberFormat", "dateFormat"};
    static const Names kPicture = {"name",   "x",          "y",          "w",
                                   "h",      "visible",    "field",      "default",
                                   "center", "stretch",    "keepAspect", "transparent",
                                   "frame",  "frameWidth", "frameColor", "shift"};
    static const Names kCheckBox = {"name",       "x",          "y",       "w",
                                    "h",          "visible",    "checked", "frame",
                                    "frameWidth", "frameColor", "fill",    "shift"};
    static const Names kShape = {"name", "x",          "y",          "w",      "h",    "visible",
                                 "fill", "frameWidth", "frameColor", "radius", "shift"};
    static const Names kLine = {"name",    "x",         "y",          "w",    "h",
                                "visible", "lineWidth", "frameColor", "shift"};
    static const std::vector<ObjectElement> kElements = {
        {"text", ObjectKind::Text, kText},
        {"picture", ObjectKind::Picture, kPicture},
        {"checkbox", ObjectKind::CheckBox, kCheckBox},
        {"rect", ObjectKind::Rect, kShape},
        {"roundrect", ObjectKind::RoundRect, kShape},
        {"line", ObjectKind::Line, kLine}};
    return kElements;
}

// Thrown by fail and resolveExpr and turned into an rtl::Exception by run. It does not derive from
// std::exception, so it must not get past run. A line of 0 and an empty object are left out of the
// message.
struct LoadError {
    qint64 line;
    std::string object;
    std::string reason;
};

// Serves a single load: the reader, the name set and the band pointers fill up as it goes and are
// not reset, and run gives the template away at the end.
class Loader {
public:
    Loader(const QByteArray& xml, const QString& file) : xml_(xml), file_(file) {}

    std::unique_ptr<ReportTemplate> run() {
        t_ = std::make_unique<ReportTemplate>();
        t_->file = file_;
        try {
            parseDocument();
            resolve();
        } catch (const LoadError& e) {
            std::string where = file_.toStdString();
            if (e.line > 0) where += ":" + std::to_string(e.line);
            if (!e.object.empty()) where += ": " + e.object;
            throw rtl::Exception(where + ": " + e.reason);
        }
        return std::move(t_);
    }

private:
    [[noreturn]] void fail(const std::string& object, const std::string& reason) const {
        // The line is where the reader stands now, which suits the first pass only; resolveExpr,
        // which runs after the whole file is read, throws its own LoadError with a stored line.
        throw LoadError{r_.lineNumber(), object, reason};
    }

    // An absent attribute and an empty one both give "", so callers that must tell them apart ask
    // has first. The attributes are those of the start element last read; after the next read they
    // are gone.
    std::string attr(const char* name) const {
        return r_.attributes().value(name).toString().toStdString();
    }
    bool has(const char* name) const { return r_.attributes().hasAttribute(name); }

    // Makes a misspelt attribute an error: a picture with "strech" would otherwise get the default
    // without a word. An empty list allows no attribute.
    void checkAttributes(const std::string& object, const std::vector<const char*>& allowed) {
        for (const auto& a : r_.attributes()) {
            std::string n = a.name().toString().toStdString();
            bool ok = false;
            for (const char* x : allowed)
                if (n == x) ok = true;
            if (!ok) fail(object, "unknown attribute '" + n + "'");
        }
    }

    double number(const std::string& object, const char* name, double def) {
        if (!has(name)) return def;
        bool ok = false;
        double v = r_.attributes().value(name).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(object,
                 std::string("attribute '") + name + "' is not a number: '" + attr(name) + "'");
        return v;
    }

    // A whole number within [lo, hi]; checked before it is converted, as a double past the
    // range of int has no int value.
    int integer(const std::string& object, const char* name, int def, int lo, int hi) {
        double v = number(object, name, def);
        // The default passes through the same range check. For paperCode, 9 is returned, while 9.5
        // fails on floor and 40000 on the upper bound 32767.
        if (v != std::floor(v) || v < lo || v > hi)
            fail(object, std::string("attribute '") + name + "' must be a whole number from " +
                             std::to_string(lo) + " to " + std::to_string(hi) + ": '" + attr(name) +
                             "'");
        return static_cast<int>(v);
    }

    bool flag(const std::string& object, const char* name, bool def) {
        if (!has(name)) return def;
        std::string v = attr(name);
        if (v == "true" || v == "1") return true;
        if (v == "false" || v == "0") return false;
        fail(object, std::string("attribute '") + name + "' is not true or false: '" + v + "'");
    }

    // "#RRGGBB", a colour name, or the decimal number of the original
    // layouts (blue, green, red from the high byte down: 15329769 is E9E9E9).
    QRgb colour(const std::string& object, const char* name) {
        // Digits alone are read as a number. The length test keeps stoull within its range: more
        // than ten digits become ~0 and are refused below. So 4294967295 passes and 4294967296
        // does not, nor does a number padded with zeros to eleven digits.
        std::string v = attr(name);
        if (!v.empty() &&
            std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            // The original colour numbers are 32-bit (system colours set the high byte).
            unsigned long long n = v.size() <= 10 ? std::stoull(v) : ~0ULL;
            if (n > 0xFFFFFFFFULL)
                fail(object, std::string("attribute '") + name + "' is not a colour: '" + v + "'");
            // The lowest byte is red: 255 gives pure red, 16711680 (FF0000) pure blue. The high
            // byte is dropped and the result is opaque.
            return qRgb(n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff);
        }
        QColor c = QColor::fromString(QString::fromStdString(v));
        if (!c.isValid())
            fail(object, std::string("attribute '") + name + "' is not a colour: '" + v + "'");
        return c.rgba();
    }

    // Changes just what the attributes name, so the values already in f act as defaults: the
    // template's font for an object, TextFont's own for the template.
    void parseFont(const std::string& object, TextFont& f) {
        if (has("font")) f.family = QString::fromStdString(attr("font"));
        f.sizePt = number(object, "size", f.sizePt);
        if (f.sizePt <= 0) fail(object, "font size must be positive");
        if (has("style")) {
            // A style replaces the inherited one as a whole: with a bold default, style "italic"
            // gives italic without bold, and an empty style gives plain text.
            f.bold = f.italic = f.underline = false;
            for (const auto& s : rtl::SplitString(attr("style"), ' ')) {
                if (s == "bold")
                    f.bold = true;
                else if (s == "italic")
                    f.italic = true;
                else if (s == "underline")
                    f.underline = true;
                else if (!s.empty())
                    fail(object, "unknown font style '" + s + "'");
            }
        }
        if (has("color")) f.color = colour(object, "color");
    }

    void parseDocument() {
        r_.addData(xml_);
        if (!r_.readNextStartElement())
            fail("", "not a report template: " + r_.errorString().toStdString());
        if (r_.name() != QLatin1String("report")) fail("", "the root element must be <report>");
        checkAttributes("report", {"name", "version"});
        t_->name = attr("name");
        if (has("version") && attr("version") != "1")
            fail("report", "unsupported version '" + attr("version") + "'");
        // readNextStartElement returns false at the end of the enclosing element, and also on
        // broken XML. Each branch therefore has to consume its element to the end, or the loop
        // would take a child for a sibling or stop early.
        while (r_.readNextStartElement()) {
            auto n = r_.name();
            if (n == QLatin1String("page"))
                parsePage();
            else if (n == QLatin1String("font")) {
                checkAttributes("font", {"font", "size", "style", "color"});
                parseFont("font", t_->defaultFont);
                r_.skipCurrentElement();
            } else if (n == QLatin1String("variables"))
                parseVariables();
            else if (n == QLatin1String("datasets"))
                parseDatasets();
            else {
                // Other elements are taken for bands, and parseBand refuses unknown names. The
                // kind decides the place: page header and footer once each, data bands in file
                // order; header, footer and child bands are refused at this level.
                auto band = parseBand();
                if (band->kind == BandKind::PageHeader) {
                    if (t_->pageHeader) fail(band->name, "a second page header");
                    t_->pageHeader = std::move(band);
                } else if (band->kind == BandKind::PageFooter) {
                    if (t_->pageFooter) fail(band->name, "a second page footer");
                    t_->pageFooter = std::move(band);
                } else if (isDataBand(band->kind)) {
                    t_->bands.push_back(std::move(band));
                } else {
                    fail(band->name, std::string("a ") + bandKindName(band->kind) +
                                         " band must stand inside the band it belongs to");
                }
            }
        }
        // Broken XML ends the reading loops just as a closing tag would, so without this test a
        // truncated file could load as a shorter report.
        if (r_.hasError()) fail("", "malformed XML: " + r_.errorString().toStdString());
    }

    void parsePage() {
        checkAttributes("page", {"paper", "paperCode", "width", "height", "orientation", "margins",
                                 "marginLeft", "marginTop", "marginRight", "marginBottom"});
        PageSettings& p = t_->page;
        // The paper's name sets size and number first; width, height and paperCode then override
        // them, so a4 with a width of 200 is 200 by 297 with code 9.
        std::string paper = has("paper") ? attr("paper") : "letter";
        p.paperName = QString::fromStdString(paper);
        if (paper == "letter") {
            p.widthMm = 215.9, p.heightMm = 279.4, p.paperCode = 1;
        } else if (paper == "legal") {
            p.widthMm = 215.9, p.heightMm = 355.6, p.paperCode = 5;
        } else if (paper == "a4") {
            p.widthMm = 210, p.heightMm = 297, p.paperCode = 9;
        } else if (paper == "custom") {
            if (!has("width") || !has("height"))
                fail("page", "a custom paper needs width and height");
            p.paperCode = 256;
        } else {
            fail("page", "unknown paper '" + paper + "'");
        }
        p.widthMm = number("page", "width", p.widthMm);
        p.heightMm = number("page", "height", p.heightMm);
        p.paperCode = integer("page", "paperCode", p.paperCode, 1, 32767);
        std::string o = has("orientation") ? attr("orientation") : "portrait";
        if (o != "portrait" && o != "landscape") fail("page", "unknown orientation '" + o + "'");
        p.landscape = o == "landscape";
        // This value serves the four sides, and a side's own attribute wins: margins 5 with
        // marginLeft 20 gives 20 on the left and 5 elsewhere.
        double m = number("page", "margins", 10);
        p.marginLeft = number("page", "marginLeft", m);
        p.marginTop = number("page", "marginTop", m);
        p.marginRight = number("page", "marginRight", m);
        p.marginBottom = number("page", "marginBottom", m);
        // contentWidth and pageHeight take the orientation into account, so it must be set before
        // this test. Letter in landscape with margins of 10 leaves 279.4 - 20 = 259.4 across and
        // 215.9 - 20 = 195.9 down.
        if (p.widthMm <= 0 || p.heightMm <= 0 || p.contentWidth() <= 0 ||
            p.pageHeight() - p.marginTop - p.marginBottom <= 0)
            fail("page", "the margins leave no room on the page");
        r_.skipCurrentElement();
    }

    void parseVariables() {
        checkAttributes("variables", {});
        while (r_.readNextStartElement()) {
            if (r_.name() != QLatin1String("category"))
                fail("variables", "only <category> may stand here");
            checkAttributes("category", {"name"});
            std::string category = attr("name");
            while (r_.readNextStartElement()) {
                if (r_.name() != QLatin1String("variable"))
                    fail(category, "only <variable> may stand here");
                checkAttributes("variable", {"name", "value"});
                VariableDecl v;
                v.name = attr("name");
                v.category = category;
                if (v.name.empty()) fail(category, "a variable without a name");
                // Variable names are compared with regard to case, so Total and total are two
                // variables; dataset names are compared without it.
                if (t_->findVariable(v.name)) fail(v.name, "variable declared twice");
                v.initial = rtl::Variant(attr("value"));
                t_->variables.push_back(std::move(v));
                r_.skipCurrentElement();
            }
        }
    }

    void parseDatasets() {
        checkAttributes("datasets", {});
        while (r_.readNextStartElement()) {
            if (r_.name() != QLatin1String("dataset"))
                fail("datasets", "only <dataset> may stand here");
            checkAttributes("dataset", {"name"});
            DatasetDecl d;
            d.name = attr("name");
            if (d.name.empty()) fail("datasets", "a dataset without a name");
            if (t_->findDataset(d.name)) fail(d.name, "dataset declared twice");
            while (r_.readNextStartElement()) {
                if (r_.name() != QLatin1String("alias"))
                    fail(d.name, "only <alias> may stand here");
                checkAttributes(d.name, {"name", "field"});
                std::string alias = attr("name");
                // An alias without a field stands for the field of the same name. One alias is
                // enough to close the dataset: checkField and resolveExpr then accept the listed
                // aliases only.
                d.aliases.emplace_back(alias, has("field") ? attr("field") : alias);
                r_.skipCurrentElement();
            }
            t_->datasets.push_back(std::move(d));
        }
    }

    // Bands and objects draw on one set of names, because bands_ and pending_ find them by name
    // alone and a duplicate would overwrite the earlier entry. The comparison minds case.
    void claimName(const std::string& name, const char* what) {
        if (name.empty()) fail("", std::string("a ") + what + " without a name");
        if (!names_.insert(name).second) fail(name, "the name is used twice");
    }

    std::unique_ptr<Band> parseBand() {
        static const std::pair<const char*, BandKind> kinds[] = {
            {"pageHeader", BandKind::PageHeader},
            {"pageFooter", BandKind::PageFooter},
            {"masterData", BandKind::MasterData},
            {"detailData", BandKind::DetailData},
            {"subdetailData", BandKind::SubdetailData},
            {"header", BandKind::Header},
            {"footer", BandKind::Footer},
            {"child", BandKind::Child}};
        auto b = std::make_unique<Band>();
        std::string element = r_.name().toString().toStdString();
        bool known = false;
        for (const auto& [n, k] : kinds)
            if (element == n) b->kind = k, known = true;
        b->name = attr("name");
        // Reading, resolving and preparing walk the bands recursively; a real report nests
        // a few levels (data, detail, subdetail with their headers and children).
        struct Depth {
            // Refers to bandDepth_, so the destructor lowers the count on a normal return and on a
            // throw alike; a count left raised would in time refuse sibling bands.
            int& d;
            ~Depth() { --d; }
        } depth{++bandDepth_};
        // The outermost band counts as 1, so 32 levels pass and the 33rd is refused before it
        // reads any further.
        if (bandDepth_ > kMaxBandDepth) fail(b->name, "bands nested too deeply");
        if (!known) fail(b->name, "unknown band kind '" + element + "'");
        claimName(b->name, "band");
        checkAttributes(b->name, {"name", "height", "stretch", "split", "dataset", "beforePrint",
                                  "visible", "printIfEmpty"});
        b->height = number(b->name, "height", 0);
        if (b->height < 0) fail(b->name, "negative height");
        b->stretch = flag(b->name, "stretch", false);
        b->split = flag(b->name, "split", false);
        b->visible = flag(b->name, "visible", true);
        b->beforePrint = attr("beforePrint");
        b->dataset = attr("dataset");
        if (isDataBand(b->kind)) {
            if (b->dataset.empty()) fail(b->name, "a data band needs a dataset");
            if (!t_->findDataset(b->dataset)) fail(b->name, "unknown dataset '" + b->dataset + "'");
        } else if (!b->dataset.empty()) {
            fail(b->name, std::string("a ") + bandKindName(b->kind) + " band has no dataset");
        } else if (has("printIfEmpty")) {
            fail(b->name, std::string("a ") + bandKindName(b->kind) +
                              " band has no rows: printIfEmpty belongs to a data band");
        }
        b->printIfEmpty = flag(b->name, "printIfEmpty", false);
        // The pointer stays good when the band is later moved into its place: the unique_ptr
        // changes hands, the Band itself does not move.
        bands_[b->name] = b.get();
        while (r_.readNextStartElement()) {
            auto n = r_.name();
            // Known band names go to parseBand and the rest to parseObject, so a misspelt band
            // inside a band is reported as an unknown object kind.
            if (n == QLatin1String("header") || n == QLatin1String("footer") ||
                n == QLatin1String("child") || n == QLatin1String("masterData") ||
                n == QLatin1String("detailData") || n == QLatin1String("subdetailData") ||
                n == QLatin1String("pageHeader") || n == QLatin1String("pageFooter")) {
                auto sub = parseBand();
                std::unique_ptr<Band>* slot = nullptr;
                if (sub->kind == BandKind::Header)
                    slot = &b->header;
                else if (sub->kind == BandKind::Footer)
                    slot = &b->footer;
                else if (sub->kind == BandKind::Child)
                    slot = &b->child;
                // A child may hang on any kind of band, a header or footer on a data band alone.
                // slot is still null for data bands, which go to details in file order, and for
                // page headers and footers, which are refused below.
                if ((sub->kind == BandKind::Header || sub->kind == BandKind::Footer) &&
                    !isDataBand(b->kind))
                    fail(sub->name, std::string("a ") + bandKindName(sub->kind) +
                                        " band belongs to a data band");
                if (isDataBand(sub->kind)) {
                    if (!isDataBand(b->kind))
                        fail(sub->name, "a data band cannot stand inside a " +
                                            std::string(bandKindName(b->kind)) + " band");
                    b->details.push_back(std::move(sub));
                } else if (slot) {
                    if (*slot)
                        fail(sub->name,
                             std::string("a second ") + bandKindName(sub->kind) + " band");
                    *slot = std::move(sub);
                } else {
                    fail(sub->name, std::string("a ") + bandKindName(sub->kind) +
                                        " band cannot stand inside a band");
                }
            } else {
                b->objects.push_back(parseObject(*b));
            }
        }
        return b;
    }

    // An object of a band: its element and attributes, then the text lines and highlight it
    // holds.
    ReportObject parseObject(const Band& band) {
        ReportObject o;
        const std::string element = r_.name().toString().toStdString();
        o.name = attr("name");
        const ObjectElement* kind = nullptr;
        for (const ObjectElement& e : ObjectElements())
            if (element == e.element) kind = &e;
        if (!kind)
            fail(o.name.empty() ? band.name : o.name, "unknown object kind '" + element + "'");
        o.kind = kind->kind;
        claimName(o.name, "object");
        // Once this passes, the methods below can ask for attributes of other kinds too: those the
        // element does not list cannot be present, so their fields keep the defaults. parseContent
        // comes last, because it moves the reader past the attributes.
        checkAttributes(o.name, kind->attributes);
        parseGeometry(o);
        parseTextLook(o);
        parseShapeAndPicture(o);
        parseContent(o, element);
        // Kept for resolve, when the reader can no longer tell the line. Since parseContent has
        // run, this is the line where the object's element ends.
        pending_[o.name] = Pending{r_.lineNumber(), band.name, o.name};
        return o;
    }

    // Place, size, visibility, font, fill and frame.
    void parseGeometry(ReportObject& o) {
        const std::string& n = o.name;
        o.x = number(n, "x", 0);
        o.y = number(n, "y", 0);
        o.w = number(n, "w", 0);
        o.h = number(n, "h", 0);
        if (o.w < 0 || o.h < 0) fail(n, "negative size");
        o.visible = flag(n, "visible", true);
        // Copied, so parseFont can change the object's font and leave the default as it is. A
        // default font that comes after a band in the file has no effect on that band's objects.
        o.font = t_->defaultFont;
        parseFont(n, o.font);
        if (has("fill")) {
            std::string f = attr("fill");
            if (f != "none") o.hasFill = true, o.fill = colour(n, "fill");
        }
        if (has("frame")) o.frame = frameSides(n, attr("frame"));
        if (o.kind == ObjectKind::Rect || o.kind == ObjectKind::RoundRect) o.frame = FrameAll;
        o.frameWidth = number(n, "frameWidth", o.frameWidth);
        if (has("frameColor")) o.frameColor = colour(n, "frameColor");
    }

    // How a text stands in its box, grows and shifts, and its display format.
    void parseTextLook(ReportObject& o) {
        const std::string& n = o.name;
        o.halign = choice<HAlign>(n, "halign",
                                  {{"left", HAlign::Left},
                                   {"center", HAlign::Center},
                                   {"right", HAlign::Right},
                                   {"justify", HAlign::Justify}},
                                  HAlign::Left);
        o.valign = choice<VAlign>(
            n, "valign",
            {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}},
            VAlign::Top);
        o.wordWrap = flag(n, "wrap", true);
        // integer limits the value to 0 through 270 and the next test leaves the quarter turns: 90
        // passes, 45 is refused.
        o.rotation = integer(n, "rotation", 0, 0, 270);
        if (o.rotation != 0 && o.rotation != 90 && o.rotation != 180 && o.rotation != 270)
            fail(n, "rotation must be 0, 90, 180 or 270");
        o.grow = choice<GrowMode>(
            n, "grow",
            {{"none", GrowMode::None}, {"text", GrowMode::ToText}, {"band", GrowMode::ToBand}},
            GrowMode::None);
        o.shift = choice<ShiftMode>(n, "shift",
                                    {{"none", ShiftMode::None},
                                     {"overlap", ShiftMode::WhenOverlapped},
                                     {"always", ShiftMode::Always}},
                                    ShiftMode::None);
        o.html = flag(n, "html", false);
        o.numberFormat = attr("numberFormat");
        o.dateFormat = attr("dateFormat");
        if (!o.numberFormat.empty() && !o.dateFormat.empty())
            fail(n, "both a number and a date format");
    }

    // The check box's mark, the shapes' corners and lines, the picture's field and default.
    void parseShapeAndPicture(ReportObject& o) {
        const std::string& n = o.name;
        o.checked = flag(n, "checked", false);
        o.radius = number(n, "radius", o.radius);
        o.lineWidth = number(n, "lineWidth", o.lineWidth);
        o.center = flag(n, "center", false);
        o.stretch = flag(n, "stretch", true);
        o.keepAspect = flag(n, "keepAspect", true);
        o.transparent = flag(n, "transparent", false);
        // A zero height makes the line horizontal, a zero width vertical: 50 by 0 passes, while 50
        // by 2 would slant and is refused.
        if (o.kind == ObjectKind::Line && o.w > 0 && o.h > 0)
            fail(n, "a line is either horizontal (h 0) or vertical (w 0)");
        if (o.kind == ObjectKind::Picture) {
            if (has("field")) {
                std::string f = attr("field");
                // The first dot splits, so later dots belong to the field: Emp."a.b" gives dataset
                // Emp and field "a.b", which loses its quotes below. The size test keeps a lone
                // quote from counting as both the opening and the closing one.
                size_t dot = f.find('.');
                if (dot == std::string::npos)
                    fail(n, "picture field must be dataset.field: '" + f + "'");
                o.pictureDataset = f.substr(0, dot);
                o.pictureField = f.substr(dot + 1);
                if (o.pictureField.size() >= 2 && o.pictureField.front() == '"' &&
                    o.pictureField.back() == '"')
                    o.pictureField = o.pictureField.substr(1, o.pictureField.size() - 2);
                checkField(n, o.pictureDataset, o.pictureField);
            }
            if (has("default")) o.defaultPicture = readPicture(n, attr("default"));
        }
    }

    // The text lines (<l>) and the highlight a text object holds; a text is parsed as a template.
    void parseContent(ReportObject& o, const std::string& element) {
        const std::string& n = o.name;
        std::string text = attr("text");
        bool lines = false;
        while (r_.readNextStartElement()) {
            if (r_.name() == QLatin1String("l") && o.kind == ObjectKind::Text) {
                checkAttributes(n, {});
                // lines remembers that a line came before even when it was empty: an empty line
                // followed by X gives a line break and X. With the text attribute A and lines B
                // and C, the result is A, B and C on three lines.
                if (lines || !text.empty()) text += '\n';
                // readElementText moves to the element's end and raises a reader error when it
                // meets a nested element; the hasError test after the loop reports it.
                text += r_.readElementText().toStdString();
                lines = true;
            } else if (r_.name() == QLatin1String("highlight") && o.kind == ObjectKind::Text) {
                checkAttributes(n, {"condition", "fill", "color"});
                o.highlightSource = attr("condition");
                if (has("fill")) o.highlightHasFill = true, o.highlightFill = colour(n, "fill");
                if (has("color")) o.highlightHasColor = true, o.highlightColor = colour(n, "color");
                try {
                    // Only the syntax is checked here. Names in the condition, like those in the
                    // text parsed below, are looked up by resolve.
                    o.highlight = parseExpression(o.highlightSource);
                } catch (const rtl::Exception& e) {
                    fail(n, "highlight condition \"" + o.highlightSource +
                                "\" does not parse: " + e.Message());
                }
                r_.skipCurrentElement();
            } else {
                fail(n, "unexpected <" + r_.name().toString().toStdString() + "> inside <" +
                            element + ">");
            }
        }
        if (r_.hasError()) fail(n, "malformed XML: " + r_.errorString().toStdString());
        if (o.kind == ObjectKind::Text) {
            o.sourceText = text;
            try {
                o.text = parseTextTemplate(text);
            } catch (const rtl::Exception& e) {
                fail(n, e.Message());
            }
        } else if (!text.empty()) {
            fail(n, "only text objects hold text");
        }
    }

    uint8_t frameSides(const std::string& n, const std::string& v) {
        // The sides are bits that add up: "left bottom" gives 1 | 8 = 9 and "all" gives 15. "none"
        // adds nothing, so it does not undo a side named beside it.
        uint8_t s = 0;
        for (const auto& p : rtl::SplitString(v, ' ')) {
            if (p == "all")
                s |= FrameAll;
            else if (p == "left")
                s |= FrameLeft;
            else if (p == "top")
                s |= FrameTop;
            else if (p == "right")
                s |= FrameRight;
            else if (p == "bottom")
                s |= FrameBottom;
            else if (p == "none")
                s |= 0;
            else if (!p.empty())
                fail(n, "unknown frame side '" + p + "'");
        }
        return s;
    }

    // def is returned only when the attribute is absent; an empty or misspelt value is an error.
    // The comparison minds case, so "Left" is refused.
    template <class E>
    E choice(const std::string& n, const char* name,
             std::initializer_list<std::pair<const char*, E>> opts, E def) {
        if (!has(name)) return def;
        std::string v = attr(name);
        for (const auto& [k, e] : opts)
            if (v == k) return e;
        fail(n, std::string("attribute '") + name + "' has an unknown value '" + v + "'");
    }

    QByteArray readPicture(const std::string& n, const std::string& path) {
        QString p = QString::fromStdString(path);
        // A relative path starts at the template's own folder: for /tmp/r/a.xml, logo.png becomes
        // /tmp/r/logo.png. Paths beginning with ":/" are Qt resources and stay as they are.
        if (!p.startsWith(":/") && QFileInfo(p).isRelative())
            p = QFileInfo(file_).absolutePath() + "/" + p;
        // Only a regular file of bounded size: a device or a pipe would read without end.
        QFileInfo info(p);
        if (!info.isFile()) fail(n, "cannot read the picture '" + path + "': not a file");
        if (info.size() > kMaxPictureBytes)
            fail(n, "cannot read the picture '" + path + "': larger than " +
                        std::to_string(kMaxPictureBytes / (1024 * 1024)) + " MB");
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly)) fail(n, "cannot read the picture '" + path + "'");
        // Asks for one byte more than the limit: a file that grew after the size test then shows
        // up as too large, while one of exactly 33554432 bytes still passes.
        QByteArray bytes = f.read(kMaxPictureBytes + 1);
        if (bytes.size() > kMaxPictureBytes)
            fail(n, "cannot read the picture '" + path + "': larger than " +
                        std::to_string(kMaxPictureBytes / (1024 * 1024)) + " MB");
        return bytes;
    }

    void checkField(const std::string& object, const std::string& dataset, std::string& field) {
        const DatasetDecl* d = t_->findDataset(dataset);
        if (!d) fail(object, "unknown dataset '" + dataset + "'");
        // A dataset without aliases accepts any field name, so a misspelt field is not noticed at
        // load. Otherwise the matching alias is replaced, in the caller's string, by the real
        // field name.
        if (d->aliases.empty()) return;
        for (const auto& [alias, real] : d->aliases)
            if (rtl::SameText(alias, field)) {
                field = real;
                return;
            }
        fail(object, "dataset '" + dataset + "' has no field '" + field + "'");
    }

    // Second pass: every name an expression uses is known once the whole
    // file is read (a SUM may name a band that comes later).
    void resolve() {
        // A lambda cannot call itself by name, so it is handed itself as self. The order of this
        // walk is also the order in which the aggregates are numbered.
        auto visit = [&](Band& b, auto&& self) -> void {
            for (auto& o : b.objects) {
                Pending where{0, b.name, o.name};
                if (auto p = pending_.find(o.name); p != pending_.end()) where = p->second;
                for (auto& seg : o.text.segments)
                    if (seg.expr)
                        resolveExpr(*seg.expr, where, b, "expression \"" + seg.source + "\"");
                if (o.highlight)
                    resolveExpr(*o.highlight, where, b,
                                "highlight condition \"" + o.highlightSource + "\"");
            }
            if (b.header) self(*b.header, self);
            if (b.footer) self(*b.footer, self);
            if (b.child) self(*b.child, self);
            for (auto& d : b.details)
                self(*d, self);
        };
        if (t_->pageHeader) visit(*t_->pageHeader, visit);
        for (auto& b : t_->bands)
            visit(*b, visit);
        if (t_->pageFooter) visit(*t_->pageFooter, visit);
    }

    struct Pending {
        qint64 line;
        std::string band, object;
    };

    // Binds the names of one expression node by node, rewriting the nodes in place. A return
    // inside the lambda ends the work on one node, not the whole walk.
    void resolveExpr(Expr& root, const Pending& where, const Band& owner, const std::string& what) {
        forEachNode(root, [&](Expr& e) {
            auto bad = [&](const std::string& why) {
                throw LoadError{where.line, where.object, what + ": " + why};
            };
            if (e.kind == Expr::Kind::Variable) {
                // Declared variables win: a template that declares DATE keeps its own and does not
                // get the built-in. A declared name must match in case, a built-in one need not:
                // page and PAGE# both mean Page.
                if (t_->findVariable(e.name)) return;
                std::string u = rtl::UpperCase(e.name);
                e.kind = Expr::Kind::Builtin;
                if (u == "PAGE#" || u == "PAGE")
                    e.builtin = Builtin::Page;
                else if (u == "DATE")
                    e.builtin = Builtin::Date;
                else if (u == "TIME")
                    e.builtin = Builtin::Time;
                else if (u == "LINE" || u == "LINE#")
                    e.builtin = Builtin::Line;
                else
                    bad("unknown variable '" + e.name + "'");
            } else if (e.kind == Expr::Kind::Field) {
                const DatasetDecl* d = t_->findDataset(e.dataset);
                if (!d) bad("unknown dataset '" + e.dataset + "'");
                // The declared spelling replaces the one written in the expression.
                // Report::setDataset stores its binding under that spelling too, so both use the
                // same key.
                e.dataset = d->name;
                if (d->aliases.empty()) return;
                for (const auto& [alias, real] : d->aliases)
                    if (rtl::SameText(alias, e.field)) {
                        e.field = real;
                        return;
                    }
                bad("dataset '" + e.dataset + "' has no field '" + e.field + "'");
            } else if (e.kind == Expr::Kind::Sum) {
                if (e.name.empty()) bad("SUM needs the name of a data band");
                auto it = bands_.find(e.name);
                // bands_ holds bands of all kinds, so the kind is tested too: the name of a header
                // is found but refused. The name must match in case.
                if (it == bands_.end() || !isDataBand(it->second->kind))
                    bad("SUM names '" + e.name + "', which is no data band");
                // Taken before the push, so it is the index the new entry gets: 0 for the first
                // SUM, 1 for the next. Each SUM has its own entry, even when two are alike. The
                // argument pointer goes into this expression, so the tree must outlive the
                // aggregate and keep that node.
                e.aggregate = static_cast<int>(t_->aggregates.size());
                t_->aggregates.push_back(AggregateDecl{e.name, e.a.get(), e.flags, owner.name});
            }
        });
    }

    static constexpr int kMaxBandDepth = 32;
    static constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;

    QByteArray xml_;
    int bandDepth_ = 0;
    QString file_;
    QXmlStreamReader r_;
    std::unique_ptr<ReportTemplate> t_;
    std::set<std::string> names_;
    // Points into the bands owned by t_ and is read while resolving, before run gives the template
    // away.
    std::map<std::string, Band*> bands_;
    std::map<std::string, Pending> pending_; // where each object was read, by name
};

} // namespace

std::unique_ptr<ReportTemplate> loadTemplateFromData(const QByteArray& xml,
                                                     const QString& fileName) {
    return Loader(xml, fileName).run();
}

std::unique_ptr<ReportTemplate> loadTemplate(const QString& path) {
    // The templates built into the program (":/...") are Qt resources of known size.
    if (path.startsWith(":/")) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw rtl::EInOutError(path.toStdString() + ": cannot open the report template: " +
                                   f.errorString().toStdString());
        return loadTemplateFromData(f.readAll(), path);
    }
    // The limit kMaxTemplateBytes applies to files outside the resources. A file that cannot be
    // read raises EInOutError here, while a fault in its content is raised by run.
    const rtl::RegularFileRead file = rtl::ReadRegularFile(path.toStdString(), kMaxTemplateBytes);
    if (!file.ok())
        throw rtl::EInOutError(path.toStdString() + ": cannot open the report template: " +
                               file.reason(kMaxTemplateBytes));
    return loadTemplateFromData(QByteArray::fromStdString(file.bytes), path);
}

} // namespace report
