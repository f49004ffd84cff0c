/*
 * Tests the declarant details of the depreciable-asset return. The first test feeds six typed
 * texts to DepreciableDeclarant::fromTexts and checks two outcomes: either they are trimmed,
 * converted from full width and stored in a fixed form, or they are refused with an exact message.
 * The fixture test writes the same details into the HeadM header table and lays out the summary
 * report. It then checks that every detail prints on page one, and that the business start month
 * follows the header's era setting.
 */
#include "tests/reports/ReportsFixture.h"
#include "tests/support/SupportPrinters.h"

#include "depreciation/RateTable.h"
#include "engine/Query.h"
#include "lib/Error.h"
#include "platform/report/ReportFonts.h"
#include "reports/DepreciableDeclarant.h"
#include "reports/DepreciableReturnReport.h"

#include <gtest/gtest.h>

namespace qpn {
namespace {

TEST(DepreciableDeclarant, TypedValuesAreCheckedAndNormalised)
{
    // One case per input pair; refusal holds the expected message, and stored values apply only
    // when it is empty.
    struct Case
    {
        const char *name;
        const char *number;
        const char *start;
        // Defaults let refused cases omit the stored values.
        const char *storedNumber = "";
        const char *storedStart = ""; // "yyyy/mm"
        const char *refusal = "";
    };
    const Case cases[] = {
        {"empty items are allowed", "", "", "", ""},
        {"a valid number", "7000012050002", "2001/4", "7000012050002", "2001/04"},
        {"full width with hyphens", "７０００－０１２０５０００２", "２００１年０４月", "7000012050002", "2001/04"},
        {"check digit 9 when the sum divides by nine", "9000000000009", "1990-12", "9000000000009", "1990/12"},
        {"twelve digits", "000012050002", "", "", "", "法人番号は13桁の数字で入力してください。"},
        {"a letter", "700001205000A", "", "", "", "法人番号は13桁の数字で入力してください。"},
        {"a wrong check digit", "8000012050002", "", "", "",
         "法人番号「8000012050002」は正しくありません（検査用数字が合いません）。"},
        {"month 13", "", "2001/13", "", "", "【事業開始年月】「2001/13」は正しい年月ではありません。（例：2001/04）"},
        {"a day given", "", "2001/04/01", "", "", "【事業開始年月】「2001/04/01」は正しい年月ではありません。（例：2001/04）"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The six texts are in declarant order: the number sits at index 1 and the start month at
        // index 3. The spaces around the first text show trimming, and the full-width phone number
        // shows conversion to half width.
        const QStringList typed{QStringLiteral(" 理事長 "), QString::fromUtf8(c.number), QStringLiteral("福祉"),
                                QString::fromUtf8(c.start), QStringLiteral("担当"), QStringLiteral("０３－１２３４")};
        // A non-empty refusal means fromTexts must throw an Error of kind Refusal carrying exactly
        // that message.
        if (*c.refusal) {
            try {
                DepreciableDeclarant::fromTexts(typed);
                // Reached only when fromTexts returned instead of throwing.
                ADD_FAILURE() << "not refused";
            } catch (const Error &error) {
                EXPECT_EQ(error.message(), QString::fromUtf8(c.refusal));
                EXPECT_EQ(error.kind(), Error::Kind::Refusal);
            }
            continue;
        }
        const DepreciableDeclarant d = DepreciableDeclarant::fromTexts(typed);
        // texts() returns the six values in the typed order, normalised; for example "２００１年０４月"
        // comes back as "2001/04".
        EXPECT_EQ(d.texts(), (QStringList{QStringLiteral("理事長"), QString::fromUtf8(c.storedNumber),
                                          QStringLiteral("福祉"), QString::fromUtf8(c.storedStart),
                                          QStringLiteral("担当"), QStringLiteral("03-1234")}));
    }
}

// Adds two helpers to the shared reports fixture: raw SQL on the header database, and a summary
// laid out for the year 2025.
class DepreciableDeclarantReport : public test::ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        LoadRateTable();
    }
    // Runs a statement through engine::Query on the database named by base(); the test uses it for
    // updates to HeadM.
    void headerSql(const QString &text) const
    {
        engine::Query query;
        query.setDatabaseName(base());
        query.setSql(text);
        query.execSql();
    }
    report::ReportDocument summary() const
    {
        DepreciableReturnOptions options;
        options.year = 2025;
        report::ReportFonts fonts;
        return DepreciableReturnReport::layoutSummary(data(), header(), options, fonts);
    }
};

TEST_F(DepreciableDeclarantReport, TheSummaryPrintsTheDeclarantAndTheItemsToFillByHand)
{
    // Gives account 200 the kind 6 and every department a municipality, so the single asset below
    // is declared.
    sql(QStringLiteral("UPDATE kamoku SET 償却資産区分 = 6 WHERE ID = 200"));
    sql(QStringLiteral("UPDATE Bumon SET Bsityosonmei = '千代田区', BsityosonCD = '131016'"));
    add({.id = 1, .kamoku = 200, .bought = "2023-06-01"});
    // The start month is stored as a full date; the summary must print it as "2001年04月", without
    // the day.
    headerSql(QStringLiteral("UPDATE HeadM SET yuubin = '100-0001', jyuusyo = '東京都千代田区千代田1-1', denwa = '03-0000-0000',"
                             " 代表者 = '理事長　山田太郎', 法人番号 = '7000012050002', 事業種目 = '社会福祉事業',"
                             " 事業開始年月 = '2001-04-01', 担当者 = '経理　花子', 担当者電話 = '03-1234-5678'"));

    // Each text in the list must appear on page 1 and nowhere else.
    report::ReportDocument western = summary();
    for (const char *text : {"100-0001", "東京都千代田区千代田1-1", "03-0000-0000", "社会福祉法人テスト会",
                             "理事長　山田太郎", "7000012050002", "社会福祉事業", "2001年04月", "経理　花子",
                             "03-1234-5678", "短縮耐用年数の承認", "事業所用家屋の所有区分", "備考"})
        EXPECT_EQ(test::PagesOf(western, QString::fromUtf8(text)), (std::vector<int>{1})) << text;
    // The caption and the value share a line.
    EXPECT_DOUBLE_EQ(test::Box(western, QStringLiteral("代表者")).rect.top(),
                     test::Box(western, QStringLiteral("理事長　山田太郎")).rect.top());

    // Setting PM6 makes header() report eraDisplay 1, which the next assertion requires before the
    // era output is checked.
    headerSql(QStringLiteral("UPDATE HeadM SET PM6 = 1"));
    ReportHeader era = header();
    ASSERT_EQ(era.eraDisplay, 1);
    DepreciableReturnOptions options;
    options.year = 2025;
    report::ReportFonts fonts;
    // The same start date laid out with the era header must read "平成13年04月".
    EXPECT_EQ(test::PagesOf(DepreciableReturnReport::layoutSummary(data(), era, options, fonts), QStringLiteral("平成13年04月")),
              (std::vector<int>{1}));
}

} // namespace
} // namespace qpn
