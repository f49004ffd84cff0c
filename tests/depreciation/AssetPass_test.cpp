// The asset pass: years and month counts, the memorandum switch, partial
// disposal, entered book values, row trimming, the non-depreciable loop, the
// data checks and the summary columns.
#include "tests/depreciation/DepreciationFixture.h"

#include "depreciation/CalculationStopped.h"
#include "depreciation/RateTable.h"

namespace qpn::test {
namespace {

using AssetPass = PassTest;

// The fiscal year starts in April and the current year runs from April 2020 to March 2021. A
// purchase on 15 October 2015 counts October to March as 6 months, including the purchase month.
// 31 March 2016 still belongs to 2015 and gives 1 month. With no disposal, the disposal year is
// 1899 with 0 months. A disposal on 20 September 2020 counts April to September as 6 months.
TEST_F(AssetPass, DerivesYearsAndMonthsFromTheDates)
{
    struct Case
    {
        const char *name;
        DateTime bought;
        std::optional<QDate> disposed;
        int acquisitionNendo, firstYearMonths, monthsThisYear, disposalNendo, disposalMonths;
    };
    const Case cases[] = {
        {"mid-year purchase", D(2015, 10, 15), {}, 2015, 6, 12, 1899, 0},
        {"last month of a fiscal year", D(2016, 3, 31), {}, 2015, 1, 12, 1899, 0},
        {"first day of a fiscal year", D(2016, 4, 1), {}, 2016, 12, 12, 1899, 0},
        {"bought in the current year", D(2021, 1, 10), {}, 2020, 3, 3, 1899, 0},
        {"bought after the current year", D(2021, 5, 5), {}, 2021, 11, 12, 1899, 0},
        {"disposed in the current year", D(2015, 4, 1), Q(2020, 9, 20), 2015, 12, 12, 2020, 6},
        {"disposed in its last months", D(2015, 4, 1), Q(2021, 2, 10), 2015, 12, 12, 2020, 11},
        {"disposed in an earlier year", D(2015, 4, 1), Q(2019, 6, 1), 2015, 12, 12, 2019, 0},
    };
    for (const Case &c : cases) {
        AssetData data;
        // Asset 1, method 0, price 1 000 000, life 10.
        data.asset = MakeAsset(1, 0, c.bought, 1000000, 10);
        data.asset.廃棄日 = c.disposed;
        run(data);
        const AssetWork &w = m_calculator.work();
        EXPECT_EQ(w.AcquisitionNendo, c.acquisitionNendo) << c.name;
        EXPECT_EQ(w.FirstYearMonths, c.firstYearMonths) << c.name;
        EXPECT_EQ(w.MonthsThisYear, c.monthsThisYear) << c.name;
        EXPECT_EQ(w.DisposalNendo, c.disposalNendo) << c.name;
        EXPECT_EQ(w.DisposalMonths, c.disposalMonths) << c.name;
    }
}

// The rows start from the asset's own year 2021, but its current figures are zeroed, including an
// entered opening value of 5, and its months are left unset.
TEST_F(AssetPass, AssetOfALaterYearHasNoCurrentFigures)
{
    AssetData data;
    data.asset = MakeAsset(1, 0, D(2021, 5, 5), 1000000, 10);
    data.asset.期首簿価 = Y(5);
    run(data);
    ASSERT_FALSE(data.rows.empty());
    EXPECT_EQ(data.rows.front().Nendo, 2021);
    EXPECT_EQ(data.asset.期首簿価, Y(0));
    EXPECT_EQ(data.asset.償却額, Y(0));
    EXPECT_EQ(data.asset.期末簿価, Y(0));
    EXPECT_EQ(data.asset.期末償却累計, Y(0));
    EXPECT_EQ(data.asset.償却月数, std::nullopt);
}

// A January 2021 purchase gives 3 months this year, and earlier purchases give 12, including one
// from 1990.
TEST_F(AssetPass, MonthsInTheCurrentYearAreWrittenToTheAsset)
{
    struct Case { DateTime bought; int months; };
    for (const Case &c : {Case{D(2021, 1, 10), 3}, Case{D(2019, 6, 1), 12}, Case{D(1990, 4, 1), 12}}) {
        AssetData data;
        data.asset = MakeAsset(1, 0, c.bought, 1000000, 50);
        run(data);
        EXPECT_EQ(data.asset.償却月数, c.months);
    }
}

// Each case starts yobi3_ID at the opposite of the expected result, so the pass must write it from
// yobi2_ID: 0 gives 1 and 1 gives 0, and yobi2_ID is then cleared.
TEST_F(AssetPass, MemorandumSwitchTurnsIntoTheKeptValue)
{
    struct Case { int yobi2; int yobi3; };
    for (const Case &c : {Case{0, 1}, Case{1, 0}}) {
        AssetData data;
        data.asset = MakeAsset(1, 0, D(2018, 4, 1), 1000000, 10);
        data.asset.yobi3_ID = 1 - c.yobi3;
        data.asset.yobi2_ID = c.yobi2;
        run(data);
        EXPECT_EQ(data.asset.yobi3_ID, c.yobi3) << "yobi2_ID " << c.yobi2;
        EXPECT_EQ(data.asset.yobi2_ID, std::nullopt);
    }
}

// 1 000 000 bought April 2016, life 10 by the life, truncated: 100 000 a year,
// so the 2019 row closes at 600 000. A quarter of it is disposed of on
// 1 October 2020, recalculated over the stored and fixed past rows.
class PartialDisposal : public PassTest
{
protected:
    // The first run builds the rows, which are then marked as stored through storedSub, and only
    // afterwards is the partial disposal set for the run under test.
    void SetUp() override
    {
        PassTest::SetUp();
        m_options.RoundingMode = RoundingChoice::Down;
        data.asset = MakeAsset(7, 0, D(2016, 4, 1), 1000000, 10);
        data.asset.国補積立金 = Y(300000);
        run(data);
        for (YearRow &row : data.rows)
            row.storedSub = row.Sub;
        data.asset.一部除却日 = Q(2020, 10, 1);
        data.asset.一部除却額 = Y(250000);
    }

    AssetData data;
};

TEST_F(PartialDisposal, RemovesItsShareOfBookValueAndSubsidy)
{
    // The subsidy of 300 000 over 10 years is 30 000 a year, so four years from 2016 to 2019 leave
    // 180 000.
    ASSERT_EQ(data.asset.国補期首簿価, Y(180000));
    run(data);
    const AssetRecord &a = data.asset;
    // 750 000 is 1 000 000 less 250 000; the subsidy keeps three quarters, 225 000, and loses 75
    // 000.
    EXPECT_EQ(a.除却後購入価格, Y(750000));
    EXPECT_EQ(a.除却後購入価格国, Y(225000));
    EXPECT_EQ(a.一部除却額国Ａ, Y(75000));
    // These are quarters of the opening figures: 150 000 of 600 000 and 100 000 of 400 000, and
    // for the subsidy 45 000 of 180 000 and 30 000 of 120 000.
    EXPECT_EQ(a.一部除却期首額, Y(150000));
    EXPECT_EQ(a.一部除却期首累計額, Y(100000));
    EXPECT_EQ(a.一部除却期首額国, Y(45000));
    EXPECT_EQ(a.一部除却期首累計額国, Y(30000));

    // Row 4 is 2016 + 4.
    const YearRow *row = &data.rows.at(4);
    ASSERT_EQ(row->Nendo, 2020);
    // Depreciation is 750 000 over 10 years, 75 000, and the closing value is 600 000 less the 150
    // 000 removed and the 75 000 depreciated.
    EXPECT_EQ(BookOf({*row}).front(), (Book{2020, 600000, 75000, 375000}));
    EXPECT_EQ(row->一部除却額, Y(150000));
    EXPECT_EQ(row->除却後購入価格B, Y(750000));
    EXPECT_EQ(row->kin1, Y(250000));
    EXPECT_EQ(row->期首償却累計, Y(150000));
    EXPECT_EQ(row->期末償却累計, Y(375000));
    EXPECT_EQ(row->一部除却額国, Y(45000));
    EXPECT_EQ(row->除却後購入価格B国, Y(225000));
    EXPECT_EQ(row->kin2, Y(75000));
    // 225 000 over ten years from an opening of 180 000, less the 45 000 removed.
    EXPECT_EQ(SubsidyBookOf({*row}).front(), (SubsidyBook{2020, 180000, 22500, 112500, 45000, 112500}));
    // 2021 goes on at 75 000 a year on the reduced price.
    EXPECT_EQ(BookOf({data.rows.at(5)}).front(), (Book{2021, 375000, 75000, 300000}));
}

// Four fixed rows from 2016 to 2019, the last entered as 700 000 to 600 000. A run with an entered
// value of 0 leaves 2019 closing at 0, so its depreciation becomes the whole 700 000.
TEST_F(AssetPass, EnteredOpeningBookValueClosesThePreviousYear)
{
    AssetData data;
    data.asset = MakeAsset(1, 0, D(2016, 4, 1), 1000000, 10);
    for (int sub = 0; sub < 4; ++sub) {
        data.rows.push_back(StoredRow(1, sub, 2016 + sub));
        data.rows.back().F1 = 1;
    }
    data.rows.back().期首残高 = Y(700000);
    data.rows.back().期末残高 = Y(600000);
    run(data, CalcMode::KeepFixedYears, Y(0));
    EXPECT_EQ(BookOf({data.rows.at(3)}).front(), (Book{2019, 700000, 700000, 0}));
    EXPECT_EQ(data.asset.期首簿価, Y(0));
}

// Recalculating with a life of 5 keeps five rows at 200 000 a year; the last year takes 199 999
// and leaves a book value of 1.
TEST_F(AssetPass, ShortenedLifeDropsTheLaterRows)
{
    AssetData data;
    data.asset = MakeAsset(1, 0, D(2016, 4, 1), 1000000, 10);
    run(data);
    ASSERT_EQ(data.rows.size(), 10u);
    data.asset.償却年数 = 5;
    run(data, CalcMode::RecalculateAll);
    EXPECT_EQ(BookOf(data.rows),
              (std::vector<Book>{{2016, 0, 200000, 800000}, {2017, 800000, 200000, 600000},
                                 {2018, 600000, 200000, 400000}, {2019, 400000, 200000, 200000},
                                 {2020, 200000, 199999, 1}}));
}

// Methods 2 and 3 have no depreciation; the stored 2019 row's entered 100 000 lowers the book
// value from 500 000 to 400 000. The past rows are marked with F1 and the current 2020 row is not.
TEST_F(AssetPass, NonDepreciableAssetChangesOnlyByEnteredAmounts)
{
    for (int method : {2, 3}) {
        AssetData data;
        data.asset = MakeAsset(1, method, D(2017, 4, 1), 500000, 0);
        data.rows.push_back(StoredRow(1, 2, 2019));
        data.rows.back().変更償却額 = Y(100000);
        run(data);
        EXPECT_EQ(BookOf(data.rows),
                  (std::vector<Book>{{2017, 0, 0, 500000}, {2018, 500000, 0, 500000}, {2019, 500000, 0, 400000},
                                     {2020, 400000, 0, 400000}}));
        std::vector<std::optional<int>> marks;
        for (const YearRow &row : data.rows)
            marks.push_back(row.F1);
        EXPECT_EQ(marks, (std::vector<std::optional<int>>{1, 1, 1, std::nullopt}));
        EXPECT_EQ(data.rows.front().期首償却累計, std::nullopt);
        EXPECT_EQ(data.asset.期末簿価, Y(400000));
        EXPECT_EQ(data.asset.期末償却累計, Y(0));
        EXPECT_EQ(data.asset.償却率, std::nullopt);
        EXPECT_EQ(data.asset.償却額, Y(0));
    }
}

// Each case spoils one field of asset 7; Calc1A must throw CalculationStopped with the message and
// the asset id, show nothing, and add no rows.
TEST_F(AssetPass, FailedCheckStopsWithItsMessage)
{
    struct Case { const char *name; void (*spoil)(AssetRecord &); const char *message; };
    const Case cases[] = {
        {"no purchase date", [](AssetRecord &a) { a.購入日.reset(); },
         "購入日がありませんので、確認してください。登録番号【7】"},
        {"no price", [](AssetRecord &a) { a.購入価格 = Y(0); },
         "購入金額がありませんので、確認してください。登録番号【7】"},
        {"no name", [](AssetRecord &a) { a.品名.clear(); },
         "品名がありませんので、確認してください。登録番号【7】"},
        {"no life", [](AssetRecord &a) { a.償却年数.reset(); },
         "法定耐用年数がありませんので、確認してください。登録番号【7】"},
        {"life of one year", [](AssetRecord &a) { a.償却年数 = 1; },
         "法定耐用年数が２年以上でないと、計算できません。登録番号【7】"},
        {"declining balance without life", [](AssetRecord &a) { a.houhou_ID = 1; a.償却年数 = 0; },
         "法定耐用年数がありませんので、確認してください。登録番号【7】"},
    };
    for (const Case &c : cases) {
        m_dialogs.messages.clear();
        AssetData data;
        data.asset = MakeAsset(7, 0, D(2018, 4, 1), 1000000, 10);
        c.spoil(data.asset);
        // Options are applied before Calc1A is called directly, so that its exception can be
        // caught here.
        m_calculator.setOptions(m_options);
        try {
            m_calculator.Calc1A(data, CalcMode::KeepFixedYears, std::nullopt, std::nullopt);
            ADD_FAILURE() << c.name << ": not stopped";
        } catch (const CalculationStopped &stop) {
            EXPECT_EQ(stop.message(), QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(stop.assetId(), 7);
        }
        EXPECT_TRUE(m_dialogs.messages.isEmpty()) << c.name; // the pass only throws; its caller shows
        EXPECT_TRUE(data.rows.empty()) << c.name;
    }
}

// Method 2 with a life of 0 completes without any message.
TEST_F(AssetPass, NonDepreciableAssetNeedsNoLife)
{
    AssetData data;
    data.asset = MakeAsset(1, 2, D(2018, 4, 1), 1000000, 0);
    EXPECT_EQ(run(data), AssetPassEnd::Completed);
    EXPECT_TRUE(m_dialogs.messages.isEmpty());
}

TEST_F(AssetPass, ZeroStraightLineRateSkipsTheAsset)
{
    // An empty rate table under the statutory-rate basis gives a zero straight-line rate.
    const RateTable empty;
    AssetCalculator calculator(m_notices, empty);
    m_options.StraightLineBasis = StraightLineBasisChoice::StatutoryRateTable;
    calculator.setOptions(m_options);
    AssetData data;
    data.asset = MakeAsset(9, 0, D(2018, 4, 1), 1000000, 10);
    data.rows.push_back(StoredRow(9, 0, 2018));
    data.rows.back().期末残高 = Y(123);
    data.asset.期首簿価 = Y(456);
    const AssetData before = data;
    // Calc1A returns ZeroRate, shows one message naming asset 9, and leaves the rows and the
    // opening value untouched.
    EXPECT_EQ(calculator.Calc1A(data, CalcMode::KeepFixedYears, std::nullopt, std::nullopt), AssetPassEnd::ZeroRate);
    EXPECT_EQ(m_dialogs.messages, QStringList{QStringLiteral("正常でないデータがありましたので、処理を中断します。【9】")});
    EXPECT_EQ(data.rows, before.rows);
    EXPECT_EQ(data.asset.期首簿価, Y(456));
}

// Method 7 leaves the stored rows as they are and takes the asset's values from the 2020 row, sub
// 4: 1000 − 4 = 996 and 999 − 4 = 995.
TEST_F(AssetPass, UnknownMethodKeepsItsRows)
{
    AssetData data;
    data.asset = MakeAsset(1, 7, D(2016, 4, 1), 1000000, 10);
    for (int sub = 0; sub < 6; ++sub) {
        data.rows.push_back(StoredRow(1, sub, 2016 + sub));
        data.rows.back().期首残高 = Y(1000 - sub);
        data.rows.back().期末残高 = Y(999 - sub);
    }
    const std::vector<YearRow> before = data.rows;
    EXPECT_EQ(run(data), AssetPassEnd::UnknownMethod);
    EXPECT_EQ(BookOf(data.rows), BookOf(before));
    EXPECT_EQ(data.asset.期首簿価, Y(996));
    EXPECT_EQ(data.asset.期末簿価, Y(995));
}

} // namespace
} // namespace qpn::test
