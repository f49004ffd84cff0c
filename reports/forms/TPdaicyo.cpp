/*
 * Prints the ledger sheets for a LedgerRange. It uses header mode -1, which keeps the current
 * formats, and the TPdaicyo template. Each layout, including one after a page setup, fetches the
 * range again.
 */
#include "reports/forms/TPdaicyo.h"

#include "platform/report/ReportFonts.h"
#include "reports/SheetTemplates.h"
#include "reports/forms/ReportRunner.h"

namespace qpn {

void TPdaicyo::Print(const ReportContext &context, const LedgerRange &range, QWidget *parent)
{
    const ReportHeader header = context.header(-1);
    // The closure copies the header, the database and the range. A relayout fetches the same
    // registration numbers again.
    const QString database = context.dataDatabase;
    ReportRunner::preview(
        QStringLiteral("固定資産台帳を作成中"),
        [=](const report::ReportPageSetup *setup, const report::ReportProgress &progress) {
            report::ReportTemplate t = templates::TPdaicyo();
            if (setup)
                t.page = *setup;
            report::ReportFonts fonts;
            // The fetch shares the progress callback, so cancelling can stop it too, not only the
            // layout.
            return report::ReportLayout::run(t, LedgerSheets::fetch(database, header, range, progress), fonts,
                                             progress);
        },
        parent);
}

} // namespace qpn
