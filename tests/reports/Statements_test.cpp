/*
 * Tests statement styles 5 and 6 of StatementReport, the StatementPeriod caption, and
 * LocationRefresh, which gives each asset the kyoten_ID of its department. StatementsTest adds
 * three helpers: style() lays a report out over the fixture's register, location() reads an
 * asset's kyoten_ID back, and locations() seeds kyoten and links each Bumon row to the kyoten with
 * the same ID. Assertions look at laid-out boxes by text, left edge, top and height.
 */
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "lib/DateValue.h"
#include "platform/report/ReportFonts.h"
#include "reports/LocationRefresh.h"
#include "reports/StatementPeriod.h"
#include "reports/StatementReport.h"
#include "tests/reports/ReportsFixture.h"

#include <QProcess>

namespace qpn::test {
namespace {

class StatementsTest : public ReportsTest
{
protected:
    // number picks the statement style and pm3 goes to subsidyResidual; header() uses its default
    // mode 0, and the layout reads data() at call time, so rows added earlier are included.
    report::ReportDocument style(int number, int pm3 = 0)
    {
        StatementOptions options;
        options.style = number;
        options.subsidyResidual = pm3;
        return StatementReport::layout(data(), header(), options, m_fonts);
    }
    QString location(int asset) const
    {
        engine::Query query;
        query.setDatabaseName(data());
        query.setSql(QStringLiteral("SELECT kyoten_ID FROM daicyoA WHERE ID = %1").arg(asset));
        query.open();
        // The locked-asset test expects an empty string here for a row whose kyoten_ID was never
        // set.
        return query.fieldByName(QStringLiteral("kyoten_ID")).asString();
    }
    // Locations 1 本園 and 2 分園; department 1 本部 at 本園, 2 保育園 at 分園.
    void locations() const
    {
        sql(QStringLiteral("INSERT INTO kyoten (kyotenID, kyotenmei) VALUES (1, '本園')"));
        sql(QStringLiteral("INSERT INTO kyoten (kyotenID, kyotenmei) VALUES (2, '分園')"));
        // Location 3 gets no department, so style 6 is expected to print no page for it unless an
        // asset is placed there by hand.
        sql(QStringLiteral("INSERT INTO kyoten (kyotenID, kyotenmei) VALUES (3, '空き地')"));
        // Setting kyoten_ID = ID links department 1 to location 1 and department 2 to location 2.
        sql(QStringLiteral("UPDATE Bumon SET kyoten_ID = ID"));
    }

    report::ReportFonts m_fonts;
};

TEST_F(StatementsTest, ThePeriodCaptionReadsInWesternOrEraYears)
{
    struct Case
    {
        int start[3], end[3];
        int era;
        const char *caption;
    };
    // The third case crosses the era change: the 2019 start prints 平成31 and the 2020 end prints
    // 令和02, while era 0 prints western years.
    const Case cases[] = {
        {{2019, 4, 1}, {2020, 3, 31}, 0, "自 2019 年 04 月 01 日  至 2020 年 03 月 31 日"},
        {{2020, 4, 1}, {2021, 3, 31}, 1, "自 令和02 年 04 月 01 日  至 令和03 年 03 月 31 日"},
        {{2019, 4, 1}, {2020, 3, 31}, 1, "自 平成31 年 04 月 01 日  至 令和02 年 03 月 31 日"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StatementPeriod(EncodeDate(c.start[0], c.start[1], c.start[2]),
                                  EncodeDate(c.end[0], c.end[1], c.end[2]), c.era),
                  QString::fromUtf8(c.caption));
}

TEST_F(StatementsTest, StyleFivePrintsTheAdjustmentColumnOnlyWhenPm3IsTwo)
{
    // Positional fields in order: id, kamoku, bumon, method, name, bought, price, opening,
    // closing, disposed, kin1, subsidy; here the subsidy is 30000.
    add({1, 200, 1, 0, "補助あり", "2020-04-01", 100000, 50000, 40000, "", 0, 30000});
    // Sets both adjustment columns on every row so that known values (printed as 1,234 and 5,678)
    // can be searched for.
    sql(QStringLiteral("UPDATE daicyoA SET 国補期首調整２３ = 1234, 国補期首調整後額 = 5678"));
    const report::ReportDocument with = style(5, 2);
    EXPECT_EQ(Boxes(with, QStringLiteral("国補期首調整額")).size(), 1u);
    // The row, the account, the department and the whole report.
    EXPECT_EQ(Boxes(with, QStringLiteral("1,234")).size(), 4u);
    EXPECT_EQ(Boxes(with, QStringLiteral("5,678")).size(), 4u);
    // A pm3 of 0 and a pm3 of 1 must both leave out the column header and all of its sums.
    for (int pm3 : {0, 1}) {
        const report::ReportDocument without = style(5, pm3);
        for (const char *text : {"国補期首調整額", "国補調整後期首", "1,234", "5,678"})
            EXPECT_TRUE(Boxes(without, QString::fromUtf8(text)).empty()) << text << " with PM3 " << pm3;
        // The page number "1 / 1" stays centred whether or not the adjustment column is printed.
        EXPECT_EQ(Box(without, QStringLiteral("1 / 1")).align, report::HAlign::Center);
    }
}

TEST_F(StatementsTest, StyleFiveRowsAndAccountFootersWithoutSubsidyTakeOneLine)
{
    add({1, 100, 1, 0, "補助あり", "2020-04-01", 100000, 50000, 40000, "", 0, 30000});
    add({2, 200, 1, 0, "補助なし", "2020-04-01", 70000, 50000, 40000});
    add({3, 200, 2, 0, "保育園の机", "2020-04-01", 90000, 50000, 40000});
    const report::ReportDocument doc = style(5);
    // A row with a subsidy spans two 5-high lines (height 10); a row without one spans a single
    // line (height 5).
    EXPECT_DOUBLE_EQ(Box(doc, QStringLiteral("補助あり")).rect.height(), 10);
    EXPECT_DOUBLE_EQ(Box(doc, QStringLiteral("補助なし")).rect.height(), 5);
    int subsidies = 0; // the row, its account, its department and the whole report
    for (const report::ReportBox *box : Boxes(doc, QStringLiteral("30,000")))
        subsidies += box->rect.left() == 125 + 0.0 && box->rect.height() == 5 && box->rect.top() > 40 ? 1 : 0;
    EXPECT_EQ(subsidies, 4);
    // Account 100 holds the subsidised asset and closes with two lines; account 200 has no subsidy
    // and closes with one.
    EXPECT_DOUBLE_EQ(Box(doc, QStringLiteral("建物")).rect.height(), 10);
    EXPECT_DOUBLE_EQ(Box(doc, QStringLiteral("器具備品")).rect.height(), 5);
    // A department without any subsidy still closes with both lines.
    const auto departments = Boxes(doc, QStringLiteral("保育園"));
    ASSERT_FALSE(departments.empty());
    // The last 保育園 box is the one whose height is checked.
    EXPECT_DOUBLE_EQ(departments.back()->rect.height(), 10);
    // Three assets fill two pages here, and "2 / 2" appears on the second page only.
    EXPECT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(PagesOf(doc, QStringLiteral("2 / 2")), std::vector<int>{2});
    // Header mode 0 gives the western-year caption for the fixture's period.
    EXPECT_EQ(Box(doc, QStringLiteral("自 2025 年 04 月 01 日  至 2026 年 03 月 31 日")).align, report::HAlign::Center);
}

TEST_F(StatementsTest, StyleSixPrintsAPageOfSumsForEveryLocationWithAssets)
{
    locations();
    add({1, 100, 1, 0, "本館", "2020-04-01", 1000000, 800000, 700000, "", 0, 300000});
    add({2, 200, 1, 0, "机", "2025-04-01", 50000, 0, 45000});          // bought on the first day: an increase
    add({3, 200, 2, 0, "椅子", "2025-03-31", 20000, 20000, 16000});     // the day before: none
    add({4, 200, 2, 0, "棚", "2020-04-01", 30000, 12000, 0, "2026-03-31"}); // disposed on the last day
    const report::ReportDocument doc = style(6);
    // Assets 1 and 2 are in department 1, so they fall on the 本園 page; assets 3 and 4 are in
    // department 2, so they fall on the 分園 page.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(PagesOf(doc, QStringLiteral("本園")), std::vector<int>{1});
    EXPECT_EQ(PagesOf(doc, QStringLiteral("分園")), std::vector<int>{2});
    EXPECT_TRUE(PagesOf(doc, QStringLiteral("空き地")).empty());
    // Style 6 prints sums only, so no asset name may appear anywhere.
    for (const char *asset : {"本館", "机", "椅子", "棚"})
        EXPECT_TRUE(PagesOf(doc, QString::fromUtf8(asset)).empty()) << asset << " printed as a line";
    // 基本財産 closes with its group total alone; その他 prints both.
    EXPECT_TRUE(Boxes(doc, QStringLiteral("基本財産合計")).size() == 1u);
    EXPECT_EQ(PagesOf(doc, QStringLiteral("その他の固定資産(有形固定資産)計")), (std::vector<int>{1, 2}));
    EXPECT_EQ(PagesOf(doc, QStringLiteral("その他の固定資産計")), (std::vector<int>{1, 2}));
    EXPECT_EQ(Boxes(doc, QStringLiteral("    器具備品")).size(), 2u);
    // Page 1: the desk bought on the first day in B; page 2: the chair bought
    // the day before only in A, the shelf disposed of on the last day in A and
    // D with nothing in C. Account, classification, group, location and 差引.
    const auto column = [&doc](int page, double x) {
        QStringList texts;
        for (const report::ReportBox &box : doc.page(page).boxes)
            if (box.rect.left() == x + 10 && box.rect.height() == 4 && !box.text.isEmpty())
                texts << box.text;
        return texts;
    };
    // The desk's 50000 purchase appears in B at all five sum levels on page 1.
    EXPECT_EQ(column(0, 99), QStringList(5, QStringLiteral("50,000")));
    // Column A on page 2 is the chair's opening 20000 plus the shelf's 12000, giving 32,000.
    EXPECT_EQ(column(1, 72), QStringList(5, QStringLiteral("32,000")));
    // The chair bought on 2025-03-31 is no increase, so B on page 2 stays empty.
    EXPECT_TRUE(column(1, 99).isEmpty());
    // Column C holds the chair's 20000 − 16000 = 4,000; the shelf adds nothing to it.
    EXPECT_EQ(column(1, 126), QStringList(5, QStringLiteral("4,000")));
    // Column D holds the shelf's 12,000, which is its opening value because it is disposed with a
    // closing value of 0.
    EXPECT_EQ(column(1, 153), QStringList(5, QStringLiteral("12,000")));
    EXPECT_EQ(Boxes(doc, QStringLiteral("差　　　引")).size(), 2u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("将来入金予定の償還補助金の額")).size(), 2u);
    // F and G crossed: in the subsidies-to-come row and in both lines of 差引.
    EXPECT_EQ(doc.page(0).lines.size(), 6u);
}

TEST_F(StatementsTest, StyleSixMovesAssetsToTheirDepartmentsNewLocation)
{
    locations();
    add({1, 200, 1, 0, "机"});
    add({2, 200, 2, 0, "椅子"});
    add({3, 200, 9, 0, "どこかの棚"}); // no department 9
    // Asset 3 has no department row, so its location is set by hand.
    sql(QStringLiteral("UPDATE daicyoA SET kyoten_ID = 3 WHERE ID = 3"));
    // The first run assigns locations from the current departments; its document is not used.
    style(6);
    // Department 1 moves to location 2 between the two runs, so the second run must move asset 1
    // with it.
    sql(QStringLiteral("UPDATE Bumon SET kyoten_ID = 2 WHERE ID = 1"));
    const report::ReportDocument doc = style(6);
    EXPECT_EQ(location(1), QStringLiteral("2"));
    EXPECT_EQ(location(2), QStringLiteral("2"));
    // Asset 3 keeps location 3 because its department is absent from Bumon.
    EXPECT_EQ(location(3), QStringLiteral("3"));
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(PagesOf(doc, QStringLiteral("分園")), std::vector<int>{1});
    EXPECT_EQ(PagesOf(doc, QStringLiteral("空き地")), std::vector<int>{2});
    // A further refresh finds nothing to change and returns 0; with three unset assets it returns
    // 3 in the next test.
    EXPECT_EQ(LocationRefresh::run(data()), 0);
}

TEST_F(StatementsTest, ALockedAssetLeavesEveryLocationAsItWas)
{
    locations();
    add({1, 200, 1});
    add({2, 200, 2});
    add({3, 200, 2});
    // Two tries at 10 ms let the refresh give up quickly while row 3 is held.
    engine::Session::defaultSession().setLockRetryCount(2);
    engine::Session::defaultSession().setLockWaitMs(10);
    QProcess holder;
    // The helper gets the data path, the table and row ID 3; it prints "locked" once it holds the
    // row and is released by the newline written below.
    holder.start(QStringLiteral(QPN_LOCK_HOLDER), {data(), QStringLiteral("daicyoA"), QStringLiteral("3")});
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readLine().trimmed(), "locked");
    // Row 3 is locked, so the refresh throws; the checks below show that rows 1 and 2 were left
    // unset as well.
    EXPECT_THROW(LocationRefresh::run(data()), engine::EngineError);
    holder.write("\n");
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(20000));
    // These settings live on the shared default session, so they are set back to 15 retries and
    // 100 ms before later tests run.
    engine::Session::defaultSession().setLockRetryCount(15);
    engine::Session::defaultSession().setLockWaitMs(100);
    for (int asset : {1, 2, 3})
        EXPECT_EQ(location(asset), QString()) << asset;
    // With the lock gone, all three assets are set and the refresh returns 3.
    EXPECT_EQ(LocationRefresh::run(data()), 3);
    EXPECT_EQ(location(3), QStringLiteral("2"));
}

TEST_F(StatementsTest, AnAccountWithoutClassificationPrintsEmptyCaptions)
{
    locations();
    // A kubun of 0 and a null kubun both give an account with no classification.
    sql(QStringLiteral("INSERT INTO kamoku (ID, kamokumei, kubun) VALUES (300, '権利', 0)"));
    sql(QStringLiteral("INSERT INTO kamoku (ID, kamokumei) VALUES (400, 'その他')"));
    add({1, 300, 1, 0, "電話加入権", "2020-04-01", 72000, 72000, 72000});
    add({2, 400, 1, 0, "何か", "2020-04-01", 10000, 10000, 9000});
    const report::ReportDocument doc = style(6);
    ASSERT_EQ(doc.pageCount(), 1);
    // Account captions print indented by four spaces.
    EXPECT_EQ(Boxes(doc, QStringLiteral("    権利")).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("    その他")).size(), 1u);
    for (const char *caption : {"基本財産合計", "その他の固定資産計", "基本財産(有形固定資産)"})
        EXPECT_TRUE(Boxes(doc, QString::fromUtf8(caption)).empty()) << caption;
    // 81,000 is the two closing values summed: 72000 + 9000.
    EXPECT_FALSE(Boxes(doc, QStringLiteral("81,000")).empty());
}

} // namespace
} // namespace qpn::test
