/*
 * Tests TReIndex::Repair on a register made by MakeRegister. Each test seeds rows, runs the repair
 * and checks the Failure list, ClosingMessage, Snapshot text and the change log. repairEntries
 * reads the log back from the last start marker onward. The cases are a repeated run, a deleted
 * table file, a table held open, the log under an outer ChangeLogOperation, and a data file with
 * one page overwritten.
 */
#include "tests/store/StoreFixture.h"

#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "store/ChangeLog.h"
#include "store/TReIndex.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

using namespace qpn;
using namespace qpn::test;

namespace {

// Expected text when nothing failed; when a step fails, the failures are appended after this text.
const QString Closing = QStringLiteral("データ修復及びインデックスの再構築が終わりました。");

// Three daicyoA rows with IDs 1 to 3, each with two daicyoB rows, Sub 1 and 2, for Nendo 2020 and
// 2021: nine rows in all.
void addAssets(const QString &data)
{
    for (int id = 1; id <= 3; ++id) {
        AppendRow(data, QStringLiteral("daicyoA"), {QStringLiteral("ID"), QStringLiteral("品名")},
                  {id, QStringLiteral("資産%1").arg(id)});
        for (int sub = 1; sub <= 2; ++sub)
            AppendRow(data, QStringLiteral("daicyoB"),
                      {QStringLiteral("ID"), QStringLiteral("Sub"), QStringLiteral("Nendo")},
                      {id, sub, 2019 + sub});
    }
}

TEST(TReIndex, RepairTwiceLeavesTheDataAndSaysTheSame)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    addAssets(folder.data());
    const QStringList before = Snapshot(folder.data());
    // Each run is compared with the snapshot taken before the first run, so the second run also
    // proves that repeating the repair changes nothing. SCOPED_TRACE tags any failure with its run
    // number.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const QList<TReIndex::Failure> failures = TReIndex(folder.data()).Repair();
        EXPECT_TRUE(failures.isEmpty());
        EXPECT_EQ(TReIndex::ClosingMessage(failures), Closing);
        EXPECT_EQ(Snapshot(folder.data()), before);
    }
    // The optimisation keeps the previous file beside each table.
    EXPECT_TRUE(QFile::exists(folder.data() + QStringLiteral("/daicyoB.DAT.bak")));
}

TEST(TReIndex, MissingTableIsNamedAndTheOthersAreRepaired)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    addAssets(folder.data());
    // With kamoku.DAT gone, only that table's repair step fails. The file is reported under its
    // file name and the step text shown on the next lines.
    ASSERT_TRUE(QFile::remove(folder.data() + QStringLiteral("/kamoku.DAT")));
    const QStringList before = Snapshot(folder.data());

    const QList<TReIndex::Failure> failures = TReIndex(folder.data()).Repair();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().table, QStringLiteral("kamoku.DAT"));
    EXPECT_EQ(failures.first().step, QStringLiteral("修復"));
    // Format: the closing text, a blank line, a header line, then "table（step）: reason", all
    // separated by CRLF.
    EXPECT_EQ(TReIndex::ClosingMessage(failures),
              Closing + QStringLiteral("\r\n\r\n次のテーブルは修復できませんでした。\r\nkamoku.DAT（修復）: ")
                  + failures.first().reason);
    EXPECT_TRUE(failures.first().reason.contains(QStringLiteral("kamoku")));
    // The snapshot still holds the "missing" marker, and the final check shows that the repair did
    // not recreate the file.
    EXPECT_EQ(Snapshot(folder.data()), before);
    // Ukeire, after the missing table, was still optimised.
    EXPECT_TRUE(QFile::exists(folder.data() + QStringLiteral("/Ukeire.DAT.bak")));
    EXPECT_FALSE(QFile::exists(folder.data() + QStringLiteral("/kamoku.DAT")));
}

TEST(TReIndex, OpenTableIsReportedNotSkippedSilently)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    // `open` keeps daicyoB open during Repair. The expected list is ordered and names the table
    // twice: once as the file in the repair step, and once by its bare name in the primary-index
    // step.
    engine::Table open;
    open.setDatabaseName(folder.data());
    open.setTableName(QStringLiteral("daicyoB"));
    open.open();
    const QList<TReIndex::Failure> failures = TReIndex(folder.data()).Repair();
    QStringList tables;
    for (const TReIndex::Failure &failure : failures)
        tables << failure.table + QLatin1Char('/') + failure.step;
    EXPECT_EQ(tables, (QStringList{QStringLiteral("daicyoB.DAT/修復"), QStringLiteral("daicyoB/主インデックスの作成")}));
}

// The entries the last repair left, as "table|key|column|before|after", and its operation.
QStringList repairEntries(const QString &data, QString *operation = nullptr)
{
    const auto entries = store::ReadChangeLog(data, {});
    size_t start = entries.size();
    while (start > 0 && entries[start - 1].column != QStringLiteral("開始"))
        --start;
    QStringList out;
    for (size_t i = start > 0 ? start - 1 : 0; i < entries.size(); ++i) {
        const store::ChangeLogEntry &e = entries[i];
        out << QStringList{e.table, e.key, e.column, e.before, e.after}.join(u'|');
        if (operation)
            *operation = e.operation;
    }
    return out;
}

// A plain run logs just two entries: a start entry naming the five tables and an end entry with
// the counts.
TEST(TReIndex, RepairIsOneBulkRunInTheChangeLog)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    addAssets(folder.data());
    QString operation;
    {
        ScriptedDialogs dialogs;
        const ScopedDialogs scope(dialogs);
        TReIndex(folder.data()).Repair();
    }
    EXPECT_EQ(repairEntries(folder.data(), &operation),
              (QStringList{"||開始||Bumon.DAT、daicyoA.DAT、daicyoB.DAT、kamoku.DAT、Ukeire.DAT",
                           "||終了||テーブル 5 件、変わった資産 0 件、できなかった処理 0 件"}));
    EXPECT_EQ(operation, QStringLiteral("データテーブルの修復"));

    // Under a command it takes the command's name, and a failed step is counted.
    ASSERT_TRUE(QFile::remove(folder.data() + QStringLiteral("/kamoku.DAT")));
    {
        // While `command` lives, the repair logs under the command's name. The deleted kamoku.DAT
        // raises the failure count in the end entry to 1.
        const engine::ChangeLogOperation command(QStringLiteral("qpn repair"));
        TReIndex(folder.data()).Repair();
    }
    EXPECT_EQ(repairEntries(folder.data(), &operation).last(),
              QStringLiteral("||終了||テーブル 5 件、変わった資産 0 件、できなかった処理 1 件"));
    EXPECT_EQ(operation, QStringLiteral("qpn repair"));
    // The log must still verify after two runs, one of them inside an outer command.
    EXPECT_TRUE(store::VerifyChangeLog(folder.data()).ok);
}

TEST(TReIndex, AssetsADamagedFileLostAreLoggedOneEntryEach)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    {
        engine::Table assets;
        assets.setDatabaseName(folder.data());
        assets.setTableName(QStringLiteral("daicyoA"));
        assets.open();
        engine::Database database(engine::Session::defaultSession(), QStringLiteral("DAMAGE"), folder.data());
        engine::Transaction transaction(database);
        // 2000 rows, each with a 60-character bikou, make the file larger than 60 pages of 4096
        // bytes, which the assertion below checks before page 30 is overwritten.
        for (int id = 1; id <= 2000; ++id) {
            assets.append();
            assets.fieldByName(QStringLiteral("ID")).setAsInteger(id);
            assets.fieldByName(QStringLiteral("品名")).setAsString(QStringLiteral("資産%1").arg(id));
            assets.fieldByName(QStringLiteral("bikou")).setAsString(QString(60, QChar(u'x')));
            assets.post();
        }
        transaction.commit();
        assets.close();
    }
    {
        QFile file(folder.data() + QStringLiteral("/daicyoA.DAT"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), 60 * 4096);
        file.seek(30 * 4096); // a page in the middle of the rows
        file.write(QByteArray(4096, '\x5a'));
    }
    TReIndex(folder.data()).Repair();
    engine::Table assets;
    assets.setDatabaseName(folder.data());
    assets.setTableName(QStringLiteral("daicyoA"));
    assets.open();
    const int kept = assets.recordCount();
    QStringList lost;
    // A row counts as lost when findKey no longer finds its ID. Each lost row is expected as
    // "daicyoA|ID=n|ID|n|" with an empty after value, in ascending ID order.
    for (int id = 1; id <= 2000; ++id) {
        if (!assets.findKey({id}))
            lost << QStringLiteral("daicyoA|ID=%1|ID|%1|").arg(id);
    }
    assets.close();
    ASSERT_GT(lost.size(), 0);
    ASSERT_LT(kept, 2000);
    QStringList entries = repairEntries(folder.data());
    ASSERT_GE(entries.size(), 2);
    // The end entry must count exactly the lost rows. takeFirst then drops the start entry, so
    // only the per-row entries are left to compare.
    EXPECT_EQ(entries.takeLast(), QStringLiteral("||終了||テーブル 5 件、変わった資産 %1 件、できなかった処理 0 件")
                                      .arg(lost.size()));
    entries.takeFirst();
    EXPECT_EQ(entries, lost);
    EXPECT_TRUE(store::VerifyChangeLog(folder.data()).ok);
}

} // namespace
