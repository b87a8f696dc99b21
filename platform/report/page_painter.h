#pragma once
// The one painting entry point of every output: preview, printer, PDF and
// PNG all paint a prepared page through here.
#include <QImage>
#include <QPainter>

#include "platform/report/prepared_report.h"

namespace report {

// Paints page index of report with the paper's top left corner at the
// painter's origin, scaled to the painter device's resolution; zoom scales
// further (the preview's zoom).
void paintPage(const PreparedReport& report, int index, QPainter& painter, double zoom = 1.0);
// A picture item's image as it prints: decoded, and on white when it is not
// transparent. Null when the bytes are no image.
QImage pictureAsPrinted(const PreparedItem& it);
void paintPage(const PreparedPage& page, QPainter& painter, double zoom = 1.0);

} // namespace report
