/*
 * Tests MovementTables::layout for the fiscal year's increase, decrease and partial-disposal
 * tables, printed as one total or one department per page. Also tests PrintChoice, which stores
 * that choice in the register, and StatementPeriodCaption. print() always passes header(-1), and
 * the first test shows the year running from 2025-04-01 to 2026-03-31. Rows are labelled with the
 * asset number, a full-width space and the name, and x positions are measured from 20.
 */
#include "engine/Field.h"
#include "engine/Query.h"
#include "lib/DateValue.h"
#include "platform/report/ReportFonts.h"
#include "reports/MovementTables.h"
#include "reports/PrintChoice.h"
#include "reports/StatementPeriodCaption.h"
#include "tests/reports/ReportsFixture.h"

namespace qpn::test {
namespace {

class MovementTablesTest : public ReportsTest
{
protected:
    // byDepartment defaults to false, giving the single table with a grand total.
    report::ReportDocument print(MovementKind kind, bool byDepartment = false)
    {
        return MovementTables::layout(data(), header(-1), {kind, byDepartment}, m_fonts);
    }
    report::ReportFonts m_fonts;
};

TEST_F(MovementTablesTest, TheIncreaseTableHoldsTheAssetsBoughtWithinTheYearEndsIncluded)
{
    // Both boundary days count: 2025-04-01 and 2026-03-31 are listed, the days just outside are
    // not, and the consumable is never listed.
    add({1, 200, 1, 0, "first day", "2025-04-01", 100000});
    add({2, 200, 1, 0, "last day", "2026-03-31", 20000, 0, 0, "", 0, 5000});
    add({3, 200, 1, 0, "day before", "2025-03-31"});
    add({4, 200, 1, 0, "day after", "2026-04-01"});
    add({5, 200, 1, 3, "consumable", "2025-06-01"});
    const report::ReportDocument doc = print(MovementKind::Increase);
    EXPECT_EQ(Boxes(doc, QStringLiteral("1　first day")).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("2　last day")).size(), 1u);
    for (const char *left : {"3　day before", "4　day after", "5　consumable"})
        EXPECT_TRUE(Boxes(doc, QString::fromUtf8(left)).empty()) << left;
    EXPECT_EQ(Boxes(doc, QStringLiteral("固定資産増減明細表(当期増加内訳)")).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("自 2025 年 04 月 01 日  至 2026 年 03 月 31 日")).size(), 1u);
    // Columns: date at 99, price at 124, subsidy at 152; the sums under them.
    EXPECT_NEAR(Box(doc, QStringLiteral("2026/03/31")).rect.x(), 20 + 99, 0.01);
    EXPECT_NEAR(Box(doc, QStringLiteral("20,000")).rect.x(), 20 + 124, 0.01);
    EXPECT_NEAR(Box(doc, QStringLiteral("5,000")).rect.x(), 20 + 152, 0.01);
    // Account footer, department footer and the grand total: 120 000 each.
    EXPECT_EQ(Boxes(doc, QStringLiteral("120,000")).size(), 3u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("  器具備品")).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("合　　　　計")).size(), 1u);
}

TEST_F(MovementTablesTest, ByDepartmentEachDepartmentStartsAPageAndThereIsNoGrandTotal)
{
    // Assets 1 and 2 are in department 1 and share page 1, and asset 3 starts page 2. Within
    // department 1, account 100 comes before account 200 although asset 2 was added later.
    add({1, 200, 1, 0, "本部の机", "2025-05-01", 10000});
    add({2, 100, 1, 0, "本部の建物", "2025-05-01", 30000});
    add({3, 200, 2, 0, "園の机", "2025-05-01", 20000});
    const report::ReportDocument byDepartment = print(MovementKind::Increase, true);
    ASSERT_EQ(byDepartment.pageCount(), 2);
    EXPECT_EQ(PagesOf(byDepartment, QStringLiteral("3　園の机")), (std::vector<int>{2}));
    EXPECT_TRUE(Boxes(byDepartment, QStringLiteral("合　　　　計")).empty());
    // Accounts in code order within the department.
    EXPECT_LT(Box(byDepartment, QStringLiteral("2　本部の建物")).rect.y(), Box(byDepartment, QStringLiteral("1　本部の机")).rect.y());

    const report::ReportDocument total = print(MovementKind::Increase, false);
    ASSERT_EQ(total.pageCount(), 1);
    // All three assets fit on one page; 60 000 (10 000 + 30 000 + 20 000) appears only as the
    // grand total, below the last row.
    EXPECT_EQ(Boxes(total, QStringLiteral("60,000")).size(), 1u);
    EXPECT_GT(Box(total, QStringLiteral("合　　　　計")).rect.y(), Box(total, QStringLiteral("3　園の机")).rect.y());
}

TEST_F(MovementTablesTest, AYearWithoutMovementsPrintsTheHeadingsAndABlankTotal)
{
    // Bought in 2010 and never disposed of, so the year has no increase; the headings and an empty
    // total row still print.
    add({1, 200, 1, 0, "old", "2010-04-01"});
    const report::ReportDocument doc = print(MovementKind::Increase);
    ASSERT_EQ(doc.pageCount(), 1);
    const report::ReportBox total = Box(doc, QStringLiteral("合　　　　計"));
    for (const report::ReportBox &box : doc.page(0).boxes)
        if (box.rect.y() == total.rect.y() && box.rect.x() > total.rect.x()) {
            EXPECT_TRUE(box.text.isEmpty());
        }
    EXPECT_EQ(Boxes(doc, QStringLiteral("取得年月日")).size(), 1u);
}

TEST_F(MovementTablesTest, TheDecreaseTableListsTheDisposalsOfTheYearWithTheirSubsidyShares)
{
    // Disposed of this year though its book value was already 0.
    add({1, 200, 1, 0, "written off", "2010-04-01", 50000, 0, 0, "2025-06-30", 50000, 8000});
    add({2, 200, 1, 0, "last year", "2010-04-01", 50000, 0, 0, "2025-03-31", 50000});
    add({3, 200, 1, 3, "consumable", "2010-04-01", 50000, 0, 0, "2025-06-30"});
    // Asset 1 now has a book value of 1 and a subsidy share of 1, yet is listed because its
    // disposal falls in the year. Asset 2's disposal on 2025-03-31 falls in the previous year.
    sql(QStringLiteral("UPDATE daicyoA SET 期首償却累計 = 49999, 国補期首取崩累計 = 7999, 期首簿価 = 1, 国補期首簿価 = 1"
                       " WHERE ID = 1"));
    const report::ReportDocument doc = print(MovementKind::Decrease);
    EXPECT_EQ(Boxes(doc, QStringLiteral("1　written off")).size(), 1u);
    EXPECT_TRUE(Boxes(doc, QStringLiteral("2　last year")).empty());
    EXPECT_TRUE(Boxes(doc, QStringLiteral("3　consumable")).empty());
    // Two lines per cell: the dates, price over subsidy, accumulated over its share.
    const report::ReportBox bought = Box(doc, QStringLiteral("2010/04/01"));
    const report::ReportBox disposed = Box(doc, QStringLiteral("2025/06/30"));
    EXPECT_NEAR(bought.rect.x(), 20 + 88, 0.01);
    EXPECT_NEAR(disposed.rect.y() - bought.rect.y(), 5, 0.01);
    EXPECT_NEAR(Boxes(doc, QStringLiteral("50,000")).front()->rect.x(), 20 + 111, 0.01);
    EXPECT_NEAR(Boxes(doc, QStringLiteral("8,000")).front()->rect.x(), 20 + 111, 0.01);
    EXPECT_NEAR(Boxes(doc, QStringLiteral("49,999")).front()->rect.x(), 20 + 134, 0.01);
    EXPECT_NEAR(Boxes(doc, QStringLiteral("7,999")).front()->rect.x(), 20 + 134, 0.01);
    // The row, the account and department footers and the grand total.
    EXPECT_EQ(Boxes(doc, QStringLiteral("50,000")).size(), 4u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("8,000")).size(), 4u);
}

TEST_F(MovementTablesTest, ThePartialDisposalsOfTheYearShowTheRemovedPart)
{
    add({1, 200, 1, 0, "split", "2015-04-01", 100000});
    add({2, 200, 1, 0, "split earlier", "2015-04-01", 100000});
    // Only asset 1's partial disposal, on 2025-09-01, falls in the year; asset 2's, on 2024-09-01,
    // is left out.
    sql(QStringLiteral("UPDATE daicyoA SET 一部除却日 = '2025-09-01', 一部除却額 = 40000, 一部除却額国Ａ = 4000,"
                       " 一部除却期首累計額 = 30000, 一部除却期首累計額国 = 3000, 一部除却期首額 = 10000,"
                       " 一部除却期首額国 = 1000 WHERE ID = 1"));
    sql(QStringLiteral("UPDATE daicyoA SET 一部除却日 = '2024-09-01', 一部除却額 = 40000 WHERE ID = 2"));
    const report::ReportDocument doc = print(MovementKind::PartialDisposal);
    EXPECT_EQ(Boxes(doc, QStringLiteral("固定資産増減明細表(当期減少内訳)　一部除却")).size(), 1u);
    EXPECT_TRUE(Boxes(doc, QStringLiteral("2　split earlier")).empty());
    EXPECT_EQ(Boxes(doc, QStringLiteral("2025/09/01")).size(), 1u);
    const struct
    {
        const char *text;
        double x;
    } cells[] = {{"40,000", 111}, {"4,000", 111}, {"30,000", 134}, {"3,000", 134}, {"10,000", 157}, {"1,000", 157}};
    for (const auto &cell : cells)
        EXPECT_NEAR(Boxes(doc, QString::fromUtf8(cell.text)).front()->rect.x(), 20 + cell.x, 0.01) << cell.text;
}

TEST_F(MovementTablesTest, TheStoredChoiceSurvivesAndTheCaptionFollowsTheEraSetting)
{
    // With nothing stored, read gives Total. Alternating writes must leave only the last value.
    EXPECT_EQ(PrintChoice::read(data()), PrintChoice::Total); // no row yet
    PrintChoice::write(data(), PrintChoice::ByDepartment);
    EXPECT_EQ(PrintChoice::read(data()), PrintChoice::ByDepartment);
    PrintChoice::write(data(), PrintChoice::Total);
    PrintChoice::write(data(), PrintChoice::ByDepartment);
    EXPECT_EQ(PrintChoice::read(data()), PrintChoice::ByDepartment);
    // After the other rows are deleted, one row remains, so the writes edited a row instead of
    // adding new ones.
    sql(QStringLiteral("DELETE FROM Regist WHERE ID <> 1"));
    engine::Query count;
    count.setDatabaseName(data());
    count.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM Regist"));
    count.open();
    EXPECT_EQ(count.fieldByName(QStringLiteral("N")).asInteger(), 1); // one row, edited in place

    EXPECT_EQ(StatementPeriodCaption(EncodeDate(2019, 4, 1), EncodeDate(2020, 3, 31), 0),
              QStringLiteral("自 2019 年 04 月 01 日  至 2020 年 03 月 31 日"));
    // Mode 0 writes western years. Mode 1 writes era years, changing era between the two dates:
    // 平成31 for April 2019 and 令和02 for March 2020.
    EXPECT_EQ(StatementPeriodCaption(EncodeDate(2019, 4, 1), EncodeDate(2020, 3, 31), 1),
              QStringLiteral("自 平成31 年 04 月 01 日  至 令和02 年 03 月 31 日"));
}

} // namespace
} // namespace qpn::test
