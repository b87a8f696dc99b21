/*
 * Prepares small templates and checks the pages that come out: which texts and bands land on which
 * page, in what order and at what height in millimetres. Each test hands its bands to Fixture,
 * which loads them and binds two in-memory datasets, `rows` as Q and `sub` as S. The test then
 * adds rows, sets value callbacks or print handlers where it needs them, calls prepareReport and
 * reads prepared() through the helpers. Several tests prepare the same report twice, because
 * cursors and handler changes of one run must not leak into the next. Expected numbers use a
 * decimal comma and a point between thousands.
 */
#include <gtest/gtest.h>

#include "platform/report/memory_dataset.h"
#include "platform/report/report.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "tests/platform/report/report_test_util.h"

namespace report {
namespace {

using test::itemOf;
using test::itemsOf;
using test::templateXml;
using test::textOf;

// A page of 100 x 120 mm with 10 mm margins: 100 mm of height for bands.
const std::string kPage = R"(<page paper="custom" width="100" height="120" margins="10"/>)";

// The report is given the addresses of `rows` and `sub` before they have any rows, and rows added
// later still print. It therefore reads these very members, and a fixture must stay where it was
// built for as long as its report is used.
struct Fixture {
    Report rpt;
    MemoryDataset rows{{"n", "txt", "v"}};
    MemoryDataset sub{{"k"}};

    // `body` holds the bands and `vars` the variable elements, which all go into a single
    // category. Q and S are both declared and bound even when the bands use just one of them, so
    // an error about an unbound dataset can't come from the setup.
    explicit Fixture(const std::string& body, const std::string& vars = "") {
        std::string decl = "<variables><category name=\" Globales\">" + vars +
                           "</category></variables><datasets><dataset name=\"Q\"/><dataset "
                           "name=\"S\"/></datasets>";
        rpt.loadTemplateFromData(templateXml(kPage + decl + body), "t.xml");
        rpt.setDataset("Q", &rows);
        rpt.setDataset("S", &sub);
    }
    // Row i holds i, "fila i" and i * 10, so three rows give 10, 20 and 30 in `v`. Later tests
    // rely on these values for their sums and page headers.
    void addRows(int n) {
        for (int i = 1; i <= n; ++i)
            rows.addRow({int32_t(i), "fila " + std::to_string(i), int32_t(i * 10)});
    }
};

TEST(Prepare, AsksTheCallbackForEveryOccurrenceAndKeepsTheDeclaredValue) {
    Fixture f(R"(<masterData name="M" dataset="Q" height="5">
                   <text name="T1" w="50" h="5" text="[&lt;A&gt;+&lt;A&gt;+&lt;B&gt;]"/>
                   <text name="T2" x="50" w="50" h="5" text="[C]|[A]"/>
                 </masterData>)",
              R"(<variable name="A"/><variable name="B"/><variable name="C" value="tal cual"/>)");
    f.addRows(2);
    std::map<std::string, int> asked;
    // The callback answers by assigning to the variant it gets by reference. It is also asked
    // about C but leaves the variant alone, which keeps the declared value "tal cual".
    f.rpt.setGetValue([&](const std::string& n, rtl::Variant& v) {
        ++asked[n];
        if (n == "A") v = int32_t(2);
        if (n == "B") v = 1.5;
    });
    f.rpt.prepareReport();
    // 2 + 2 + 1.5 is 5.5, printed with a decimal comma.
    EXPECT_EQ(textOf(f.rpt.prepared(), "T1"), "5,5");
    EXPECT_EQ(textOf(f.rpt.prepared(), "T2"), "tal cual|2");
    EXPECT_EQ(asked["A"], 6); // three occurrences, two rows, nothing cached
    EXPECT_EQ(asked["B"], 2);
    EXPECT_EQ(asked["C"], 2);
    const PreparedItem* t1 = itemOf(f.rpt.prepared(), "T1");
    // T1 is one expression with a numeric result, so the number is kept beside its text. T2 joins
    // two expressions with a bar and is just text.
    EXPECT_TRUE(t1->isNumber);
    EXPECT_DOUBLE_EQ(t1->number, 5.5);
    EXPECT_FALSE(itemOf(f.rpt.prepared(), "T2")->isNumber);
}

// A type the report code knows nothing about. Catching it by this type proves that it wasn't
// wrapped or replaced on its way out.
struct CallbackFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(Prepare, ExceptionsOfCallbacksAndHandlersPassUnchanged) {
    Fixture f(R"(<masterData name="M" dataset="Q" height="5" beforePrint="H">
                   <text name="T1" w="50" h="5" text="[&lt;A&gt;+1]"/></masterData>)",
              R"(<variable name="A"/>)");
    f.addRows(1);
    // The handler must exist, since an unregistered one is an error of its own. It does nothing
    // here, so the callback is what fails.
    f.rpt.setBeforePrint("H", [](ScriptContext&) {});
    f.rpt.setGetValue(
        [](const std::string&, rtl::Variant&) { throw CallbackFailure("sin conexión"); });
    EXPECT_THROW(f.rpt.prepareReport(), CallbackFailure);
    // A run that fails leaves no pages behind.
    EXPECT_EQ(f.rpt.prepared().pageCount(), 0);

    // An exception from the rtl family is the harder case, because code that adds the object's
    // name to errors could catch it too. The whole message is compared to show that nothing was
    // added.
    f.rpt.setGetValue([](const std::string&, rtl::Variant&) {
        throw rtl::EConvertError("'x' is not a valid integer value");
    });
    try {
        f.rpt.prepareReport();
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x' is not a valid integer value");
    }

    // An empty function removes the callback, so the only thing left to throw is the handler,
    // registered again under the same name.
    f.rpt.setGetValue({});
    f.rpt.setBeforePrint("H", [](ScriptContext&) { throw rtl::EDatabaseError("handler failed"); });
    try {
        f.rpt.prepareReport();
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "handler failed");
    }
}

TEST(Prepare, ExpressionThatFailsWhilePrintingNamesObjectAndExpression) {
    Fixture f(R"(<masterData name="M" dataset="Q" height="5">
                   <text name="Total1" w="50" h="5" text="Total: [&lt;A&gt;+1]"/></masterData>)",
              R"(<variable name="A"/>)");
    f.addRows(1);
    // The callback itself succeeds; the failure comes later, when "abc" has to be added to 1.
    // Unlike an exception thrown by a callback, this one must tell where it happened: the object,
    // the expression with its brackets and the offending value. Fragments are compared, not the
    // full wording.
    f.rpt.setGetValue([](const std::string&, rtl::Variant& v) { v = "abc"; });
    try {
        f.rpt.prepareReport();
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("Total1"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("[<A>+1]"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("'abc'"), std::string::npos) << e.Message();
    }
}

TEST(Prepare, MissingFieldUnboundDatasetAndUnregisteredHandlerAreErrors) {
    Fixture f(
        R"(<masterData name="M" dataset="Q" height="5"><text name="T1" w="50" h="5" text="[Q.nada]"/></masterData>)");
    f.addRows(1);
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message and rethrows, so that EXPECT_THROW still sees
                // the exception. That way a run that doesn't throw at all fails the test too.
                f.rpt.prepareReport();
            } catch (const rtl::Exception& e) {
                EXPECT_NE(e.Message().find("T1"), std::string::npos);
                EXPECT_NE(e.Message().find("nada"), std::string::npos);
                throw;
            }
        },
        rtl::Exception);
    // Binding nullptr takes the dataset away again. The error now names the band M, since it is
    // the band that needs the rows, and not a text inside it.
    f.rpt.setDataset("Q", nullptr);
    try {
        f.rpt.prepareReport();
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "M: dataset 'Q' is not bound to the report");
    }

    // This fixture gets no rows, so the missing handler has to be reported even though the band
    // has nothing to print.
    Fixture g(R"(<masterData name="M" dataset="Q" height="5" beforePrint="NoHay"/>)");
    try {
        g.rpt.prepareReport();
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("NoHay"), std::string::npos);
    }
}

TEST(Prepare, PageHeaderAndFooterOnEveryPageAndRowsBreakBetweenPages) {
    Fixture f(
        R"(<pageHeader name="PH" height="10"><text name="Pag" w="50" h="5" text="Página [Page#]"/></pageHeader>
                 <masterData name="M" dataset="Q" height="10"><text name="Row" w="50" h="10" text="[Q.n]"/></masterData>
                 <pageFooter name="PF" height="10"><text name="Pie" w="50" h="5" text="pie [PAGE#]"/></pageFooter>)");
    // At eight rows a page, twenty rows fall into 8, 8 and 4, hence three pages. The page number
    // is written as Page# in the header and PAGE# in the footer, and both spellings must work.
    f.addRows(20);
    f.rpt.prepareReport();
    const PreparedReport& r = f.rpt.prepared();
    // 100 mm less header and footer leaves 80 mm: eight rows a page.
    ASSERT_EQ(r.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(textOf(r, "Pag", p), "Página " + std::to_string(p + 1));
        EXPECT_EQ(textOf(r, "Pie", p), "pie " + std::to_string(p + 1));
        // itemsOf yields pairs of page index and item in page order. The footer text occurs once
        // on each page, so element p belongs to page p.
        EXPECT_DOUBLE_EQ(itemsOf(r, "Pie")[p].second->rect.top(),
                         100.0); // 120 - 10 margin - 10 footer
    }
    auto rows = itemsOf(r, "Row");
    ASSERT_EQ(rows.size(), 20u);
    // Row indexes 7 and 8 lie on either side of the first break: the eighth row ends page one and
    // the ninth opens page two, at 20 mm (10 of margin and 10 of header).
    EXPECT_EQ(rows[7].first, 0);
    EXPECT_EQ(rows[8].first, 1);
    EXPECT_DOUBLE_EQ(rows[8].second->rect.top(), 20.0); // first row under the header again
    EXPECT_EQ(rows[19].second->text, "20");
}

// Besides the items, each page records a rectangle for every band printed on it, whether or not
// the band holds objects. None of the bands here does.
TEST(Prepare, EveryPrintOfABandLeavesItsPlaceOnItsPage) {
    Fixture f(R"(<pageHeader name="PH" height="10"/>
                 <masterData name="Z" dataset="S" height="0"/>
                 <masterData name="M" dataset="Q" height="10">
                   <header name="H" height="5"/>
                   <footer name="F" height="5"/>
                 </masterData>
                 <pageFooter name="PF" height="10"/>)");
    f.addRows(9);
    f.sub.addRow({int32_t(1)});
    f.rpt.prepareReport();
    const PreparedReport& r = f.rpt.prepared();
    // Bands between 10 and 100 mm: header and seven rows on the first page
    // (the eighth would end at 105), the last two rows and the footer on the
    // second; a band of no height still leaves its place.
    struct Want {
        const char* band;
        double top, height;
    };
    // Expected bands in printing order, one list a page. Z takes no room, so H starts at the same
    // 20 mm. The master's header isn't repeated on the second page, and F follows the last row at
    // 40 mm while the page footer keeps its fixed place at 100.
    const std::vector<Want> pages[] = {
        {{"PH", 10, 10},
         {"Z", 20, 0},
         {"H", 20, 5},
         {"M", 25, 10},
         {"M", 35, 10},
         {"M", 45, 10},
         {"M", 55, 10},
         {"M", 65, 10},
         {"M", 75, 10},
         {"M", 85, 10},
         {"PF", 100, 10}},
        {{"PH", 10, 10}, {"M", 20, 10}, {"M", 30, 10}, {"F", 40, 5}, {"PF", 100, 10}},
    };
    ASSERT_EQ(r.pageCount(), 2);
    for (int p = 0; p < 2; ++p) {
        const auto& got = r.pages[p].bands;
        // Must be an assertion that stops the test, because the loop below indexes both lists by
        // the size of one of them.
        ASSERT_EQ(got.size(), pages[p].size()) << "page " << p + 1;
        for (size_t i = 0; i < got.size(); ++i) {
            const Want& w = pages[p][i];
            EXPECT_EQ(got[i].name.toStdString(), w.band) << "page " << p + 1 << " #" << i;
            EXPECT_DOUBLE_EQ(got[i].rect.top(), w.top) << w.band << " page " << p + 1;
            EXPECT_DOUBLE_EQ(got[i].rect.height(), w.height) << w.band << " page " << p + 1;
            EXPECT_DOUBLE_EQ(got[i].rect.left(), 10.0);
            // The page is 100 mm wide less two margins of 10; a band takes the full width between
            // them.
            EXPECT_DOUBLE_EQ(got[i].rect.width(), 80.0);
        }
    }
    // They travel with the prepared pages.
    PreparedReport back;
    back.fromBytes(r.toBytes(), "bytes");
    ASSERT_EQ(back.pages[1].bands.size(), 5u);
    EXPECT_EQ(back.pages[1].bands[3].name, "F");
    EXPECT_EQ(back.pages[1].bands[3].rect, r.pages[1].bands[3].rect);
}

TEST(Prepare, ThePageHeaderShowsTheFirstRowAgainInTheNextRun) {
    Fixture f(
        R"(<pageHeader name="PH" height="10"><text name="Cab" w="50" h="5" text="[Q.txt]"/></pageHeader>
                 <masterData name="M" dataset="Q" height="10"><text name="Row" w="50" h="10" text="[Q.n]"/></masterData>)");
    f.addRows(2);
    // The page header prints before the master band has moved the dataset, so each run has to put
    // Q on its first row before it starts the first page. Otherwise the second run would show the
    // row where the first one ended.
    for (int run = 1; run <= 2; ++run) {
        // The first run leaves the cursor past the last row.
        f.rpt.prepareReport();
        EXPECT_EQ(textOf(f.rpt.prepared(), "Cab"), "fila 1") << "run " << run;
        EXPECT_TRUE(f.rows.eof());
    }
}

// A band over the same dataset as its master leaves it past the last row;
// the page headers of the pages that follow still show that last row, and a
// dataset that never had a row prints nothing there.
TEST(Prepare, PastItsLastRowADatasetStillReadsAsThatRowOnTheNextPagesHeader) {
    // The row count varies because D1 walks the same cursor as its master and uses up what is left
    // of Q, whether that is one row or three.
    struct Case {
        int rows;
        const char* header; // on every page after the first
    };
    for (const Case& c : {Case{1, "fila 1"}, Case{2, "fila 2"}, Case{3, "fila 3"}}) {
        Fixture f(
            R"(<pageHeader name="PH" height="10"><text name="Cab" w="50" h="5" text="[Q.txt]"/></pageHeader>
               <masterData name="M" dataset="Q" height="5">
                 <detailData name="D1" dataset="Q" height="5"><text name="Fila" w="50" h="5" text="[Q.n]"/></detailData>
                 <detailData name="D2" dataset="S" height="10"><text name="Sub" w="50" h="10" text="[S.k]"/></detailData>
               </masterData>)");
        f.addRows(c.rows);
        // Twenty rows of 10 mm need 200 mm, and a page offers 90 below its header. The page breaks
        // therefore come while D2 prints, when Q is already past its end.
        for (int i = 0; i < 20; ++i)
            f.sub.addRow({int32_t(i)});
        f.rpt.prepareReport();
        const PreparedReport& r = f.rpt.prepared();
        ASSERT_GE(r.pageCount(), 3) << c.rows;
        // The first header is printed before any row has been consumed and so shows the first row.
        EXPECT_EQ(textOf(r, "Cab", 0), "fila 1") << c.rows;
        for (int p = 1; p < r.pageCount(); ++p)
            EXPECT_EQ(textOf(r, "Cab", p), c.header) << c.rows << " page " << p + 1;
        EXPECT_TRUE(f.rows.eof()) << "the cursor itself stays past the last row";
    }
    // No row at all: nothing to show, on any page.
    Fixture g(
        R"(<pageHeader name="PH" height="10"><text name="Cab" w="50" h="5" text="[Q.txt]"/></pageHeader>
           <masterData name="M" dataset="S" height="10"><text name="Sub" w="50" h="10" text="[S.k]"/></masterData>)");
    // S alone drives the pages here: nine rows fit below the header, which makes 9, 9 and 2. Q
    // stays empty, and its field must print as an empty text, not raise an error.
    for (int i = 0; i < 20; ++i)
        g.sub.addRow({int32_t(i)});
    g.rpt.prepareReport();
    ASSERT_EQ(g.rpt.prepared().pageCount(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(textOf(g.rpt.prepared(), "Cab", p), "") << p;
}

TEST(Prepare, EmptyDatasetPrintsNeitherBandNorItsHeaderAndFooter) {
    Fixture f(
        R"(<pageHeader name="PH" height="10"><text name="Cab" w="50" h="5" text="cabecera"/></pageHeader>
                 <masterData name="M" dataset="Q" height="10">
                   <header name="H" height="5"><text name="Tit" w="50" h="5" text="títulos"/></header>
                   <text name="Row" w="50" h="10" text="[Q.n]"/>
                   <footer name="F" height="5"><text name="Tot" w="50" h="5" text="total"/></footer>
                 </masterData>
                 <pageFooter name="PF" height="10"><text name="Pie" w="50" h="5" text="pie"/></pageFooter>)");
    // No rows were added. The page still comes out with its own header and footer, since those
    // belong to the page and not to the data.
    f.rpt.prepareReport();
    const PreparedReport& r = f.rpt.prepared();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_TRUE(itemOf(r, "Cab") && itemOf(r, "Pie"));
    EXPECT_FALSE(itemOf(r, "Tit") || itemOf(r, "Row") || itemOf(r, "Tot"));
}

TEST(Prepare, AnEmptyTableThatSaysSoPrintsItsHeaderAndItsTotalAtZero) {
    // What is expected for one setting of printIfEmpty and one number of rows. The two settings
    // differ just at zero rows.
    struct Case {
        const char* printIfEmpty;
        int rows;
        bool header;
        const char* total; // nullptr: no footer
    };
    // The totals add up `v`: 10 + 20 + 30 is 60 for three rows, 10 for one, and 0 where the empty
    // table still prints its footer.
    const Case cases[] = {
        {"true", 0, true, "0"},   {"true", 3, true, "60"}, {"false", 0, false, nullptr},
        {"false", 3, true, "60"}, {"true", 1, true, "10"},
    };
    for (const Case& c : cases) {
        Fixture f(std::string(R"(<masterData name="M" dataset="Q" height="5" printIfEmpty=")") +
                  c.printIfEmpty + R"(">
                   <header name="H" height="5"><text name="Tit" w="50" h="5" text="títulos"/></header>
                   <text name="Row" w="50" h="5" text="[Q.v]"/>
                   <footer name="F" height="5"><text name="Tot" w="50" h="5"
                     text="[SUM(&lt;Q.&quot;v&quot;&gt;,M,1)]"/></footer>
                 </masterData>)");
        f.addRows(c.rows);
        f.rpt.prepareReport();
        const PreparedReport& r = f.rpt.prepared();
        const std::string what = std::string(c.printIfEmpty) + " " + std::to_string(c.rows);
        ASSERT_EQ(r.pageCount(), 1) << what;
        EXPECT_EQ(itemOf(r, "Tit") != nullptr, c.header) << what;
        // printIfEmpty brings back the header and footer but never an empty row.
        EXPECT_EQ(itemsOf(r, "Row").size(), size_t(c.rows)) << what;
        if (!c.total) {
            EXPECT_EQ(itemOf(r, "Tot"), nullptr) << what;
            continue;
        }
        EXPECT_EQ(textOf(r, "Tot"), c.total) << what;
        // The footer stands right under the header and the rows.
        EXPECT_DOUBLE_EQ(itemOf(r, "Tot")->rect.top(), 15.0 + 5 * c.rows) << what;
    }
}

TEST(Prepare, MasterDetailOrderLinesAndSumsPerGroup) {
    Fixture f(R"(<masterData name="M" dataset="Q" height="5">
                   <text name="Mst" w="50" h="5" text="M[Q.n]"/>
                   <detailData name="D" dataset="S" height="5">
                     <header name="DH" height="5"><text name="DHt" w="50" h="5" text="cab"/></header>
                     <text name="Det" w="50" h="5" text="[&lt;LINE&gt;]:[S.k]"/>
                     <footer name="DF" height="5"><text name="DFt" w="50" h="5" text="[SUM(&lt;S.&quot;k&quot;&gt;,D,1)]"/></footer>
                   </detailData>
                   <child name="C" height="2"><text name="Chl" w="50" h="2" text="hijo [LINE]"/></child>
                 </masterData>)");
    f.addRows(2);
    // The same two detail rows print under both master rows, so S has to return to its start for
    // the second one. The sum is 4 + 6 = 10 each time; without a restart it would reach 20.
    f.sub.addRow({int32_t(4)});
    f.sub.addRow({int32_t(6)});
    f.rpt.prepareReport();
    std::vector<std::string> order;
    for (const auto& it : f.rpt.prepared().pages[0].items)
        order.push_back(it.text.toStdString());
    // Items are stored in printing order. The child band comes right after its master row and
    // before the details, although the template declares it last, and its LINE is the master's
    // count.
    std::vector<std::string> want = {"M1", "hijo 1", "cab", "1:4", "2:6", "10",
                                     "M2", "hijo 2", "cab", "1:4", "2:6", "10"};
    EXPECT_EQ(order, want); // the sum starts again for the second master row
}

TEST(Prepare, OddLinesAreShadedAndTheCountStartsAgainInTheNextBand) {
    const std::string band = R"(<masterData name="%B" dataset="%D" height="5">
        <text name="%B_t" w="50" h="5" text="[&lt;LINE&gt;]">
          <highlight condition="(&lt;LINE&gt; MOD 2)&lt;&gt;0" fill="15329769"/></text></masterData>)";
    // Fills in the pattern above. The band name occurs more than once and needs a loop, which ends
    // because the names put in don't contain the placeholder; the dataset name occurs once.
    auto make = [&](const std::string& b, const std::string& d) {
        std::string s = band;
        for (size_t p; (p = s.find("%B")) != std::string::npos;)
            s.replace(p, 2, b);
        s.replace(s.find("%D"), 2, d);
        return s;
    };
    Fixture f(make("B1", "Q") + make("B2", "S"));
    f.addRows(5);
    for (int i = 0; i < 3; ++i)
        f.sub.addRow({int32_t(i)});
    f.rpt.prepareReport();
    // Had the count run on from B1's five rows, B2 would start at 6 and its first line would be
    // unshaded.
    for (const auto& [name, count] : {std::pair<QString, int>{"B1_t", 5}, {"B2_t", 3}}) {
        auto items = itemsOf(f.rpt.prepared(), name);
        ASSERT_EQ(static_cast<int>(items.size()), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(items[i].second->text.toInt(), i + 1);
            EXPECT_EQ(items[i].second->hasFill, i % 2 == 0) << name.toStdString() << i;
        }
    }
}

TEST(Prepare, StretchedBandPushesTheNextOneDown) {
    // Txt grows with its text and Val with the band. Below stands under Txt and has to move when
    // that grows; Beside starts at x = 60, clear of both Txt (0 to 30) and Val (30 to 50), and
    // must stay put.
    Fixture f(R"(<masterData name="M" dataset="Q" height="6" stretch="true">
                   <text name="Txt" w="30" h="6" grow="text" text="[Q.txt]"/>
                   <text name="Val" x="30" w="20" h="6" grow="band" text="[Q.v]"/>
                   <text name="Below" y="6" w="30" h="3" shift="overlap" text="debajo"/>
                   <text name="Beside" x="60" y="6" w="30" h="3" shift="overlap" text="al lado"/>
                 </masterData>)");
    f.rows.addRow({int32_t(1), "una\ndos\ntres\ncuatro\ncinco", int32_t(1)});
    f.rows.addRow({int32_t(2), "corta", int32_t(2)});
    f.rpt.prepareReport();
    const PreparedReport& r = f.rpt.prepared();
    const PreparedItem* t1 = itemOf(r, "Txt", 0);
    const PreparedItem* t2 = itemOf(r, "Txt", 1);
    ASSERT_TRUE(t1 && t2);
    EXPECT_GT(t1->rect.height(), 12.0); // five lines of 10 pt
    const PreparedItem* below = itemOf(r, "Below", 0);
    // The grown height comes from measured text, so positions that depend on it are compared with
    // a small tolerance. Beside doesn't depend on it: it stays at 10 of margin plus its own y of
    // 6.
    EXPECT_NEAR(below->rect.top(), t1->rect.bottom(), 1e-6);    // moved down by the growth
    EXPECT_DOUBLE_EQ(itemOf(r, "Beside", 0)->rect.top(), 16.0); // nothing above it grew
    EXPECT_NEAR(t2->rect.top(), below->rect.bottom(), 1e-6);    // next row under the stretched band
    EXPECT_NEAR(itemOf(r, "Val", 0)->rect.bottom(), below->rect.bottom(),
                1e-6); // grown to the band
}

TEST(Prepare, SplittingABandOverPages) {
    // `pages` is the number of the page on which the last piece of the text ends up, not the count
    // of pieces.
    struct Case {
        bool split;
        int lines;
        int pages;
    };
    // 100 mm a page; a line of 10 pt text is a little over 4 mm.
    const Case cases[] = {
        {true, 10, 1}, {true, 20, 2}, {true, 50, 3}, {false, 10, 1}, {false, 20, 2}};
    // The first band takes 50 of the 100 mm. Ten lines, some 42 mm, still fit below it. Twenty,
    // some 84, either split over two pages or move whole to the second. Fifty, some 210, fill the
    // rest of the first page, all of the second and part of a third.
    for (const auto& c : cases) {
        std::string attrs = c.split ? "split=\"true\"" : "";
        Fixture f(
            R"(<masterData name="Top" dataset="S" height="50"><text name="Alto" w="50" h="50" text="x"/></masterData>
                     <masterData name="M" dataset="Q" height="5" stretch="true" )" +
            attrs + R"(>
                       <text name="Txt" w="80" h="5" grow="text" text="[Q.txt]"/></masterData>)");
        f.sub.addRow({int32_t(1)});
        std::string text;
        for (int i = 1; i <= c.lines; ++i)
            text += (i > 1 ? "\n" : "") + std::string("línea ") + std::to_string(i);
        f.rows.addRow({int32_t(1), text, int32_t(0)});
        f.rpt.prepareReport();
        const PreparedReport& r = f.rpt.prepared();
        auto parts = itemsOf(r, "Txt");
        // Joining the pieces with line breaks must give the original text back, so no line may be
        // lost or repeated where the band is cut.
        std::string joined;
        for (const auto& [p, it] : parts)
            joined += (joined.empty() ? "" : "\n") + it->text.toStdString();
        EXPECT_EQ(joined, text) << c.lines;
        int lastPage = parts.empty() ? -1 : parts.back().first;
        EXPECT_EQ(lastPage + 1, c.pages) << "split " << c.split << " lines " << c.lines;
        if (c.split && c.pages > 1) {
            // 110 mm is the page height of 120 less the bottom margin. The text may stop short of
            // it, since only whole lines go on a page, but the band's own rectangle reaches right
            // down to it.
            EXPECT_EQ(parts[0].first, 0); // the first part stays on the first page
            EXPECT_LE(parts[0].second->rect.bottom(), 110.0 + 1e-6);
            EXPECT_DOUBLE_EQ(parts[1].second->rect.top(), 10.0); // the rest at the top of the next
            const PreparedBand& cut = r.pages[0].bands.back();
            EXPECT_EQ(cut.name, "M");
            EXPECT_DOUBLE_EQ(cut.rect.bottom(), 110.0); // down to the page's limit
            EXPECT_EQ(r.pages[1].bands.front().name, "M");
        }
        if (!c.split && c.pages > 1) {
            EXPECT_EQ(parts.size(), 1u); // moved whole to the next page
        }
    }
}

TEST(Prepare, AnObjectTallerThanAPageEndsUpClippedOnItsOwnPage) {
    // The checkbox alone is 250 mm high on a page with 100 mm for bands, so a new page never gives
    // it enough room. It has to be placed anyway, once for each of the two rows, with or without
    // splitting.
    for (const char* split : {"true", "false"}) {
        Fixture f(
            std::string(R"(<masterData name="M" dataset="Q" height="5" stretch="true" split=")") +
            split +
            R"("><text name="A" w="20" h="5" text="arriba"/>
                       <checkbox name="Big" y="5" w="20" h="250"/></masterData>)");
        f.addRows(2);
        f.rpt.prepareReport();
        auto big = itemsOf(f.rpt.prepared(), "Big");
        ASSERT_EQ(big.size(), 2u) << split;
        // Guards against opening page after page in search of room: two rows must do with four
        // pages at most.
        EXPECT_LT(f.rpt.prepared().pageCount(), 5) << split;
    }
}

TEST(Prepare, HandlersChangeTextsBoxesAndVisibilityForOneRunOnly) {
    Fixture f(R"(<pageHeader name="PH" height="10" beforePrint="H">
                   <checkbox name="Chk1" w="4" h="4"/><checkbox name="Chk2" x="5" w="4" h="4"/>
                   <text name="Ano" x="10" w="20" h="4" text="año"/>
                   <text name="Oculto" x="30" w="20" h="4" text="visible"/>
                 </pageHeader>)",
              R"(<variable name="Causa"/>)");
    // The callback holds this by reference, so changing it between the runs changes what the
    // handler sees.
    int causa = 2;
    f.rpt.setGetValue([&](const std::string& n, rtl::Variant& v) {
        if (n == "Causa") v = int32_t(causa);
    });
    f.rpt.setBeforePrint("H", [](ScriptContext& s) {
        // The variable picks the box by number: 2 checks Chk2, while 0 falls outside the range and
        // checks none.
        int n = s.variable("Causa").ToInt();
        if (n >= 1 && n <= 2) s.setChecked("Chk" + std::to_string(n), true);
        // A text set by a handler is final. Its brackets are printed as they stand and not
        // evaluated.
        s.setText("Ano", "[no se expande]");
        s.setVisible("Oculto", false);
    });
    f.rpt.prepareReport();
    EXPECT_FALSE(itemOf(f.rpt.prepared(), "Chk1")->checked);
    EXPECT_TRUE(itemOf(f.rpt.prepared(), "Chk2")->checked);
    EXPECT_EQ(textOf(f.rpt.prepared(), "Ano"), "[no se expande]");
    // A hidden object is left out of the prepared page altogether, so the lookup finds nothing.
    EXPECT_FALSE(itemOf(f.rpt.prepared(), "Oculto"));
    // With 0 the handler doesn't touch the boxes. Chk2 is then unchecked only if the run starts
    // again from the template's state and not from what the last handler left.
    causa = 0;
    f.rpt.prepareReport();
    EXPECT_FALSE(itemOf(f.rpt.prepared(), "Chk1")->checked);
    EXPECT_FALSE(itemOf(f.rpt.prepared(), "Chk2")->checked);
}

TEST(Prepare, FieldValuesAreNeverReadAsExpressions) {
    Fixture f(
        R"(<masterData name="M" dataset="Q" height="5"><text name="T" w="90" h="5" text="[Q.txt]"/></masterData>)",
        R"(<variable name="A" value="no"/>)");
    // The value looks like three expressions, one of them using the declared variable A. The text
    // must be expanded once only, or data from a field could run as part of the template.
    f.rows.addRow({int32_t(1), "[A] y [<A>+1] y [Q.n]", int32_t(0)});
    int asked = 0;
    f.rpt.setGetValue([&](const std::string&, rtl::Variant&) { ++asked; });
    f.rpt.prepareReport();
    EXPECT_EQ(textOf(f.rpt.prepared(), "T"), "[A] y [<A>+1] y [Q.n]");
    // No question to the callback means that A wasn't even looked up, which the printed text alone
    // wouldn't show.
    EXPECT_EQ(asked, 0);
}

TEST(Prepare, DisplayFormatsAndDefaultConversion) {
    Fixture f(R"(<masterData name="M" dataset="Q" height="5">
                   <text name="N1" w="20" h="5" numberFormat="%2.0n" text="[Q.v]"/>
                   <text name="N2" x="20" w="20" h="5" numberFormat="%2.0n" text="[Q.txt]"/>
                   <text name="P" x="40" w="20" h="5" text="[Q.v]"/>
                 </masterData>)");
    // The first row tests grouping and rounding, the second a half and a text that can't be
    // formatted as a number.
    f.rows.addRow({int32_t(1), "", 1234567.89});
    f.rows.addRow({int32_t(2), "texto", 0.5});
    f.rpt.prepareReport();
    const PreparedReport& r = f.rpt.prepared();
    EXPECT_EQ(textOf(r, "N1", 0), "1.234.568");
    // Exactly one half is where rounding rules differ, so the expected text comes from rtl::Format
    // itself and not from a literal.
    EXPECT_EQ(textOf(r, "N1", 1), rtl::Format("%2.0n", {0.5}));
    EXPECT_EQ(textOf(r, "N2", 1), "texto"); // a text that is no number prints as it is
    EXPECT_EQ(textOf(r, "P", 0), "1234567,89");
    EXPECT_TRUE(itemOf(r, "N1", 0)->isNumber);
    // The format changes just the printed text. The stored number keeps its decimals, 1234567.89
    // behind "1.234.568".
    EXPECT_DOUBLE_EQ(itemOf(r, "N1", 0)->number, 1234567.89);
}

} // namespace
} // namespace report
