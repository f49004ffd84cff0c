// Assets and year rows through the engine's real tables.
#include "tests/depreciation/RegisterFixture.h"

#include "depreciation/AssetCalculation.h"
#include "depreciation/AssetStore.h"
#include "depreciation/CalculationStopped.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"

namespace qpn::test {
namespace {

using AssetStoreTest = RegisterTest;

// Asset 5 gets four year rows, Sub 0 to 3 for 2016 to 2019, closing at 1000, 999, 998 and 997 yen,
// so every row differs. Row 1 sets its change amount to zero while row 0 leaves it empty, so a
// round trip must keep empty and zero apart. storedSub is cleared because a sample built in memory
// has not been stored yet.
AssetData SampleAsset()
{
    AssetData data;
    data.asset = MakeAsset(5, 1, D(2016, 4, 1), 1000000, 10);
    data.asset.残率 = 0.1;
    data.asset.国補積立金 = Currency::fromUnits(3000005000); // 300 000.5
    data.asset.一部除却日 = Q(2019, 7, 1);
    data.asset.yobi2_ID = 0;
    for (int sub = 0; sub < 4; ++sub) {
        YearRow row = StoredRow(5, sub, 2016 + sub);
        row.storedSub.reset();
        row.期末残高 = Y(1000 - sub);
        data.rows.push_back(row);
    }
    data.rows[1].変更償却額 = Y(0);
    data.rows[2].F1 = 1;
    data.rows[3].国補期首調整２３ = Currency::fromUnits(-1);
    return data;
}

// Loaded rows carry storedSub equal to their Sub, which is checked and then cleared so whole
// records can be compared with the sample.
TEST_F(AssetStoreTest, StoresAndLoadsEveryKindOfValue)
{
    const AssetData sample = SampleAsset();
    store(sample);
    AssetData back = loaded(5);
    for (YearRow &row : back.rows) {
        EXPECT_EQ(row.storedSub, row.Sub);
        row.storedSub.reset();
    }
    EXPECT_EQ(back.asset, sample.asset);
    EXPECT_EQ(back.rows, sample.rows);
    EXPECT_EQ(back.rows[0].変更償却額, std::nullopt);
    EXPECT_EQ(back.rows[1].変更償却額, Y(0));
}

// After Sub 1 is dropped, the old 2018 and 2019 rows are renumbered to 1 and 2, and a new Sub 3 is
// appended. The checks read back the old contents under the new numbers: F1, opening and the -1
// unit adjustment, and also the new row's kin3 with no closing balance.
TEST_F(AssetStoreTest, WritesRenumberedDroppedAndNewRows)
{
    store(SampleAsset());
    const AssetData before = loaded(5);
    AssetData after = before;
    after.rows.erase(after.rows.begin() + 1); // drop Sub 1
    after.rows[1].Sub = 1;                    // 2 → 1
    after.rows[2].Sub = 2;                    // 3 → 2
    after.rows[2].期首残高 = Y(7);
    YearRow added = StoredRow(5, 3, 2019);
    added.storedSub.reset();
    added.kin3 = Y(3);
    after.rows.push_back(added);
    AssetStore(QStringLiteral("AAA")).save(before, after);

    const AssetData back = loaded(5);
    ASSERT_EQ(back.rows.size(), 4u);
    EXPECT_EQ(back.rows[1].Nendo, 2018);
    EXPECT_EQ(back.rows[1].F1, 1);
    EXPECT_EQ(back.rows[2].Nendo, 2019);
    EXPECT_EQ(back.rows[2].期首残高, Y(7));
    EXPECT_EQ(back.rows[2].国補期首調整２３, Currency::fromUnits(-1));
    EXPECT_EQ(back.rows[3].kin3, Y(3));
    EXPECT_EQ(back.rows[3].期末残高, std::nullopt);
}

// 1 000 000 over 5 years is 200 000 a year at rate 0.2. Fiscal 2015 runs October to March, so it
// takes half: 100 000. The last row, 2020, takes 99 999 and leaves 1 yen. The asset summary shows
// fiscal 2020: opening 100 000, accumulated 900 000, 12 months.
TEST_F(AssetStoreTest, CalculationSavesRowsAndSummary)
{
    AssetData asset;
    asset.asset = MakeAsset(1, 0, D(2015, 10, 1), 1000000, 5);
    AppOptions().RoundingMode = RoundingChoice::Down;
    store(asset);
    AssetCalculation calculation(*m_database, m_notices);
    EXPECT_EQ(calculation.calculate(1, CalcMode::KeepFixedYears, std::nullopt, std::nullopt), AssetPassEnd::Completed);
    const AssetData back = loaded(1);
    EXPECT_EQ(BookOf(back.rows),
              (std::vector<Book>{{2015, 0, 100000, 900000}, {2016, 900000, 200000, 700000},
                                 {2017, 700000, 200000, 500000}, {2018, 500000, 200000, 300000},
                                 {2019, 300000, 200000, 100000}, {2020, 100000, 99999, 1}}));
    EXPECT_EQ(back.asset.期首簿価, Y(100000));
    EXPECT_EQ(back.asset.償却額, Y(99999));
    EXPECT_EQ(back.asset.期末簿価, Y(1));
    EXPECT_EQ(back.asset.期首償却累計, Y(900000));
    EXPECT_EQ(back.asset.償却率, 0.2);
    EXPECT_EQ(back.asset.償却月数, 12);
}

// The calculation object is built before either asset exists. Asset 2 is stored after it has
// already served asset 1. Each asset opens 2020 at 1 000 000 - 4 x 100 000 = 600 000 and has ten
// rows, 2016 to 2025.
TEST_F(AssetStoreTest, OneCalculationServesAssetsAddedLater)
{
    AssetCalculation calculation(*m_database, m_notices);
    for (int id : {1, 2}) {
        AssetData asset;
        asset.asset = MakeAsset(id, 0, D(2016, 4, 1), 1000000, 10);
        store(asset);
        calculation.calculate(id, CalcMode::KeepFixedYears, std::nullopt, std::nullopt);
        EXPECT_EQ(loaded(id).asset.期首簿価, Y(600000)) << id;
        EXPECT_EQ(loaded(id).rows.size(), 10u) << id;
    }
}

TEST_F(AssetStoreTest, FailedCheckKeepsTheAssetRowButSavesTheEnteredBookValue)
{
    AssetData asset;
    asset.asset = MakeAsset(2, 0, D(2016, 4, 1), 1000000, 10);
    asset.asset.期首簿価 = Y(11);
    YearRow previous = StoredRow(2, 3, 2019);
    previous.期首残高 = Y(700000);
    asset.rows.push_back(previous);
    store(asset);
    engine::Query spoil;
    spoil.setDatabaseName(QStringLiteral("AAA"));
    // The SQL leaves the asset without a name, which the check refuses. It also sets yobi2_ID,
    // which must still be 1 after the stop.
    spoil.setSql(QStringLiteral("update daicyoA set \"品名\" = null, yobi2_ID = 1 where ID = 2"));
    spoil.execSql();

    AssetCalculation calculation(*m_database, m_notices);
    try {
        calculation.calculate(2, CalcMode::KeepFixedYears, Y(650000), std::nullopt);
        ADD_FAILURE() << "not stopped";
    } catch (const CalculationStopped &stop) {
        EXPECT_EQ(stop.message(), QStringLiteral("品名がありませんので、確認してください。登録番号【2】"));
    }
    const AssetData back = loaded(2);
    EXPECT_EQ(back.asset.yobi2_ID, 1);
    EXPECT_EQ(back.asset.期首簿価, Y(11));
    ASSERT_EQ(back.rows.size(), 1u);
    // The one stored row takes the entered 650 000 as its closing balance, with 700 000 - 650 000
    // = 50 000 depreciation, while the asset's own opening book value stays at 11.
    EXPECT_EQ(back.rows[0].期末残高, Y(650000));
    EXPECT_EQ(back.rows[0].当年償却額, Y(50000));
    EXPECT_TRUE(m_dialogs.messages.isEmpty()); // shown by whoever ends the operation
}

} // namespace
} // namespace qpn::test

namespace qpn::test {
namespace {

TEST_F(AssetStoreTest, RowThatCannotBeSavedIsReportedAndTheRestIsWritten)
{
    AssetData asset;
    asset.asset = MakeAsset(1, 0, D(2016, 4, 1), 1000000, 10);
    store(asset);
    AssetCalculation(*m_database, m_notices).calculate(1, CalcMode::KeepFixedYears, std::nullopt, std::nullopt);

    // A second session opens year row ID 1, Sub 4 for edit and holds it. The default session
    // retries only once, so writing that row fails quickly instead of waiting.
    engine::Session other(QStringLiteral("other"));
    other.setLockRetryCount(1);
    other.setLockWaitMs(10);
    engine::Session &mine = engine::Session::defaultSession();
    const int retries = mine.lockRetryCount();
    mine.setLockRetryCount(1);
    engine::Table held;
    held.setSessionName(QStringLiteral("other"));
    held.setDatabaseName(data());
    held.setTableName(QStringLiteral("daicyoB"));
    held.open();
    ASSERT_TRUE(held.findKey({1, 4}));
    held.edit();

    engine::Query reprice;
    reprice.setDatabaseName(QStringLiteral("AAA"));
    reprice.setSql(QStringLiteral("update daicyoA set \"購入価格\" = 2000000 where ID = 1"));
    reprice.execSql();
    // The price goes to 2 000 000, so a full recalculation gives 200 000 a year. The held row
    // can't be written, and the asset is reported once instead of being thrown.
    EXPECT_NO_THROW(AssetCalculation(*m_database, m_notices).calculate(1, CalcMode::RecalculateAll, std::nullopt, std::nullopt));
    // Cancelling releases the lock, and the retry count is restored so later tests run with the
    // session's usual setting.
    held.cancel();
    mine.setLockRetryCount(retries);

    EXPECT_EQ(m_dialogs.messages, QStringList{QStringLiteral("登録番号＝1 のデータを確認してください。")});
    const AssetData back = loaded(1);
    ASSERT_EQ(back.rows.size(), 10u);
    // Row 0 closes at 2 000 000 - 200 000. Row 4 keeps the first run's 1 000 000 - 5 x 100 000 =
    // 500 000. Row 5, written under the new price, closes at 2 000 000 - 6 x 200 000 = 800 000.
    EXPECT_EQ(back.rows[0].期末残高, Y(1800000));
    EXPECT_EQ(back.rows[4].期末残高, Y(500000));
    EXPECT_EQ(back.rows[5].期末残高, Y(800000));
}

} // namespace
} // namespace qpn::test
