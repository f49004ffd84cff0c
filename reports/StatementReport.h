#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "reports/AssetListQuery.h"
#include "reports/ReportHeader.h"

namespace qpn::report {
class ReportFonts;
}

namespace qpn {

// The two statements of social-welfare corporations on the asset list's query:
// style 5 (移行時調整様式) and style 6 (別紙3(⑧), which first brings every
// asset's location up to date from its department).
struct StatementOptions
{
    int style = 5;
    AssetListQuery::Order order = AssetListQuery::Order::ByDate;
    bool pageBreak = true; // style 5: each department on a new page
    int subsidyResidual = 0; // the header's PM3: 2 shows the adjustment column
};

class StatementReport
{
public:
    // PM3 of the header row (a handle name or the base folder).
    static int readSubsidyResidual(const QString &baseDatabase);
    static report::ReportTemplate makeTemplate(const StatementOptions &options);
    // The rows of the list query with the statements' calculated fields, the
    // period caption memo4, each account's sum of 国補積立金 (AccountSubsidy)
    // and its indented caption (AccountCaption).
    static report::ReportTable fetch(const QString &dataDatabase, const ReportHeader &header,
                                     const StatementOptions &options, const report::ReportProgress &progress = {});
    // Style 6 writes the locations first, in one transaction.
    static report::ReportDocument layout(const QString &dataDatabase, const ReportHeader &header,
                                         const StatementOptions &options, report::ReportFonts &fonts,
                                         const report::ReportProgress &progress = {});
};

} // namespace qpn
