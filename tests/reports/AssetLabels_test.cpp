/*
 * Checks how the asset label work table is built and read back and how labels are placed on two
 * sheet types. build() fills the work table from daicyoA and returns its label count, fetch()
 * reads an inclusive ID range of it, layout() turns a LabelRun into pages, and outline() frames
 * every position of a sheet. The fixture changes quantities by raw SQL, lists fetched labels as
 * ID/Sub, and lays out with a fixed corporation name and one ReportFonts object.
 */
#include "engine/Query.h"
#include "lib/Cp932.h"
#include "platform/report/ReportFonts.h"
#include "reports/AssetLabels.h"
#include "tests/reports/ReportsFixture.h"

namespace qpn::test {
namespace {

class AssetLabelsTest : public ReportsTest
{
protected:
    void quantity(int id, const char *count) const
    {
        // The count goes into the SQL unquoted, so passing NULL stores a null rather than text.
        sql(QStringLiteral("UPDATE daicyoA SET 数量 = %1 WHERE ID = %2").arg(QString::fromUtf8(count)).arg(id));
    }
    // The labels of the work table as "ID/Sub" in print order.
    QStringList printed(int from, int to) const
    {
        // Each row gives its ID and Sub texts joined by a slash, e.g. 1/［ 2 ］ for the second item
        // of asset 1.
        const report::ReportTable table = AssetLabels::fetch(data(), QStringLiteral("法人"), from, to);
        QStringList labels;
        for (int row = 0; row < table.rowCount(); ++row)
            labels << report::ReportRowView(table, row).text(QStringLiteral("ID")) + u'/'
                          + report::ReportRowView(table, row).text(QStringLiteral("Sub"));
        return labels;
    }
    report::ReportDocument labels(LabelRun run) { return AssetLabels::layout(data(), QStringLiteral("社会福祉法人テスト会"), run, m_fonts); }

    report::ReportFonts m_fonts;
};

TEST_F(AssetLabelsTest, EveryItemGetsItsOwnLabelAndARebuildDoesNotDoubleThem)
{
    add({1});
    add({2});
    add({3});
    add({4, 200, 1, 3}); // consumables and disposed assets get labels too
    // Quantity 3 yields three labels, quantity 0 and a null quantity yield none, and asset 4, left
    // at its added quantity, yields one.
    quantity(1, "3");
    quantity(2, "0");
    quantity(3, "NULL");
    EXPECT_EQ(AssetLabels::build(data()), 4);
    // Building twice returns 4 again and fetches four rows, so a rebuild replaces the table
    // instead of appending.
    EXPECT_EQ(AssetLabels::build(data()), 4);
    EXPECT_EQ(printed(0, 99), (QStringList{"1/［ 1 ］", "1/［ 2 ］", "1/［ 3 ］", "4/［ 1 ］"}));
}

TEST_F(AssetLabelsTest, TheRangeHoldsBothEndsAndEveryItemOfThem)
{
    for (int id = 9; id <= 13; ++id)
        add({id});
    quantity(10, "2");
    AssetLabels::build(data());
    // Both ends count: 10 to 12 gives asset 10's two items and one each for 11 and 12.
    EXPECT_EQ(printed(10, 12), (QStringList{"10/［ 1 ］", "10/［ 2 ］", "11/［ 1 ］", "12/［ 1 ］"}));
    // A range holding no ID fetches no rows.
    EXPECT_TRUE(printed(0, 0).isEmpty());
}

TEST_F(AssetLabelsTest, TheWorkTableCarriesDepartmentAndTheMemoCutToFiftyBytes)
{
    const QString memo = QStringLiteral("備考").repeated(13) + QStringLiteral("x"); // 53 bytes
    add({1, 200, 2, 0, "机", "2021-07-15", 1000, 0, 0, "", 0, 0, memo.toUtf8().constData()});
    add({2, 200, 9}); // a department that does not exist
    AssetLabels::build(data());
    const report::ReportTable table = AssetLabels::fetch(data(), QString(), 1, 2);
    ASSERT_EQ(table.rowCount(), 2);
    const report::ReportRowView first(table, 0);
    EXPECT_EQ(first.text(QStringLiteral("所属")), QStringLiteral("保育園"));
    EXPECT_EQ(first.text(QStringLiteral("購入日")), QStringLiteral("2021/07/15"));
    // In CP932 each of these characters takes two bytes and x one; cutting at 50 keeps twelve
    // repetitions (48 bytes) and one more character (2 bytes) without splitting a character.
    EXPECT_EQ(first.text(QStringLiteral("備考")), QStringLiteral("備考").repeated(12) + QStringLiteral("備"));
    EXPECT_EQ(Cp932ByteLength(first.text(QStringLiteral("備考"))), 50);
    // Department 9 has no row, so its name is empty.
    EXPECT_EQ(report::ReportRowView(table, 1).text(QStringLiteral("所属")), QString());
}

TEST_F(AssetLabelsTest, TheSheetsPlaceLabelsAcrossThenDown)
{
    struct Case
    {
        LabelSheet sheet;
        const char *caption;
        int perRow;
        int perPage;
        double left, top, across, down;
    };
    // Per sheet: labels per row and per page, the first caption's left and top as margin plus
    // inset, and the pitch across and down.
    const Case cases[] = {
        {LabelSheet::Sheet28311, "備品番号", 2, 12, 15 + 4.2, 18 + 2.1, 88.9, 41.8},
        {LabelSheet::Sheet72230, "番号", 3, 30, 19 + 3.2, 21 + 1.1, 56.9, 25.4},
    };
    for (int id = 1; id <= 31; ++id)
        add({id});
    for (const Case &c : cases) {
        const report::ReportDocument doc = labels({c.sheet, 1, 31});
        const auto captions = Boxes(doc, QString::fromUtf8(c.caption));
        ASSERT_EQ(captions.size(), 31u);
        // 31 labels need 3 pages at 12 a page and 2 at 30 a page.
        EXPECT_EQ(doc.pageCount(), (31 + c.perPage - 1) / c.perPage);
        const auto onPage0 = Boxes(doc, QString::fromUtf8(c.caption), 0);
        ASSERT_EQ(static_cast<int>(onPage0.size()), c.perPage);
        for (int n = 0; n < c.perPage; ++n) {
            SCOPED_TRACE(n);
            // Across, then down: on Sheet28311 label 5 is column 1 of row 2, left 19.2 + 88.9 =
            // 108.1 and top 20.1 + 2 × 41.8 = 103.7.
            EXPECT_NEAR(onPage0[static_cast<size_t>(n)]->rect.left(), c.left + (n % c.perRow) * c.across, 1e-6);
            EXPECT_NEAR(onPage0[static_cast<size_t>(n)]->rect.top(), c.top + (n / c.perRow) * c.down, 1e-6);
        }
        // The corporation name prints once on each label.
        EXPECT_EQ(Boxes(doc, QStringLiteral("社会福祉法人テスト会")).size(), 31u);
    }
}

TEST_F(AssetLabelsTest, AdjustmentsMoveEveryLabelWithoutChangingItsSize)
{
    for (int id = 1; id <= 12; ++id)
        add({id});
    const report::ReportDocument plain = labels({LabelSheet::Sheet28311, 1, 12});
    // The last two fields of the run shift every box 5 down and 3 left.
    const report::ReportDocument moved = labels({LabelSheet::Sheet28311, 1, 12, 5, -3});
    ASSERT_EQ(moved.pageCount(), 1);
    ASSERT_EQ(plain.page(0).boxes.size(), moved.page(0).boxes.size());
    for (size_t n = 0; n < plain.page(0).boxes.size(); ++n) {
        const QRectF before = plain.page(0).boxes[n].rect;
        const QRectF after = moved.page(0).boxes[n].rect;
        EXPECT_NEAR(after.top() - before.top(), 5, 1e-6);
        EXPECT_NEAR(after.left() - before.left(), -3, 1e-6);
        EXPECT_NEAR(after.height(), before.height(), 1e-6);
    }
}

TEST_F(AssetLabelsTest, TheInitialRangePrintsAnEmptyPage)
{
    add({1});
    // The default LabelRun gives one empty page even though an asset exists.
    const report::ReportDocument doc = labels({});
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.page(0).boxes.empty());
}

TEST_F(AssetLabelsTest, TheOutlineFramesEveryLabelOfTheSheetWhereTheAdjustedLabelsPrint)
{
    const report::ReportDocument outline = AssetLabels::outline({LabelSheet::Sheet72230, 0, 0, 2, 1}, m_fonts);
    ASSERT_EQ(outline.pageCount(), 1);
    const auto &boxes = outline.page(0).boxes;
    ASSERT_EQ(boxes.size(), 30u);
    // The frames move with the adjustment, left 19 + 1 and top 21 + 2, each as large as the pitch;
    // the 30th ends three pitches across at 190.7 and ten down at 277.
    EXPECT_EQ(boxes.front().rect, QRectF(19 + 1, 21 + 2, 56.9, 25.4));
    EXPECT_NEAR(boxes.back().rect.right(), 19 + 1 + 3 * 56.9, 1e-6);
    EXPECT_NEAR(boxes.back().rect.bottom(), 21 + 2 + 10 * 25.4, 1e-6);
    EXPECT_EQ(boxes.front().frame, report::FrameAll);
    const report::ReportDocument wide = AssetLabels::outline({LabelSheet::Sheet28311}, m_fonts);
    ASSERT_EQ(wide.page(0).boxes.size(), 12u);
    // Unadjusted, the second Sheet28311 frame starts one pitch across at 103.9 and is 83.9 wide, 5
    // less than the pitch.
    EXPECT_EQ(wide.page(0).boxes[1].rect, QRectF(15 + 88.9, 18, 83.9, 41.8));
}

} // namespace
} // namespace qpn::test
