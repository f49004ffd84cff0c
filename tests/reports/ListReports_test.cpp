/*
 * Tests the disposed-asset list, the consumables ledger and the asset-list workbooks. Each test
 * adds assets through the fixture, then lays out a document or writes a file. It then checks which
 * items appear, x positions measured from 15, totals and formatting. The workbook tests unpack
 * parts of the written .xlsx with the external unzip program and search the raw XML text.
 */
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportWorkbook.h"
#include "reports/AssetListReport.h"
#include "reports/ConsumablesReport.h"
#include "reports/DisposedListReport.h"
#include "tests/reports/ReportsFixture.h"

#include <QProcess>

namespace qpn::test {
namespace {

// Runs unzip -p to print one part of the archive to standard output, waiting up to 30 seconds. If
// the program or the part is missing the text is empty, and the contains checks fail.
QString zipPart(const QString &path, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

class ListReportsTest : public ReportsTest
{
protected:
    report::ReportFonts m_fonts;
};

TEST_F(ListReportsTest, TheDisposedListHoldsEveryDisposalOfAnAssetBoughtByTheYearEnd)
{
    // Shown are disposals from 2015, 2025-06-30 and 2025-04-01. Left out are an asset never
    // disposed of, a consumable (method 3), and one bought on 2026-04-01, after the year end, even
    // though it has a disposal date.
    add({1, 200, 1, 0, "disposed long ago", "2010-04-01", 50000, 0, 0, "2015-06-30", 50000});
    add({2, 200, 1, 1, "disposed this year", "2020-04-01", 80000, 10000, 0, "2025-06-30", 80000});
    add({3, 200, 1, 0, "held", "2020-04-01"});
    add({4, 200, 1, 3, "consumable disposed", "2020-04-01", 1000, 0, 0, "2024-01-01"});
    add({5, 200, 1, 0, "bought after", "2026-04-01", 1000, 0, 0, "2026-05-01"});
    const QString memo = QStringLiteral("一行目\n二行目\n三行目");
    add({6, 100, 2, 0, "with memo", "2019-04-01", 20000, 0, 0, "2025-04-01", 20000, 0, memo.toUtf8().constData()});
    const report::ReportDocument doc = DisposedListReport::layout(data(), header(-1), m_fonts);
    for (const char *shown : {"disposed long ago", "disposed this year", "with memo"})
        EXPECT_EQ(Boxes(doc, QString::fromUtf8(shown)).size(), 1u) << shown;
    for (const char *left : {"held", "consumable disposed", "bought after"})
        EXPECT_TRUE(Boxes(doc, QString::fromUtf8(left)).empty()) << left;
    // Columns: the price at x 100 and the disposal date at 120 in the short date format.
    EXPECT_NEAR(Box(doc, QStringLiteral("50,000")).rect.x(), 15 + 100, 0.5);
    // The disposal date prints as 2015/06/30 at 120, while the purchase date of the same asset
    // prints as 10/04/01 at 40.
    EXPECT_NEAR(Box(doc, QStringLiteral("2015/06/30")).rect.x(), 15 + 120, 0.5);
    EXPECT_NEAR(Box(doc, QStringLiteral("10/04/01")).rect.x(), 15 + 40, 0.5);
    // The memo grows its row and the row's other cells with it.
    const report::ReportBox memoBox = Box(doc, memo);
    // A three-line memo keeps its three lines and makes the row taller than 9; the name cell in
    // the same row takes the memo's height.
    EXPECT_EQ(memoBox.lines.size(), 3);
    EXPECT_NEAR(memoBox.rect.x(), 15 + 138, 0.5);
    EXPECT_NEAR(Box(doc, QStringLiteral("with memo")).rect.height(), memoBox.rect.height(), 0.01);
    EXPECT_GT(memoBox.rect.height(), 9);
    // The title on the first page, in the formats the dates carry.
    EXPECT_EQ(Boxes(doc, QStringLiteral("廃棄した固定資産の一覧表")).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("2025 年  04 月 01 日 ")).size(), 1u);
    // The grand total is 50 000 + 80 000 + 20 000 for the three listed assets.
    EXPECT_EQ(Boxes(doc, QStringLiteral("150,000")).size(), 1u); // the grand total
}

TEST_F(ListReportsTest, WithNoDisposalsTheListPrintsItsHeadingsAndABlankTotal)
{
    add({1, 200, 1, 0, "held"});
    const report::ReportDocument doc = DisposedListReport::layout(data(), header(-1), m_fonts);
    ASSERT_EQ(doc.pageCount(), 1);
    const report::ReportBox total = Box(doc, QStringLiteral("総　　合　　計"));
    // With nothing disposed of, the total row is still drawn, 10 high, and every box to the right
    // of its label has empty text.
    EXPECT_NEAR(total.rect.height(), 10, 0.01);
    for (const report::ReportBox &box : doc.page(0).boxes)
        if (box.rect.y() == total.rect.y() && box.rect.x() > total.rect.x()) {
            EXPECT_TRUE(box.text.isEmpty());
        }
    EXPECT_EQ(Boxes(doc, QStringLiteral("メモ欄")).size(), 1u);
}

TEST_F(ListReportsTest, TheConsumablesLedgerHoldsTheItemsStillHeldByDepartment)
{
    // Assets 1, 2 and 5 are consumables still held. Asset 3 has been disposed of and asset 4 uses
    // method 0, so neither is listed.
    add({1, 200, 1, 3, "椅子", "2026-05-01", 12000});
    add({2, 200, 1, 3, "机", "2020-04-01", 30000});
    add({3, 200, 1, 3, "捨てた棚", "2020-04-01", 5000, 0, 0, "2024-01-01"});
    add({4, 200, 1, 0, "depreciated", "2020-04-01"});
    add({5, 200, 2, 3, "園の棚", "2021-04-01", 8000});
    const report::ReportDocument doc = ConsumablesReport::layout(data(), header(0), m_fonts);
    EXPECT_TRUE(Boxes(doc, QStringLiteral("捨てた棚")).empty());
    EXPECT_TRUE(Boxes(doc, QStringLiteral("depreciated")).empty());
    // By department, then date: 机 (2020) before 椅子 (bought after the year end, still listed).
    EXPECT_LT(Box(doc, QStringLiteral("机")).rect.y(), Box(doc, QStringLiteral("椅子")).rect.y());
    EXPECT_NEAR(Box(doc, QStringLiteral("2020/04/01")).rect.x(), 15 + 50, 0.5);
    EXPECT_NEAR(Box(doc, QStringLiteral("30,000")).rect.x(), 15 + 80, 0.5);
    // Department 1's footer is 30 000 + 12 000; the grand total adds department 2's 8 000 for 50
    // 000.
    EXPECT_EQ(Box(doc, QStringLiteral("42,000")).fill, QColor(0xE8, 0xE8, 0xE8)); // 本部's footer
    EXPECT_EQ(Boxes(doc, QStringLiteral("50,000")).size(), 1u);                   // the grand total
    EXPECT_EQ(Boxes(doc, QStringLiteral("什器備品台帳")).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("(自)2025年 4月 1日")).size(), 1u);
    EXPECT_EQ(doc.pageCount(), 1); // the department group has no page break
}

TEST_F(ListReportsTest, TheWorkbookExportKeepsNumbersMergesAndFormats)
{
    add({1, 100, 1, 0, "本館", "2020-04-01", 10000000, 7700000, 7240000});
    report::ReportFonts fonts;
    // The workbook is written from the laid-out document, so its cells follow the report's boxes.
    const report::ReportDocument doc = AssetListReport::layout(data(), header(), {0}, fonts);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    report::ReportWorkbook::write(doc, path);
    const QString sheet = zipPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString strings = zipPart(path, QStringLiteral("xl/sharedStrings.xml"));
    const QString styles = zipPart(path, QStringLiteral("xl/styles.xml"));
    // An amount is stored as a numeric value, so 7 700 000 appears as <v>7700000</v> rather than a
    // formatted string.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>7700000</v>"))) << "amounts are numbers";
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref="))) << "a cell over several grid columns is merged";
    EXPECT_TRUE(strings.contains(QStringLiteral("固 定 資 産 管 理 台 帳")));
    EXPECT_TRUE(strings.contains(QStringLiteral("本館")));
    // The empty third section of the number format prints nothing for zero. The font and the
    // E8E8E8 fill match the report's boxes.
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0;-#,##0;\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("IPAMincho")));
    EXPECT_TRUE(styles.contains(QStringLiteral("FFE8E8E8")));
}

TEST_F(ListReportsTest, StyleFourWritesTheFiftyThreeColumns)
{
    add({1, 100, 1, 0, "本館", "2025-04-01", 10000000, 7700000, 7240000, "", 0, 3000000});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("style4.xlsx"));
    // writeWorkbook returns 1 for the one asset written.
    EXPECT_EQ(AssetListReport::writeWorkbook(data(), header(), AssetListQuery::Order::ByDate, path), 1);
    EXPECT_EQ(AssetListReport::workbookColumns().size(), 53u);
    // The grid's workbook streams its rows: texts are in the sheet or the shared strings.
    const QString sheet = zipPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // A title may sit in the shared strings or inline in the sheet, so both are searched together.
    const QString strings = zipPart(path, QStringLiteral("xl/sharedStrings.xml")) + sheet;
    for (const char *title : {"登録番号", "科目名", "取得年月日", "当期国補取崩額", "廃棄年月日", "取得価格", "kubunmeiA",
                              "国庫補助金等取崩額", "kyotenmei", "基本財産(有形固定資産)", "定額法"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(title))) << title;
    EXPECT_EQ(strings.count(QStringLiteral(">国補積立金<")), 2) << "columns 18 and 31 share the title";
    // BA is column 53 (26 + 26 + 1); rows 1 and 2 are the title row and the one asset.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<dimension ref=\"A1:BA2\"/>"))) << sheet.left(400).toStdString();
}

} // namespace
} // namespace qpn::test
