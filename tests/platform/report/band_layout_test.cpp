/*
 * Checks how a laid-out band is cut in two when it does not fit, how many lines of a text print in
 * its box, and how simple HTML turns into plain text with formatting runs. Items wholly on one
 * side of the cut stay whole, and those across it are cut or moved according to their kind. Texts
 * break between lines, and their runs have to follow the characters. Line heights are derived from
 * measured text, so the expectations do not depend on a particular font size.
 */
#include <gtest/gtest.h>

#include "platform/report/band_layout.h"
#include "platform/report/text_layout.h"

namespace report {
namespace {

// The box is always 50 wide, which decides where wrapped text breaks.
PreparedItem item(ObjectKind kind, double y, double h, const QString& text = {}) {
    PreparedItem it;
    it.kind = kind;
    it.rect = QRectF(0, y, 50, h);
    it.text = text;
    return it;
}

TEST(BandSplit, ItemsAboveBelowAndAcrossTheCut) {
    // Positions in the rest are counted from the top of the second part: with the cut at 30, an
    // item at 40 is expected at 10.
    struct Case {
        const char* what;
        PreparedItem item;
        // Rectangles (top, height) expected in the first part and the rest.
        std::vector<std::pair<double, double>> first, rest;
    };
    // Boxes and lines can be cut: a box from 20 to 40 leaves 10 above and 10 below. Check boxes
    // and pictures cannot, so they move to the top of the rest at full height.
    const Case cases[] = {
        {"above", item(ObjectKind::Text, 0, 10, "a"), {{0, 10}}, {}},
        {"ends at the cut", item(ObjectKind::Rect, 20, 10), {{20, 10}}, {}},
        {"below", item(ObjectKind::Text, 40, 5, "b"), {}, {{10, 5}}},
        {"box across", item(ObjectKind::Rect, 20, 20), {{20, 10}}, {{0, 10}}},
        {"line across", item(ObjectKind::Line, 25, 10), {{25, 5}}, {{0, 5}}},
        {"check box across", item(ObjectKind::CheckBox, 28, 4), {}, {{0, 4}}},
        {"picture across", item(ObjectKind::Picture, 25, 20), {}, {{0, 20}}},
    };
    for (const auto& c : cases) {
        BandLayout band{{c.item}, 50}, first, rest;
        splitBandLayout(band, 30, first, rest);
        EXPECT_DOUBLE_EQ(first.height, 30) << c.what;
        // The rest keeps at least the 50 - 30 = 20 left over from the band; a lower bound is used
        // because an item that moves whole may need more.
        EXPECT_GE(rest.height, 20) << c.what;
        // The sizes must agree before the loops index both lists.
        ASSERT_EQ(first.items.size(), c.first.size()) << c.what;
        ASSERT_EQ(rest.items.size(), c.rest.size()) << c.what;
        for (size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_DOUBLE_EQ(first.items[i].rect.top(), c.first[i].first) << c.what;
            EXPECT_DOUBLE_EQ(first.items[i].rect.height(), c.first[i].second) << c.what;
        }
        for (size_t i = 0; i < c.rest.size(); ++i) {
            EXPECT_DOUBLE_EQ(rest.items[i].rect.top(), c.rest[i].first) << c.what;
            EXPECT_DOUBLE_EQ(rest.items[i].rect.height(), c.rest[i].second) << c.what;
        }
    }
}

// The lines a text prints in its box: a line that starts below the box is
// clipped on paper and does not count.
TEST(TextLines, CountsTheLinesThatPrintInTheBox) {
    const QString longText =
        "una frase bastante larga que no cabe en cincuenta milímetros de ancho";
    auto with = [](QString text, double h, bool wrap, std::vector<TextRun> runs = {}) {
        PreparedItem it = item(ObjectKind::Text, 0, h, text);
        it.wordWrap = wrap;
        it.runs = std::move(runs);
        return it;
    };
    PreparedItem tall = with(longText, 100, true);
    const int wrapped = textLineCount(tall);
    // The case with a box of one line and a half expects two lines, so the text has to wrap at
    // least once.
    ASSERT_GE(wrapped, 2);
    // The box is shrunk to the measured height so that, without the padding at top and bottom,
    // dividing by the line count gives the height of one line.
    tall.rect.setHeight(measureTextHeight(tall));
    const double line = (tall.rect.height() - 2 * kTextPadY) / wrapped;
    // A line counts when it starts inside the box. In a box of 1.5 lines the second starts at 1.0
    // and counts, while a third would start at 2.0 and does not; half a line still shows the
    // first.
    struct {
        const char* what;
        PreparedItem item;
        int lines;
    } cases[] = {
        {"empty", with("", 10, true), 0},
        {"short", with("corto", 10, true), 1},
        {"long, no wrap", with(longText, 100, false), 1},
        {"long, wrapped", with(longText, 100, true), wrapped},
        {"long, bold run", with(longText, 100, true, {TextRun{0, 5, true, false, false}}), wrapped},
        {"line breaks", with("uno\ndos\ntres", 100, false), 3},
        {"box of one line and a half", with(longText, 2 * kTextPadY + 1.5 * line, true), 2},
        {"box of less than a line", with(longText, 2 * kTextPadY + 0.5 * line, true), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textLineCount(c.item), c.lines) << c.what;
}

TEST(BandSplit, TextAcrossTheCutBreaksBetweenLines) {
    QString text;
    // The break goes before every line except the first, so there are exactly ten lines and no
    // empty one at the end.
    for (int i = 1; i <= 10; ++i)
        text += (i > 1 ? "\n" : "") + QString("línea %1").arg(i);
    PreparedItem t = item(ObjectKind::Text, 0, 0, text);
    t.rect.setHeight(measureTextHeight(t));
    double lineHeight = (t.rect.height() - 2 * kTextPadY) / 10;
    // This band is split twice, so the first split must leave its input unchanged.
    BandLayout band{{t}, t.rect.height()}, first, rest;
    // Room for four lines and a half: four stay, six move on.
    splitBandLayout(band, 2 * kTextPadY + 4.5 * lineHeight, first, rest);
    ASSERT_EQ(first.items.size(), 1u);
    ASSERT_EQ(rest.items.size(), 1u);
    EXPECT_EQ(first.items[0].text, "línea 1\nlínea 2\nlínea 3\nlínea 4");
    EXPECT_TRUE(rest.items[0].text.startsWith("línea 5\n"));
    EXPECT_DOUBLE_EQ(rest.items[0].rect.top(), 0);
    EXPECT_GE(rest.items[0].rect.height(), 6 * lineHeight);

    // Not even one line fits: the whole text moves on.
    BandLayout f2, r2;
    // Half a line leaves no room for text, and no empty text item may stay behind in the first
    // part.
    splitBandLayout(band, lineHeight / 2, f2, r2);
    EXPECT_TRUE(f2.items.empty());
    ASSERT_EQ(r2.items.size(), 1u);
    EXPECT_EQ(r2.items[0].text, text);
}

TEST(BandSplit, BoldRunsFollowTheirCharacters) {
    PreparedItem t = item(ObjectKind::Text, 0, 10, "uno\ndos tres");
    t.runs = {TextRun{2, 5, true, false, false}}; // "o\ndos"
    PreparedItem a, b;
    // Position 4 is the "d" after the line break. The run covers positions 2 to 6: the first part
    // keeps 2 and 3, counting the dropped break, and the second gets 4 to 6, renumbered from 0.
    splitTextItem(t, 4, a, b);
    EXPECT_EQ(a.text, "uno");
    EXPECT_EQ(b.text, "dos tres");
    ASSERT_EQ(a.runs.size(), 1u);
    EXPECT_EQ(a.runs[0].start, 2);
    EXPECT_EQ(a.runs[0].length, 2);
    ASSERT_EQ(b.runs.size(), 1u);
    EXPECT_EQ(b.runs[0].start, 0);
    EXPECT_EQ(b.runs[0].length, 3);
}

TEST(Html, TagsBecomeRunsAndOtherTagsStay) {
    QString plain;
    std::vector<TextRun> runs;
    // Escaped brackets become plain characters and must not be read as tags afterwards, so
    // &lt;b&gt; shows as <b> without starting a fourth run. <br> becomes a line break, and the
    // unknown <span> stays in the text as written.
    parseHtml("<b>E01</b>  a &lt;b&gt; <i>x</i><u>y</u><br>z <span>w</span>", plain, runs);
    EXPECT_EQ(plain, "E01  a <b> xy\nz <span>w</span>");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[0].length, 3);
    EXPECT_TRUE(runs[1].italic);
    EXPECT_TRUE(runs[2].underline);
}

} // namespace
} // namespace report
