/*
 * Builds the fixed-asset summary. Calc first fills its work table for the opening date of the
 * mode-0 header, then the preview lays out a report over that table.
 */
#include "reports/forms/TPshisandaicyo4.h"

#include "platform/report/ReportFonts.h"
#include "reports/FixedAssetSummary.h"
#include "reports/SheetTemplates.h"
#include "reports/forms/ReportRunner.h"

namespace qpn {

void TPshisandaicyo4::Execute(const ReportContext &context, QWidget *parent)
{
    const ReportHeader header = context.header(0);
    const QString database = context.dataDatabase;
    // Calc runs once, before the preview. A relayout after a page setup fetches the same work
    // table again without recalculating it.
    FixedAssetSummary::Calc(database, header.kisyuDate);
    ReportRunner::preview(
        QStringLiteral("固定資産集計表を作成中"),
        [=](const report::ReportPageSetup *setup, const report::ReportProgress &progress) {
            report::ReportTemplate t = templates::TPshisandaicyo4();
            if (setup)
                t.page = *setup;
            report::ReportFonts fonts;
            return report::ReportLayout::run(t, FixedAssetSummary::fetch(database, header), fonts, progress);
        },
        parent);
}

} // namespace qpn
