// Applying the settings: the fiscal end, AppOptions, the header row and the
// fixing of past years.
#include "tests/depreciation/RegisterFixture.h"

#include "depreciation/AssetCalculation.h"
#include "depreciation/CalculationSettings.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "lib/AppOptions.h"

namespace qpn::test {
namespace {

using SettingsTest = RegisterTest;

TEST_F(SettingsTest, FiscalEndIsTheDayBeforeTheSameDateAYearLater)
{
    // March 2019 start ends on 29 February 2020 because 2020 is a leap year. A start of 29
    // February itself is refused with SettingsRefused, which carries the message without showing
    // it.
    EXPECT_EQ(FiscalEndFor(D(2019, 4, 1)), D(2020, 3, 31));
    EXPECT_EQ(FiscalEndFor(D(2019, 10, 1)), D(2020, 9, 30));
    EXPECT_EQ(FiscalEndFor(D(2019, 3, 1)), D(2020, 2, 29));
    try {
        FiscalEndFor(D(2020, 2, 29));
        ADD_FAILURE() << "29 February accepted";
    } catch (const SettingsRefused &refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("会計期首に2月29日は指定できません。"));
    }
    EXPECT_TRUE(m_dialogs.messages.isEmpty()); // the form or the command shows it
}

TEST_F(SettingsTest, ClosingFixesEveryYearBeforeTheNewOne)
{
    for (int id : {1, 2}) {
        AssetData asset;
        // Asset 1 uses method 0 and asset 2 method 2, so fixing past years is checked across both
        // methods.
        asset.asset = MakeAsset(id, id == 1 ? 0 : 2, D(2016, 4, 1), 1000000, 10);
        store(asset);
        AssetCalculation(*m_database, m_notices).calculate(id, CalcMode::RecalculateAll, std::nullopt, std::nullopt);
    }
    HeaderOptions settings;
    settings.FiscalStart = D(2021, 4, 1);
    settings.StraightLineBasis = StraightLineBasisChoice::StatutoryRateTable;
    settings.RoundingMode = RoundingChoice::Down;
    settings.SubsidyResidual = SubsidyResidualChoice::Proportional;
    settings.TransitionYear = 2021;
    settings.DisposalMonthly = DisposalMonthsChoice::ByMonths;
    settings.PartialDisposal = PartialDisposalChoice::Offered;
    // The fiscal start moves to April 2021. Every stored row up to 2020 must then be marked F1 = 1
    // and later rows unmarked, and AppOptions takes the 2021 year and its end of 31 March 2022.
    ApplyCalculationSettings(settings, base(), QStringLiteral("AAA"));

    for (int id : {1, 2}) {
        for (const YearRow &row : loaded(id).rows)
            EXPECT_EQ(row.F1, *row.Nendo <= 2020 ? std::optional<int>(1) : std::nullopt) << id << " " << *row.Nendo;
    }
    EXPECT_EQ(AppOptions().FiscalYear, 2021);
    EXPECT_EQ(AppOptions().FiscalEnd, D(2022, 3, 31));
    EXPECT_EQ(ItemIndex(AppOptions().SubsidyResidual), 2);
    EXPECT_EQ(ItemIndex(AppOptions().StraightLineBasis), 1);
    EXPECT_EQ(AppOptions().TransitionYear, 2021);

    engine::Query header;
    header.setDatabaseName(base());
    header.setSql(QStringLiteral("select * from HeadM"));
    header.open();
    // Applying the settings leaves exactly one header row. The row stores both dates, the chosen
    // items as integers, and the year.
    ASSERT_EQ(header.recordCount(), 1);
    EXPECT_EQ(header.fieldByName(QStringLiteral("KisyuDate")).asDateTime(), D(2021, 4, 1));
    EXPECT_EQ(header.fieldByName(QStringLiteral("KimatuDate")).asDateTime(), D(2022, 3, 31));
    EXPECT_EQ(header.fieldByName(QStringLiteral("PM2")).asInteger(), 1);
    EXPECT_EQ(header.fieldByName(QStringLiteral("PM3")).asInteger(), 2);
    EXPECT_EQ(header.fieldByName(QStringLiteral("PM4")).asInteger(), 1);
    EXPECT_EQ(header.fieldByName(QStringLiteral("PM7")).asInteger(), 1);
    EXPECT_EQ(header.fieldByName(QStringLiteral("PM8")).asInteger(), 1);
    EXPECT_EQ(header.fieldByName(QStringLiteral("年度")).asInteger(), 2021);
}

TEST_F(SettingsTest, LeapDayStartChangesNothing)
{
    HeaderOptions settings;
    settings.FiscalStart = D(2024, 2, 29);
    // The leap-day start is refused before anything is written. The fiscal year stays at the
    // fixture's 2020 and HeadM stays empty.
    EXPECT_THROW(ApplyCalculationSettings(settings, base(), QStringLiteral("AAA")), SettingsRefused);
    EXPECT_EQ(AppOptions().FiscalYear, 2020);
    engine::Query header;
    header.setDatabaseName(base());
    header.setSql(QStringLiteral("select * from HeadM"));
    header.open();
    EXPECT_EQ(header.recordCount(), 0);
}

} // namespace
} // namespace qpn::test
