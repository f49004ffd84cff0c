#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTemplate.h"
#include "reports/DepreciableReturn.h"
#include "reports/ReportHeader.h"

#include <functional>
#include <optional>

namespace qpn::report {
class ReportFonts;
}

namespace qpn {

struct DepreciableReturnOptions
{
    int year = 0;
    QString municipality; // empty: every municipality, each on its own pages
    DepreciableList list = DepreciableList::All;
    std::function<void(const QString &)> warn; // told when assets have no municipality
    std::optional<report::ReportPageSetup> page; // the preview's page setup in place of the template's
};

// The printed depreciable-asset return: the 種類別明細書 of each list and the
// 総括表, a municipality per page run, and the list's rows as CSV. A filed
// year prints as it was filed (see DepreciableReturnFiling).
class DepreciableReturnReport
{
public:
    static QString listTitle(DepreciableList list);
    static report::ReportTemplate listTemplate(DepreciableList list);
    static report::ReportTemplate summaryTemplate();

    // `era`: 取得年月 in era style (令和06/03), as the header's EraDisplay says.
    static report::ReportTable listTable(const QList<DepreciableRow> &rows, DepreciableList list, bool era = false);
    static report::ReportTable summaryTable(const QList<DepreciableSummary> &summaries);

    static report::ReportDocument layoutList(const QString &dataFolder, const ReportHeader &header,
                                             const DepreciableReturnOptions &options, report::ReportFonts &fonts,
                                             const report::ReportProgress &progress = {});
    static report::ReportDocument layoutSummary(const QString &dataFolder, const ReportHeader &header,
                                                const DepreciableReturnOptions &options, report::ReportFonts &fonts,
                                                const report::ReportProgress &progress = {});
    // CP932, CR LF, the header line first; answers the number of rows.
    static int writeCsv(const QString &dataFolder, const DepreciableReturnOptions &options, const QString &path);

    // The warning for assets without a municipality, empty when every asset has one.
    static QString unsetWarning(const QList<DepreciableRow> &rows);
};

} // namespace qpn
