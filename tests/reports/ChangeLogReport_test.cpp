/*
 * Checks both halves of the change log printout. ChangeLogSelection turns typed period, number,
 * operation and user text into a store filter and a one-line description, throwing a Refusal error
 * that names the field when text cannot be taken. ChangeLogReport lays out the given entries
 * oldest first, each with its hash on the line beneath, then the printed count and the whole log's
 * count, last hash and verification message. entry() derives each entry's time, key and hash from
 * its number so every one can be found by text among the laid-out boxes.
 */
#include "platform/report/ReportFonts.h"
#include "reports/ChangeLogReport.h"
#include "reports/ChangeLogSelection.h"
#include "tests/reports/ReportsFixture.h"

#include "lib/Error.h"

#include <QTimeZone>

namespace qpn::test {
namespace {

// One typed selection and its outcome: refused is the expected message, empty when the text is
// accepted, in which case described is the expected description.
struct SelectionCase
{
    const char *name;
    const char *from = "";
    const char *to = "";
    const char *asset = "";
    const char *refused = ""; // the message, empty when taken
    const char *described = "";
};

TEST(ChangeLogSelection, TypedPeriodAndNumberBecomeTheFilterOrAreRefusedNamingTheField)
{
    // Dates need a four-digit year, take slashes or dashes and one-digit months, and come back
    // with two-digit fields; a nonexistent day, a two-digit year, an end before the start, zero
    // and a fraction are refused.
    const SelectionCase cases[] = {
        {"nothing typed selects every entry", "", "", "", "", "全件"},
        {"one-digit months and dashes are taken", "2025/4/1", "2025-06-30", "12", "",
         "期間 2025/04/01 ～ 2025/06/30　登録番号 12"},
        {"a period open at its end", "2025/04/01", "", "", "", "期間 2025/04/01 ～ "},
        {"a single day", "2025/06/30", "2025/06/30", "", "", "期間 2025/06/30 ～ 2025/06/30"},
        {"a day that does not exist", "2025/02/30", "", "", "【期間（自）】「2025/02/30」は正しい日付ではありません。"},
        {"a two-digit year", "", "25/04/01", "", "【期間（至）】「25/04/01」は正しい日付ではありません。"},
        {"a period ending before it starts", "2025/05/01", "2025/04/30", "", "期間の終わりが始まりより前になっています。"},
        {"registration number 0", "", "", "0", "【登録番号】「0」は正しい登録番号ではありません。"},
        {"a registration number that is not whole", "", "", "1.5", "【登録番号】「1.5」は正しい登録番号ではありません。"},
    };
    for (const SelectionCase &c : cases) {
        ChangeLogSelection selection;
        selection.from = QString::fromUtf8(c.from);
        selection.to = QString::fromUtf8(c.to);
        selection.asset = QString::fromUtf8(c.asset);
        // A refused case must throw; reaching ADD_FAILURE means the text was taken.
        if (*c.refused) {
            try {
                selection.filter();
                ADD_FAILURE() << c.name << ": taken";
            } catch (const Error &error) {
                EXPECT_EQ(error.message(), QString::fromUtf8(c.refused)) << c.name;
                EXPECT_EQ(error.kind(), Error::Kind::Refusal) << c.name;
            }
            continue;
        }
        EXPECT_EQ(selection.description(), QString::fromUtf8(c.described)) << c.name;
    }
    ChangeLogSelection typed;
    typed.from = QStringLiteral("2025/4/1");
    // Spaces around the number are trimmed, so this becomes asset 12.
    typed.asset = QStringLiteral(" 12 ");
    typed.operation = QStringLiteral("資産登録");
    typed.user = QStringLiteral("tanaka");
    const store::ChangeLogFilter filter = typed.filter();
    EXPECT_EQ(filter.from, QDate(2025, 4, 1));
    // With no end typed the filter leaves to empty, and the description shows the open end, then
    // each further condition after a full-width space.
    EXPECT_FALSE(filter.to.has_value());
    EXPECT_EQ(filter.asset, 12);
    EXPECT_EQ(filter.operation, QStringLiteral("資産登録"));
    EXPECT_EQ(filter.user, QStringLiteral("tanaka"));
    EXPECT_EQ(typed.description(), QStringLiteral("期間 2025/04/01 ～ 　登録番号 12　操作 資産登録　利用者 tanaka"));
}

store::ChangeLogEntry entry(qint64 number, const QString &before = QStringLiteral("旧"),
                            const QString &after = QStringLiteral("新"))
{
    store::ChangeLogEntry e;
    e.number = number;
    // 23:30 UTC is the next day in Tokyo, where the tests run.
    e.time = QDateTime(QDate(2025, 6, 1), QTime(23, 30, 15, 250), Qt::UTC).addDays(number);
    e.user = QStringLiteral("tanaka");
    e.computer = QStringLiteral("office-pc");
    e.program = QStringLiteral("QPN2 1.0.0");
    e.operation = QStringLiteral("資産登録");
    e.table = QStringLiteral("daicyoA");
    e.key = QStringLiteral("ID=%1").arg(number);
    e.column = QStringLiteral("品名");
    e.before = before;
    e.after = after;
    // The number in hex, right-aligned in 64 characters padded with 'a'; e.g. 60 gives 3c after 62
    // 'a's, so each hash is 64 characters and distinct.
    e.hash = QStringLiteral("%1").arg(number, 64, 16, QLatin1Char('a'));
    return e;
}

class ChangeLogReportTest : public ReportsTest
{
protected:
    report::ReportDocument print(const std::vector<store::ChangeLogEntry> &entries,
                                 const store::ChangeLogVerification &whole)
    {
        ChangeLogSelection selection;
        selection.from = QStringLiteral("2025/06/01");
        // Only the period start is set, so the printed condition reads as a period open at its
        // end.
        return report::ReportLayout::run(ChangeLogReport::reportTemplate(),
                                         ChangeLogReport::table(entries, whole, header(-1), selection.description()),
                                         m_fonts);
    }
    report::ReportFonts m_fonts;
};

TEST_F(ChangeLogReportTest, EachEntryPrintsWithItsHashUnderItThenTheCountAndLastHashOfTheWholeLog)
{
    const QString longText = QStringLiteral("長い変更前の値がここに入り、欄の幅を超えて次の行へ折り返されるほどの長さがあります。") .repeated(2);
    const std::vector<store::ChangeLogEntry> entries{entry(7), entry(8, longText), entry(9)};
    store::ChangeLogVerification whole;
    // The whole-log verification is separate from the three printed entries: it counts 1234.
    whole.ok = true;
    whole.count = 1234;
    whole.lastHash = QStringLiteral("f").repeated(64);
    whole.message = QStringLiteral("1234 件の変更履歴を確認しました。末尾 ") + whole.lastHash;
    const report::ReportDocument doc = print(entries, whole);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pageSetup().landscape, true);
    EXPECT_EQ(Boxes(doc, QStringLiteral("変更履歴")).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("社会福祉法人テスト会")).size(), 1u);
    EXPECT_EQ(Boxes(doc, QStringLiteral("条件：期間 2025/06/01 ～ ")).size(), 1u);

    double previousBottom = 0;
    for (const store::ChangeLogEntry &e : entries) {
        const report::ReportBox number = Box(doc, QString::number(e.number));
        const report::ReportBox hash = Box(doc, e.hash);
        // Oldest first, each hash on the line right under its own row, in the fixed-pitch font.
        EXPECT_GT(number.rect.top(), previousBottom - 0.01) << e.number;
        EXPECT_NEAR(hash.rect.top(), number.rect.bottom(), 0.01) << e.number;
        EXPECT_EQ(hash.font.family, QStringLiteral("ＭＳ ゴシック"));
        previousBottom = hash.rect.bottom();
    }
    // Local time (Tokyo): 23:30 UTC of 9 June is 08:30 of 10 June.
    EXPECT_EQ(Boxes(doc, QStringLiteral("2025/06/10 08:30:15")).size(), 1u);
    // The long value wraps and its row grows, the other cells with it.
    const report::ReportBox wrapped = Box(doc, longText);
    EXPECT_GT(wrapped.lines.size(), 1);
    // Entry 8's number cell grows to the wrapped cell's height.
    EXPECT_NEAR(Box(doc, QStringLiteral("8")).rect.height(), wrapped.rect.height(), 0.01);

    const report::ReportBox printed = Box(doc, QStringLiteral("3 件"));
    const report::ReportBox all = Box(doc, QStringLiteral("1,234 件"));
    const report::ReportBox last = Box(doc, whole.lastHash);
    const report::ReportBox result = Box(doc, whole.message);
    // Totals follow the last hash line in order: printed count 3, whole count 1,234 with a
    // separator, last hash, message.
    EXPECT_LT(printed.rect.top(), all.rect.top());
    EXPECT_LT(all.rect.top(), last.rect.top());
    EXPECT_LT(last.rect.top(), result.rect.top());
    EXPECT_GT(printed.rect.top(), previousBottom);
    EXPECT_EQ(Boxes(doc, QStringLiteral("1 / 1")).size(), 1u);
}

TEST_F(ChangeLogReportTest, ALongLogRepeatsItsHeadingsOnEveryPageAndEndsWithTheTotalsOnce)
{
    std::vector<store::ChangeLogEntry> entries;
    for (int n = 1; n <= 60; ++n)
        entries.push_back(entry(n));
    store::ChangeLogVerification broken;
    broken.count = 60;
    broken.lastHash = entries.back().hash;
    // A verification that failed from entry 31, with its own message.
    broken.firstMismatch = 31;
    broken.message = QStringLiteral("変更履歴に不整合があります。番号【31】以降の記録が変更されています。");
    const report::ReportDocument doc = print(entries, broken);
    ASSERT_GE(doc.pageCount(), 2);
    // Column headings and the page-of-pages number repeat on each page.
    for (int page = 0; page < doc.pageCount(); ++page) {
        EXPECT_EQ(Boxes(doc, QStringLiteral("変更前"), page).size(), 1u) << page;
        EXPECT_EQ(Boxes(doc, QStringLiteral("%1 / %2").arg(page + 1).arg(doc.pageCount()), page).size(), 1u) << page;
    }
    for (const store::ChangeLogEntry &e : entries)
        EXPECT_EQ(Boxes(doc, e.hash).size(), e.number == 60 ? 2u : 1u) << e.number; // the last one again in the totals
    // The message prints only on the last page; PagesOf counts pages from 1.
    EXPECT_EQ(PagesOf(doc, broken.message), std::vector<int>{doc.pageCount()});
    EXPECT_EQ(Boxes(doc, QStringLiteral("60 件")).size(), 2u); // printed and whole
}

} // namespace
} // namespace qpn::test
