/*
 * Tests LedgerSheets::layout, which prints a ledger sheet for each asset whose number falls in a
 * LedgerRange. Each sheet holds the asset's particulars, a memo box and a year-by-year schedule
 * read from daicyoB. years() fills daicyoB for one asset, and print() always passes header(1) and
 * the fixture's fonts. The tests cover page order, cell positions and display formats, memo
 * clipping, the option that starts the schedule at the current year, an empty range, and a
 * schedule that runs onto a second page.
 */
#include "platform/report/ReportFonts.h"
#include "reports/LedgerSheets.h"
#include "tests/reports/ReportsFixture.h"

namespace qpn::test {
namespace {

class LedgerSheetsTest : public ReportsTest
{
protected:
    // Writes one daicyoB row per fiscal year, first to last inclusive, with Sub counting from 1.
    // Balances fall by 1 000 per row: the first row gets 期首残高 99 000 and 期末残高 98 000, the second
    // 98 000 and 97 000, each with 当年償却額 1 000.
    void years(int id, int first, int last) const
    {
        for (int nendo = first, sub = 1; nendo <= last; ++nendo, ++sub)
            sql(QStringLiteral("INSERT INTO daicyoB (ID, Sub, Nendo, 期首残高, 当年償却額, 期末残高, 期首償却累計,"
                               " 期末償却累計, 国補期末残高) VALUES (%1, %2, %3, %4, 1000, %5, 0, 0, 0)")
                    .arg(id)
                    .arg(sub)
                    .arg(nendo)
                    .arg(100000 - 1000 * sub)
                    .arg(99000 - 1000 * sub));
    }
    // The range passed in holds the first number, the last number and the year option, in that
    // order.
    report::ReportDocument print(LedgerRange range) const
    {
        return LedgerSheets::layout(data(), header(1), range, m_fonts);
    }

    // Mutable so the const print() can pass it to layout.
    mutable report::ReportFonts m_fonts;
};

TEST_F(LedgerSheetsTest, EachAssetOfTheRangePrintsOnItsOwnPagesInDepartmentAccountAndNumberOrder)
{
    add({3, 200, 2, 0, "園の机"});
    add({7, 200, 1, 3, "消耗品の椅子", "2020-04-01", 0});
    add({8, 100, 1, 1, "本部の建物", "2020-04-01", 5000000, 0, 0, "", 0, 1234567, "屋上防水工事済み"});
    add({12, 100, 1, 0, "範囲外"});
    sql(QStringLiteral("INSERT INTO Ukeire (ID, Ukeire) VALUES (4, '丸三商店')"));
    // Links asset 8 to Ukeire row 4, so 丸三商店 prints among its particulars on page 1.
    sql(QStringLiteral("UPDATE daicyoA SET yobi1_ID = 4 WHERE ID = 8"));
    years(8, 2020, 2025);
    // Range 3 to 10 leaves out asset 12, while consumable 7 still gets a sheet. The pages run 8
    // (department 1, account 100), 7 (department 1, account 200) and 3 (department 2), ordered by
    // department, then account, then number.
    const report::ReportDocument doc = print({3, 10, false});
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(PagesOf(doc, QStringLiteral("本部の建物")), (std::vector<int>{1}));
    EXPECT_EQ(PagesOf(doc, QStringLiteral("消耗品の椅子")), (std::vector<int>{2}));
    EXPECT_EQ(PagesOf(doc, QStringLiteral("園の机")), (std::vector<int>{3}));
    EXPECT_TRUE(PagesOf(doc, QStringLiteral("範囲外")).empty());
    EXPECT_EQ(PagesOf(doc, QStringLiteral("固　定　資　産　台　帳")), (std::vector<int>{1, 2, 3}));

    // Particulars in their cells and display formats.
    EXPECT_EQ(Box(doc, QStringLiteral("00008")).align, report::HAlign::Right);
    // Page index 0 is asset 8; x positions are measured from 20, and the five-digit number is
    // right-aligned in its cell.
    EXPECT_NEAR(Box(doc, QStringLiteral("00008")).rect.x(), 20 + 25, 0.01);
    EXPECT_NEAR(Box(doc, QStringLiteral("5,000,000 円")).rect.x(), 20 + 110, 0.01);
    EXPECT_EQ(Boxes(doc, QStringLiteral("1,234,567 円"), 0).size(), 1u);
    // Asset 8 was added with method 1, shown as 定率法.
    EXPECT_EQ(Boxes(doc, QStringLiteral("定率法"), 0).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("10 年"), 0).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("12 ヶ月"), 0).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("2020/04/01"), 0).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("丸三商店"), 0).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("建物"), 0).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("屋上防水工事済み"), 0).size(), 1u);
    EXPECT_NEAR(Box(doc, QStringLiteral("屋上防水工事済み")).rect.x(), 20 + 23.6, 0.01);
    // The fiscal end under the title, written plainly (mode 1); the corporation at the right.
    EXPECT_EQ(Boxes(doc, QStringLiteral("社会福祉法人テスト会"), 0).front()->align, report::HAlign::Right);
    // Six schedule lines under the headings, the year centred, amounts at the bottom.
    for (int nendo = 2020; nendo <= 2025; ++nendo)
        EXPECT_EQ(Boxes(doc, QString::number(nendo), 0).size(), 1u) << nendo;
    EXPECT_EQ(Box(doc, QStringLiteral("2020")).align, report::HAlign::Center);
    // 99 000 is the first row's 期首残高 (100 000 − 1 000), at 20 from the margin and bottom-aligned.
    EXPECT_EQ(Box(doc, QStringLiteral("99,000")).valign, report::VAlign::Bottom);
    EXPECT_NEAR(Box(doc, QStringLiteral("99,000")).rect.x(), 20 + 20, 0.01);
    EXPECT_GT(Box(doc, QStringLiteral("2020")).rect.y(), Box(doc, QStringLiteral("年　　度")).rect.y());

    // 00007: a consumable with a price of 0 (" 円"), no method name and no years:
    // particulars, memo label and headings alone.
    EXPECT_EQ(Boxes(doc, QStringLiteral("00007"), 1).size(), 1u);
    // Page index 1 is asset 7, priced 0. The price and subsidy cells both print as " 円", and there
    // is no method name.
    EXPECT_EQ(Boxes(doc, QStringLiteral(" 円"), 1).size(), 2u); // price and subsidy
    EXPECT_EQ(Boxes(doc, QStringLiteral("償却方法"), 1).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("定額法"), 1).size(), 0u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("年　　度"), 1).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("備 考 欄"), 1).size(), 1u);
    for (const report::ReportBox &box : doc.page(1).boxes)
        EXPECT_LE(box.rect.bottom(), Box(doc, QStringLiteral("年　　度"), 1).rect.bottom() + 0.01) << box.text.toStdString();
}

TEST_F(LedgerSheetsTest, AMemoLongerThanItsBoxIsCutAtTheBox)
{
    const QString memo = QStringLiteral("一行目\n二行目\n三行目\n四行目\n五行目\n六行目");
    add({1, 200, 1, 0, "机", "2020-04-01", 1000, 0, 0, "", 0, 0, memo.toUtf8().constData()});
    const report::ReportDocument doc = print({1, 1, false});
    const report::ReportBox box = Box(doc, memo);
    // Six memo lines do not fit: the box keeps its 14.7 height and holds only the lines that fit,
    // at least two and fewer than six, whose total height stays within 14.7.
    EXPECT_NEAR(box.rect.height(), 14.7, 0.01);
    EXPECT_GE(box.lines.size(), 2);
    EXPECT_LT(box.lines.size(), 6);
    EXPECT_LE(box.lines.size() * box.lineHeight, 14.7);
}

TEST_F(LedgerSheetsTest, TheYearChoiceStartsTheScheduleAtTheCurrentFiscalYearOrAtPurchase)
{
    add({1, 200, 1, 0, "机", "2019-04-01"});
    years(1, 2019, 2027);
    // daicyoB holds 2019 to 2027. Without the option every year prints; with it the test expects
    // only 2025 and later.
    const report::ReportDocument all = print({1, 1, false});
    const report::ReportDocument current = print({1, 1, true});
    for (int nendo = 2019; nendo <= 2027; ++nendo) {
        EXPECT_EQ(Boxes(all, QString::number(nendo)).size(), 1u) << nendo;
        EXPECT_EQ(Boxes(current, QString::number(nendo)).size(), nendo >= 2025 ? 1u : 0u) << nendo;
    }
}

TEST_F(LedgerSheetsTest, AnEmptyRangePrintsNothingAndALongScheduleGoesOnWithoutHeadings)
{
    add({1, 200, 1, 0, "机"});
    add({2, 200, 1, 0, "長い建物", "1960-04-01"});
    years(2, 1960, 2025);
    // First 5 and last 3 match no asset; the document may still have pages, but none may carry
    // boxes.
    const report::ReportDocument none = print({5, 3, false});
    for (const report::ReportPage &page : none.pages())
        EXPECT_TRUE(page.boxes.empty());

    const report::ReportDocument doc = print({2, 2, false});
    // 66 yearly rows from 1960 overflow the sheet. 2025 moves to page 2, which repeats neither the
    // headings nor the asset's name.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(PagesOf(doc, QStringLiteral("1960")), (std::vector<int>{1}));
    EXPECT_EQ(PagesOf(doc, QStringLiteral("2025")), (std::vector<int>{2}));
    EXPECT_EQ(PagesOf(doc, QStringLiteral("年　　度")), (std::vector<int>{1}));
    EXPECT_EQ(PagesOf(doc, QStringLiteral("長い建物")), (std::vector<int>{1}));
    // The second page starts at the top margin with the schedule.
    double top = 1000;
    for (const report::ReportBox &box : doc.page(1).boxes)
        top = std::min(top, box.rect.y());
    // The second page has no particulars above the schedule, so its highest box sits at y 10.
    EXPECT_NEAR(top, 10, 0.01);
}

} // namespace
} // namespace qpn::test
