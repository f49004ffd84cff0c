#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "reports/AssetListQuery.h"
#include "reports/ReportHeader.h"

namespace qpn::report {
class ReportFonts;
}

namespace qpn {

// One run of the asset list report without a window: styles 0 to 3 laid out
// on their templates, style 4 written as the 53-column workbook.
struct AssetListOptions
{
    int style = 0;
    AssetListQuery::Order order = AssetListQuery::Order::ByDate;
    bool pageBreak = true; // each department on a new page
};

class AssetListReport
{
public:
    // The style's template with the run's choices applied (styles 0 to 3).
    static report::ReportTemplate makeTemplate(const AssetListOptions &options);
    // The rows of the list query with the templates' fields and calculated fields.
    static report::ReportTable fetch(const QString &dataDatabase, const ReportHeader &header,
                                     AssetListQuery::Order order, const report::ReportProgress &progress = {});
    static report::ReportDocument layout(const QString &dataDatabase, const ReportHeader &header,
                                         const AssetListOptions &options, report::ReportFonts &fonts,
                                         const report::ReportProgress &progress = {});

    // Style 4: every column of the list query and its calculated fields, as
    // the hidden grid shows them, into a formatted workbook. Returns the assets
    // written; throws with the user's message (nothing to write included).
    static int writeWorkbook(const QString &dataDatabase, const ReportHeader &header, AssetListQuery::Order order,
                             const QString &workbookPath);

    // The 53 columns of the workbook: field and title.
    struct WorkbookColumn
    {
        QString field;
        QString title;
    };
    static const std::vector<WorkbookColumn> &workbookColumns();
};

} // namespace qpn
