// The subsidy pass of AssetCalculator: the drawdown of the national-subsidy
// reserve over the year rows the asset pass left.
#include "depreciation/AssetCalculator.h"

#include "depreciation/PassArithmetic.h"
#include "depreciation/YearRows.h"

#include <algorithm>
#include <cmath>

namespace qpn {

using namespace pass;

namespace {

// S × X ÷ P in units, brought to whole yen with halves going up; 0 without a price.
Currency ShareOf(Currency s, Currency x, Currency p)
{
    // Without a price there is nothing to share out, and this check also keeps the division below
    // from running on a zero divisor.
    if (p == Currency())
        return Currency();
    // The product S × X is formed in long double rather than in Currency units, so it never has to
    // fit an integer before the division by P.
    const long double units = static_cast<long double>(s.units()) * x.units() / p.units();
    return Currency::fromYen(static_cast<std::int64_t>(std::trunc((units + 5000) / Currency::UnitsPerYen)));
}

// The amounts a year's proportional drawdown is taken from: after a partial
// disposal, the remaining price and subsidy.
struct ProportionBase
{
    Currency price;
    Currency subsidy;
};

// A row with a positive after-disposal price (除却後購入価格B) uses the asset's after-disposal price and
// subsidy as its base; a row where that field is null or 0 uses the original price and 国補積立金.
ProportionBase BaseFor(const AssetRecord &asset, const YearRow &row)
{
    if (Nz(row.除却後購入価格B) > Currency())
        return {Nz(asset.除却後購入価格), Nz(asset.除却後購入価格国)};
    return {Nz(asset.購入価格), Nz(asset.国補積立金)};
}

} // namespace

// The book-value change is unused here. The method, dates, life and subsidy are reloaded from the
// asset, but PriorYearsFixed and the fields deriveYears fills come from the working state the
// asset pass left.
void AssetCalculator::Calc1B(AssetData &data, CalcMode mode, std::optional<Currency>, std::optional<Currency> subsidyValueChange)
{
    AssetRecord &a = data.asset;
    AssetWork &w = m_work;
    // When the asset pass found the earlier years fixed, the subsidy pass keeps them too, even if
    // RecalculateAll was asked for.
    if (w.PriorYearsFixed)
        mode = CalcMode::KeepFixedYears;
    w.Method = Nz(a.houhou_ID);
    w.FirstYearMode = Nz(a.houhou2_ID);
    w.AssetId = a.ID;
    w.PurchaseDate = Nz(a.購入日);
    w.Life = static_cast<int>(std::nearbyint(Nz(a.償却年数)));
    w.DisposalDate = Nz(a.廃棄日);
    w.SubsidyAmount = Nz(a.国補積立金);
    // After a partial disposal, a positive remaining subsidy replaces the original reserve as the
    // amount to draw down.
    if (Nz(a.除却後購入価格国) > Currency())
        w.SubsidyAmount = Nz(a.除却後購入価格国);
    // Only KeepTenPercent leaves a residual; the proportional choice runs with a rate of 0.
    w.SubsidyResidualRate = m_options.SubsidyResidual == SubsidyResidualChoice::KeepTenPercent ? 0.1 : 0;
    deriveYears();
    a.償却月数 = w.MonthsThisYear;

    // A typed balance is written into the prior-year row before the loops run; a negative or
    // absent one leaves the rows alone.
    if (subsidyValueChange && *subsidyValueChange >= Currency())
        applySubsidyValueChange(data, *subsidyValueChange);
    // Cleared for each asset, because only the transition year of the proportional drawdown sets
    // it and subsidySummary reads it.
    w.SubsidyAdjustment = Currency();
    if (m_options.SubsidyResidual == SubsidyResidualChoice::Proportional)
        proportionalSubsidy(data, mode, subsidyValueChange);
    else if (!straightLineSubsidy(data, mode))
        return;
    subsidySummary(data);
}

void AssetCalculator::applySubsidyValueChange(AssetData &data, Currency change)
{
    for (YearRow &row : data.rows) {
        // Only the row of the year before the fiscal year changes. The typed figure becomes its
        // closing balance, and the drawdown is whatever brings the opening down to it: an opening
        // of 1,000 and a typed 800 give 200.
        if (Nz(row.Nendo) + 1 == m_options.FiscalYear) {
            row.国補期末残高 = change;
            row.国補当年取崩額 = Nz(row.国補期首残高) - change;
        }
    }
}

// Equal yearly drawdowns over the useful life, down to 0 or to 10 % of the
// subsidy. False for the non-depreciable methods, whose subsidy is left alone.
bool AssetCalculator::straightLineSubsidy(AssetData &data, CalcMode mode)
{
    AssetWork &w = m_work;
    const int fiscalYear = m_options.FiscalYear;
    w.SubsidyOpening = Currency();
    // The whole reserve counts as added in the first year; the loop clears it after the first row.
    w.SubsidyAdded = w.SubsidyAmount;
    w.YearIndex = 0;
    if (w.Method > 1)
        return false;

    // With the statutory-rate basis, a life over 100 years is treated as 100.
    const int life = m_options.StraightLineBasis == StraightLineBasisChoice::StatutoryRateTable ? std::min(w.Life, 100) : w.Life;
    // A life of 0 or less gives rate 0, so every drawdown is 0 instead of a division by zero.
    w.Rate = life > 0 ? 1.0 / life : 0.0;
    // Example: a subsidy of 1,000,000 yen, a life of 5 and KeepTenPercent give 0.9 × 1,000,000 ×
    // 0.2 = 180,000 yen a year, and a residual of 100,000.
    const Currency annual = ToUnits((1.0L - w.SubsidyResidualRate) * Yen(w.SubsidyAmount) * w.Rate);
    w.SubsidyAnnual = ByRounding(annual, m_options.RoundingMode);
    w.SubsidyResidualAmount = HalfUpYen(Yen(w.SubsidyAmount) * w.SubsidyResidualRate);

    for (YearRow &row : data.rows) {
        const int year = w.AcquisitionNendo + w.YearIndex;
        // A row loses its fixed mark under RecalculateAll, when the asset was acquired in or after
        // the fiscal year, or when its own year is the fiscal year or later.
        if (mode == CalcMode::RecalculateAll || w.AcquisitionNendo >= fiscalYear || year >= fiscalYear)
            row.F1.reset();
        // The first year is cut to its months: 180,000 a year with FirstYearMonths 4 gives 60,000.
        // Later years take the full annual amount.
        w.SubsidyDrawdown = TruncYen(w.YearIndex == 0
                                         ? ToUnits(w.FirstYearMonths * Yen(w.SubsidyAnnual) / 12)
                                         : w.SubsidyAnnual);
        // A stored kin3 on the row overrides the computed drawdown for that year, and first-year
        // mode 1 then overrides both with 0.
        if (row.kin3)
            w.SubsidyDrawdown = *row.kin3;
        if (w.YearIndex == 0 && w.FirstYearMode == 1)
            w.SubsidyDrawdown = Currency();
        // Rows are renumbered from 0, one year each from the acquisition year, whatever Sub and
        // Nendo they held.
        row.Sub = w.YearIndex;
        row.Nendo = year;
        // Fixed rows are skipped unless they hold the disposal year. A rewritten row before the
        // fiscal year is marked fixed again.
        if (Nz(row.F1) == 0 || year == w.DisposalNendo) {
            if (year < fiscalYear)
                row.F1 = 1;
            CalcWB(data, row, mode);
        }
        w.YearIndex += 1;
        w.AddedBalance = Currency();
        w.SubsidyAdded = Currency();
        // The next row opens at this row's closing balance, read from the row, so a skipped fixed
        // row still passes on its stored figure.
        w.SubsidyOpening = Nz(row.国補期末残高);
    }
    return true;
}

// Drawdown in proportion to each year's depreciation; the balance is re-based
// once, in the transition year, and the last row releases what is left.
void AssetCalculator::proportionalSubsidy(AssetData &data, CalcMode mode, std::optional<Currency> typedChange)
{
    const AssetRecord &a = data.asset;
    AssetWork &w = m_work;
    const int fiscalYear = m_options.FiscalYear;
    const bool changed = typedChange && *typedChange >= Currency();
    const Currency change = typedChange.value_or(Currency());
    // The year writer's own balances are replaced below; start it from nothing
    // so that no figure of an earlier asset shows through.
    w.SubsidyOpening = w.SubsidyAdded = w.SubsidyDrawdown = w.SubsidyResidualAmount = Currency();
    w.YearIndex = 0;
    // The running subsidy balance between rows; it is 0 before the first row.
    Currency carried;
    const size_t count = data.rows.size();
    for (size_t i = 0; i < count; ++i) {
        YearRow &row = data.rows[i];
        const int year = w.AcquisitionNendo + w.YearIndex;
        if (mode == CalcMode::RecalculateAll || year >= fiscalYear)
            row.F1.reset();
        if (Nz(row.F1) == 0 || year == w.DisposalNendo) {
            if (year < fiscalYear)
                row.F1 = 1;
            // The share below reads the row's 当年償却額 only after CalcWB has written the row.
            CalcWB(data, row, mode);
            const ProportionBase base = BaseFor(a, row);
            const Currency depreciation = Nz(row.当年償却額);
            // In the disposal year the drawdown is the depreciation's share, or 0 under the
            // whole-year choice. The closing balance is not set here, so the row's existing
            // closing value is what carries on.
            if (year == w.DisposalNendo) {
                row.国補期首残高 = carried;
                row.国補当年取崩額 = m_options.DisposalMonthly == DisposalMonthsChoice::WholeYear
                    ? Currency() : ShareOf(base.subsidy, depreciation, base.price);
                row.国補期首取崩累計 = base.subsidy - carried;
            } else {
                Currency opening = Nz(row.期首残高);
                // After a partial disposal, the disposed subsidy comes off the carried balance and
                // the disposed amount comes off the opening book value used for re-basing.
                if (Nz(row.除却後購入価格B) > Currency()) {
                    carried -= Nz(row.一部除却額国);
                    opening -= Nz(row.一部除却額);
                }
                Currency before = carried;
                // Once, in the transition year and only while more than 1 yen of book value
                // remains, the balance is re-based to the subsidy's share of book value. Example:
                // subsidy 600,000, price 1,200,000 and opening 500,000 give 250,000; with 300,000
                // carried, the adjustment is 50,000.
                if (year == m_options.TransitionYear && Nz(row.期首残高) > Currency::fromYen(1)) {
                    carried = ShareOf(base.subsidy, opening, base.price);
                    row.国補期首調整２３ = before - carried;
                    w.SubsidyAdjustment = before - carried;
                }
                // The last row draws all that is carried, so the balance ends at 0. Other rows
                // draw the share of their depreciation: 100,000 on the base above gives 50,000.
                Currency drawdown = i + 1 == count ? carried : ShareOf(base.subsidy, depreciation, base.price);
                if (year == fiscalYear && changed)
                    before = change;
                // The shown opening adds the partially disposed subsidy back, since it was taken
                // out of the carried balance above.
                row.国補期首残高 = Nz(row.一部除却額国) + before;
                row.国補当年取崩額 = drawdown;
                // The balances deduct the adjustment together with the year's share, while 国補当年取崩額
                // shows the share alone.
                drawdown = Nz(row.国補期首調整２３) + drawdown;
                if (w.YearIndex == 0) {
                    row.国補期末残高 = base.subsidy - drawdown;
                    row.国補期首取崩累計 = Currency();
                    row.国補期末取崩累計 = row.国補当年取崩額;
                } else {
                    // A drawdown that would take the balance below 0 is capped at the opening
                    // balance, leaving a closing balance of 0.
                    if (Nz(row.国補期首残高) - drawdown < Currency()) {
                        drawdown = before;
                        row.国補当年取崩額 = before;
                    }
                    row.国補期末残高 = before - drawdown;
                    row.国補期末取崩累計 = base.subsidy - Nz(row.国補期末残高);
                    row.国補期首取崩累計 = Nz(row.国補期末取崩累計) - Nz(row.国補当年取崩額);
                }
                // In the year before the fiscal year, a typed balance overrides the closing
                // balance. The drawdown becomes whatever reaches it and is also kept in kin3.
                if (year + 1 == fiscalYear && changed) {
                    row.国補期末残高 = change;
                    row.国補当年取崩額 = carried - change;
                    row.kin3 = carried - change;
                }
            }
        }
        // Every row, rewritten or not, passes its closing balance to the next one.
        carried = Nz(row.国補期末残高);
        w.YearIndex += 1;
    }
}

void AssetCalculator::subsidySummary(AssetData &data)
{
    AssetRecord &a = data.asset;
    const AssetWork &w = m_work;
    const CalcOptions &o = m_options;
    // When the fiscal year has a row, its subsidy figures become the asset's, and the cases below
    // are not reached.
    if (const YearRow *row = YearRows::findNendo(data.rows, o.FiscalYear)) {
        a.国補期首簿価 = Nz(row->国補期首残高);
        a.国補取崩額 = Nz(row->国補当年取崩額);
        a.国補期末簿価 = Nz(row->国補期末残高);
        a.国補期首取崩累計 = Nz(row->国補期首取崩累計);
        a.国補期末取崩累計 = Nz(row->国補期末取崩累計);
        a.kin2 = Nz(row->kin2);
        // The adjustment and the adjusted opening are written only in the transition year; in
        // other years the asset keeps its stored values.
        if (o.TransitionYear == o.FiscalYear) {
            a.国補期首調整２３ = w.SubsidyAdjustment;
            a.国補期首調整後額 = Nz(row->国補期首残高) - w.SubsidyAdjustment;
        }
        return;
    }

    // Without a fiscal-year row, the last row's closing balance stands as both opening and
    // closing, with no drawdown.
    const YearRow last = YearRows::lastByNendo(data.rows);
    a.国補期首簿価 = Nz(last.国補期末残高);
    a.国補取崩額 = Currency();
    a.国補期末簿価 = Nz(last.国補期末残高);
    a.国補期首取崩累計 = Nz(last.国補期末取崩累計);
    a.国補期末取崩累計 = Nz(last.国補期末取崩累計);
    a.kin2 = Nz(last.kin2);
    // An asset bought after the fiscal year starts shows no subsidy figures and no months.
    if (w.PurchaseDate > o.FiscalStart) {
        a.国補期首簿価 = a.国補取崩額 = a.国補期末簿価 = a.国補期首取崩累計 = a.国補期末取崩累計 = Currency();
        a.償却月数.reset();
    }
    // An asset disposed of in an earlier year shows nothing left, and kin2 takes the whole
    // subsidy. These checks run after the purchase check, so they override it.
    if (a.廃棄日 && o.FiscalYear > w.DisposalNendo) {
        a.国補期首簿価 = a.国補取崩額 = a.国補期末簿価 = Currency();
        a.償却月数.reset();
        a.国補期首取崩累計 = a.国補期末取崩累計 = Currency();
        a.kin2 = w.SubsidyAmount;
    }
    if (a.廃棄日 && o.FiscalYear == w.DisposalNendo) {
        a.国補取崩額 = a.国補期末簿価 = a.国補期末取崩累計 = Currency();
        a.kin2 = w.SubsidyAmount;
    }
}

} // namespace qpn
