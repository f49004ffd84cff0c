/*
 * Builds a fresh register for each test in a temporary directory. SetUp creates the head database
 * at the directory root and the data tables under QPNdata, then writes one HeadM row and seeds
 * kamoku and Bumon. The sql and add helpers each open a new engine::Query on data(), so tests
 * write rows straight into the tables the reports read, while header reads the head row back from
 * base(). Boxes, Box and PagesOf search a laid-out ReportDocument by exact box text, so tests can
 * assert where and how often a value prints.
 */
#include "tests/reports/ReportsFixture.h"

#include "engine/Query.h"
#include "lib/DateValue.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"

#include <QDir>

namespace qpn::test {

void ReportsTest::SetUp()
{
    // Stops SetUp at once if the temporary directory could not be made, because every path below
    // is built from it.
    ASSERT_TRUE(m_dir.isValid());
    // The QPNdata folder must exist before MakeTBL creates tables in it; data() appends the same
    // name.
    ASSERT_TRUE(QDir(base()).mkpath(QStringLiteral("QPNdata")));
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    // The head tables go to base() and the register tables to data(), which keeps them in two
    // separate databases.
    maker.MakeHeadM(base());
    maker.MakeTBL(data());
    engine::Query head;
    head.setDatabaseName(base());
    // Deleting first leaves exactly one HeadM row, whatever MakeHeadM wrote, so header() always
    // reads this fiscal year.
    head.setSql(QStringLiteral("DELETE FROM HeadM"));
    head.execSql();
    head.setSql(QStringLiteral("INSERT INTO HeadM (meisyou, KisyuDate, KimatuDate, PM6) VALUES "
                               "('社会福祉法人テスト会', '2025-04-01', '2026-03-31', 0)"));
    head.execSql();
    // Each table is emptied before its inserts so that every ID is present exactly once.
    sql(QStringLiteral("DELETE FROM kamoku"));
    sql(QStringLiteral("INSERT INTO kamoku (ID, kamokumei, kubun) VALUES (100, '建物', 1)"));
    sql(QStringLiteral("INSERT INTO kamoku (ID, kamokumei, kubun) VALUES (200, '器具備品', 2)"));
    sql(QStringLiteral("DELETE FROM Bumon"));
    sql(QStringLiteral("INSERT INTO Bumon (ID, Bumon) VALUES (1, '本部')"));
    sql(QStringLiteral("INSERT INTO Bumon (ID, Bumon) VALUES (2, '保育園')"));
}

ReportHeader ReportsTest::header(int mode) const
{
    ReportHeader h = ReportHeader::read(base());
    // A negative mode keeps the captions as they were read; the default 0 and higher values go
    // through setPeriodCaptions.
    if (mode >= 0)
        h.setPeriodCaptions(mode);
    return h;
}

// Runs one statement on the data database with a fresh query and returns nothing, so it suits
// writes only.
void ReportsTest::sql(const QString &text) const
{
    engine::Query query;
    query.setDatabaseName(data());
    query.setSql(text);
    query.execSql();
}

void ReportsTest::add(const Asset &a) const
{
    engine::Query query;
    query.setDatabaseName(data());
    // Quantity 1, 10 years, rate 0.1 and 12 months are fixed for every asset; the depreciation and
    // the accumulated total are derived below.
    query.setSql(QStringLiteral(
        "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 廃棄日, 数量, 購入価格, 期首簿価,"
        " 期末簿価, 償却額, 期末償却累計, 償却年数, 償却率, 償却月数, kin1, 国補積立金, bikou)"
        " VALUES (:ID, :K, :B, :H, :N, :D, :X, 1, :P, :O, :C, :DEP, :ACC, 10, 0.1, 12, :KIN1, :S, :M)"));
    query.setParam(QStringLiteral("ID"), a.id);
    query.setParam(QStringLiteral("K"), a.kamoku);
    query.setParam(QStringLiteral("B"), a.bumon);
    query.setParam(QStringLiteral("H"), a.method);
    query.setParam(QStringLiteral("N"), QString::fromUtf8(a.name));
    query.setParam(QStringLiteral("D"), QString::fromUtf8(a.bought));
    // An empty disposed string binds null, so the asset is not disposed; any other text is bound
    // as the disposal date.
    query.setParam(QStringLiteral("X"), *a.disposed ? QVariant(QString::fromUtf8(a.disposed)) : QVariant());
    query.setParam(QStringLiteral("P"), a.price);
    query.setParam(QStringLiteral("O"), a.opening);
    query.setParam(QStringLiteral("C"), a.closing);
    // Depreciation is opening minus closing; with the defaults, 50000 − 40000 = 10000.
    query.setParam(QStringLiteral("DEP"), a.opening - a.closing);
    // The accumulated total is price minus closing; with the defaults, 100000 − 40000 = 60000.
    query.setParam(QStringLiteral("ACC"), a.price - a.closing);
    query.setParam(QStringLiteral("KIN1"), a.kin1);
    query.setParam(QStringLiteral("S"), a.subsidy);
    query.setParam(QStringLiteral("M"), *a.memo ? QVariant(QString::fromUtf8(a.memo)) : QVariant());
    query.execSql();
}

std::vector<const report::ReportBox *> Boxes(const report::ReportDocument &document, const QString &text, int page)
{
    std::vector<const report::ReportBox *> found;
    for (int index = 0; index < document.pageCount(); ++index) {
        // A page of -1 searches every page; any other value limits the search to that 0-based
        // index.
        if (page >= 0 && index != page)
            continue;
        for (const report::ReportBox &box : document.page(index).boxes)
            if (box.text == text)
                found.push_back(&box);
    }
    return found;
}

report::ReportBox Box(const report::ReportDocument &document, const QString &text, int page)
{
    const auto found = Boxes(document, text, page);
    // EXPECT rather than ASSERT lets the test go on after a miss; the message shows the page
    // number 1-based.
    EXPECT_FALSE(found.empty()) << "no box |" << text.toStdString() << "| on page " << page + 1;
    // A miss returns a default box, so the caller can still read its fields.
    return found.empty() ? report::ReportBox() : *found.front();
}

std::vector<int> PagesOf(const report::ReportDocument &document, const QString &text)
{
    std::vector<int> pages;
    for (int index = 0; index < document.pageCount(); ++index)
        if (!Boxes(document, text, index).empty())
            pages.push_back(index + 1);
    return pages;
}

} // namespace qpn::test
