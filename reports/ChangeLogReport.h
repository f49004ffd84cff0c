#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTemplate.h"
#include "reports/ChangeLogSelection.h"
#include "reports/ReportHeader.h"
#include "store/ChangeLog.h"

#include <vector>

namespace qpn::report {
class ReportFonts;
}

namespace qpn {

// The printed change log 変更履歴 (A4 landscape): the selected entries oldest
// first, each with its hash on a line of its own, then the number of entries
// and the last hash of the whole log with the verification's result, so a
// filed page is an anchor an auditor can check the log against later.
class ChangeLogReport
{
public:
    static QString title() { return QStringLiteral("変更履歴"); }
    static report::ReportTemplate reportTemplate();
    // The rows to print (oldest first) and the variables of the heading and
    // the closing lines; whole is the verification of the whole log.
    static report::ReportTable table(const std::vector<store::ChangeLogEntry> &entries,
                                     const store::ChangeLogVerification &whole, const ReportHeader &header,
                                     const QString &selection);
    // Reads and verifies the log of the data folder and lays the report out;
    // setup replaces the template's page when given (the preview's page setup).
    static report::ReportDocument layout(const QString &dataFolder, const ReportHeader &header,
                                         const ChangeLogSelection &selection, report::ReportFonts &fonts,
                                         const report::ReportProgress &progress = {},
                                         const report::ReportPageSetup *setup = nullptr);
};

} // namespace qpn
