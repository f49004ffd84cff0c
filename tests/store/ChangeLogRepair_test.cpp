/*
 * Damages Rireki.DAT by overwriting whole pages with 'x' bytes, repairs it through TReIndex or
 * RepairChangeLog, and checks what the repair keeps and records. Page size and page count are read
 * from the SQLite file header, and fillLog grows the log to a given entry count so that both
 * damaged and sound pages exist. A repair must keep every readable entry unchanged, set the
 * damaged file aside with a .damaged suffix, and add one entry naming the last entry it could
 * read. Verification then points at that entry until a real mismatch turns up. A sound log is left
 * alone, and the anchor file still catches a log that is swapped or emptied after a repair.
 */
#include "tests/store/ChangeLogFixture.h"
#include "tests/store/StoreFixture.h"

#include "engine/ChangeLogRecord.h"
#include "engine/DbHandle.h"
#include "store/ChangeLog.h"
#include "store/ChangeLogRepair.h"
#include "store/TReIndex.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qpn;
using namespace qpn::test;
using store::ChangeLogEntry;

namespace {

QString logFile(const RegisterFolder &folder)
{
    return folder.data() + QStringLiteral("/Rireki.DAT");
}

// Adds generated entries until the log holds `count`: enough pages to
// damage some and keep the others.
void fillLog(const QString &data, int count)
{
    // Generation continues from the held count, so numbers and key IDs follow on from the entries
    // already there; if the log already holds count entries or more, nothing is appended.
    const qint64 held = qint64(store::ReadChangeLog(data, {}).size());
    AppendLogEntries(data, int(count - held), [held](int i, engine::changelog::Record &r) {
        const qint64 number = held + i + 1;
        // Times step one second per entry number from 09:00 UTC, so every generated entry's time
        // is distinct.
        r.time = engine::changelog::TimeText(QDateTime(QDate(2025, 4, 1), QTime(9, 0), QTimeZone::utc()).addSecs(number));
        r.user = QStringLiteral("tanaka");
        r.computer = QStringLiteral("office-pc");
        r.program = QStringLiteral("QPN2 2.0.0");
        r.operation = QStringLiteral("資産登録");
        r.table = QStringLiteral("daicyoA");
        r.key = QStringLiteral("ID=%1").arg(number);
        r.column = QStringLiteral("品名");
        r.after = QStringLiteral("机%1").arg(number);
    });
}

// Overwrites `pages` pages of the file from `first` (0-based) with garbage.
void overwritePages(const QString &path, qint64 first, int pages)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(18);
    // The SQLite header stores the page size big-endian in bytes 16 and 17, so the bytes 0x10 0x00
    // give 4096.
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    ASSERT_GT(pageSize, 0);
    // Page n starts at n times the page size; callers pass pages well past page 0, which holds the
    // header read here.
    ASSERT_TRUE(file.seek(first * pageSize));
    file.write(QByteArray(qint64(pages) * pageSize, 'x'));
}

qint64 pageCount(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(18);
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    return file.size() / pageSize;
}

void changeAnAsset(const RegisterFolder &folder)
{
    AppendRow(folder.data(), QStringLiteral("daicyoA"), {QStringLiteral("ID"), QStringLiteral("品名")},
              {7, QStringLiteral("机")});
}

QString mismatch(qint64 number)
{
    return QStringLiteral("変更履歴に不整合があります。番号【%1】以降の記録が変更されています。").arg(number);
}

} // namespace

TEST(ChangeLogRepair, DamagedLogKeepsEveryReadableEntryAndRecordsTheBreakOnce)
{
    struct Case
    {
        const char *name;
        bool atEnd;
    };
    const Case cases[] = {{"pagesInTheMiddle", false}, {"lastPages", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterFolder folder;
        MakeRegister(folder);
        fillLog(folder.data(), 3000);
        const std::vector<ChangeLogEntry> original = store::ReadChangeLog(folder.data(), {});
        const qint64 pages = pageCount(logFile(folder));
        // More than 40 pages keeps both damaged regions well away from page 0.
        ASSERT_GT(pages, 40);
        // The middle case keeps the log's last entries readable; the end case loses the last three
        // pages and whatever entries they held.
        overwritePages(logFile(folder), c.atEnd ? pages - 3 : pages / 2, 3);

        const QList<TReIndex::Failure> failures = TReIndex(folder.data()).Repair();
        // On failure the closing message is printed so the failed steps are visible.
        EXPECT_TRUE(failures.isEmpty()) << TReIndex::ClosingMessage(failures).toStdString();
        EXPECT_TRUE(QFile::exists(logFile(folder) + QStringLiteral(".damaged")));

        const std::vector<ChangeLogEntry> kept = store::ReadChangeLog(folder.data(), {});
        // The repair's entry, then the repair run's opening and closing entries.
        ASSERT_GE(kept.size(), 4u);
        // repairAt is also the number of entries kept from before the repair.
        const size_t repairAt = kept.size() - 3;
        EXPECT_EQ(kept[repairAt + 1].column, QStringLiteral("開始"));
        EXPECT_EQ(kept[repairAt + 2].column, QStringLiteral("終了"));
        const ChangeLogEntry &repair = kept[repairAt];
        const ChangeLogEntry &lastRead = kept[repairAt - 1];
        // Every entry kept is an entry of the log as it was, and some were lost.
        EXPECT_LT(repairAt, original.size());
        for (size_t i = 0; i < repairAt; ++i) {
            const ChangeLogEntry &entry = kept[i];
            ASSERT_LE(entry.number, qint64(original.size()));
            // Numbers start at 1, so entry n is original[n - 1]; an equal hash shows the entry was
            // kept as it was.
            EXPECT_EQ(entry.hash, original[size_t(entry.number - 1)].hash) << entry.number;
        }
        if (c.atEnd)
            EXPECT_LT(lastRead.number, original.back().number);
        else
            EXPECT_EQ(lastRead.number, original.back().number);
        // The repair entry is numbered after the last entry it read, not after the log's old end,
        // so in the end case it takes a number a lost entry had.
        EXPECT_EQ(repair.number, lastRead.number + 1);
        EXPECT_EQ(repair.table, QStringLiteral("Rireki"));
        EXPECT_EQ(repair.column, QStringLiteral("修復"));
        EXPECT_EQ(repair.after, QStringLiteral("読めた最後の記録：番号 %1 ハッシュ %2、残した記録：%3 件")
                                    .arg(lastRead.number)
                                    .arg(lastRead.hash)
                                    .arg(repairAt));

        const store::ChangeLogVerification verified = store::VerifyChangeLog(folder.data());
        EXPECT_FALSE(verified.ok);
        // With no other mismatch, the first mismatch reported is the repair entry itself, and the
        // message adds a line naming it as the repair's record.
        EXPECT_EQ(verified.firstMismatch, std::optional<qint64>(repair.number));
        EXPECT_EQ(verified.repairs, std::vector<qint64>{repair.number});
        EXPECT_EQ(verified.message,
                  mismatch(repair.number) + QStringLiteral("\n番号【%1】は変更履歴の修復の記録です。").arg(repair.number));

        // The program goes on writing after the repair entry, and the chain
        // after it is checked as before.
        changeAnAsset(folder);
        const std::vector<ChangeLogEntry> later = store::ReadChangeLog(folder.data(), {});
        ASSERT_GT(later.size(), kept.size());
        EXPECT_EQ(later[kept.size()].number, kept.back().number + 1);
        // New entries written after the repair do not move the first mismatch off the repair
        // entry.
        EXPECT_EQ(store::VerifyChangeLog(folder.data()).firstMismatch, std::optional<qint64>(repair.number));
        {
            engine::DbHandle raw(logFile(folder));
            engine::TrustedWrites trusted(raw);
            // Changing the entry right after the repair entry, the repair run's opening, moves the
            // first mismatch to it, so a break after the repair is still named at its own number.
            raw.exec(QStringLiteral("UPDATE Rireki SET Ato='改ざん' WHERE No=%1").arg(repair.number + 1));
        }
        const store::ChangeLogVerification tampered = store::VerifyChangeLog(folder.data());
        EXPECT_EQ(tampered.firstMismatch, std::optional<qint64>(repair.number + 1));
        EXPECT_TRUE(tampered.message.startsWith(mismatch(repair.number + 1)));
    }
}

TEST(ChangeLogRepair, SoundLogIsLeftAsItIs)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    fillLog(folder.data(), 200);
    const std::vector<ChangeLogEntry> before = store::ReadChangeLog(folder.data(), {});
    // On a sound log RepairChangeLog reports no damage, writes no entry (entry 0) and sets no file
    // aside, and verification still passes.
    const store::ChangeLogRepair repair = store::RepairChangeLog(folder.data());
    EXPECT_FALSE(repair.damaged);
    EXPECT_EQ(repair.entry, 0);
    EXPECT_FALSE(QFile::exists(logFile(folder) + QStringLiteral(".damaged")));
    const std::vector<ChangeLogEntry> after = store::ReadChangeLog(folder.data(), {});
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.back().hash, before.back().hash);
    EXPECT_TRUE(store::VerifyChangeLog(folder.data()).ok);
}

TEST(ChangeLogRepair, AnchorFileStillCatchesALogReplacedOrEmptiedAfterARepair)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    fillLog(folder.data(), 3000);
    overwritePages(logFile(folder), pageCount(logFile(folder)) / 2, 2);
    ASSERT_TRUE(store::RepairChangeLog(folder.data()).damaged);

    const RegisterFolder other;
    MakeRegister(other);
    // The repaired log is parked in the other register's base folder while this folder's log is
    // replaced by the other register's.
    ASSERT_TRUE(QFile::copy(logFile(folder), other.base() + QStringLiteral("/repaired.DAT")));
    ASSERT_TRUE(QFile::remove(logFile(folder)));
    ASSERT_TRUE(QFile::copy(logFile(other), logFile(folder)));
    // The anchor file was left in place, so a log from another register fails at entry 1.
    EXPECT_EQ(store::VerifyChangeLog(folder.data()).firstMismatch, std::optional<qint64>(1));

    ASSERT_TRUE(QFile::remove(logFile(folder)));
    ASSERT_TRUE(QFile::copy(other.base() + QStringLiteral("/repaired.DAT"), logFile(folder)));
    {
        engine::DbHandle raw(logFile(folder));
        raw.exec(QStringLiteral("DELETE FROM Rireki"));
    }
    // Emptied of its rows, the repaired log likewise fails at entry 1.
    EXPECT_EQ(store::VerifyChangeLog(folder.data()).firstMismatch, std::optional<qint64>(1));
}

// The repair keeps readable entries as they were, so an entry that does not
// hold is tampering, named at its own number, not the damage the repair met.
TEST(ChangeLogRepair, EntryChangedBeforeTheDamageIsNotHiddenByTheRepair)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    fillLog(folder.data(), 3000);
    {
        engine::DbHandle raw(logFile(folder));
        engine::TrustedWrites trusted(raw);
        raw.exec(QStringLiteral("UPDATE Rireki SET Ato='改ざん' WHERE No=10"));
    }
    overwritePages(logFile(folder), pageCount(logFile(folder)) / 2, 3);
    const store::ChangeLogRepair repair = store::RepairChangeLog(folder.data());
    ASSERT_TRUE(repair.damaged);
    const store::ChangeLogVerification verified = store::VerifyChangeLog(folder.data());
    // Entry 10 is reported as the first mismatch although the damage lies further on, while
    // repairs still lists the repair entry.
    EXPECT_EQ(verified.firstMismatch, std::optional<qint64>(10));
    EXPECT_EQ(verified.repairs, std::vector<qint64>{repair.entry});
    EXPECT_EQ(verified.message,
              mismatch(10) + QStringLiteral("\n番号【%1】は変更履歴の修復の記録です。").arg(repair.entry));
}
