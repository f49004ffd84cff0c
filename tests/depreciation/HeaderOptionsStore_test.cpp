// The one reader and writer of the header row's settings.
#include "tests/depreciation/RegisterFixture.h"

#include "depreciation/HeaderOptionsStore.h"
#include "engine/Field.h"
#include "engine/Query.h"

namespace qpn::test {
namespace {

// Builds on RegisterTest, whose base() names the database the settings are written to and read
// from.
class HeaderOptionsStoreTest : public RegisterTest
{
protected:
    // Reads one column of the header straight from the HeadM table. An empty table gives an
    // invalid QVariant, which is how the second test shows that no row was created.
    QVariant header(const QString &column)
    {
        engine::Query query;
        query.setDatabaseName(base());
        query.setSql(QStringLiteral("select * from HeadM"));
        query.open();
        return query.isEmpty() ? QVariant() : query.fieldByName(column).value();
    }
};

// Round trip of every setting through a full write followed by LoadHeaderOptions.
TEST_F(HeaderOptionsStoreTest, EverySettingReadsBackAsWritten)
{
    HeaderOptions written;
    written.setFiscalStart(D(2021, 10, 1));
    written.FiscalEnd = D(2022, 9, 30);
    written.ResidualMethod = ResidualMethodChoice::KeepTenPercent;
    written.StraightLineBasis = StraightLineBasisChoice::StatutoryRateTable;
    written.SubsidyResidual = SubsidyResidualChoice::Proportional;
    written.RoundingMode = RoundingChoice::Down;
    written.DisposalMonthly = DisposalMonthsChoice::ByMonths;
    written.EraDisplay = EraDisplayChoice::Japanese;
    written.PartialDisposal = PartialDisposalChoice::Offered;
    written.TransitionYear = 2019;
    WriteHeaderOptions(written, base()); // a table without a row gets one

    const HeaderOptions read = LoadHeaderOptions(base());
    EXPECT_EQ(read.FiscalStart, D(2021, 10, 1));
    EXPECT_EQ(read.FiscalEnd, D(2022, 9, 30));
    // FiscalYear and FiscalMonth are not written directly. They are derived from the fiscal start,
    // so a start of 1 October 2021 reads back as year 2021 and month 10.
    EXPECT_EQ(read.FiscalYear, 2021);
    EXPECT_EQ(read.FiscalMonth, 10);
    EXPECT_EQ(read.ResidualMethod, ResidualMethodChoice::KeepTenPercent);
    EXPECT_EQ(read.StraightLineBasis, StraightLineBasisChoice::StatutoryRateTable);
    EXPECT_EQ(read.SubsidyResidual, SubsidyResidualChoice::Proportional);
    EXPECT_EQ(read.RoundingMode, RoundingChoice::Down);
    EXPECT_EQ(read.DisposalMonthly, DisposalMonthsChoice::ByMonths);
    EXPECT_EQ(read.EraDisplay, EraDisplayChoice::Japanese);
    EXPECT_EQ(read.PartialDisposal, PartialDisposalChoice::Offered);
    EXPECT_EQ(read.TransitionYear, 2019);
    // The columns keep the item indexes.
    EXPECT_EQ(header(QStringLiteral("PM1")), QVariant(2));
    EXPECT_EQ(header(QStringLiteral("PM6")), QVariant(1));
}

// A write limited to HeaderColumns::CalculationChoices updates only those columns of an existing
// row, and on an empty table it inserts nothing.
TEST_F(HeaderOptionsStoreTest, CalculationChoicesLeaveTheRestOfTheRow)
{
    HeaderOptions choices;
    choices.RoundingMode = RoundingChoice::Down;
    WriteHeaderOptions(choices, base(), HeaderColumns::CalculationChoices);
    EXPECT_FALSE(header(QStringLiteral("PM4")).isValid()) << "no row is made for them";

    HeaderOptions stored;
    stored.setFiscalStart(D(2020, 4, 1));
    stored.EraDisplay = EraDisplayChoice::Japanese;
    stored.PartialDisposal = PartialDisposalChoice::Offered;
    stored.TransitionYear = 2018;
    WriteHeaderOptions(stored, base());
    WriteHeaderOptions(choices, base(), HeaderColumns::CalculationChoices);
    // RoundingChoice::Down is stored as index 1, while the stored fiscal start, PM6 and 年度 (the
    // TransitionYear of 2018) keep their values.
    EXPECT_EQ(header(QStringLiteral("PM4")), QVariant(1));
    EXPECT_EQ(header(QStringLiteral("KisyuDate")).toDate(), QDate(2020, 4, 1));
    EXPECT_EQ(header(QStringLiteral("PM6")), QVariant(1));
    EXPECT_EQ(header(QStringLiteral("年度")), QVariant(2018));

    // PM7 stays as stored when the settings say nothing of it.
    HeaderOptions all = LoadHeaderOptions(base());
    // An unset optional leaves its column as it is rather than clearing it.
    all.PartialDisposal.reset();
    WriteHeaderOptions(all, base());
    EXPECT_EQ(header(QStringLiteral("PM7")), QVariant(1));
}

// With no header row, the loaded options are the defaults: a zero fiscal start, half-up rounding
// and no partial-disposal choice at all.
TEST_F(HeaderOptionsStoreTest, AnEmptyHeaderReadsAsTheDefaults)
{
    const HeaderOptions read = LoadHeaderOptions(base());
    EXPECT_EQ(read.FiscalStart, 0);
    EXPECT_EQ(read.RoundingMode, RoundingChoice::HalfUp);
    EXPECT_FALSE(read.PartialDisposal.has_value());
}

} // namespace
} // namespace qpn::test
