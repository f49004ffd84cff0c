/*
 * Tests FixedAssetSummary::Calc, which rebuilds the WTBL1 work table from the register for the
 * fiscal year starting on the given date, and FixedAssetSummary::layout, which prints the summary.
 * Calc returns the number of lines it writes, one per account and department. readWorkTable reads
 * WTBL1 back in table order into whole-yen amounts, so the seven kin columns can be compared as
 * integers. The cases cover the year's boundary days, disposals within and before the year, a
 * subsidy, consumables, grouping and ordering, and reruns that rebuild the table rather than add
 * to it.
 */
#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/DateValue.h"
#include "platform/report/ReportFonts.h"
#include "reports/FixedAssetSummary.h"
#include "tests/reports/ReportsFixture.h"

namespace qpn::test {
namespace {

// One line of WTBL1, amounts in yen.
struct WorkLine
{
    // kamoku and kubun are the line's key, the account and department ids the assets were added
    // with; kin[0] to kin[6] hold kin1 to kin7 in order.
    int kamoku;
    int kubun;
    qint64 kin[7];
};

// Reads WTBL1 from first() until eof(), keeping the table's own row order, which the key-order
// test depends on. Each kinN currency is divided by Currency::UnitsPerYen with integer division,
// so any fraction of a yen is dropped.
std::vector<WorkLine> readWorkTable(const QString &data)
{
    engine::Table work;
    work.setDatabaseName(data);
    work.setTableName(QStringLiteral("WTBL1"));
    work.open();
    std::vector<WorkLine> lines;
    for (work.first(); !work.eof(); work.next()) {
        WorkLine line{work.fieldByName(QStringLiteral("kamoku_ID")).asInteger(),
                      work.fieldByName(QStringLiteral("kubun_ID")).asInteger(),
                      {}};
        for (int n = 0; n < 7; ++n)
            line.kin[n] = work.fieldByName(QStringLiteral("kin%1").arg(n + 1)).asCurrency().units() / Currency::UnitsPerYen;
        lines.push_back(line);
    }
    return lines;
}

class FixedAssetSummaryTest : public ReportsTest
{
protected:
    // Shared by the layout test; the fonts only need to live as long as the fixture.
    report::ReportFonts m_fonts;
};

// Each asset alone in a register of fiscal year 2025 (from 1 April): the one
// line it forms, kin1 (opening) to kin7 (subsidy share of the book value).
TEST_F(FixedAssetSummaryTest, EachAssetContributesItsMovementOfTheYear)
{
    struct Case
    {
        const char *name;
        Asset asset;
        qint64 kin[7];
    };
    // Asset: id, kamoku, bumon, method, name, bought, price, opening, closing, disposed, kin1, subsidy.
    const Case cases[] = {
        {"bought this year", {1, 200, 1, 0, "a", "2025-06-01", 100000, 0, 90000}, {0, 100000, 0, 100000, 10000, 90000, 0}},
        {"bought this year, partly disposed of",
         {1, 200, 1, 0, "a", "2025-06-01", 100000, 0, 60000, "", 30000},
         {-30000, 100000, 0, 70000, 40000, 60000, 0}},
        {"bought earlier, disposed of this year",
         {1, 200, 1, 0, "a", "2020-04-01", 100000, 40000, 0, "2025-10-01", 100000},
         {100000, 0, 100000, 0, 100000, 0, 0}},
        {"disposed of in an earlier year",
         {1, 200, 1, 0, "a", "2015-04-01", 100000, 0, 0, "2020-10-01", 100000},
         {0, 0, 0, 0, 100000, 0, 0}},
        {"bought after the year", {1, 200, 1, 0, "a", "2026-04-01", 100000, 0, 100000, "", 5000}, {-5000, 0, 0, -5000, 0, 0, 0}},
        {"bought on 31 March 2026 is this year",
         {1, 200, 1, 0, "a", "2026-03-31", 100000, 0, 100000},
         {0, 100000, 0, 100000, 0, 100000, 0}},
        {"bought on 31 March 2025 is last year",
         {1, 200, 1, 0, "a", "2025-03-31", 100000, 90000, 80000},
         {100000, 0, 0, 100000, 20000, 80000, 0}},
        {"bought on 1 April 2025 is this year",
         {1, 200, 1, 0, "a", "2025-04-01", 100000, 0, 80000},
         {0, 100000, 0, 100000, 20000, 80000, 0}},
        {"held with a subsidy", {1, 200, 1, 1, "a", "2020-04-01", 100000, 50000, 40000, "", 0, 30000}, {100000, 0, 0, 100000, 60000, 40000, 12000}},
        {"disposed of this year after a partial disposal in an earlier year",
         {1, 200, 1, 0, "a", "2020-04-01", 100000, 10000, 0, "2025-05-01", 100000},
         {100000, 0, 100000, 0, 100000, 0, 0}},
    };
    // Each case empties daicyoA first, so WTBL1 can only hold that asset's line. For example,
    // "bought this year" at 100 000 with a closing book value of 90 000 expects 100 000 in kin2
    // and kin4, 10 000 in kin5 (100 000 − 90 000) and 90 000 in kin6.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM daicyoA"));
        add(c.asset);
        // The subsidy share of the book value is what the engine stores.
        if (c.asset.subsidy)
            sql(QStringLiteral("UPDATE daicyoA SET 国補期末簿価 = 12000"));
        // The 31 March and 1 April cases pin the year as 2025-04-01 to 2026-03-31 inclusive. In
        // the subsidy case kin7 must match the 12 000 written by the UPDATE, not the 30 000 the
        // asset was added with.
        EXPECT_EQ(FixedAssetSummary::Calc(data(), EncodeDate(2025, 4, 1)), 1);
        const std::vector<WorkLine> lines = readWorkTable(data());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].kamoku, 200);
        EXPECT_EQ(lines[0].kubun, 1);
        for (int n = 0; n < 7; ++n)
            EXPECT_EQ(lines[0].kin[n], c.kin[n]) << "kin" << n + 1;
    }
}

TEST_F(FixedAssetSummaryTest, LinesAddUpByAccountAndDepartmentInKeyOrderAndConsumablesNeverCount)
{
    add({1, 200, 2, 0, "a", "2020-04-01", 100000, 50000, 40000});
    add({2, 200, 1, 0, "b", "2020-04-01", 50000, 30000, 20000});
    add({3, 200, 2, 1, "c", "2025-05-01", 30000, 0, 25000});
    add({4, 100, 1, 0, "d", "2010-04-01", 900000, 500000, 450000});
    add({5, 200, 2, 3, "consumable", "2025-05-01", 7000, 0, 0});
    // Five assets make three lines. Assets 1 and 3 share 200/2, assets 4 and 2 make 100/1 and
    // 200/1, and asset 5 uses method 3 and adds nothing. The lines come out by kamoku, then kubun.
    EXPECT_EQ(FixedAssetSummary::Calc(data(), EncodeDate(2025, 4, 1)), 3);
    const std::vector<WorkLine> lines = readWorkTable(data());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ((std::pair{lines[0].kamoku, lines[0].kubun}), (std::pair{100, 1}));
    EXPECT_EQ((std::pair{lines[1].kamoku, lines[1].kubun}), (std::pair{200, 1}));
    EXPECT_EQ((std::pair{lines[2].kamoku, lines[2].kubun}), (std::pair{200, 2}));
    EXPECT_EQ(lines[2].kin[0], 100000);
    EXPECT_EQ(lines[2].kin[1], 30000);
    EXPECT_EQ(lines[2].kin[3], 130000);
    EXPECT_EQ(lines[2].kin[4], 60000 + 5000);
    EXPECT_EQ(lines[2].kin[5], 40000 + 25000);

    // A second run on the unchanged register gives the same table; a changed
    // register is read anew (the old table is dropped, not added to).
    EXPECT_EQ(FixedAssetSummary::Calc(data(), EncodeDate(2025, 4, 1)), 3);
    const std::vector<WorkLine> again = readWorkTable(data());
    ASSERT_EQ(again.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        for (int n = 0; n < 7; ++n)
            EXPECT_EQ(again[i].kin[n], lines[i].kin[n]);
    sql(QStringLiteral("DELETE FROM daicyoA WHERE ID = 4"));
    EXPECT_EQ(FixedAssetSummary::Calc(data(), EncodeDate(2025, 4, 1)), 2);
}

TEST_F(FixedAssetSummaryTest, TheReportPrintsEachDepartmentLineAccountTotalsAndTheGrandTotal)
{
    add({1, 200, 2, 0, "a", "2020-04-01", 100000, 50000, 40000});
    add({2, 200, 1, 0, "b", "2020-04-01", 50000, 30000, 20000});
    add({3, 100, 1, 0, "d", "2010-04-01", 900000, 500000, 450000});
    add({4, 100, 2, 0, "e", "2015-04-01", 200000, 0, 0, "2018-06-01", 200000});
    // Four assets: account 200 has one asset in each of two departments, and account 100 has asset
    // 3 and asset 4, which was disposed of in 2018.
    const report::ReportDocument doc = FixedAssetSummary::layout(data(), header(0), m_fonts);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.page(0).size.width() > doc.page(0).size.height()); // landscape
    EXPECT_EQ(Boxes(doc, QStringLiteral("固　定　資　産　集　計　表")).size(), 1u);
    // Two departments under 器具備品: two lines, then one account total.
    const report::ReportBox ikueN = Box(doc, QStringLiteral("保育園"));
    // Department names print at 10 from the left margin of 15.
    EXPECT_NEAR(ikueN.rect.x(), 15 + 10, 0.01);
    EXPECT_EQ(Boxes(doc, QStringLiteral("合　計")).size(), 2u);
    // 150 000 is account 200's opening, 100 000 + 50 000, in the account total row with its grey
    // fill.
    EXPECT_NEAR(Box(doc, QStringLiteral("150,000")).rect.x(), 15 + 75, 0.01); // 器具備品 opening
    EXPECT_EQ(Box(doc, QStringLiteral("150,000")).fill, QColor(0xE8, 0xE8, 0xE8));
    // 器具備品: accumulated 60 000 + 30 000, book value 40 000 + 20 000; the
    // department line of 保育園 shows its own 60 000 of depreciation.
    EXPECT_NEAR(Box(doc, QStringLiteral("90,000")).rect.x(), 15 + 175, 0.01);
    std::vector<double> sixty;
    for (const report::ReportBox *box : Boxes(doc, QStringLiteral("60,000")))
        sixty.push_back(box->rect.x() - 15);
    // 60 000 prints twice: at 175 as the 保育園 line's accumulated depreciation (100 000 − 40 000),
    // and at 210 as account 200's book total (40 000 + 20 000).
    EXPECT_EQ(sixty, (std::vector<double>{175, 210}));
    // The asset disposed of long ago keeps its line, its cost movement blank.
    EXPECT_EQ(Boxes(doc, QStringLiteral("保育園")).size(), 2u);
    // Grand total: opening 900 000 + 150 000, book 450 000 + 60 000.
    const report::ReportBox grand = Box(doc, QStringLiteral("総合計"));
    // The grand total row carries 1 050 000 (900 000 + 150 000) and 510 000 (450 000 + 60 000).
    // Asset 4, disposed of in 2018, adds nothing to the opening.
    EXPECT_NEAR(Box(doc, QStringLiteral("1,050,000")).rect.y(), grand.rect.y(), 0.01);
    EXPECT_NEAR(Box(doc, QStringLiteral("510,000")).rect.y(), grand.rect.y(), 0.01);
    EXPECT_NEAR(Box(doc, QStringLiteral("510,000")).rect.x(), 15 + 210, 0.01);
}

} // namespace
} // namespace qpn::test
