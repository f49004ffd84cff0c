// The subsidy pass: straight-line drawdown to 0 or 10 %, proportional
// drawdown with the transition year, entered balances and the summary.
#include "tests/depreciation/DepreciationFixture.h"

namespace qpn::test {
namespace {

class SubsidyPass : public PassTest
{
protected:
    // 1 000 000 bought 1 October 2015, life 10, subsidy 300 000: the asset
    // depreciates 50 000 in 2015, 100 000 a year, and 49 999 in 2025.
    AssetData tenYearAsset()
    {
        AssetData data;
        data.asset = MakeAsset(3, 0, D(2015, 10, 1), 1000000, 10);
        data.asset.国補積立金 = Y(300000);
        return data;
    }

    // Stored, fixed rows for 2016 to 2019 of an asset bought 1 April 2016.
    static AssetData withFixedPastRows(AssetData data)
    {
        // Four rows, sub 0 to 3, for fiscal years 2016 to 2019, each marked fixed with F1 = 1.
        for (int sub = 0; sub < 4; ++sub) {
            data.rows.push_back(StoredRow(data.asset.ID, sub, 2016 + sub));
            data.rows.back().F1 = 1;
        }
        return data;
    }
};

std::vector<SubsidyBook> DownToZero()
{
    // Straight-line to 0: 300 000 over 10 years is 30 000 a year and 15 000 in the half first
    // year, so 2015 closes at 285 000.
    std::vector<SubsidyBook> rows{{2015, 0, 15000, 285000, 0, 15000}};
    // Each year opens at the last closing balance and total and draws 30 000; 2024 closes at 285
    // 000 − 9 × 30 000 = 15 000, which 2025 releases.
    for (int year = 2016; year <= 2024; ++year) {
        const SubsidyBook &last = rows.back();
        rows.push_back({year, last.closing, 30000, last.closing - 30000, last.closingTotal, last.closingTotal + 30000});
    }
    rows.push_back({2025, 15000, 15000, 0, 285000, 300000});
    return rows;
}

std::vector<SubsidyBook> DownToTenPercent()
{
    // To 10 %: 270 000 is drawn over 10 years, 27 000 a year and 13 500 in 2015.
    std::vector<SubsidyBook> rows{{2015, 0, 13500, 286500, 0, 13500}};
    for (int year = 2016; year <= 2024; ++year) {
        const SubsidyBook &last = rows.back();
        rows.push_back({year, last.closing, 27000, last.closing - 27000, last.closingTotal, last.closingTotal + 27000});
    }
    // 2024 closes at 286 500 − 9 × 27 000 = 43 500; 2025 draws 13 500 and leaves 30 000, a tenth
    // of the subsidy.
    rows.push_back({2025, 43500, 13500, 30000, 256500, 270000});
    return rows;
}

TEST_F(SubsidyPass, DrawsDownByRule)
{
    struct Case { const char *name; int rule; std::vector<SubsidyBook> rows; };
    const Case cases[] = {
        {"straight-line to 0", 0, DownToZero()},
        {"straight-line to 10 %", 1, DownToTenPercent()},
        // 30 % of each year's depreciation; the last row releases the rest.
        {"in proportion to depreciation", 2, DownToZero()},
    };
    for (const Case &c : cases) {
        m_options.RoundingMode = RoundingChoice::Down;
        m_options.SubsidyResidual = ChoiceAt<SubsidyResidualChoice>(c.rule);
        AssetData data = tenYearAsset();
        run(data);
        EXPECT_EQ(SubsidyBookOf(data.rows), c.rows) << c.name;
        // Index 5 is the 2020 row; the asset's own subsidy fields must carry that year's figures.
        const SubsidyBook current = c.rows.at(5);
        EXPECT_EQ(data.asset.国補期首簿価, Y(current.opening)) << c.name;
        EXPECT_EQ(data.asset.国補取崩額, Y(current.drawdown)) << c.name;
        EXPECT_EQ(data.asset.国補期末簿価, Y(current.closing)) << c.name;
        EXPECT_EQ(data.asset.国補期首取崩累計, Y(current.openingTotal)) << c.name;
        EXPECT_EQ(data.asset.国補期末取崩累計, Y(current.closingTotal)) << c.name;
        EXPECT_EQ(data.asset.kin2, Y(0)) << c.name;
    }
}

TEST_F(SubsidyPass, PastYearsAreFixedAfterEveryPass)
{
    for (int rule : {0, 2}) {
        m_options.SubsidyResidual = ChoiceAt<SubsidyResidualChoice>(rule);
        AssetData data = tenYearAsset();
        run(data, CalcMode::RecalculateAll);
        // With either rule, rows before 2020 are marked fixed after a full recalculation and the
        // rest stay unmarked.
        for (const YearRow &row : data.rows)
            EXPECT_EQ(row.F1, *row.Nendo < 2020 ? std::optional<int>(1) : std::nullopt)
                << "rule " << rule << " year " << *row.Nendo;
    }
}

TEST_F(SubsidyPass, TransitionYearReBasesTheBalance)
{
    m_options.SubsidyResidual = SubsidyResidualChoice::Proportional;
    m_options.TransitionYear = 2020;
    AssetData data;
    data.asset = MakeAsset(4, 0, D(2016, 4, 1), 1000000, 10);
    data.asset.国補積立金 = Y(300000);
    data = withFixedPastRows(data);
    // The stored 2019 closing book value is 400 000 and the subsidy balance 125 000.
    data.rows.back().期末残高 = Y(400000);
    data.rows.back().国補期末残高 = Y(125000);
    run(data);

    const YearRow &row = data.rows.at(4);
    ASSERT_EQ(row.Nendo, 2020);
    // The figures fit a balance re-based to 30 % of the 400 000 book value, 120 000, with the 5
    // 000 above it as the adjustment; 2020 closes at 125 000 − 5 000 − 30 000 = 90 000.
    EXPECT_EQ(row.国補期首調整２３, Y(5000));
    EXPECT_EQ(SubsidyBookOf({row}).front(), (SubsidyBook{2020, 125000, 30000, 90000, 180000, 210000}));
    EXPECT_EQ(data.asset.国補期首調整２３, Y(5000));
    EXPECT_EQ(data.asset.国補期首調整後額, Y(120000));
    // The re-based 120 000 is drawn 30 000 a year and runs out in 2023, when the total reaches 300
    // 000.
    EXPECT_EQ(SubsidyBookOf(data.rows).back(), (SubsidyBook{2023, 30000, 30000, 0, 270000, 300000}));
}

TEST_F(SubsidyPass, NonDepreciableAssetKeepsItsSubsidyUnderStraightLineRules)
{
    AssetData data;
    data.asset = MakeAsset(5, 2, D(2016, 4, 1), 1000000, 10);
    data.asset.国補積立金 = Y(300000);
    // 77 is entered by hand; the pass must leave it as it is.
    data.asset.国補期首簿価 = Y(77);
    run(data);
    // Five rows, 2016 to 2020, none of them with subsidy figures.
    ASSERT_EQ(data.rows.size(), 5u);
    for (const YearRow &row : data.rows) {
        EXPECT_EQ(row.国補期首残高, std::nullopt);
        EXPECT_EQ(row.国補当年取崩額, std::nullopt);
        EXPECT_EQ(row.kin2, std::nullopt);
    }
    EXPECT_EQ(data.asset.国補期首簿価, Y(77));
    EXPECT_EQ(data.asset.国補期末簿価, std::nullopt);
}

TEST_F(SubsidyPass, EnteredOpeningBalanceClosesThePreviousYear)
{
    AssetData data;
    data.asset = MakeAsset(6, 0, D(2016, 4, 1), 1000000, 10);
    data.asset.国補積立金 = Y(300000);
    data = withFixedPastRows(data);
    data.rows.back().期末残高 = Y(600000);
    data.rows.back().国補期首残高 = Y(150000);
    data.rows.back().国補期末残高 = Y(120000);
    run(data, CalcMode::KeepFixedYears, std::nullopt, Y(100000));
    // The entered 100 000 replaces the fixed 2019 closing of 120 000, so that year's drawdown
    // becomes 150 000 − 100 000 = 50 000 and 2020 draws 30 000 down to 70 000.
    EXPECT_EQ(data.rows.at(3).国補期末残高, Y(100000));
    EXPECT_EQ(data.rows.at(3).国補当年取崩額, Y(50000));
    EXPECT_EQ(data.rows.at(4).国補期首残高, Y(100000));
    EXPECT_EQ(data.rows.at(4).国補期末残高, Y(70000));
    EXPECT_EQ(data.asset.国補期首簿価, Y(100000));
}

TEST_F(SubsidyPass, ProportionalDisposalYearDrawsItsShareOfThatYear)
{
    struct Case { int monthly; std::int64_t drawdown; };
    // Monthly counting gives six months, April to September, of the 30 000 a year (25 % of 120 000
    // depreciation), which is 15 000; without it the disposal year draws nothing.
    for (const Case &c : {Case{1, 15000}, Case{0, 0}}) {
        m_options.SubsidyResidual = SubsidyResidualChoice::Proportional;
        m_options.DisposalMonthly = ChoiceAt<DisposalMonthsChoice>(c.monthly);
        AssetData data;
        data.asset = MakeAsset(8, 0, D(2014, 4, 1), 1200000, 10);
        data.asset.国補積立金 = Y(300000);
        data.asset.廃棄日 = Q(2020, 9, 20);
        run(data);
        const YearRow &row = data.rows.back();
        ASSERT_EQ(row.Nendo, 2020);
        EXPECT_EQ(SubsidyBookOf({row}).front(), (SubsidyBook{2020, 120000, c.drawdown, 0, 180000, 0}))
            << "monthly " << c.monthly;
        // Both the row and the asset show kin2 as the whole 300 000 in the disposal year.
        EXPECT_EQ(row.kin2, Y(300000));
        EXPECT_EQ(data.asset.kin2, Y(300000));
    }
}

} // namespace
} // namespace qpn::test
