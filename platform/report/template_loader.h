#pragma once
// Reads a template file (the format is described in TEMPLATE_FORMAT.md).
// Every fault is reported at load, naming the file, the line, the band or
// object and the reason, so that a broken template never reaches a print.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>

#include "platform/report/report_template.h"

namespace report {

// A template file is read only when it is a regular file of at most this size (the survey's
// largest is under 40 KB; pictures are files of their own): a FIFO, a device or a larger file
// is refused with one error naming it.
constexpr size_t kMaxTemplateBytes = 4 * 1024 * 1024;

// From a file or a Qt resource path (":/survey/frxRptPersonal.xml").
std::unique_ptr<ReportTemplate> loadTemplate(const QString& path);
// From memory; fileName only names the source in messages and resolves
// relative picture paths.
std::unique_ptr<ReportTemplate> loadTemplateFromData(const QByteArray& xml,
                                                     const QString& fileName);

} // namespace report
