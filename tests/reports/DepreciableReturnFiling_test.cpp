/*
 * Tests DepreciableReturnFiling, which stores a year's computed return so that later reads return
 * the filed figures even after the register changes. Those reads are year(), list(), summaries()
 * and the CSV lists. The fixture builds a register that fills every kept column; changeTheAssets
 * then alters it so that computed and filed results differ. The tests check several things: a
 * filed year stays as filed, the next year's previous-year column comes from the filed year, and
 * refiling with different rows is refused by FileUnlessChanged but done by File. They also check
 * that a refiling is logged as one change-log run, and that era-style acquired months appear on
 * printed lists only.
 */
#include "tests/reports/ReportsFixture.h"
#include "tests/support/SupportPrinters.h"

#include "depreciation/RateTable.h"
#include "reports/DepreciableReturnFiling.h"
#include "reports/DepreciableReturnReport.h"
#include "store/ChangeLog.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qpn {

// Lets gtest print a DepreciableRow as its CSV line: rows without a decrease use the All layout,
// the others the Decrease layout.
void PrintTo(const DepreciableRow &row, std::ostream *os)
{
    *os << DepreciableReturn::csvLine(row, row.decrease == DepreciableRow::Decrease::None ? DepreciableList::All
                                                                                         : DepreciableList::Decrease)
               .toStdString();
}

namespace {

using test::ReportsTest;

// A register whose 2025 return uses every kept column: two municipalities and
// the unset group, a non-taxable asset with its ground and rate 2/3, an
// increase with reason 2, a whole and a partial decrease with their reasons.
class DepreciableFilingTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        LoadRateTable();
        sql(QStringLiteral("INSERT INTO kamoku (ID, kamokumei) VALUES (300, '構築物')"));
        sql(QStringLiteral("INSERT INTO kamoku (ID, kamokumei) VALUES (400, '器具及び備品')"));
        // Department 1 takes its municipality from location 1, department 2 gets its own, and
        // department 3 has none, which forms the unset group.
        sql(QStringLiteral("INSERT INTO kyoten (kyotenID, kyotenmei, sityosonmei, sityosonCD) VALUES (1, '本部', '千代田区', '131016')"));
        sql(QStringLiteral("UPDATE Bumon SET kyoten_ID = 1 WHERE ID = 1"));
        sql(QStringLiteral("UPDATE Bumon SET Bsityosonmei = '札幌市', BsityosonCD = '011002' WHERE ID = 2"));
        sql(QStringLiteral("INSERT INTO Bumon (ID, Bumon) VALUES (3, '未設定')"));
        add({.id = 1, .kamoku = 400, .bumon = 1, .method = 1, .name = "複合機", .bought = "2019-06-15", .price = 400000});
        add({.id = 2, .kamoku = 300, .bumon = 1, .name = "フェンス", .bought = "2024-01-01", .price = 1000000});
        add({.id = 3, .kamoku = 400, .bumon = 2, .method = 1, .name = "中古車両", .bought = "2024-03-01", .price = 300000});
        add({.id = 4, .kamoku = 400, .bumon = 1, .name = "旧コピー機", .bought = "2018-04-01", .price = 500000,
             .disposed = "2024-09-30"});
        add({.id = 5, .kamoku = 300, .bumon = 1, .name = "倉庫", .bought = "2015-05-01", .price = 2000000});
        add({.id = 6, .kamoku = 400, .bumon = 3, .name = "机", .bought = "2022-02-01", .price = 120000});
        // Asset 1 becomes non-taxable with a ground and a special rate of 2/3.
        sql(QStringLiteral("UPDATE daicyoA SET 非課税 = TRUE, 非課税根拠 = '地方税法第348条第2項第10号の7',"
                           " 特例率分子 = 2, 特例率分母 = 3 WHERE ID = 1"));
        sql(QStringLiteral("UPDATE daicyoA SET 増加事由 = 2 WHERE ID = 3"));
        // Asset 4, disposed 2024-09-30, is the whole decrease; asset 5 below is the partial one,
        // 500000 taken off on 2024-08-01.
        sql(QStringLiteral("UPDATE daicyoA SET 減少事由 = 1 WHERE ID = 4"));
        sql(QStringLiteral("UPDATE daicyoA SET 一部除却日 = '2024-08-01', 一部除却額 = 500000, 減少事由 = 2 WHERE ID = 5"));
    }

    // Every change a year later: prices, a disposal inside the filed window, a
    // new asset, a deleted one, another municipality.
    void changeTheAssets()
    {
        sql(QStringLiteral("UPDATE daicyoA SET 購入価格 = 999000 WHERE ID = 1"));
        sql(QStringLiteral("UPDATE daicyoA SET 購入価格 = 800000, 非課税 = FALSE WHERE ID = 2"));
        // This disposal falls inside the 2025 window, so the computed 2025 lists would move asset
        // 3 from the held list to the decrease list.
        sql(QStringLiteral("UPDATE daicyoA SET 廃棄日 = '2024-12-01' WHERE ID = 3"));
        sql(QStringLiteral("DELETE FROM daicyoA WHERE ID = 6"));
        // Moving department 2 to another code leaves no computed row under 011002.
        sql(QStringLiteral("UPDATE Bumon SET BsityosonCD = '999999', Bsityosonmei = '別市' WHERE ID = 2"));
        add({.id = 7, .kamoku = 400, .bumon = 1, .name = "新しい机", .bought = "2024-05-01", .price = 250000});
    }

    // Writes the chosen list for a year to one file under base() and returns its bytes; each call
    // overwrites the same file.
    QByteArray csv(int year, DepreciableList which) const
    {
        DepreciableReturnOptions options;
        options.year = year;
        options.list = which;
        const QString path = base() + QStringLiteral("/list.csv");
        DepreciableReturnReport::writeCsv(data(), options, path);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(DepreciableFilingTest, AFiledYearPrintsAsFiledAfterTheAssetsChange)
{
    DepreciableReturnFiling filing(data());
    EXPECT_FALSE(filing.IsFiled(2025));
    const DepreciableReturnYear before = filing.year(2025);
    // Five of the six assets are held, because asset 4 was disposed inside the window.
    ASSERT_EQ(before.all.size(), 5);
    ASSERT_EQ(before.increase.size(), 1); // フェンス, bought 1 January 2024, counts in 2023
    // Asset 4 (whole) and asset 5 (partial).
    ASSERT_EQ(before.decrease.size(), 2);
    const QList<DepreciableSummary> summaries = filing.summaries(2025);
    // Snapshots of the three CSV lists taken before filing, compared byte for byte after the
    // register changes.
    const QByteArray lists[] = {csv(2025, DepreciableList::All), csv(2025, DepreciableList::Increase),
                                csv(2025, DepreciableList::Decrease)};

    filing.File(2025);
    EXPECT_TRUE(filing.IsFiled(2025));
    EXPECT_FALSE(filing.IsFiled(2024));
    EXPECT_EQ(filing.FiledYears(), QList<int>{2025});
    // year() now reads the stored filing, and it must equal the rows computed before filing.
    EXPECT_EQ(filing.year(2025), before); // every kept column comes back as it was

    changeTheAssets();
    // computed() always recalculates from the current register, so it differs from the filing
    // after the changes.
    EXPECT_NE(filing.computed(2025), before);
    EXPECT_EQ(filing.year(2025), before);
    // 札幌市's only asset was disposed inside the window and its department moved since.
    const QList<DepreciableRow> sapporo = filing.list(2025, DepreciableList::All, QStringLiteral("011002"));
    ASSERT_EQ(sapporo.size(), 1);
    // only(code) narrows the filed year to one municipality; list() for the filed year must give
    // the same single row.
    EXPECT_EQ(sapporo, before.only(QStringLiteral("011002")).all);
    const QList<DepreciableSummary> after = filing.summaries(2025);
    ASSERT_EQ(after.size(), summaries.size());
    // Only codes and amounts are compared per municipality, in the same order as before the
    // changes.
    for (qsizetype i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i].municipalityName.toStdString());
        EXPECT_EQ(after[i].municipalityCode, summaries[i].municipalityCode);
        EXPECT_EQ(after[i].total.previous, summaries[i].total.previous);
        EXPECT_EQ(after[i].total.total, summaries[i].total.total);
        EXPECT_EQ(after[i].total.taxable, summaries[i].total.taxable);
    }
    // The CSV writer also reads the filed year, so the bytes match the snapshots.
    EXPECT_EQ(csv(2025, DepreciableList::All), lists[0]);
    EXPECT_EQ(csv(2025, DepreciableList::Increase), lists[1]);
    EXPECT_EQ(csv(2025, DepreciableList::Decrease), lists[2]);
}

// イ of 2026 is 2025's ニ as filed; without a filing it is computed from the
// assets. Either way every column adds up: ニ = イ − ロ + ハ per kind, the
// total line the sum of the kinds.
TEST_F(DepreciableFilingTest, PreviousYearFromTheFiledYearAndColumnsAddingUp)
{
    DepreciableReturnFiling filing(data());
    const QList<DepreciableSummary> filed2025 = filing.summaries(2025);
    filing.File(2025);
    changeTheAssets();

    struct Case { const char *what; bool filed; };
    for (const Case c : {Case{"filed 2025", true}, Case{"computed", false}}) {
        SCOPED_TRACE(c.what);
        // Emptying Sinkoku removes the filing, so the 2026 previous-year column must fall back to
        // computing from the register.
        if (!c.filed)
            sql(QStringLiteral("DELETE FROM Sinkoku"));
        const QList<DepreciableSummary> summaries = filing.summaries(2026);
        // Expected previous-year amounts per municipality and kind: carried forward from the filed
        // 2025 summaries, or recomputed from the assets for 2026.
        const QList<DepreciablePrevious> expected =
            c.filed ? DepreciableReturn::carriedForward(filed2025)
                    : DepreciableReturn::previous(DepreciableReturn::read(data()), 2026);
        for (const DepreciableSummary &s : summaries) {
            SCOPED_TRACE(s.municipalityName.toStdString());
            DepreciableSummaryLine sum;
            for (int kind = 1; kind <= 6; ++kind) {
                // kinds holds kinds 1 to 6 at indexes 0 to 5.
                const DepreciableSummaryLine &line = s.kinds[size_t(kind - 1)];
                std::int64_t previous = 0;
                for (const DepreciablePrevious &p : expected)
                    if (p.municipalityCode == s.municipalityCode && p.kind == kind)
                        previous += p.yen;
                EXPECT_EQ(line.previous, previous) << "kind " << kind;
                // total = previous − decrease + increase; for example, 8000000 − 5750000 + 0 gives
                // 2250000.
                EXPECT_EQ(line.total, line.previous - line.decrease + line.increase) << "kind " << kind;
                sum.previous += line.previous;
                sum.total += line.total;
                sum.value += line.value;
                sum.taxable += line.taxable;
            }
            EXPECT_EQ(s.total.previous, sum.previous);
            EXPECT_EQ(s.total.total, sum.total);
            EXPECT_EQ(s.total.value, sum.value);
            EXPECT_EQ(s.total.taxable, sum.taxable);
        }
    }

}

// The filed figures by hand.
TEST_F(DepreciableFilingTest, PreviousYearTakesTheFiledFigures)
{
    DepreciableReturnFiling filing(data());
    filing.File(2025);
    changeTheAssets();
    const QList<DepreciableSummary> summaries = filing.summaries(2026);
    ASSERT_GE(summaries.size(), 2);
    // The group without a municipality code is the last summary.
    const DepreciableSummary &unset = summaries.last();
    EXPECT_EQ(unset.municipalityCode, QString());
    EXPECT_EQ(unset.kinds[5].previous, 120000);      // 机 as filed, deleted since
    const DepreciableSummary &tokyo = summaries[1];
    EXPECT_EQ(tokyo.municipalityCode, QStringLiteral("131016"));
    EXPECT_EQ(tokyo.kinds[0].previous, 2500000);     // フェンス 1 000 000 + 倉庫 2 000 000 − 500 000
    EXPECT_EQ(tokyo.kinds[5].previous, 400000);      // 複合機 as filed (now 999 000)
}

TEST_F(DepreciableFilingTest, FilingAgain)
{
    DepreciableReturnFiling filing(data());
    // FileUnlessChanged returns true when it writes a filing; for an unfiled year it files.
    EXPECT_TRUE(filing.FileUnlessChanged(2025));
    const DepreciableReturnYear filed = filing.year(2025);
    EXPECT_TRUE(filing.MatchesFiled(2025));
    // Filed rows equal the computed ones, so it returns false and writes nothing.
    EXPECT_FALSE(filing.FileUnlessChanged(2025)); // the same rows: nothing to write

    changeTheAssets();
    EXPECT_FALSE(filing.MatchesFiled(2025));
    // With a filing that differs from the computed rows, FileUnlessChanged throws FiledYearDiffers
    // and leaves the filing as it was, as the assertion after the catch checks.
    try {
        filing.FileUnlessChanged(2025);
        ADD_FAILURE() << "a filed year with other rows was filed again";
    } catch (const FiledYearDiffers &refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("2025年度は申告済みです。申告済みの内容と現在の内容が異なるため、"
                                                    "申告済みにし直しませんでした。"));
    }
    EXPECT_EQ(filing.year(2025), filed);

    // File replaces the filing unconditionally, so year() now equals computed(), and 2025 stays
    // the only filed year.
    filing.File(2025); // what the form does once the user agrees
    EXPECT_EQ(filing.year(2025), filing.computed(2025));
    EXPECT_NE(filing.year(2025), filed);
    EXPECT_EQ(filing.FiledYears(), QList<int>{2025});

    // In the change log the refiling is one run: its rows counted per
    // municipality, the previous filing's on the left, not listed.
    const auto entries = store::ReadChangeLog(data(), {});
    QStringList run;
    // Walks back from the newest log entry to the run's start entry, prepending so the run keeps
    // its logged order.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        run.prepend(QStringList{e->table, e->key, e->column, e->before, e->after}.join(u'|'));
        if (e->column == QStringLiteral("開始"))
            break;
    }
    // Each line is table|key|column|before|after; the start entry names the year and scope, and
    // the end entry totals the rows written per list.
    EXPECT_EQ(run, (QStringList{
                       "||開始||2025年度 全市町村",
                       "Sinkoku|年度=2025,市町村コード=|Sinkoku|2 行|0 行",        // the deleted asset
                       "Sinkoku|年度=2025,市町村コード=011002|Sinkoku|2 行|0 行",  // its department moved away
                       "Sinkoku|年度=2025,市町村コード=131016|Sinkoku|7 行|9 行",  // a new asset, a disposal
                       "||終了||全資産用 4 行、増加資産用 1 行、減少資産用 2 行、前年度 2 行",
                   }));
    // The change log must still verify after the refiling.
    EXPECT_TRUE(store::VerifyChangeLog(data()).ok);
}

TEST_F(DepreciableFilingTest, AYearWithNothingDeclaredCanBeFiled)
{
    DepreciableReturnFiling filing(data());
    // No asset is held in 2010, and such a year can still be filed, with empty lists.
    filing.File(2010);
    EXPECT_TRUE(filing.IsFiled(2010));
    EXPECT_TRUE(filing.year(2010).all.isEmpty());
    filing.File(2026);
    // FiledYears lists the years in ascending order.
    EXPECT_EQ(filing.FiledYears(), (QList<int>{2010, 2026}));
}

TEST_F(DepreciableFilingTest, AcquiredMonthInEraStyleOnTheListsOnly)
{
    // Acquired months with their western and era forms, including both sides of two era changes.
    struct Case { int year; int month; const char *western; const char *era; };
    const Case cases[] = {
        {2024, 3, "2024/03", "令和06/03"},
        {2019, 4, "2019/04", "平成31/04"},
        {2019, 5, "2019/05", "令和01/05"},
        {1989, 1, "1989/01", "平成01/01"}, // the month an era began in reads in the new era
        {1988, 12, "1988/12", "昭和63/12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.western);
        DepreciableRow row;
        // Only the kind and the acquired month are set; the rest of the row stays default.
        row.kind = 6;
        row.acquiredYear = c.year;
        row.acquiredMonth = c.month;
        for (const bool era : {false, true}) {
            // The era flag of listTable changes only the printed 取得年月 column.
            const report::ReportTable table = DepreciableReturnReport::listTable({row}, DepreciableList::All, era);
            const int column = table.columnIndex(QStringLiteral("取得年月"));
            ASSERT_GE(column, 0);
            EXPECT_EQ(table.value(0, column).text, QString::fromUtf8(era ? c.era : c.western));
        }
        // The CSV line always carries the western form.
        EXPECT_TRUE(DepreciableReturn::csvLine(row, DepreciableList::All).contains(QString::fromUtf8(c.western)));
    }
}

} // namespace
} // namespace qpn
