/*
 * Checks the fixed asset ledger report: which assets fetch() takes for the header's fiscal year
 * and in what order, and where layout() puts headings, rows, footers, summary and page number for
 * each style. Style 0 prints on A4 portrait with a 15 mm left margin and style 1 adds a wrapped
 * memo line; style 2 turns to landscape, and styles 2 and 3 show the subsidy beside or under each
 * amount. The fixture reads back the ID column of the fetched table and lays out with a style, an
 * order and a page-break flag.
 */
#include "platform/report/ReportFonts.h"
#include "reports/AssetListReport.h"
#include "tests/reports/ReportsFixture.h"

#include <QStringList>

namespace qpn::test {
namespace {

using Order = AssetListQuery::Order;

class AssetListReportTest : public ReportsTest
{
protected:
    // IDs in fetched row order, which is what the ordering test compares.
    QStringList ids(Order order = Order::ByDate) const
    {
        const report::ReportTable table = AssetListReport::fetch(data(), header(), order);
        QStringList result;
        for (int row = 0; row < table.rowCount(); ++row)
            result << table.value(row, table.columnIndex(QStringLiteral("ID"))).text;
        return result;
    }
    report::ReportDocument lay(int style, bool pageBreak = true, Order order = Order::ByDate)
    {
        return AssetListReport::layout(data(), header(), {style, order, pageBreak}, m_fonts);
    }
    report::ReportFonts m_fonts;
};

TEST_F(AssetListReportTest, TheListHoldsTheAssetsOfTheYearInDepartmentAccountAndDateOrder)
{
    add({1, 200, 1, 0, "held", "2021-05-01"});
    add({2, 200, 1, 0, "disposed earlier", "2015-04-01", 100000, 0, 0, "2023-06-30", 100000});
    add({3, 200, 1, 0, "disposed this year", "2016-04-01", 100000, 30000, 0, "2025-06-30", 100000});
    add({4, 200, 1, 0, "bought after the year", "2026-04-01"});
    add({5, 200, 1, 3, "consumable", "2020-04-01"});
    add({6, 200, 1, 2, "not depreciated", "2020-04-01"});
    add({7, 100, 2, 1, "other department", "2010-04-01"});
    add({8, 100, 1, 1, "first account", "2024-04-01"});
    add({9, 100, 1, 1, "bought on the last day", "2026-03-31"});
    // Left out: the disposal before the year, the purchase after its end and the consumable (kind
    // 3); kept: a disposal within the year, the undepreciated asset and a purchase on the last
    // day. By date, department 1 comes first with account 100 (8, 9) before 200 (3, 6, 1), then
    // department 2 (7).
    EXPECT_EQ(ids(Order::ByDate), (QStringList{"8", "9", "3", "6", "1", "7"}));
    // By number only the order inside a group changes: 1, 3, 6 instead of 3, 6, 1.
    EXPECT_EQ(ids(Order::ByNumber), (QStringList{"8", "9", "1", "3", "6", "7"}));
}

TEST_F(AssetListReportTest, StyleZeroPlacesEveryColumnAsTheTemplateSays)
{
    add({1, 100, 1, 0, "本館", "2020-04-01", 10000000, 7700000, 7240000});
    const report::ReportDocument doc = lay(0);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.page(0).size, QSizeF(210, 297));
    // Left margin 15 mm: each cell at 15 + its x, to 0.5 mm.
    struct Cell { const char *text; double x; double width; };
    // Figures come from the row: opening 7 700 000; charge 7 700 000 − 7 240 000 = 460 000;
    // accumulation 10 000 000 − 7 240 000 = 2 760 000.
    const Cell cells[] = {
        {"番号  資産の種類及び名称", 0, 40}, {"取得\n年月日", 40, 12}, {"数量", 52, 5.5}, {"償却方法", 57.5, 10},
        {"耐用\n年数", 67.5, 7.5}, {"償却率", 75, 7.5}, {"償却月", 82.5, 7.5}, {"取得価額", 90, 18},
        {"期首簿価額", 108, 18}, {"当期減価償却額", 126, 18}, {"減価償却累計額", 144, 18}, {"期末帳簿価額", 162, 18},
        {"本館", 6, 34}, {"20/04/01", 40, 12}, {"定額法", 57.5, 10}, {"0.100", 75, 7.5},
        {"7,700,000", 108, 18}, {"460,000", 126, 18}, {"2,760,000", 144, 18},
    };
    for (const Cell &cell : cells) {
        const report::ReportBox box = Box(doc, QString::fromUtf8(cell.text));
        EXPECT_NEAR(box.rect.x(), 15 + cell.x, 0.5) << cell.text;
        EXPECT_NEAR(box.rect.width(), cell.width, 0.5) << cell.text;
    }
    const report::ReportBox name = Box(doc, QStringLiteral("本館"));
    // Rows are 5 mm high; the number sits at the margin in a 6.75 pt font and the name starts 6 mm
    // in.
    EXPECT_NEAR(name.rect.height(), 5, 0.01);
    EXPECT_NEAR(Box(doc, QStringLiteral("1")).rect.x(), 15, 0.5);
    EXPECT_NEAR(Box(doc, QStringLiteral("1")).font.size, 6.75, 0.01);
    EXPECT_EQ(Box(doc, QStringLiteral("本館")).rect.y(), Box(doc, QStringLiteral("7,700,000")).rect.y());
    // The title centred on the page, the corporation at the top left, the period under the title.
    const report::ReportBox title = Box(doc, QStringLiteral("固 定 資 産 管 理 台 帳"));
    // Centred on the 210 mm page, so its centre is at 105.
    EXPECT_NEAR(title.rect.center().x(), 105, 0.5);
    EXPECT_NEAR(title.font.size, 15.75, 0.01);
    EXPECT_NEAR(Box(doc, QStringLiteral("社会福祉法人テスト会")).rect.topLeft().x(), 15, 0.5);
    EXPECT_NEAR(Box(doc, QStringLiteral("社会福祉法人テスト会")).rect.y(), 15, 0.5);
    EXPECT_GT(Box(doc, QStringLiteral("(自)2025年 4月 1日")).rect.y(), title.rect.y());
    EXPECT_EQ(Box(doc, QStringLiteral("(至)2026年 3月31日")).rect.y(), Box(doc, QStringLiteral("(自)2025年 4月 1日")).rect.y());
    // Footers: the account's ground lighter than the department's; the summary caption; the page number at the right.
    EXPECT_EQ(Box(doc, QStringLiteral("建物")).fill, QColor(0xE8, 0xE8, 0xE8));
    EXPECT_EQ(Box(doc, QStringLiteral("本部")).fill.isValid(), false); // the page header's department name
    EXPECT_EQ(Boxes(doc, QStringLiteral("本部")).back()->fill, QColor(0xD7, 0xD7, 0xD7));
    EXPECT_NEAR(Box(doc, QStringLiteral("総　　合　　計")).rect.x(), 15 + 20, 0.5);
    EXPECT_EQ(Boxes(doc, QStringLiteral("10,000,000")).size(), 4u); // the row, two footers and the summary
    const report::ReportBox number = Box(doc, QStringLiteral("1"), 0);
    Q_UNUSED(number);
    // The last box reading 1 is the page number, right-aligned to 195, 15 mm from the right edge.
    const auto pageNumber = Boxes(doc, QStringLiteral("1")).back();
    EXPECT_EQ(pageNumber->align, report::HAlign::Right);
    EXPECT_NEAR(pageNumber->rect.right(), 195, 0.5);
}

TEST_F(AssetListReportTest, ZeroAmountsAndZeroSumsPrintBlankAndADisposalOfTheYearHasNoCost)
{
    // kin1 of 100 000 equals the price, so the cost column is zero.
    add({1, 200, 1, 0, "disposed this year", "2016-04-01", 100000, 30000, 0, "2025-06-30", 100000});
    const report::ReportDocument doc = lay(0);
    // 取得価額 is the price less kin1: zero, so the cell and every sum of it are blank.
    const report::ReportBox name = Box(doc, QStringLiteral("disposed this year"));
    for (const report::ReportBox &box : doc.page(0).boxes) {
        // Every box at the cost column (x 105) from the row downwards, footers and summary
        // included, must be blank.
        if (std::abs(box.rect.x() - (15 + 90)) < 0.1 && box.rect.y() >= name.rect.y()) {
            EXPECT_TRUE(box.text.isEmpty()) << box.text.toStdString() << " at y " << box.rect.y();
        }
    }
    // 期首簿価 and 償却額 are both 30,000: the row, two footers and the summary each.
    EXPECT_EQ(Boxes(doc, QStringLiteral("30,000")).size(), 8u);
}

TEST_F(AssetListReportTest, TheEmptyRegisterPrintsHeadingsAndABlankSummary)
{
    const report::ReportDocument doc = lay(0);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(Boxes(doc, QStringLiteral("取得価額")).size(), 1u);
    const report::ReportBox summary = Box(doc, QStringLiteral("総　　合　　計"));
    int sums = 0;
    for (const report::ReportBox &box : doc.page(0).boxes) {
        // With no assets the summary line holds five amount cells from the cost column rightwards,
        // all blank.
        if (box.rect.y() == summary.rect.y() && box.rect.x() >= 15 + 90 - 0.1) {
            EXPECT_TRUE(box.text.isEmpty());
            ++sums;
        }
    }
    EXPECT_EQ(sums, 5);
}

TEST_F(AssetListReportTest, ThePageBreakChoiceStartsEachDepartmentOnANewPageOrRunsOn)
{
    add({1, 100, 1, 0, "first"});
    add({2, 100, 2, 0, "second"});
    const report::ReportDocument paged = lay(0, true);
    // With breaks, department 2 starts page 2 and its name prints twice on that page.
    EXPECT_EQ(paged.pageCount(), 2);
    EXPECT_EQ(PagesOf(paged, QStringLiteral("second")), std::vector<int>{2});
    // The page header names the department of the page's first row.
    EXPECT_EQ(Boxes(paged, QStringLiteral("保育園"), 1).size(), 2u);
    const report::ReportDocument continued = lay(0, false);
    EXPECT_EQ(continued.pageCount(), 1);
    // The second department follows the first department's footer.
    const auto firstFooter = Boxes(continued, QStringLiteral("本部")).back();
    // Without breaks, the second department's first row starts exactly at the bottom of the first
    // department's footer.
    EXPECT_NEAR(Box(continued, QStringLiteral("second")).rect.y(), firstFooter->rect.bottom(), 0.01);
}

TEST_F(AssetListReportTest, StyleOnePrintsAMemoLineOnlyUnderAnAssetWithAMemo)
{
    const QString memo = QStringLiteral("長いメモの文章です。").repeated(8);
    add({1, 100, 1, 0, "with memo", "2020-04-01", 100000, 50000, 40000, "", 0, 0, memo.toUtf8().constData()});
    add({2, 100, 1, 0, "without memo", "2020-04-02"});
    const report::ReportDocument withMemos = lay(1);
    const report::ReportBox memoBox = Box(withMemos, memo);
    // The memo spans 180 mm, the page less both 15 mm margins, and wraps over several lines right
    // under its row.
    EXPECT_NEAR(memoBox.rect.width(), 180, 0.01);
    EXPECT_GT(memoBox.lines.size(), 1);
    EXPECT_NEAR(memoBox.rect.y(), Box(withMemos, QStringLiteral("with memo")).rect.bottom(), 0.01);
    // No memo line for the second asset: it follows the first's memo at once.
    EXPECT_NEAR(Box(withMemos, QStringLiteral("without memo")).rect.y(), memoBox.rect.bottom(), 0.01);
    const report::ReportDocument plain = lay(0);
    // Style 0 prints no memo, so the second row follows the first directly.
    EXPECT_TRUE(Boxes(plain, memo).empty());
    EXPECT_NEAR(Box(plain, QStringLiteral("without memo")).rect.y(), Box(plain, QStringLiteral("with memo")).rect.bottom(), 0.01);
}

TEST_F(AssetListReportTest, AnAssetWithoutItsAccountOrDepartmentRowPrintsWithEmptyNames)
{
    add({1, 999, 7, 0, "orphan"});
    const report::ReportDocument doc = lay(0);
    EXPECT_EQ(Boxes(doc, QStringLiteral("orphan")).size(), 1u);
    // The account footer: its code and an empty name.
    const auto code = Boxes(doc, QStringLiteral("999"));
    ASSERT_EQ(code.size(), 1u);
    EXPECT_NEAR(code.front()->rect.x(), 15, 0.5);
    EXPECT_EQ(Boxes(doc, QStringLiteral("7")).size(), 1u);
}

TEST_F(AssetListReportTest, TheSocialWelfareStylesPutTheSubsidyBesideOrUnderEachAmount)
{
    add({1, 100, 1, 0, "subsidised", "2020-04-01", 1000000, 800000, 700000, "", 0, 400000});
    const report::ReportDocument beside = lay(2);
    // Style 2 uses landscape with a 13 mm margin: amount at 91 and subsidy at 109, on the row's
    // own line.
    EXPECT_EQ(beside.page(0).size, QSizeF(297, 210));
    const report::ReportBox name = Box(beside, QStringLiteral("subsidised"));
    EXPECT_NEAR(Box(beside, QStringLiteral("1,000,000")).rect.x(), 13 + 91, 0.5);
    EXPECT_NEAR(Box(beside, QStringLiteral("400,000")).rect.x(), 13 + 109, 0.5);
    EXPECT_EQ(Box(beside, QStringLiteral("400,000")).rect.y(), name.rect.y());
    EXPECT_EQ(Boxes(beside, QStringLiteral("国庫補助金等の額")).size(), 5u);

    const report::ReportDocument under = lay(3);
    const report::ReportBox upper = Box(under, QStringLiteral("1,000,000"));
    const report::ReportBox lower = Box(under, QStringLiteral("400,000"));
    EXPECT_NEAR(upper.rect.x(), 10 + 135, 0.5);
    EXPECT_NEAR(lower.rect.x(), 10 + 135, 0.5);
    // Style 3 stacks the subsidy 5 mm under its amount in the same column, and the amount cell is
    // 10 mm high.
    EXPECT_NEAR(lower.rect.y(), upper.rect.y() + 5, 0.01);
    EXPECT_NEAR(upper.rect.height(), 10, 0.01);
    EXPECT_EQ(Boxes(under, QStringLiteral("うち国庫補助金等の額")).size(), 5u);
    EXPECT_NEAR(Box(under, QStringLiteral("備考")).rect.x(), 10 + 260, 0.5);
}

} // namespace
} // namespace qpn::test
