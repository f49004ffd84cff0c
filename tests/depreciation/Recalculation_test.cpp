// A recalculation is a function of the inputs: it never starts from the
// figures an earlier run left in unfixed rows, it refuses the inputs its year
// loop could not end on, and a year with nothing left to depreciate keeps
// its row.
#include "tests/depreciation/DepreciationFixture.h"
#include "tests/depreciation/RegisterFixture.h"

#include "depreciation/BatchRun.h"
#include "depreciation/CalculationStopped.h"
#include "lib/AppOptions.h"

namespace qpn::test {
namespace {

// The asset the accountant's data found drifting: declining balance, bought
// 2004/04/17 for 24 720 000, life 20, a quarter disposed on 2025/07/01.
AssetRecord DriftingAsset()
{
    AssetRecord asset = MakeAsset(7, 1, D(2004, 4, 17), 24720000, 20);
    asset.一部除却日 = Q(2025, 7, 1);
    asset.一部除却額 = Y(6180000);
    asset.除却後購入価格国 = Y(0); // as any earlier calculation leaves it
    return asset;
}

class Recalculation : public PassTest
{
protected:
    void SetUp() override
    {
        PassTest::SetUp();
        setFiscalYear(2025);
        m_options.StraightLineBasis = StraightLineBasisChoice::StatutoryRateTable;
        m_options.RoundingMode = RoundingChoice::Down;
    }

    // The ordinary way: the years calculated and fixed before the disposal
    // is entered, then a protected run.
    AssetData ordinary(const AssetRecord &asset)
    {
        AssetData data;
        data.asset = asset;
        data.asset.一部除却日.reset();
        data.asset.一部除却額.reset();
        run(data);
        for (YearRow &row : data.rows) {
            if (*row.Nendo < m_options.FiscalYear)
                row.F1 = 1;
        }
        data.asset.一部除却日 = asset.一部除却日;
        data.asset.一部除却額 = asset.一部除却額;
        run(data);
        return data;
    }

    // The batch run's recalculation: every mark cleared, then the passes,
    // starting from whatever the previous run left.
    void recalculate(AssetData &data)
    {
        for (YearRow &row : data.rows)
            row.F1.reset();
        run(data);
    }
};

TEST_F(Recalculation, PartialDisposalOfTheYearGivesTheSameFiguresOnEveryRun)
{
    struct Case
    {
        const char *name;
        AssetRecord asset;
        int subsidyRule = 0;
    };
    AssetRecord straightLine = MakeAsset(8, 0, D(2015, 10, 1), 3000000, 15);
    straightLine.一部除却日 = Q(2026, 2, 10);
    straightLine.一部除却額 = Y(1000000);
    straightLine.除却後購入価格国 = Y(0);
    AssetRecord withSubsidy = DriftingAsset();
    withSubsidy.国補積立金 = Y(12000000);
    const Case cases[] = {
        {"declining balance", DriftingAsset()},
        {"straight line", straightLine},
        {"subsidy down to 0", withSubsidy, 0},
        {"subsidy down to 10 %", withSubsidy, 1},
        {"subsidy in proportion", withSubsidy, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_options.SubsidyResidual = ChoiceAt<SubsidyResidualChoice>(c.subsidyRule);
        m_options.TransitionYear = c.subsidyRule == 2 ? 2012 : 0;
        const AssetData expected = ordinary(c.asset);

        AssetData data;
        data.asset = c.asset;
        recalculate(data);
        const AssetData first = data;
        recalculate(data);
        EXPECT_EQ(BookOf(data.rows), BookOf(first.rows));
        EXPECT_EQ(SubsidyBookOf(data.rows), SubsidyBookOf(first.rows));
        EXPECT_EQ(data.rows, first.rows);
        EXPECT_EQ(data.asset, first.asset);

        EXPECT_EQ(BookOf(data.rows), BookOf(expected.rows));
        EXPECT_EQ(SubsidyBookOf(data.rows), SubsidyBookOf(expected.rows));
        EXPECT_EQ(data.rows, expected.rows);
        EXPECT_EQ(data.asset, expected.asset);

        // A protected run over the recalculated rows changes nothing either.
        run(data);
        EXPECT_EQ(data.rows, expected.rows);
        EXPECT_EQ(data.asset, expected.asset);
    }
    EXPECT_TRUE(m_dialogs.messages.isEmpty()) << m_dialogs.messages.join(u'\n').toStdString();
}

TEST_F(Recalculation, DriftingAssetHasTheFiguresOfTheOrdinaryPath)
{
    AssetData data;
    data.asset = DriftingAsset();
    for (int run = 0; run < 4; ++run) {
        recalculate(data);
        EXPECT_EQ(data.asset.期首簿価, Y(2190186)) << run;
        EXPECT_EQ(data.asset.一部除却期首額, Y(547547)) << run;
        EXPECT_EQ(data.asset.償却額, Y(179047)) << run;
        EXPECT_EQ(data.asset.期末簿価, Y(1463592)) << run;
    }
}

TEST_F(Recalculation, FixedPriorYearKeepsItsStoredFigures)
{
    // A protected run over a fixed 2024 row takes the removal from that row
    // as stored, whatever produced it.
    AssetData data = ordinary(DriftingAsset());
    YearRow *prior = nullptr;
    for (YearRow &row : data.rows) {
        if (row.Nendo == 2024)
            prior = &row;
    }
    ASSERT_NE(prior, nullptr);
    prior->期末残高 = Y(2000000);
    run(data);
    EXPECT_EQ(data.asset.一部除却期首額, Y(500000));
}

TEST_F(Recalculation, OpeningBookValueDoesNotOverwriteTheYearsCalculatedBeforeAPartialDisposal)
{
    // An import recalculates every asset with its stored opening book value,
    // which is blank (0) on a new asset. The years before a partial disposal
    // of the year are calculated first; the value must not then be written
    // over them as if they were fixed rows of their own: that wrote the whole
    // book value off in 2024 and left 2025 at 0 with depreciation -1.
    m_options.StraightLineBasis = StraightLineBasisChoice::ReciprocalOfLife;
    m_options.RoundingMode = RoundingChoice::HalfUp;
    AssetRecord airConditioning = MakeAsset(8, 0, D(2018, 6, 20), 2400000, 13);
    airConditioning.国補積立金 = Y(1200000);
    airConditioning.一部除却日 = Q(2025, 10, 31);
    airConditioning.一部除却額 = Y(800000);
    AssetRecord dishwasher = MakeAsset(18, 1, D(2021, 12, 1), 1280000, 6);
    dishwasher.一部除却日 = Q(2025, 7, 31);
    dishwasher.一部除却額 = Y(300000);
    struct Case
    {
        const char *name;
        AssetRecord asset;
        CalcMode mode = CalcMode::RecalculateAll;
        std::int64_t opening = 0;
    };
    const Case cases[] = {
        {"straight line, blank opening value", airConditioning},
        {"declining balance, blank opening value", dishwasher},
        {"a stale opening value", airConditioning, CalcMode::RecalculateAll, 500000},
        {"a protected run over open rows", dishwasher, CalcMode::KeepFixedYears, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AssetData withoutChange;
        withoutChange.asset = c.asset;
        run(withoutChange, c.mode);
        AssetData data;
        data.asset = c.asset;
        run(data, c.mode, Y(c.opening), Y(c.opening));
        EXPECT_EQ(BookOf(data.rows), BookOf(withoutChange.rows));
        EXPECT_EQ(SubsidyBookOf(data.rows), SubsidyBookOf(withoutChange.rows));
        EXPECT_EQ(data.asset.一部除却期首額, withoutChange.asset.一部除却期首額);
        for (const Book &year : BookOf(data.rows)) {
            EXPECT_GT(year.closing, 0) << year.nendo;
            EXPECT_GE(year.depreciation, 0) << year.nendo;
        }
    }

    // The air conditioning in figures: 184 615 a year on 2 400 000 (ten
    // months in 2018), a third of the 2024 closing removed in 2025, and
    // 2025 depreciated on the remaining 1 600 000.
    AssetData data;
    data.asset = airConditioning;
    run(data, CalcMode::RecalculateAll, Y(0), Y(0));
    const std::vector<Book> books = BookOf(data.rows);
    ASSERT_GE(books.size(), 8u);
    EXPECT_EQ(books[6], (Book{2024, 1323080, 184615, 1138465}));
    EXPECT_EQ(books[7], (Book{2025, 1138465, 123077, 635900}));
    EXPECT_EQ(data.asset.一部除却期首額, Y(379488));
    EXPECT_EQ(data.asset.期首簿価, Y(1138465));
    EXPECT_EQ(data.asset.期末簿価, Y(635900));
}

TEST_F(Recalculation, InputsTheYearLoopCannotEndOnAreRefused)
{
    struct Case
    {
        const char *name;
        int method = 0;
        double residualRate = 0;
        std::int64_t price = 1000000;
        std::int64_t subsidy = 0;
        double life = 10;
        const char *message;
    };
    const Case cases[] = {
        {"residual rate 1.0", 0, 1.0, 1000000, 0, 10, "【償却残存率】が正しい値ではありませんので、確認してください。登録番号【3】"},
        {"residual rate 1.01", 0, 1.01, 1000000, 0, 10, "【償却残存率】が正しい値ではありませんので、確認してください。登録番号【3】"},
        {"residual rate -0.1", 0, -0.1, 1000000, 0, 10, "【償却残存率】が正しい値ではありませんので、確認してください。登録番号【3】"},
        {"price -1", 1, 0, -1, 0, 10, "購入金額がありませんので、確認してください。登録番号【3】"},
        {"subsidy -1", 0, 0, 1000000, -1, 10, "国庫補助金の額が正しくありませんので、確認してください。登録番号【3】"},
        {"a loop of 300 years", 0, 0, 1000000, 0, 300, "償却計算が終了しません。登録番号【3】"},
    };
    m_options.StraightLineBasis = StraightLineBasisChoice::ReciprocalOfLife;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.messages.clear();
        AssetData data;
        data.asset = MakeAsset(3, c.method, D(2016, 4, 1), c.price, c.life);
        data.asset.残率 = c.residualRate;
        data.asset.国補積立金 = Y(c.subsidy);
        for (int sub = 0; sub < 3; ++sub)
            data.rows.push_back(StoredRow(3, sub, 2016 + sub));
        const std::vector<YearRow> stored = data.rows;
        m_calculator.setOptions(m_options);
        try {
            m_calculator.Calc1A(data, CalcMode::KeepFixedYears, std::nullopt, std::nullopt);
            ADD_FAILURE() << "not stopped";
        } catch (const CalculationStopped &stop) {
            EXPECT_EQ(stop.message(), QString::fromUtf8(c.message));
        }
        EXPECT_TRUE(m_dialogs.messages.isEmpty()); // the pass only throws
        EXPECT_EQ(data.rows, stored);
    }
}

TEST_F(Recalculation, ResidualRateIsReadOnlyByStraightLine)
{
    // Declining balance sets its own residual rate and ignores the column.
    AssetData data;
    data.asset = MakeAsset(4, 1, D(2016, 4, 1), 1000000, 10);
    data.asset.残率 = 1.5;
    EXPECT_EQ(run(data), AssetPassEnd::Completed);
    EXPECT_TRUE(m_dialogs.messages.isEmpty());
}

// The batch run on a real register: recalculations in a row leave the same
// figures, and a refused asset stops the run and keeps its rows.
class RecalculationRun : public RegisterTest
{
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        setFiscalYear(2025);
        AppOptions().StraightLineBasis = StraightLineBasisChoice::StatutoryRateTable;
        AppOptions().RoundingMode = RoundingChoice::Down;
    }
};

TEST_F(RecalculationRun, RecalculationsInARowAgree)
{
    AssetData drifting;
    drifting.asset = DriftingAsset();
    store(drifting);
    BatchRun batch(*m_database, m_notices);
    ASSERT_EQ(batch.run(BatchRun::Choice::Recalculate), BatchRun::Outcome::Completed);
    const AssetData first = loaded(7);
    EXPECT_EQ(first.asset.期首簿価, Y(2190186));
    EXPECT_EQ(first.asset.期末簿価, Y(1463592));
    for (int again = 0; again < 3; ++again) {
        ASSERT_EQ(batch.run(BatchRun::Choice::Recalculate), BatchRun::Outcome::Completed);
        const AssetData next = loaded(7);
        EXPECT_EQ(next.rows, first.rows) << again;
        EXPECT_EQ(next.asset, first.asset) << again;
    }
    ASSERT_EQ(batch.run(BatchRun::Choice::Protect), BatchRun::Outcome::Completed);
    EXPECT_EQ(loaded(7).rows, first.rows);
}

TEST_F(RecalculationRun, ResidualRateAboveOneStopsTheRunAtItsAsset)
{
    for (int id = 1; id <= 3; ++id) {
        AssetData asset;
        asset.asset = MakeAsset(id, 0, D(2016, 4, 1), 1000000, 10);
        asset.asset.残率 = id == 2 ? 2.5 : 0;
        store(asset);
    }
    BatchRun batch(*m_database, m_notices);
    EXPECT_EQ(batch.run(BatchRun::Choice::Protect), BatchRun::Outcome::Stopped);
    EXPECT_EQ(batch.stoppedAssetId(), 2);
    EXPECT_EQ(m_dialogs.messages,
              QStringList{QStringLiteral("【償却残存率】が正しい値ではありませんので、確認してください。登録番号【2】")});
    EXPECT_FALSE(loaded(1).rows.empty());
    EXPECT_TRUE(loaded(2).rows.empty());
    EXPECT_FALSE(loaded(2).asset.期末簿価.has_value());
}

} // namespace
} // namespace qpn::test
