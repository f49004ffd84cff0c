/*
 * Checks the valuation's residual rates and yearly values. The A (first-year) and B (later-year)
 * thousandths for each life come from a rate table loaded once for the suite and are compared with
 * a published list. They are also checked against the rule linking A to the declining rate.
 * Value() is then traced for a 400 000 yen, life-5 asset across tax years, covering the 5 % floor,
 * the 1 January boundaries for purchase and partial disposal, a special-rate fraction, a
 * non-taxable asset and prices with fractions of a yen.
 */
#include "depreciation/MunicipalValuation.h"

#include "depreciation/RateTable.h"

#include <gtest/gtest.h>

namespace qpn {
namespace {

class MunicipalValuationTest : public ::testing::Test
{
protected:
    // The static lookups read the rate table, so it is loaded before any test of the suite runs.
    static void SetUpTestSuite() { LoadRateTable(); }
};

// The published 減価残存率 (life, A, B) for lives 2 to 50.
struct Published { int life; int a; int b; };
const Published published[] = {
    {2, 658, 316}, {3, 732, 464}, {4, 781, 562}, {5, 815, 631}, {6, 840, 681}, {7, 860, 720},
    {8, 875, 750}, {9, 887, 774}, {10, 897, 794}, {11, 905, 811}, {12, 912, 825}, {13, 919, 838},
    {14, 924, 848}, {15, 929, 858}, {16, 933, 866}, {17, 936, 873}, {18, 940, 880}, {19, 943, 886},
    {20, 945, 891}, {21, 948, 896}, {22, 950, 901}, {23, 952, 905}, {24, 954, 908}, {25, 956, 912},
    {26, 957, 915}, {27, 959, 918}, {28, 960, 921}, {29, 962, 924}, {30, 963, 926}, {31, 964, 928},
    {32, 965, 931}, {33, 966, 933}, {34, 967, 934}, {35, 968, 936}, {36, 969, 938}, {37, 970, 940},
    {38, 970, 941}, {39, 971, 943}, {40, 972, 944}, {41, 972, 945}, {42, 973, 947}, {43, 974, 948},
    {44, 974, 949}, {45, 975, 950}, {46, 975, 951}, {47, 976, 952}, {48, 976, 953}, {49, 977, 954},
    {50, 977, 955},
};

TEST_F(MunicipalValuationTest, ResidualRatesMatchThePublishedTable)
{
    for (const Published &row : published) {
        EXPECT_EQ(MunicipalValuation::FirstYearResidual(row.life), row.a) << "life " << row.life;
        EXPECT_EQ(MunicipalValuation::LaterYearResidual(row.life), row.b) << "life " << row.life;
    }
}

// A run over every life from 2 to 100 against the declining thousandths r.
TEST_F(MunicipalValuationTest, HalfRateIsRoundedHalfUpForEveryLife)
{
    // r/2 is rounded, never A: for every life up to 100 A is 1 − ceil(r/2) in thousandths,
    // stays between B and 1, and the tails read the end rows.
    for (int life = 2; life <= 100; ++life) {
        const int r = MunicipalValuation::DecliningThousandths(life);
        ASSERT_GT(r, 0) << "life " << life;
        const int a = MunicipalValuation::FirstYearResidual(life);
        // For example, at life 100 r is 23, and 2 × (1000 − 988) = 24, which is 23 + 1, because
        // r/2 = 11.5 rounds up to 12.
        EXPECT_EQ(2 * (1000 - a), r % 2 == 0 ? r : r + 1) << "life " << life;
        EXPECT_GT(a, MunicipalValuation::LaterYearResidual(life)) << "life " << life;
    }
    EXPECT_EQ(MunicipalValuation::DecliningThousandths(100), 23);
    EXPECT_EQ(MunicipalValuation::FirstYearResidual(100), 988); // r/2 = 0.0115 rounds up
    // Lives beyond 100 read the life-100 row, and life 1 reads the life-2 row.
    EXPECT_EQ(MunicipalValuation::DecliningThousandths(150), 23);
    EXPECT_EQ(MunicipalValuation::DecliningThousandths(1), MunicipalValuation::DecliningThousandths(2));
}

// The expected outcome of one tax year. n and d are the special-rate fraction applied to the
// value, and valued is false when the asset is not yet held.
struct Case
{
    const char *what;
    int taxYear;
    long long valueYen;
    int residual = 0;
    long long acquisitionYen = 400000;
    long long taxableYen = -1;          // -1: equal to the value
    DateTime purchase = EncodeDate(2019, 6, 15);
    DateTime partialDate = 0;
    long long partialYen = 0;
    int n = 1;
    int d = 1;
    bool taxable = true;
    bool valued = true;
};

TEST_F(MunicipalValuationTest, PublishedExampleFloorAndBoundaries)
{
    // 400 000 × 0.815 = 326 000, and × 0.631 = 205 706. The third year, 129 800.486, is cut to the
    // yen. In 2027, 20 576 × 0.631 = 12 983 falls below 5 % of 400 000, so the value is held at 20
    // 000. A 100 000 disposal counted by 1 January 2021 gives 300 000 × 0.815 × 0.631 = 154 279. A
    // 2/3 rate cuts 137 137.33 to 137 137.
    const Case cases[] = {
        {"acquired the year before: × A", 2020, 326000, 815},
        {"second year: × B", 2021, 205706, 631},
        {"third year", 2022, 129800, 631},
        {"fourth year", 2023, 81903, 631},
        {"fifth year", 2024, 51680, 631},
        {"sixth year", 2025, 32610, 631},
        {"seventh year", 2026, 20576, 631},
        {"12 983 is below the 5 % floor", 2027, 20000, 631},
        {"the floor stays", 2040, 20000, 631},
        {"not yet held in the acquisition year", 2019, 0, 0, 400000, 0, EncodeDate(2019, 6, 15), 0, 0, 1, 1, true, false},
        {"1 January counts as December before", 2020, 326000, 815, 400000, -1, EncodeDate(2020, 1, 1)},
        {"1 January, a year later", 2021, 205706, 631, 400000, -1, EncodeDate(2020, 1, 1)},
        {"2 January is the year itself", 2020, 0, 0, 400000, 0, EncodeDate(2020, 1, 2), 0, 0, 1, 1, true, false},
        {"31 December", 2020, 326000, 815, 400000, -1, EncodeDate(2019, 12, 31)},
        {"partial disposal on 1 January counts", 2021, 154279, 631, 300000, -1, EncodeDate(2019, 6, 15),
         EncodeDate(2021, 1, 1), 100000},
        {"partial disposal on 2 January waits a year", 2021, 205706, 631, 400000, -1, EncodeDate(2019, 6, 15),
         EncodeDate(2021, 1, 2), 100000},
        {"special rate 2/3 cut to the yen", 2021, 205706, 631, 400000, 137137, EncodeDate(2019, 6, 15), 0, 0, 2, 3},
        {"non-taxable: valued, nothing taxed", 2021, 205706, 631, 400000, 0, EncodeDate(2019, 6, 15), 0, 0, 1, 1,
         false},
    };
    // Every case uses the same 400 000 price and life 5. Only the dates, disposal, rate fraction
    // and taxable flag vary.
    for (const Case &c : cases) {
        ValuationInput input;
        input.price = Currency::fromYen(400000);
        input.purchaseDate = c.purchase;
        input.life = 5;
        input.partialDisposalDate = c.partialDate;
        input.partialDisposalAmount = Currency::fromYen(c.partialYen);
        input.rateNumerator = c.n;
        input.rateDenominator = c.d;
        input.taxable = c.taxable;
        const Valuation v = MunicipalValuation::Value(input, c.taxYear);
        EXPECT_EQ(v.valued, c.valued) << c.what;
        EXPECT_EQ(v.valueYen, c.valueYen) << c.what;
        EXPECT_EQ(v.residualThousandths, c.residual) << c.what;
        EXPECT_EQ(v.acquisitionYen, c.acquisitionYen) << c.what;
        // A taxableYen of −1 in a case stands for the value itself.
        EXPECT_EQ(v.taxableYen, c.taxableYen < 0 ? c.valueYen : c.taxableYen) << c.what;
    }
}

// The fraction is cut before the rates are applied, so the figures match the whole-yen 400 000
// case. The acquisition year and month come from the purchase date.
TEST_F(MunicipalValuationTest, FractionsOfAYenInThePriceAreCut)
{
    ValuationInput input;
    input.price = Currency::fromUnits(4000009999); // 400 000.9999 yen
    input.purchaseDate = EncodeDate(2019, 6, 15);
    input.life = 5;
    const Valuation v = MunicipalValuation::Value(input, 2020);
    EXPECT_EQ(v.acquisitionYen, 400000);
    EXPECT_EQ(v.valueYen, 326000);
    EXPECT_EQ(v.acquiredYear, 2019);
    EXPECT_EQ(v.acquiredMonth, 6);
}

} // namespace
} // namespace qpn
