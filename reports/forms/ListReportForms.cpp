/*
 * Runs the two list reports that have no selection form. Each passes its template maker and table
 * fetch to run. run wraps them in a layout closure for ReportRunner::preview. The closure builds a
 * fresh template, applies the preview's page setup when one is given, fetches the table and lays
 * it out.
 */
#include "reports/forms/ListReportForms.h"

#include "platform/report/ReportFonts.h"
#include "reports/ConsumablesReport.h"
#include "reports/DisposedListReport.h"
#include "reports/ListTemplates.h"
#include "reports/forms/ReportRunner.h"

namespace qpn {

namespace {

using TableFetch = report::ReportTable (*)(const QString &, const ReportHeader &, const report::ReportProgress &);

void run(const QString &caption, report::ReportTemplate (*makeTemplate)(), TableFetch fetch, const QString &database,
         const ReportHeader &header, QWidget *parent)
{
    ReportRunner::preview(
        caption,
        [=](const report::ReportPageSetup *setup, const report::ReportProgress &progress) {
            // The template is rebuilt on every call, including the relayout that follows a page
            // setup in the preview, so the new page only replaces this copy's page.
            report::ReportTemplate t = makeTemplate();
            if (setup)
                t.page = *setup;
            report::ReportFonts fonts;
            // The fetch is given an empty progress, so only the layout step updates the progress
            // window and checks the cancel button.
            return report::ReportLayout::run(t, fetch(database, header, {}), fonts, progress);
        },
        parent);
}

} // namespace

void ListReportForms::TPshisandaicyo5(const ReportContext &context, QWidget *parent)
{
    // Header mode -1 keeps the date formats currently in force. TPshisandaicyo2C below asks for
    // mode 0 instead.
    run(QStringLiteral("廃棄資産一覧表を作成中"), &templates::TPshisandaicyo5, &DisposedListReport::fetch,
        context.dataDatabase, context.header(-1), parent);
}

void ListReportForms::TPshisandaicyo2C(const ReportContext &context, QWidget *parent)
{
    run(QStringLiteral("什器備品台帳を作成中"), &templates::TPshisandaicyo2C, &ConsumablesReport::fetch,
        context.dataDatabase, context.header(0), parent);
}

} // namespace qpn
