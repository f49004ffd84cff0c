#pragma once

#include "lib/DateValue.h"
#include "reports/ReportRows.h"

namespace qpn {

// The calculated fields the statements and the list's workbook add to the
// list query: this year's increase, depreciation and decrease of each asset
// with its subsidy share, the closing cost, and the account's classification.
// "Within the year" is FiscalStart <= date <= FiscalEnd; a missing date never is.
class StatementFields
{
public:
    static std::vector<CalculatedField> make(DateTime fiscalStart, DateTime fiscalEnd);
    // kubunmeiA, kubunmei, kubun2 and kubun2mei of an account classification.
    struct Classification
    {
        QString heading;
        QString total;
        int group = 0; // 0: none
        QString groupTotal;
    };
    static Classification classification(int kubun);
};

} // namespace qpn
