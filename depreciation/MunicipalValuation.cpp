/*
 * Computes the municipal valuation of one asset. The life's old declining-balance rate from the
 * carried rate table becomes whole thousandths. From it come the first-year factor A and the
 * later-year factor B. Value then applies A, then B year by year, to the acquisition in whole yen,
 * counting from the acquisition year.
 */
#include "depreciation/MunicipalValuation.h"

#include "depreciation/RateTable.h"

#include <algorithm>
#include <cmath>

namespace qpn {

namespace {

// The rates the program carries, read once here, so a valuation never depends
// on whether start-up has loaded the process-wide table yet.
const RateTable &CarriedRates()
{
    // Built once, on the first call, and shared by every later valuation.
    static const RateTable table = [] {
        RateTable t;
        t.load(RateTableText());
        return t;
    }();
    return table;
}

std::int64_t WholeYen(Currency amount)
{
    // Integer division truncates toward zero, dropping any fraction of a yen.
    return amount.units() / Currency::UnitsPerYen;
}

} // namespace

int MunicipalValuation::DecliningThousandths(int life)
{
    const int clamped = std::clamp(life, 2, 100);
    // Lives outside 2 to 100 are clamped before the look-up. The rate is rounded to the nearest
    // thousandth, so a rate of 0.2 gives 200.
    return static_cast<int>(std::lround(CarriedRates().RateFor(RateTable::OldDeclining, clamped) * 1000.0));
}

int MunicipalValuation::FirstYearResidual(int life)
{
    // r is whole thousandths, so r/2 is either whole or ends in 0.5: half up is (r + 1) / 2.
    return 1000 - (DecliningThousandths(life) + 1) / 2;
}

int MunicipalValuation::LaterYearResidual(int life)
{
    return 1000 - DecliningThousandths(life);
}

void MunicipalValuation::CountedAcquisition(DateTime purchaseDate, int &year, int &month)
{
    int day = 0;
    DecodeDate(purchaseDate, year, month, day);
    // A purchase on 1 January of year Y counts as December of Y−1, so it is valued from Y on.
    if (month == 1 && day == 1) {
        --year;
        month = 12;
    }
}

Valuation MunicipalValuation::Value(const ValuationInput &asset, int taxYear)
{
    Valuation result;
    CountedAcquisition(asset.purchaseDate, result.acquiredYear, result.acquiredMonth);
    const DateTime valuationDate = EncodeDate(taxYear, 1, 1);
    Currency acquisition = asset.price;
    // A partial disposal lowers the acquisition only when dated on or before the valuation date; 0
    // means none.
    if (asset.partialDisposalDate != 0 && asset.partialDisposalDate <= valuationDate)
        acquisition -= asset.partialDisposalAmount;
    result.acquisitionYen = std::max<std::int64_t>(WholeYen(acquisition), 0);
    // An asset counted in the tax year or later returns with valued false and only its acquisition
    // figures set.
    if (result.acquiredYear >= taxYear)
        return result;

    result.valued = true;
    const std::int64_t floor = result.acquisitionYen * 5 / 100;
    const int first = FirstYearResidual(asset.life);
    const int later = LaterYearResidual(asset.life);
    // Example: acquisition 1,000,000 yen, r 200 gives A 900 and B 800. The first valued year gives
    // 900,000, the next 720,000, and the floor is 50,000.
    std::int64_t value = result.acquisitionYen * first / 1000;
    result.residualThousandths = first;
    // The loop stops once the value is at or below the floor; the max below then lifts it to
    // exactly 5 %.
    for (int year = result.acquiredYear + 2; year <= taxYear && value > floor; ++year) {
        value = value * later / 1000;
        result.residualThousandths = later;
    }
    // Reports B from the second year on even when the loop ran no step because the value already
    // sat at the floor.
    if (result.acquiredYear + 2 <= taxYear)
        result.residualThousandths = later;
    result.valueYen = std::max(value, floor);
    // The taxable amount is n/d of the value, truncated. A non-positive denominator or a
    // non-taxable asset leaves it 0.
    if (asset.taxable && asset.rateDenominator > 0)
        result.taxableYen = result.valueYen * asset.rateNumerator / asset.rateDenominator;
    return result;
}

} // namespace qpn
