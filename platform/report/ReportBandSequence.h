#pragma once

#include "platform/report/ReportTemplate.h"

#include <QString>

#include <functional>
#include <vector>

namespace qpn::report {

// One data-side band to print: a group header or footer of a level (0 is the
// outermost group), the master band of a row, or the report summary.
struct BandStep
{
    BandKind kind;
    int level = -1;
    int row = -1; // the row the band reads: a footer reads the last row of its group

    bool operator==(const BandStep &) const = default;
};

// The order in which the data-side bands print for rows whose group keys are
// given: when a key changes, the footers of that level and every inner one
// close (innermost first) and their headers open again (outermost first).
// Page headers, page footers and the report title are the pages' business.
std::vector<BandStep> ReportBandSequence(int rowCount, int levels, const std::function<QString(int row, int level)> &key);

} // namespace qpn::report
