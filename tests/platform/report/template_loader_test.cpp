/*
 * Feeds small templates, mostly inline, to the report template loader and checks either the error
 * it raises or the tree of bands and objects it builds. The error tables run through loadError,
 * which puts a shared set of declarations before a body and turns the outcome into a string, so a
 * row needs only a body, the object to blame and a piece of the reason. Loading from disk is
 * tested apart, since a device or a FIFO could hang the test process: those loads go through
 * RunLimited and are judged on time as well as on message. The last test loads a valid template
 * and walks the result from page to band to object.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/report/template_loader.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/report/report_test_util.h"
#include "tests/support/limited_child.h"

namespace report {
namespace {

using test::templateXml;

// Shared by the error tables and the valid template. Bodies can refer to variable A and to both
// datasets without declaring them, so a row fails for its own fault and not for a missing name.
// The alias Nombre maps to a field with a different name, which the last test relies on.
const char* kDecls =
    R"(<variables><category name=" Globales"><variable name="A" value=""/></category></variables>
<datasets><dataset name="QryGnEmpre"/><dataset name="QryNmParss"><alias name="fax_empr"/><alias name="Nombre" field="DtfNmbDpto"/></dataset></datasets>)";

// Returns the loader's message, or "loaded" when nothing was thrown; that word has no "bad.xml:"
// prefix, so a template accepted by mistake fails the callers' checks. An exception of another
// type is not caught here and fails the test by escaping.
std::string loadError(const std::string& body) {
    try {
        loadTemplateFromData(templateXml(kDecls + body), "bad.xml");
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return "loaded";
}

TEST(TemplateLoader, MalformedTemplatesNameFileObjectAndReason) {
    struct Case {
        const char* body;
        const char* object;
        const char* reason;
    };
    // Inside these attributes &lt; and &quot; are XML escapes: "[&lt;A&gt;+]" reaches the
    // expression parser as [<A>+]. The "used twice" row gives a text the name of its own band, so
    // bands and objects share one set of names.
    const Case cases[] = {
        {R"(<footnote name="F1" height="5"/>)", "F1", "unknown band kind 'footnote'"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><memo name="X1"/></masterData>)",
         "X1", "unknown object kind 'memo'"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><text name="X2" text="[&lt;A&gt;+]"/></masterData>)",
         "X2", "does not parse"},
        {R"(<masterData name="M2" dataset="QryNada" height="5"/>)", "M2",
         "unknown dataset 'QryNada'"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><text name="X3" text="[Nadie]"/></masterData>)",
         "X3", "unknown variable 'Nadie'"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><text name="X4" text="[QryNmParss.cod_mpio]"/></masterData>)",
         "X4", "has no field 'cod_mpio'"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><text name="X5" text="[SUM(&lt;QryGnEmpre.&quot;v&quot;&gt;,Nada,1)]"/></masterData>)",
         "X5", "no data band"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><text name="X6" colour="red"/></masterData>)",
         "X6", "unknown attribute 'colour'"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><text name="X7" halign="middle"/></masterData>)",
         "X7", "unknown value 'middle'"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><text name="M1"/></masterData>)",
         "M1", "used twice"},
        {R"(<masterData name="M1" height="5"/>)", "M1", "needs a dataset"},
        {R"(<pageHeader name="P1" height="5"><header name="H1" height="3"/></pageHeader>)", "H1",
         "belongs to a data band"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><child name="C1" height="3" printIfEmpty="true"/></masterData>)",
         "C1", "printIfEmpty belongs to a data band"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5" printIfEmpty="yes"/>)", "M1",
         "'printIfEmpty' is not true or false"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><text name="X8" text="[A"/></masterData>)",
         "X8", "unterminated '['"},
        {R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><text name="X9"><highlight condition="(&lt;LINE&gt; MOD" fill="white"/></text></masterData>)",
         "X9", "highlight condition"},
    };
    for (const auto& c : cases) {
        std::string m = loadError(c.body);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(m.rfind("bad.xml:", 0), 0u) << m;
        // The colons on both sides make the object a field of its own: X1 would not match inside a
        // longer name such as X10.
        EXPECT_NE(m.find(std::string(": ") + c.object + ": "), std::string::npos) << m;
        EXPECT_NE(m.find(c.reason), std::string::npos) << m;
    }
}

// Values that have no sound meaning (numbers past their type, not-a-number, a picture that is
// no bounded file, nesting past what the recursive walks can take) are load errors like any
// other, never an escaped exception, a wrapped value or a read without end.
TEST(TemplateLoader, HostileValuesAreLoadErrors) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile big(dir.filePath("big.png"));
    // Resized without writing any data: 33 MB is just past the 32 MB limit, and the expected
    // reason is the size, not the content.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(33 * 1024 * 1024));
    big.close();
    // The attributes land inside the text element after its name, so the row's value is the only
    // thing that varies.
    auto text = [](const std::string& attrs) {
        return R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><text name="X1" )" + attrs +
               "/></masterData>";
    };
    auto picture = [](const std::string& path) {
        return R"(<masterData name="M1" dataset="QryGnEmpre" height="5"><picture name="P1" default=")" +
               path + R"("/></masterData>)";
    };
    std::string deepBands = R"(<masterData name="M1" dataset="QryGnEmpre" height="5">)";
    // The closing tags below match these one for one, which keeps the XML well formed and leaves
    // depth as the only fault.
    for (int i = 0; i < 20000; ++i)
        deepBands += "<child name=\"C" + std::to_string(i) + "\" height=\"1\">";
    for (int i = 0; i < 20000; ++i)
        deepBands += "</child>";
    deepBands += "</masterData>";
    // The body is a std::string here because rows are assembled at run time from the lambdas,
    // paths and repeated brackets.
    struct Case {
        std::string body;
        const char* object;
        const char* reason;
    };
    // 4294967296 is 2^32, the first value past 32 bits. 3e59 and 1e300 are whole as doubles but
    // fit no integer type, and they get the same message as 1.5. C31 is the 33rd band counting
    // from M1, so the error must come at that level and not after all 20000.
    const Case cases[] = {
        {text(R"(fill="99999999999999999999")"), "X1", "is not a colour"},
        {text(R"(fill="4294967296")"), "X1", "is not a colour"},
        {R"(<page paperCode="3e59"/>)", "page", "'paperCode' must be a whole number"},
        {R"(<page paperCode="nan"/>)", "page", "'paperCode' is not a number"},
        {R"(<page paperCode="1.5"/>)", "page", "'paperCode' must be a whole number"},
        {text(R"(size="nan")"), "X1", "'size' is not a number"},
        {text(R"(w="inf")"), "X1", "'w' is not a number"},
        {text(R"(rotation="1e300")"), "X1", "'rotation' must be a whole number"},
        {picture("/dev/zero"), "P1", "not a file"},
        {picture(dir.path().toStdString()), "P1", "not a file"},
        {picture(big.fileName().toStdString()), "P1", "larger than 32 MB"},
        {deepBands, "C31", "bands nested too deeply"},
        {text(R"(text="[)" + std::string(10000, '(') + "1" + std::string(10000, ')') + R"(]")"),
         "X1", "nested too deeply"},
    };
    for (const auto& c : cases) {
        std::string m = loadError(c.body);
        // The trim keeps a failure readable when the input is tens of thousands of characters
        // long.
        EXPECT_EQ(m.rfind("bad.xml:", 0), 0u) << m.substr(0, 200);
        EXPECT_NE(m.find(std::string(": ") + c.object + ": "), std::string::npos)
            << m.substr(0, 200);
        EXPECT_NE(m.find(c.reason), std::string::npos) << m.substr(0, 200);
    }
}

TEST(TemplateLoader, NotXmlAtAllIsRefused) {
    EXPECT_THROW(loadTemplateFromData("plain text", "x.xml"), rtl::Exception);
    // Cut off in the middle of a tag, unlike the row above, which has no markup at all.
    EXPECT_THROW(loadTemplateFromData("<report><masterData name='M' dataset='Q'", "x.xml"),
                 rtl::Exception);
    try {
        // A missing file must raise the narrower EInOutError; another exception type would escape
        // the handler and fail the test.
        loadTemplate("/nonexistent/t.xml");
        FAIL();
    } catch (const rtl::EInOutError& e) {
        EXPECT_NE(e.Message().find("/nonexistent/t.xml"), std::string::npos);
    }
}

// A template file is read like a settings file: a device read without end, a FIFO blocked for
// ever. Each ends in one error naming the file, at once and in a small address space.
TEST(TemplateLoader, OnlyARegularFileOfBoundedSizeIsRead) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.xml");
    // Nothing ever opens the writing end, so a plain blocking open for reading would wait here for
    // good.
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString huge = dir.filePath("huge.xml");
    {
        QFile f(huge); // sparse: one byte past the limit costs no disk
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(kMaxTemplateBytes) + 1));
    }
    struct {
        QString path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "not a regular file (a device)"},
        {fifo, "not a regular file (a FIFO)"},
        {dir.path(), "not a regular file (a folder)"},
        {huge, "larger than 4 MB"},
    };
    for (const auto& c : cases) {
        // The lambda's return value comes back as run.output, so the error text can be compared
        // outside the limited run.
        const auto run = testing_support::RunLimited([&] {
            try {
                loadTemplate(c.path);
            } catch (const rtl::EInOutError& e) {
                return e.Message();
            }
            return std::string("loaded");
        });
        const std::string what = c.path.toStdString();
        // Stops the test on a hang, before the exit code and output are compared.
        ASSERT_TRUE(run.finished) << what << ": still running after " << run.seconds << " s";
        EXPECT_EQ(run.exitCode, 0) << what;
        EXPECT_LT(run.seconds, testing_support::kRefusalSeconds) << what;
        // The whole message is compared, so the path must come first and appear once.
        EXPECT_EQ(run.output, what + ": cannot open the report template: " + c.reason);
    }
}

TEST(TemplateLoader, ReadsPageBandsObjectsAndAliases) {
    auto t = loadTemplateFromData(templateXml(std::string(kDecls) + R"(
      <page paper="custom" paperCode="256" width="215.9" height="400" margins="10"/>
      <masterData name="M1" dataset="QryNmParss" height="5" stretch="true" split="true" beforePrint="H">
        <text name="T1" x="1.5" y="2" w="30" h="4" font="Arial" size="7" style="bold italic" fill="15329769"
              frame="left bottom" halign="right" valign="center" wrap="false" rotation="90" grow="band"
              shift="overlap" html="true" numberFormat="%2.0n" text="[QryNmParss.&quot;NOMBRE&quot;]"/>
        <footer name="F1" height="3"/>
        <detailData name="D1" dataset="QryGnEmpre" height="2"/>
      </masterData>)"),
                                  "ok.xml");
    EXPECT_EQ(t->page.paperCode, 256);
    EXPECT_DOUBLE_EQ(t->page.heightMm, 400);
    // 215.9 wide less a 10 mm margin on both sides.
    EXPECT_DOUBLE_EQ(t->page.contentWidth(), 195.9);
    ASSERT_EQ(t->bands.size(), 1u);
    const Band& b = *t->bands[0];
    EXPECT_TRUE(b.stretch && b.split);
    EXPECT_EQ(b.beforePrint, "H");
    ASSERT_TRUE(b.footer);
    // Two bands are nested in M1, but the footer has its own member, so only D1 counts as a
    // detail.
    ASSERT_EQ(b.details.size(), 1u);
    const ReportObject& o = b.objects.at(0);
    EXPECT_DOUBLE_EQ(o.x, 1.5);
    EXPECT_TRUE(o.font.bold && o.font.italic && !o.font.underline);
    EXPECT_EQ(o.fill, qRgb(0xE9, 0xE9, 0xE9)); // 15329769, blue-green-red
    EXPECT_EQ(o.frame, FrameLeft | FrameBottom);
    EXPECT_EQ(o.rotation, 90);
    EXPECT_EQ(o.grow, GrowMode::ToBand);
    // The alias is matched without case and resolved to the dataset's field.
    EXPECT_EQ(o.text.segments.at(0).expr->field, "DtfNmbDpto");
}

} // namespace
} // namespace report
