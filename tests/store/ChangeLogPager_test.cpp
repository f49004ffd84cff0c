/*
 * Checks ChangeLogPager against a selection the test computes itself: for each filter, the pager's
 * count and every page read, whether from near the end, from the middle or walked from the top,
 * must equal the matching entries of the whole log, newest first. fillLog generates a
 * deterministic log whose users, operations, tables, keys and times cycle with the entry's index,
 * so each filter case selects some entries and skips others. Further tests show that entries
 * appended after the pager is made stay outside its count and rows, and that a folder with no log
 * yields an empty selection.
 */
#include "tests/store/ChangeLogFixture.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/SupportPrinters.h"

#include "engine/ChangeLogRecord.h"
#include "store/ChangeLog.h"
#include "store/ChangeLogPager.h"

#include <QDir>
#include <QTimeZone>

#include <functional>

#include <gtest/gtest.h>

using namespace qpn;
using namespace qpn::test;
using store::ChangeLogEntry;

namespace {

// Appends `count` entries, six hours apart from 1 April 2025 (UTC), with
// three users, two operations and keys of assets 1 to 130 and their year
// rows; answers the whole log.
std::vector<ChangeLogEntry> fillLog(const QString &data, int count)
{
    // A fixed UTC start makes each time depend only on i: four entries a day, so 1500 entries span
    // 375 days.
    const QDateTime start(QDate(2025, 4, 1), QTime(0, 0), QTimeZone::utc());
    return AppendLogEntries(data, count, [&](int i, engine::changelog::Record &r) {
        r.time = engine::changelog::TimeText(start.addSecs(qint64(i) * 6 * 3600));
        r.user = QStringList{QStringLiteral("tanaka"), QStringLiteral("sato"), QStringLiteral("suzuki")}[i % 3];
        r.computer = QStringLiteral("office-pc");
        r.program = QStringLiteral("QPN2 2.0.0");
        r.operation = i % 5 == 0 ? QStringLiteral("一括更新計算") : QStringLiteral("資産登録");
        r.table = i % 4 == 0 ? QStringLiteral("daicyoB") : QStringLiteral("daicyoA");
        // IDs cycle through 1 to 130, so asset 12 shares the log with 112 and 120: i = 11 gives
        // ID=12, i = 111 gives ID=112 and i = 119 gives ID=120.
        r.key = i % 4 == 0 ? QStringLiteral("ID=%1,Sub=%2").arg(1 + i % 130).arg(i % 7)
                           : QStringLiteral("ID=%1").arg(1 + i % 130);
        r.column = QStringLiteral("品名");
        r.after = QStringLiteral("机%1").arg(i);
    });
}

QList<qint64> numbers(const std::vector<ChangeLogEntry> &entries)
{
    QList<qint64> out;
    for (const ChangeLogEntry &entry : entries)
        out << entry.number;
    return out;
}

} // namespace

// The pager selects in SQL what the filter means, and its pages, read in any
// order, give the selection newest first.
TEST(ChangeLogPager, PagesInAnyOrderGiveTheSelectionNewestFirst)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    const std::vector<ChangeLogEntry> log = fillLog(folder.data(), 1500);

    // Splitting the key on commas and comparing whole parts keeps ID=12 from matching ID=120 or
    // ID=112, and the table check leaves out entries of other tables.
    const auto keyHas = [](const ChangeLogEntry &e, const QString &part) {
        return (e.table == QLatin1String("daicyoA") || e.table == QLatin1String("daicyoB"))
               && e.key.split(u',').contains(part);
    };
    struct Case
    {
        const char *name;
        std::function<void(store::ChangeLogFilter &)> select;
        std::function<bool(const ChangeLogEntry &)> wanted;
    };
    const QDate from(2025, 6, 1), to(2025, 6, 30);
    const Case cases[] = {
        {"everything", [](store::ChangeLogFilter &) {}, [](const ChangeLogEntry &) { return true; }},
        {"one user", [](store::ChangeLogFilter &f) { f.user = QStringLiteral("sato"); }, [](const ChangeLogEntry &e) { return e.user == QLatin1String("sato"); }},
        {"asset 12, not 112 nor 120", [](store::ChangeLogFilter &f) { f.asset = 12; }, [&](const ChangeLogEntry &e) { return keyHas(e, QStringLiteral("ID=12")); }},
        {"a month of local days",
         [&](store::ChangeLogFilter &f) {
             f.from = from;
             f.to = to;
         },
         [&](const ChangeLogEntry &e) {
             // The day is taken in local time, so an entry near midnight UTC can belong to the
             // neighbouring day, and the pager's filter must agree.
             const QDate day = e.time.toLocalTime().date();
             return day >= from && day <= to;
         }},
        {"an operation and a user",
         [](store::ChangeLogFilter &f) {
             f.operation = QStringLiteral("一括更新計算");
             f.user = QStringLiteral("tanaka");
         },
         [](const ChangeLogEntry &e) { return e.operation == QStringLiteral("一括更新計算") && e.user == QLatin1String("tanaka"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint64> expected;
        for (auto e = log.rbegin(); e != log.rend(); ++e)
            if (c.wanted(*e))
                expected << e->number;
        // An empty expectation would let a pager that selects nothing pass.
        ASSERT_FALSE(expected.isEmpty());

        store::ChangeLogFilter filter;
        c.select(filter);
        store::ChangeLogPager pager(folder.data(), filter);
        ASSERT_EQ(pager.count(), expected.size());
        // The oldest rows first, then the middle, then from the top in pages.
        const int page = 64;
        // Reading 64 rows from at most ten before the end must give only the rows that remain: if
        // 1500 were selected, last would be 1490 and ten rows would come back.
        const qint64 last = std::max<qint64>(0, pager.count() - 10);
        EXPECT_EQ(numbers(pager.read(last, page)), expected.mid(last));
        const qint64 middle = pager.count() / 2;
        EXPECT_EQ(numbers(pager.read(middle, 7)), expected.mid(middle, 7));
        QList<qint64> walked;
        for (qint64 row = 0; row < pager.count(); row += page)
            walked += numbers(pager.read(row, page));
        EXPECT_EQ(walked, expected);
        EXPECT_TRUE(pager.read(pager.count(), page).empty());
    }

    const store::ChangeLogPager whole(folder.data(), {});
    // The whole log also holds MakeRegister's entries, made by the current user; sorting and then
    // dropping duplicates covers a current user who is one of the three names.
    QStringList users{engine::changelog::CurrentUser(), QStringLiteral("sato"), QStringLiteral("suzuki"),
                      QStringLiteral("tanaka")};
    users.sort();
    users.removeDuplicates();
    EXPECT_EQ(whole.users(), users);
    EXPECT_TRUE(whole.operations().contains(QStringLiteral("一括更新計算")));
}

// Entries recorded after the selection was made (an export of it records
// itself) do not move its rows.
TEST(ChangeLogPager, EntriesAppendedLaterAreNotPartOfTheSelection)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    const std::vector<ChangeLogEntry> log = fillLog(folder.data(), 300);
    store::ChangeLogPager pager(folder.data(), {});
    // Recording an entry after the pager exists leaves its count and its top row on the last entry
    // of the log as it was, while ReadChangeLog sees one entry more.
    store::RecordChangeLogEntry(folder.data(), QString(), QStringLiteral("ＣＳＶ出力"), QStringLiteral("/tmp/x.csv"));
    EXPECT_EQ(pager.count(), qint64(log.size()));
    const std::vector<ChangeLogEntry> top = pager.read(0, 2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].number, log.back().number);
    EXPECT_EQ(top[0].hash, log.back().hash);
    EXPECT_EQ(store::ReadChangeLog(folder.data(), {}).size(), log.size() + 1);
}

TEST(ChangeLogPager, RegisterWithoutALogSelectsNothing)
{
    // An empty temporary folder has no Rireki.DAT at all.
    const QTemporaryDir empty;
    store::ChangeLogPager pager(empty.path(), {});
    EXPECT_EQ(pager.count(), 0);
    EXPECT_TRUE(pager.read(0, 10).empty());
    EXPECT_TRUE(pager.users().isEmpty());
}
