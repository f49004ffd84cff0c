#pragma once

#include "lib/Currency.h"
#include "lib/DateValue.h"

#include <cstdint>

namespace qpn {

// What the municipal valuation of one depreciable asset needs.
struct ValuationInput
{
    Currency price;                     // 購入価格
    DateTime purchaseDate = 0;          // 購入日
    int life = 0;                       // 耐用年数 in whole years
    DateTime partialDisposalDate = 0;   // 一部除却日; 0 when none
    Currency partialDisposalAmount;     // 一部除却額 as entered
    int rateNumerator = 1;              // 課税標準の特例率 n/d
    int rateDenominator = 1;
    bool taxable = true;
};

// The figures of one asset for the tax year Y (valuation date 1 January Y).
struct Valuation
{
    bool valued = false;                // acquired on or before 1 January Y
    int acquiredYear = 0;               // 取得年月, 1 January counting as December before
    int acquiredMonth = 0;
    std::int64_t acquisitionYen = 0;    // 取得価額
    int residualThousandths = 0;        // 減価残存率 applied this year: A, then B
    std::int64_t valueYen = 0;          // 価額
    std::int64_t taxableYen = 0;        // 課税標準額
};

// The municipal valuation of depreciable assets: the year after acquisition
// 取得価額 × (1 − r/2), every later year the previous value × (1 − r), each
// cut to the yen and never below 5 % of 取得価額. r is the old declining-balance
// rate of the life; all arithmetic is in integer thousandths so no binary
// fraction can move a yen.
class MunicipalValuation
{
public:
    // r in thousandths for a life (lives below 2 read 2, above 100 read 100).
    static int DecliningThousandths(int life);
    // A = 1 − r/2, r/2 rounded half up to thousandths.
    static int FirstYearResidual(int life);
    // B = 1 − r.
    static int LaterYearResidual(int life);

    // The year and month an acquisition date counts in: 1 January is December
    // of the year before.
    static void CountedAcquisition(DateTime purchaseDate, int &year, int &month);

    static Valuation Value(const ValuationInput &asset, int taxYear);
};

} // namespace qpn
