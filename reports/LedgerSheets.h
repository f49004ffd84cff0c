#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "reports/ReportHeader.h"

namespace qpn::report {
class ReportFonts;
}

namespace qpn {

// Which ledger sheets to print: the registration numbers first to last (both
// included) and whether the schedule starts at the current fiscal year
// (当年度以降) or at the year of purchase.
struct LedgerRange
{
    int first = 1;
    int last = 99999;
    bool fromCurrentYear = false;
};

// 固定資産台帳: one sheet per asset, in department, account and number order;
// every asset of the range whatever its method or disposal. An asset without
// year rows prints its particulars and the schedule headings.
class LedgerSheets
{
public:
    static QString assetSql();
    static QString yearSql(bool fromCurrentYear);
    // The depreciation method's name of a method code (empty for any other code).
    static QString methodName(int houhou);
    // One row per year of each asset (one for an asset without years): the
    // asset's particulars on its first row, the year's figures on each.
    static report::ReportTable fetch(const QString &dataDatabase, const ReportHeader &header, const LedgerRange &range,
                                     const report::ReportProgress &progress = {});
    static report::ReportDocument layout(const QString &dataDatabase, const ReportHeader &header,
                                         const LedgerRange &range, report::ReportFonts &fonts,
                                         const report::ReportProgress &progress = {});
};

} // namespace qpn
