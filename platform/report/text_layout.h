#pragma once
// Lays out the text of an item: the one place that decides where lines
// break, used both to measure texts while preparing (growing objects, bands
// split over pages) and to paint them, so both agree.
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

#include "platform/report/prepared_report.h"

namespace report {

// Inner gap between an object's frame and its text, in mm.
constexpr double kTextPadX = 0.5;
constexpr double kTextPadY = 0.25;
// The smallest size in points that a one-line text too wide for its box is
// shrunk to; past it the text shows its start. A 40-character cause typed in
// full fits the survey's 23 mm field at it, and it is still read on paper.
constexpr double kTextFloorPt = 3.0;

QFont makeFont(const TextFont& f);

// Reads the HTML tags b, i, u (and br, and the entities &lt; &gt; &amp;
// &quot; &nbsp;) of a text that allows them into plain text and runs. Any
// other tag stays as it was written.
void parseHtml(const QString& html, QString& plain, std::vector<TextRun>& runs);

// Height in mm that the item's text needs within its width (rotation
// taken into account), padding included.
double measureTextHeight(const PreparedItem& item);

// How many lines the item's text prints in within its width.
int textLineCount(const PreparedItem& item);

// Where to cut the item's text so that the first part fits in heightMm:
// the character offset of the first line that does not fit, 0 when not
// even one line fits, text.size() when everything does.
int textCutOffset(const PreparedItem& item, double heightMm);

// Splits a text item at a character offset into the part before and after
// (runs follow their characters).
void splitTextItem(const PreparedItem& item, int offset, PreparedItem& first, PreparedItem& rest);

// Paints the text of item into rect (device pixels) on painter, dpmm being
// the device's pixels per millimetre. Nothing is painted outside rect: a
// one-line text too wide or too high for it is painted smaller, down to
// kTextFloorPt, and past that only its start; the item keeps its whole text.
void drawItemText(QPainter& painter, const PreparedItem& item, const QRectF& rect, double dpmm);

} // namespace report
