#pragma once
// The error report of the general library: its template and the report
// datasets that bind the library's lists and the caller's company header.
#include <memory>

#include "platform/report/dataset_cursor.h"
#include "platform/report/report.h"

class TDtmGnLibre;

struct TRptErroresGnLibre {
    explicit TRptErroresGnLibre(TDtmGnLibre& libre);

    report::Report RptErrores;
    report::DataSetCursor frxDtsErrorres;
    report::DataSetCursor frxDtsGnDloge;
    std::unique_ptr<report::DataSetCursor> frxDtsGnEmpre;
};
