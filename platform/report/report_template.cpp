/*
 * Gives band kinds the names used in messages and looks datasets up by name without regard to
 * case.
 */
#include "platform/report/report_template.h"

#include "platform/rtl/strutils.h"

namespace report {

const char* bandKindName(BandKind k) {
    switch (k) {
    case BandKind::PageHeader:
        return "pageHeader";
    case BandKind::PageFooter:
        return "pageFooter";
    case BandKind::MasterData:
        return "masterData";
    case BandKind::DetailData:
        return "detailData";
    case BandKind::SubdetailData:
        return "subdetailData";
    case BandKind::Header:
        return "header";
    case BandKind::Footer:
        return "footer";
    case BandKind::Child:
        return "child";
    }
    return "?";
}

// The pointer goes into the datasets vector, so adding a dataset may leave it dangling; nullptr
// when no name matches.
const DatasetDecl* ReportTemplate::findDataset(const std::string& n) const {
    for (const auto& d : datasets)
        if (rtl::SameText(d.name, n)) return &d;
    return nullptr;
}

} // namespace report
