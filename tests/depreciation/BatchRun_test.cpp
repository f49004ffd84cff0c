// The batch run over the engine's real tables: protection choices, the fixed
// marks, stopping at a failed check, an empty register and progress.
#include "tests/depreciation/RegisterFixture.h"

#include "depreciation/AssetCalculation.h"
#include "depreciation/BatchRun.h"
#include "engine/Query.h"
#include "lib/AppOptions.h"
#include "lib/Notices.h"

namespace qpn::test {
namespace {

class BatchRunTest : public RegisterTest
{
protected:
    // 1 000 000 bought April 2016, life 10: 100 000 a year.
    void storeAsset(int id, std::optional<QDate> disposed = {})
    {
        AssetData asset;
        asset.asset = MakeAsset(id, 0, D(2016, 4, 1), 1000000, 10);
        asset.asset.廃棄日 = disposed;
        store(asset);
    }

    // Calculated during fiscal 2020, then moved on to fiscal 2021 with the
    // stored 2020 row closing at a figure of its own.
    void calculatedLastYear(int id)
    {
        // The calculation runs in fiscal 2020 and writes rows 2016 to 2025. The update then sets
        // the closing balance of every 2020 row in daicyoB, for any asset, to 555 555.
        storeAsset(id);
        AssetCalculation(*m_database, m_notices).calculate(id, CalcMode::KeepFixedYears, std::nullopt, std::nullopt);
        sql(QStringLiteral("update daicyoB set \"期末残高\" = 555555 where Nendo = 2020"));
        setFiscalYear(2021);
    }

    void sql(const QString &text)
    {
        engine::Query q;
        q.setDatabaseName(QStringLiteral("AAA"));
        q.setSql(text);
        q.execSql();
    }

    // Returns the row for the given year. If there is none, it records a failure and returns a
    // static empty row, so the caller can still read fields without crashing.
    static const YearRow &rowOf(const AssetData &asset, int nendo)
    {
        for (const YearRow &row : asset.rows) {
            if (row.Nendo == nendo)
                return row;
        }
        static const YearRow none;
        ADD_FAILURE() << "no row for " << nendo;
        return none;
    }

    // Each row must have a Nendo, since it is dereferenced. Years before the fiscal year must be
    // marked 1, and later years unmarked.
    static void expectPastYearsFixed(const AssetData &asset, int fiscalYear)
    {
        for (const YearRow &row : asset.rows)
            EXPECT_EQ(row.F1, *row.Nendo < fiscalYear ? std::optional<int>(1) : std::nullopt) << *row.Nendo;
    }
};

TEST_F(BatchRunTest, ProtectKeepsStoredPastYears)
{
    calculatedLastYear(1);
    BatchRun batch(*m_database, m_notices);
    EXPECT_EQ(batch.run(BatchRun::Choice::Protect), BatchRun::Outcome::Completed);
    EXPECT_TRUE(m_dialogs.messages.isEmpty());
    const AssetData asset = loaded(1);
    // Under Protect the stored 2020 row is kept as edited: 600 000 - 100 000 = 555 555. 2021 then
    // opens from that figure and closes at 455 555, and the asset's opening book value follows it.
    EXPECT_EQ(BookOf({rowOf(asset, 2020)}).front(), (Book{2020, 600000, 100000, 555555}));
    EXPECT_EQ(BookOf({rowOf(asset, 2021)}).front(), (Book{2021, 555555, 100000, 455555}));
    EXPECT_EQ(asset.asset.期首簿価, Y(555555));
    expectPastYearsFixed(asset, 2021);
}

TEST_F(BatchRunTest, RecalculateStartsFromThePurchase)
{
    calculatedLastYear(1);
    BatchRun batch(*m_database, m_notices);
    EXPECT_EQ(batch.run(BatchRun::Choice::Recalculate), BatchRun::Outcome::Completed);
    // Recalculate asks for confirmation once through the dialogs, which answer yes by default. It
    // then recomputes 2020 to close at 500 000 and 2021 at 400 000.
    ASSERT_EQ(m_dialogs.messages.size(), 1);
    EXPECT_EQ(m_dialogs.messages.front(),
              QStringLiteral("この処理を実行すると、今までの計算がクリアされて減価償却計算をやり直します。実行してもよいですか。"));
    const AssetData asset = loaded(1);
    EXPECT_EQ(BookOf({rowOf(asset, 2020)}).front(), (Book{2020, 600000, 100000, 500000}));
    EXPECT_EQ(BookOf({rowOf(asset, 2021)}).front(), (Book{2021, 500000, 100000, 400000}));
    expectPastYearsFixed(asset, 2021);
}

TEST_F(BatchRunTest, RecalculateNotConfirmedChangesNothing)
{
    // Both refusing answers must leave the run Cancelled with the records unchanged. Each pass
    // empties both tables and returns to fiscal 2020, so the next answer starts from the same
    // state.
    for (DialogButton answer : {DialogButton::No, DialogButton::Cancel}) {
        calculatedLastYear(1);
        const AssetData before = loaded(1);
        m_dialogs.answer = answer;
        BatchRun batch(*m_database, m_notices);
        EXPECT_EQ(batch.run(BatchRun::Choice::Recalculate), BatchRun::Outcome::Cancelled);
        const AssetData after = loaded(1);
        EXPECT_EQ(after.rows, before.rows);
        EXPECT_EQ(after.asset, before.asset);
        sql(QStringLiteral("delete from daicyoB"));
        sql(QStringLiteral("delete from daicyoA"));
        setFiscalYear(2020);
    }
}

TEST_F(BatchRunTest, PastDisposalYearIsRecalculatedUnderProtection)
{
    // Disposal in June 2019 leaves four rows, 2016 to 2019. The update then overwrites every row's
    // closing and depreciation with 3 and 4.
    storeAsset(1, Q(2019, 6, 1));
    AssetCalculation(*m_database, m_notices).calculate(1, CalcMode::KeepFixedYears, std::nullopt, std::nullopt);
    sql(QStringLiteral("update daicyoB set \"期末残高\" = 3, \"当年償却額\" = 4"));
    setFiscalYear(2021);
    BatchRun(*m_database, m_notices).run(BatchRun::Choice::Protect);
    const AssetData asset = loaded(1);
    ASSERT_EQ(asset.rows.size(), 4u);
    // The disposal year is past, yet it is recalculated under Protect. It opens from the edited 3
    // of 2018 and depreciates nothing to close at 0. The 2018 row keeps its edited 4 and 3 after
    // its computed opening of 800 000.
    EXPECT_EQ(BookOf({asset.rows.back()}).front(), (Book{2019, 3, 0, 0}));
    EXPECT_EQ(BookOf({asset.rows.at(2)}).front(), (Book{2018, 800000, 4, 3}));
    EXPECT_EQ(asset.asset.kin1, Y(1000000));
}

TEST_F(BatchRunTest, FailedCheckStopsTheRunAtItsAsset)
{
    for (int id = 1; id <= 3; ++id)
        storeAsset(id);
    sql(QStringLiteral("update daicyoA set \"品名\" = null where ID = 2"));
    std::vector<std::pair<int, int>> progress;
    BatchRun batch(*m_database, m_notices);
    // Progress is reported as (index, count) before each asset. Stopping at asset 2 gives exactly
    // two calls, so asset 3 is never started. Asset 1 keeps its saved ten rows, while assets 2 and
    // 3 have none.
    batch.setProgress([&](int index, int count) { progress.emplace_back(index, count); });
    EXPECT_EQ(batch.run(BatchRun::Choice::Protect), BatchRun::Outcome::Stopped);
    EXPECT_EQ(batch.stoppedAssetId(), 2);
    EXPECT_EQ(m_dialogs.messages, QStringList{QStringLiteral("品名がありませんので、確認してください。登録番号【2】")});
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}}));
    EXPECT_EQ(loaded(1).rows.size(), 10u);
    EXPECT_TRUE(loaded(2).rows.empty());
    EXPECT_TRUE(loaded(3).rows.empty());

    // A new run starts again at the first asset.
    sql(QStringLiteral("update daicyoA set \"品名\" = 'x' where ID = 2"));
    progress.clear();
    // The same BatchRun object begins at index 0 again and reaches all three assets.
    EXPECT_EQ(batch.run(BatchRun::Choice::Protect), BatchRun::Outcome::Completed);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
    EXPECT_EQ(loaded(3).rows.size(), 10u);
}

TEST_F(BatchRunTest, AnAssetThePassEndsEarlyIsReportedOnceAndTheRunGoesOn)
{
    // Reports go to the notices the run is given, never around them to the dialog seam.
    struct Recorded final : Notices
    {
        void notice(const QString &text, Tone) override { texts << text; }
        bool confirm(const QString &question, Answers, Tone) override
        {
            texts << question;
            return true;
        }
        QStringList texts;
    } notices;
    AppOptions().RoundingMode = RoundingChoice::Down;
    storeAsset(1);
    AssetData tiny;
    // Five yen over ten years is half a yen a year, and with Down rounding that is nothing. The
    // pass for asset 2 ends early and is reported once through the given notices, but it still
    // counts among the three assets calculated.
    tiny.asset = MakeAsset(2, 0, D(2016, 4, 1), 5, 10); // under one yen a year
    store(tiny);
    storeAsset(3);
    BatchRun batch(*m_database, notices);
    EXPECT_EQ(batch.run(BatchRun::Choice::Recalculate), BatchRun::Outcome::Completed);
    EXPECT_EQ(notices.texts,
              (QStringList{QStringLiteral("この処理を実行すると、今までの計算がクリアされて減価償却計算をやり直します。"
                                          "実行してもよいですか。"),
                           QStringLiteral("年間の償却額が１円未満のため計算できません。登録番号【2】")}));
    EXPECT_TRUE(m_dialogs.messages.isEmpty());
    EXPECT_EQ(batch.assetsCalculated(), 3);
    EXPECT_FALSE(loaded(2).rows.empty()); // kept up to the year that stopped it
    EXPECT_EQ(loaded(3).rows.size(), 10u);
}

TEST_F(BatchRunTest, EmptyRegisterHasNothingToCalculate)
{
    BatchRun batch(*m_database, m_notices);
    EXPECT_EQ(batch.run(BatchRun::Choice::Protect), BatchRun::Outcome::NoAssets);
    // An empty register returns NoAssets and shows its message through the fixture's dialogs.
    EXPECT_EQ(m_dialogs.messages, QStringList{QStringLiteral("計算する資産がありません。")});
}

} // namespace
} // namespace qpn::test
