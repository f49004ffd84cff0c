#pragma once

#include "lib/Currency.h"
#include "lib/DateValue.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "reports/ReportHeader.h"

namespace qpn::report {
class ReportFonts;
}

namespace qpn {

// 固定資産集計表: the movement of the acquisition cost over the fiscal year and
// the closing depreciation, book value and subsidy share, by account and
// department. The figures are computed here into the work table WTBL1 of the
// data folder, which the report then reads in its key order.
class FixedAssetSummary
{
public:
    static const QString WorkTable; // "WTBL1"

    // One asset's part of its account and department line.
    struct Figures
    {
        Currency opening, increase, decrease, closing, accumulated, book, subsidy;
    };
    struct AssetAmounts
    {
        DateTime bought = 0;   // 購入日; 0: missing
        DateTime disposed = 0; // 廃棄日; 0: missing
        Currency price;        // 購入価格
        Currency kin1;         // the price removed so far by (partial) disposals
        Currency accumulated;  // 期末償却累計
        Currency book;         // 期末簿価
        Currency subsidy;      // 国補期末簿価
    };
    static Figures figuresOf(const AssetAmounts &asset, int fiscalYear, int fiscalMonth);

    // Drops and creates WTBL1 and fills it from every depreciable asset
    // (methods below 3), in one transaction. Returns the lines written.
    static int Calc(const QString &dataDatabase, DateTime fiscalStart);
    static report::ReportTable fetch(const QString &dataDatabase, const ReportHeader &header);
    // Calc, then the template over WTBL1 (the header in its mode-0 captions).
    static report::ReportDocument layout(const QString &dataDatabase, const ReportHeader &header,
                                         report::ReportFonts &fonts, const report::ReportProgress &progress = {});
};

} // namespace qpn
