// Prepared-report files as the preview's Open button reads them: anything but a regular file
// of bounded size, and any page, item or band that does not lie within its page and its text,
// ends in one error naming the file (and the item) at once, under a small address space, and
// leaves the report that was open as it was.
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "platform/report/prepared_report.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/limited_child.h"

namespace report {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One letter page holding one text item, as the preparation leaves it.
PreparedReport OneItem() {
    PreparedReport r;
    r.title = "Uno";
    PreparedPage p;
    PreparedItem it;
    it.name = "MemoA";
    it.rect = QRectF(10, 10, 30, 5);
    it.text = "Total 7";
    it.runs.push_back(TextRun{0, 5, true, false, false});
    p.items.push_back(it);
    p.bands.push_back(PreparedBand{"M", QRectF(10, 10, 195.9, 5)});
    r.pages.push_back(p);
    return r;
}

// Loads path in a child process under the address-space limit: the error's message, or "".
testing_support::LimitedRun LoadLimited(const QString& path) {
    return testing_support::RunLimited([&] {
        PreparedReport r;
        try {
            r.load(path);
        } catch (const rtl::EInOutError& e) {
            return e.Message();
        }
        return std::string();
    });
}

void ExpectRefusal(const testing_support::LimitedRun& run, const std::string& starts,
                   const std::string& reason, const std::string& what) {
    ASSERT_TRUE(run.finished) << what << ": still running after " << run.seconds << " s";
    EXPECT_EQ(run.exitCode, 0) << what << ": the load ended the process";
    EXPECT_LT(run.seconds, testing_support::kRefusalSeconds) << what;
    EXPECT_EQ(run.output.rfind(starts, 0), 0u) << what << ": " << run.output;
    EXPECT_NE(run.output.find(reason), std::string::npos) << what << ": " << run.output;
    EXPECT_EQ(run.output.find('\n'), std::string::npos) << what << ": " << run.output;
}

TEST(PreparedFile, EveryPlaceSizeAndRunMustLieWithinItsPageAndText) {
    QTemporaryDir dir;
    struct {
        const char* what;
        std::function<void(PreparedReport&)> damage;
        const char* where; // after "<file>: the prepared report is damaged: "
        const char* reason;
    } cases[] = {
        // The spreadsheet export made 1.4 billion rows of this one.
        {"an item 2e11 mm tall", [](auto& r) { r.pages[0].items[0].rect.setHeight(2e11); },
         "page 1, item 1 \"MemoA\"", "lies outside its page"},
        {"a name with a line break",
         [](auto& r) {
             r.pages[0].items[0].name = "Memo\nA";
             r.pages[0].items[0].rect.setHeight(2e11);
         },
         "page 1, item 1 \"Memo?A\"", "lies outside its page"},
        {"an item 1e300 mm wide", [](auto& r) { r.pages[0].items[0].rect.setWidth(1e300); },
         "page 1, item 1 \"MemoA\"", "lies outside its page"},
        {"an item at x NaN", [](auto& r) { r.pages[0].items[0].rect.moveLeft(kNaN); },
         "page 1, item 1 \"MemoA\"", "not a number"},
        {"an item of infinite height", [](auto& r) { r.pages[0].items[0].rect.setHeight(kInf); },
         "page 1, item 1 \"MemoA\"", "not a number"},
        {"an item of negative width", [](auto& r) { r.pages[0].items[0].rect.setWidth(-3); },
         "page 1, item 1 \"MemoA\"", "is negative"},
        {"an item above the page", [](auto& r) { r.pages[0].items[0].rect.moveTop(-20); },
         "page 1, item 1 \"MemoA\"", "lies outside its page"},
        {"an item past the right edge", [](auto& r) { r.pages[0].items[0].rect.moveLeft(200); },
         "page 1, item 1 \"MemoA\"", "lies outside its page"},
        // start + length overflowed an int in the text layout.
        {"a run at INT_MAX",
         [](auto& r) {
             r.pages[0].items[0].runs[0] = {INT_MAX, 10};
         },
         "page 1, item 1 \"MemoA\"", "text run 1 (2147483647, 10) lies outside its text"},
        {"a run of negative length",
         [](auto& r) {
             r.pages[0].items[0].runs[0] = {2, -1};
         },
         "page 1, item 1 \"MemoA\"", "text run 1"},
        {"a run before the text",
         [](auto& r) {
             r.pages[0].items[0].runs[0] = {-1, 2};
         },
         "page 1, item 1 \"MemoA\"", "text run 1"},
        {"a run past the text",
         [](auto& r) {
             r.pages[0].items[0].runs[0] = {5, 3};
         },
         "page 1, item 1 \"MemoA\"", "of 7 characters"},
        {"a font size NaN", [](auto& r) { r.pages[0].items[0].font.sizePt = kNaN; },
         "page 1, item 1 \"MemoA\"", "font size"},
        {"a font size of 0", [](auto& r) { r.pages[0].items[0].font.sizePt = 0; },
         "page 1, item 1 \"MemoA\"", "font size"},
        {"a rotation of 45", [](auto& r) { r.pages[0].items[0].rotation = 45; },
         "page 1, item 1 \"MemoA\"", "rotation 45"},
        {"a frame width NaN", [](auto& r) { r.pages[0].items[0].frameWidth = kNaN; },
         "page 1, item 1 \"MemoA\"", "frame width"},
        {"a line width of 1e12", [](auto& r) { r.pages[0].items[0].lineWidth = 1e12; },
         "page 1, item 1 \"MemoA\"", "line width"},
        {"a band 2e11 mm tall", [](auto& r) { r.pages[0].bands[0].rect.setHeight(2e11); },
         "page 1, band 1 \"M\"", "lies outside its page"},
        {"a page NaN wide", [](auto& r) { r.pages[0].widthMm = kNaN; }, "page 1", "its size"},
        {"a page 2e11 mm tall", [](auto& r) { r.pages[0].heightMm = 2e11; }, "page 1",
         "at most 5000 mm"},
        {"a page of no height", [](auto& r) { r.pages[0].heightMm = 0; }, "page 1", "its size"},
        {"a margin NaN", [](auto& r) { r.marginTop = kNaN; }, "the top margin", "is not from 0"},
        {"a negative margin", [](auto& r) { r.marginLeft = -1; }, "the left margin",
         "is not from 0"},
    };
    for (const auto& c : cases) {
        PreparedReport r = OneItem();
        c.damage(r);
        const QString path = dir.filePath("damaged.trp");
        r.save(path);
        ExpectRefusal(LoadLimited(path),
                      path.toStdString() + ": the prepared report is damaged: " + c.where + ": ",
                      c.reason, c.what);
    }
    // The report before damage loads, and a failed load keeps the report that was open.
    const QString good = dir.filePath("good.trp");
    OneItem().save(good);
    PreparedReport open;
    open.load(good);
    ASSERT_EQ(open.pageCount(), 1);
    PreparedReport bad = OneItem();
    bad.pages[0].items[0].rect.setHeight(2e11);
    bad.save(dir.filePath("bad.trp"));
    EXPECT_THROW(open.load(dir.filePath("bad.trp")), rtl::EInOutError);
    EXPECT_EQ(open.toBytes(), OneItem().toBytes());
}

TEST(PreparedFile, OnlyARegularFileOfBoundedSizeIsRead) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.trp");
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString huge = dir.filePath("huge.trp");
    {
        // Sparse: one byte past the limit costs no disk.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(PreparedReport::kMaxFileBytes) + 1));
    }
    struct {
        QString path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "not a regular file (a device)"}, // took 11.7 GB in 8 s
        {fifo, "not a regular file (a FIFO)"},          // blocked for ever
        {dir.path(), "not a regular file (a folder)"},
        {huge, "larger than 64 MB"},
        {dir.filePath("missing.trp"), "No such file or directory"},
    };
    for (const auto& c : cases)
        ExpectRefusal(LoadLimited(c.path),
                      "Cannot open file \"" + c.path.toStdString() + "\": ", c.reason,
                      c.path.toStdString());
}

} // namespace
} // namespace report
