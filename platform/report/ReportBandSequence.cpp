/*
 * Builds the flat, ordered list of data bands for rows grouped by nested keys. Each row's keys are
 * compared with the previous row's to decide which groups close and which open.
 */
#include "platform/report/ReportBandSequence.h"

namespace qpn::report {

std::vector<BandStep> ReportBandSequence(int rowCount, int levels,
                                         const std::function<QString(int row, int level)> &key)
{
    std::vector<BandStep> steps;
    steps.reserve(static_cast<size_t>(rowCount) * 2 + 1);
    for (int row = 0; row < rowCount; ++row) {
        // changed is the outermost level whose key differs from the previous row; a value of
        // levels means no key changed. The first row keeps 0 and so opens every level.
        int changed = 0;
        if (row > 0) {
            changed = levels;
            for (int level = 0; level < levels; ++level) {
                if (key(row, level) != key(row - 1, level)) {
                    changed = level;
                    break;
                }
            }
            // With two levels and keys (A,x), (A,y), (B,y): row 1 changes at level 1, giving
            // footer 1 for row 0 and then header 1. Row 2 changes at level 0, giving footers 1
            // then 0 for row 1, then headers 0 then 1.
            for (int level = levels - 1; level >= changed; --level)
                steps.push_back({BandKind::GroupFooter, level, row - 1});
        }
        for (int level = changed; level < levels; ++level)
            steps.push_back({BandKind::GroupHeader, level, row});
        steps.push_back({BandKind::MasterData, -1, row});
    }
    if (rowCount > 0)
        for (int level = levels - 1; level >= 0; --level)
            steps.push_back({BandKind::GroupFooter, level, rowCount - 1});
    // The summary is always the last step; with no rows it reads row -1.
    steps.push_back({BandKind::ReportSummary, -1, rowCount - 1});
    return steps;
}

} // namespace qpn::report
