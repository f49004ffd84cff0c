/*
 * Checks the change log the program keeps in Rireki.DAT: the opening entry and Rireki.anchor made
 * with a register, the entries each kind of write leaves, how bulk runs open and close and count
 * year rows per asset through transactions and savepoints, the refusal of writes to the log, and
 * the hash chain and anchors that show tampering. Each case starts from a fresh register, counts
 * the entries first, and compares only what comes after, as table|key|column|before|after strings
 * from entriesSince. Writes go through engine::Query on a folder path or on a name opened by
 * engine::Database, while RawLog opens the file with SQLite directly to alter it.
 */
#include "tests/store/StoreFixture.h"
#include "tests/support/SupportPrinters.h"

#include "engine/ChangeLogOperation.h"
#include "engine/ChangeLogRecord.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "store/ChangeLog.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace qpn;
using namespace qpn::test;
using engine::ChangeLogOperation;
using store::ChangeLogEntry;

namespace {

QString logFile(const RegisterFolder &folder)
{
    return folder.data() + QStringLiteral("/Rireki.DAT");
}

std::vector<ChangeLogEntry> allEntries(const RegisterFolder &folder)
{
    return store::ReadChangeLog(folder.data(), {});
}

// The entries after the first `from`, as "table|key|column|before|after".
QStringList entriesSince(const RegisterFolder &folder, size_t from)
{
    QStringList out;
    const auto entries = allEntries(folder);
    // from is an index into the whole log, normally a count taken before a write, not an entry
    // number.
    for (size_t i = from; i < entries.size(); ++i) {
        const ChangeLogEntry &e = entries[i];
        out << QStringList{e.table, e.key, e.column, e.before, e.after}.join(u'|');
    }
    return out;
}

QString operationOf(const RegisterFolder &folder)
{
    // Reads the last entry, so the log must not be empty, which a register made by MakeRegister is
    // not, as the first test checks.
    return allEntries(folder).back().operation;
}

void appendAsset(const QString &data, int id, const QString &name, qint64 yen)
{
    // The price goes in as a Currency built from yen, and the log shows it as plain yen: 1200
    // comes out as 1200.
    AppendRow(data, QStringLiteral("daicyoA"), {QStringLiteral("ID"), QStringLiteral("品名"), QStringLiteral("購入価格")},
              {id, name, QVariant::fromValue(Currency::fromYen(yen))});
}

void appendYearRow(const QString &data, int id, int sub)
{
    // Nendo is 2020 plus sub, so year row 2 holds 2022, the before value the hand-edit case
    // expects.
    AppendRow(data, QStringLiteral("daicyoB"), {QStringLiteral("ID"), QStringLiteral("Sub"), QStringLiteral("Nendo")},
              {id, sub, 2020 + sub});
}

void sql(const QString &folder, const QString &statement)
{
    // The tests pass either a folder path or a name opened by engine::Database, using the name
    // when the statement must run inside a Transaction on that Database.
    engine::Query query;
    query.setDatabaseName(folder);
    query.setSql(statement);
    query.execSql();
}

// Statements run in one transaction of their own.
void inTransaction(const QString &data, std::initializer_list<const char *> statements)
{
    // If a statement throws, the transaction is left uncommitted; an uncommitted Transaction
    // leaves no entry, as FailedChangeLeavesNoEntry checks.
    engine::Database database(engine::Session::defaultSession(), QStringLiteral("NETTEST"), data);
    engine::Transaction transaction(database);
    for (const char *statement : statements)
        sql(QStringLiteral("NETTEST"), QString::fromUtf8(statement));
    transaction.commit();
}

// A connection of SQLite's own, as someone tampering with the file would use.
class RawLog
{
public:
    // Only the file's own checking functions are supplied: on this connection qpn_checking answers
    // 0, and qpn_check, taking any number of arguments, answers NULL.
    explicit RawLog(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        // The file's checking triggers call a function of ours.
        sqlite3_create_function(m_db, "qpn_checking", 0, SQLITE_UTF8, nullptr,
                                [](sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_int(context, 0); },
                                nullptr, nullptr);
        sqlite3_create_function(m_db, "qpn_check", -1, SQLITE_UTF8, nullptr,
                                [](sqlite3_context *context, int, sqlite3_value **) { sqlite3_result_null(context); },
                                nullptr, nullptr);
    }
    ~RawLog() { sqlite3_close(m_db); }
    void exec(const QString &statement)
    {
        char *error = nullptr;
        // On failure the SQLite error text is added to the message, and the ASSERT returns from
        // this call only.
        ASSERT_EQ(sqlite3_exec(m_db, statement.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace

TEST(ChangeLog, StartsOnceWithAnEntryAndAnAnchor)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    const auto entries = allEntries(folder);
    // The register starts with entry 1, an opening entry in the current user's name, and an anchor
    // file beside the log.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().number, 1);
    EXPECT_EQ(entries.front().column, QStringLiteral("開始"));
    EXPECT_EQ(entries.front().user, engine::changelog::CurrentUser());
    EXPECT_FALSE(entries.front().user.isEmpty());
    EXPECT_TRUE(QFile::exists(folder.data() + QStringLiteral("/Rireki.anchor")));
    // Verification counts the entries and ends its message with the last hash.
    const auto result = store::VerifyChangeLog(folder.data());
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.count, qint64(entries.size()));
    EXPECT_EQ(result.lastHash, entries.back().hash);
    EXPECT_EQ(result.message,
              QStringLiteral("%1 件の変更履歴を確認しました。末尾 %2").arg(entries.size()).arg(entries.back().hash));

    // A second start adds nothing.
    ShownNotices schemaNotices;
    // Running MakeTBL again must skip ChangeLogStep and write nothing.
    SchemaMaker maker(schemaNotices);
    maker.MakeTBL(folder.data());
    EXPECT_FALSE(maker.appliedSteps().contains(SchemaMaker::ChangeLogStep));
    EXPECT_EQ(allEntries(folder).size(), entries.size());
}

TEST(ChangeLog, EachWritePathLeavesItsEntries)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &data, const QString &base)> write;
        QStringList entries; // after the setup's entries
        // Every case runs under an operation of this name; it is checked against the last entry
        // only when the case expects entries.
        const char *operation = "テスト";
    };
    const auto asset = [](int id) { return QStringLiteral("ID=%1").arg(id); };
    const Case cases[] = {
        {"addedRowListsFilledColumns",
         [](const QString &data, const QString &) { appendAsset(data, 7, QStringLiteral("机"), 1200); },
         {"daicyoA|ID=7|ID||7", "daicyoA|ID=7|品名||机", "daicyoA|ID=7|購入価格||1200"}},
        {"editedColumnOldAndNew",
         [](const QString &data, const QString &) { sql(data, QStringLiteral("UPDATE daicyoA SET 品名='椅子' WHERE ID=1")); },
         {"daicyoA|ID=1|品名|書庫|椅子"}},
        {"rewrittenWithTheSameValueIsNoChange",
         [](const QString &data, const QString &) { sql(data, QStringLiteral("UPDATE daicyoA SET 品名='書庫' WHERE ID=1")); },
         {}},
        {"deletedAssetCountsItsYearRows",
         [](const QString &data, const QString &) {
             // Year rows and the asset are deleted in one commit, which gives one entry per column
             // of the deleted row with an empty after, plus one entry counting its year rows from
             // 2 to 0.
             engine::Session &session = engine::Session::defaultSession();
             engine::Database database(session, QStringLiteral("LOGTEST"), data);
             engine::Transaction transaction(database);
             sql(QStringLiteral("LOGTEST"), QStringLiteral("DELETE FROM daicyoB WHERE ID=1"));
             sql(QStringLiteral("LOGTEST"), QStringLiteral("DELETE FROM daicyoA WHERE ID=1"));
             transaction.commit();
         },
         {"daicyoA|ID=1|ID|1|", "daicyoA|ID=1|品名|書庫|", "daicyoA|ID=1|購入価格|5000|", "daicyoA|ID=1|daicyoB|2 行|0 行"}},
        // Several writes of one row in a transaction log each column's value
        // before the first and after the last; a column changed back is none.
        {"rowWrittenSeveralTimesNetsPerColumn",
         [](const QString &data, const QString &) {
             // 品名 goes from 書庫 to 椅子 and back to 書庫, so it leaves no entry; 購入価格 goes from 5000 to
             // 6000 to 7000, so it leaves the one entry 5000|7000.
             inTransaction(data, {"UPDATE daicyoA SET 品名='椅子' WHERE ID=1",
                                  "UPDATE daicyoA SET 購入価格=6000, 品名='書庫' WHERE ID=1",
                                  "UPDATE daicyoA SET 購入価格=7000 WHERE ID=1"});
         },
         {"daicyoA|ID=1|購入価格|5000|7000"}},
        {"editedThenDeletedListsTheValuesBefore",
         [](const QString &data, const QString &) {
             // The row is listed with its values from before the transaction: 書庫, not the 椅子 set
             // just before the delete.
             inTransaction(data, {"DELETE FROM daicyoB WHERE ID=1", "UPDATE daicyoA SET 品名='椅子' WHERE ID=1",
                                  "DELETE FROM daicyoA WHERE ID=1"});
         },
         {"daicyoA|ID=1|ID|1|", "daicyoA|ID=1|品名|書庫|", "daicyoA|ID=1|購入価格|5000|", "daicyoA|ID=1|daicyoB|2 行|0 行"}},
        // The new row takes the deleted row's rowid: still two rows.
        {"deletedThenAnotherAddedInItsPlace",
         [](const QString &data, const QString &) {
             // The deleted ID=1 gives its three columns and ID=9 gives only the two columns the
             // insert filled.
             inTransaction(data, {"DELETE FROM daicyoA WHERE ID=1", "INSERT INTO daicyoA (ID, 品名) VALUES (9, '机')"});
         },
         {"daicyoA|ID=1|ID|1|", "daicyoA|ID=1|品名|書庫|", "daicyoA|ID=1|購入価格|5000|", "daicyoA|ID=9|ID||9",
          "daicyoA|ID=9|品名||机"}},
        {"addedThenEditedListsTheLastValues",
         [](const QString &data, const QString &) {
             // An insert and then an update in one commit are a single added row carrying the last
             // value, 椅子.
             inTransaction(data, {"INSERT INTO daicyoA (ID, 品名) VALUES (7, '机')",
                                  "UPDATE daicyoA SET 品名='椅子' WHERE ID=7"});
         },
         {"daicyoA|ID=7|ID||7", "daicyoA|ID=7|品名||椅子"}},
        {"yearRowEditedByHandIsListed",
         [](const QString &data, const QString &) {
             // The key of a year row names both ID and Sub.
             sql(data, QStringLiteral("UPDATE daicyoB SET Nendo=2030 WHERE ID=1 AND Sub=2"));
         },
         {"daicyoB|ID=1,Sub=2|Nendo|2022|2030"}},
        {"passwordMaskedOnBothSides",
         [](const QString &, const QString &base) { sql(base, QStringLiteral("UPDATE HeadM SET PM5=1234")); },
         {"HeadM|行=1|PM5|****|****"}},
        {"workTablesAndReportChoicesAreNotLogged",
         [](const QString &data, const QString &) {
             // A row added to Regist leaves no entry, so the operation check is skipped for this
             // case.
             AppendRow(data, QStringLiteral("Regist"), {QStringLiteral("ID")}, {5});
         },
         {}},
        {"schemaChangeIsOneEntryWithItsText",
         [](const QString &data, const QString &) { sql(data, QStringLiteral("ALTER TABLE kamoku ADD \"メモ\" VARCHAR(20)")); },
         {"kamoku||SQL文||ALTER TABLE kamoku ADD \"メモ\" VARCHAR(20)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterFolder folder;
        MakeRegister(folder);
        // PM5 gets a value in setup so the password case has an old value to mask; both sides show
        // ****.
        sql(folder.base(), QStringLiteral("UPDATE HeadM SET PM5=8362"));
        // Setup gives every case asset 1 as 書庫 at 5000 with year rows for sub 1 and 2 (Nendo 2021
        // and 2022), all counted before the case writes.
        appendAsset(folder.data(), 1, QStringLiteral("書庫"), 5000);
        appendYearRow(folder.data(), 1, 1);
        appendYearRow(folder.data(), 1, 2);
        const size_t before = allEntries(folder).size();
        {
            // The operation ends with this block, before the entries are read.
            const ChangeLogOperation operation(QString::fromUtf8(c.operation));
            c.write(folder.data(), folder.base());
        }
        EXPECT_EQ(entriesSince(folder, before), c.entries);
        if (!c.entries.isEmpty()) {
            EXPECT_EQ(operationOf(folder), QString::fromUtf8(c.operation));
        }
        // Each case's entries must also keep the hash chain whole.
        EXPECT_TRUE(store::VerifyChangeLog(folder.data()).ok);
        Q_UNUSED(asset);
    }
}

// A bulk run writes its opening entry, with the run's text after 開始, in its first commit, and
// writes its closing entry only if close is called in a transaction that then commits.
TEST(ChangeLog, BulkRunOpensWithItsFirstCommitAndClosesWithItsLast)
{
    using Database = engine::Database;
    // Statements run under the name BULKTEST so that they go to the Database each case opens under
    // that name.
    const auto update = [](const char *statement) { sql(QStringLiteral("BULKTEST"), QString::fromUtf8(statement)); };
    struct Case
    {
        const char *name;
        std::function<void(ChangeLogOperation &run, Database &database)> body;
        QStringList entries;
    };
    const Case cases[] = {
        {"completedRunClosesInItsLastTransaction",
         [&](ChangeLogOperation &run, Database &database) {
             {
                 engine::Transaction transaction(database);
                 // Within the run, one asset's changes are joined into one entry: the changed
                 // columns and daicyoB are listed with 、 between them, before and after alike, and
                 // the year rows count 1 行 on both sides because only Nendo changed.
                 update("UPDATE daicyoA SET 品名='書棚', 購入価格=6000 WHERE ID=1");
                 update("UPDATE daicyoB SET Nendo=2024 WHERE ID=1");
                 transaction.commit();
             }
             {
                 engine::Transaction transaction(database);
                 // The savepoint is not released and its transaction is not committed, so 壊れ never
                 // reaches the log.
                 engine::Savepoint failed(database); // an asset whose check failed: taken back
                 update("UPDATE daicyoA SET 品名='壊れ' WHERE ID=2");
             }
             engine::Transaction transaction(database);
             // Asset 2 gains its first year row, counted from 0 行 to 1 行, and calling close before
             // commit puts the closing entry into this same commit.
             update("INSERT INTO daicyoB (ID, Sub, Nendo) VALUES (2, 1, 2024)");
             run.close(QStringLiteral("2 件"));
             transaction.commit();
         },
         {"||開始||年度 2024", "daicyoA|ID=1|品名、購入価格、daicyoB|書庫、5000、1 行|書棚、6000、1 行",
          "daicyoA|ID=2|daicyoB|0 行|1 行", "||終了||2 件"}},
        {"lastTransactionTakenBackLeavesNoClosing",
         [&](ChangeLogOperation &run, Database &database) {
             {
                 engine::Transaction transaction(database);
                 update("UPDATE daicyoA SET 品名='書棚' WHERE ID=1");
                 transaction.commit();
             }
             engine::Transaction transaction(database);
             update("UPDATE daicyoA SET 品名='棚' WHERE ID=2");
             // close is called but the transaction is not committed, so neither this change nor
             // the closing entry is kept; the earlier commit's entry stays.
             run.close(QStringLiteral("2 件"));
             // rolled back by the destructor: the run did not complete
         },
         {"||開始||年度 2024", "daicyoA|ID=1|品名|書庫|書棚"}},
        {"stepOfARunHasNoOpeningOrClosingOfItsOwn",
         [&](ChangeLogOperation &run, Database &database) {
             {
                 // An operation of kind Bulk made while run is open reports itself as a step, and
                 // its own text never appears among the entries.
                 ChangeLogOperation step(QString(), ChangeLogOperation::Kind::Bulk, QStringLiteral("内側"));
                 EXPECT_TRUE(step.isStep());
                 engine::Transaction transaction(database);
                 update("UPDATE daicyoA SET 品名='書棚' WHERE ID=1");
                 transaction.commit();
             }
             ChangeLogOperation step(QString(), ChangeLogOperation::Kind::Bulk);
             engine::Transaction transaction(database);
             update("UPDATE daicyoA SET 品名='棚' WHERE ID=2");
             step.close(QStringLiteral("2 件")); // closes the run it is a step of
             transaction.commit();
             // Closing the step closed the outer run, whose closing entry follows the step's
             // changes.
             EXPECT_TRUE(run.closed());
         },
         {"||開始||年度 2024", "daicyoA|ID=1|品名|書庫|書棚", "daicyoA|ID=2|品名|机|棚", "||終了||2 件"}},
        {"runThatChangesNothingOpensAndClosesInOneCommit",
         [&](ChangeLogOperation &run, Database &database) {
             // With nothing changed, the opening and closing entries are written together by this
             // one commit.
             engine::Transaction transaction(database);
             run.close(QStringLiteral("0 件"));
             transaction.commit();
         },
         {"||開始||年度 2024", "||終了||0 件"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterFolder folder;
        MakeRegister(folder);
        appendAsset(folder.data(), 1, QStringLiteral("書庫"), 5000);
        appendAsset(folder.data(), 2, QStringLiteral("机"), 800);
        appendYearRow(folder.data(), 1, 1);
        const size_t before = allEntries(folder).size();
        {
            // run is declared before database, so database is destroyed first at the end of the
            // block.
            ChangeLogOperation run(QStringLiteral("一括更新計算"), ChangeLogOperation::Kind::Bulk,
                                   QStringLiteral("年度 2024"));
            Database database(engine::Session::defaultSession(), QStringLiteral("BULKTEST"), folder.data());
            c.body(run, database);
        }
        EXPECT_EQ(entriesSince(folder, before), c.entries);
        EXPECT_TRUE(store::VerifyChangeLog(folder.data()).ok);
        // The closing entry went in with the last changes: one commit, one time.
        const auto entries = allEntries(folder);
        // Only runs that closed are checked; the closing entry carries the same time as the entry
        // written just before it.
        if (entries.back().column == QStringLiteral("終了")) {
            EXPECT_EQ(entries.back().time, entries[entries.size() - 2].time);
        }
    }
}

// A batch run counts year rows per asset: what a rolled-back savepoint wrote
// is not counted, and a row added and removed again leaves no entry.
TEST(ChangeLog, BulkRunCountsYearRowsThroughSavepoints)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    appendYearRow(folder.data(), 6, 1);
    const size_t before = allEntries(folder).size();
    {
        // An empty text gives an opening entry with nothing after 開始.
        ChangeLogOperation run(QStringLiteral("一括更新計算"), ChangeLogOperation::Kind::Bulk, QString());
        engine::Database database(engine::Session::defaultSession(), QStringLiteral("TALLYTEST"), folder.data());
        const auto yearRow = [](int id, int sub) {
            sql(QStringLiteral("TALLYTEST"),
                QStringLiteral("INSERT INTO daicyoB (ID, Sub, Nendo) VALUES (%1, %2, 2024)").arg(id).arg(sub));
        };
        {
            engine::Transaction transaction(database);
            {
                engine::Savepoint kept(database);
                yearRow(3, 1);
                yearRow(3, 2);
                // release keeps these two rows in the transaction.
                kept.release();
            }
            {
                engine::Savepoint failed(database); // taken back with what it counted
                yearRow(3, 3);
                yearRow(7, 1);
            }
            yearRow(4, 1);
            sql(QStringLiteral("TALLYTEST"), QStringLiteral("DELETE FROM daicyoB WHERE ID=4"));
            yearRow(5, 1);
            sql(QStringLiteral("TALLYTEST"), QStringLiteral("UPDATE daicyoB SET Nendo=2025 WHERE ID=5"));
            sql(QStringLiteral("TALLYTEST"), QStringLiteral("DELETE FROM daicyoB WHERE ID=6"));
            yearRow(3, 4);
            run.close(QStringLiteral("3 件")); // the closing entry goes with the run's last commit
            transaction.commit();
        }
    }
    // ID=3 keeps its two released rows and the later fourth, 0 to 3, while its third went with the
    // failed savepoint; ID=7 appears only there and has no entry; ID=4 was added and deleted
    // again; ID=5, added then edited, counts 0 to 1; and ID=6 loses the row made in setup, 1 to 0.
    EXPECT_EQ(entriesSince(folder, before), (QStringList{
                                                "||開始||",
                                                "daicyoA|ID=3|daicyoB|0 行|3 行",
                                                "daicyoA|ID=5|daicyoB|0 行|1 行",
                                                "daicyoA|ID=6|daicyoB|1 行|0 行",
                                                "||終了||3 件",
                                            }));
    EXPECT_TRUE(store::VerifyChangeLog(folder.data()).ok);
}

// A commit of many assets lying close together counts their year rows in one
// walk: assets with rows kept from before, an untouched asset inside the
// range and one outside it must come out as counted one by one.
TEST(ChangeLog, BulkRunOverManyAssetsCountsEachAssetsYearRows)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    appendYearRow(folder.data(), 10, 1);
    appendYearRow(folder.data(), 20, 1);
    appendYearRow(folder.data(), 20, 2);
    appendYearRow(folder.data(), 40, 1); // untouched, inside the range
    appendYearRow(folder.data(), 500, 1); // untouched, outside it
    const size_t before = allEntries(folder).size();
    QStringList expected{QStringLiteral("||開始||")};
    {
        ChangeLogOperation run(QStringLiteral("一括更新計算"), ChangeLogOperation::Kind::Bulk, QString());
        engine::Database database(engine::Session::defaultSession(), QStringLiteral("WALKTEST"), folder.data());
        engine::Transaction transaction(database);
        // Asset 40 is skipped, so 79 of the 80 IDs change; each other asset gets id % 3 + 1 new
        // rows after any it kept.
        for (int id = 1; id <= 80; ++id) {
            if (id == 40)
                continue;
            if (id == 20) {
                // Asset 20 drops one of its two rows, going from 2 to 1, and gains none.
                sql(QStringLiteral("WALKTEST"), QStringLiteral("DELETE FROM daicyoB WHERE ID=20 AND Sub=2"));
                expected << QStringLiteral("daicyoA|ID=20|daicyoB|2 行|1 行");
                continue;
            }
            // Asset 10 keeps its setup row, so with 10 % 3 + 1 = 2 new rows at subs 2 and 3 it
            // counts from 1 to 3.
            const int kept = id == 10 ? 1 : 0;
            const int added = id % 3 + 1;
            for (int sub = kept + 1; sub <= kept + added; ++sub)
                appendYearRow(QStringLiteral("WALKTEST"), id, sub);
            expected << QStringLiteral("daicyoA|ID=%1|daicyoB|%2 行|%3 行").arg(id).arg(kept).arg(kept + added);
        }
        run.close(QStringLiteral("79 件"));
        transaction.commit();
    }
    expected << QStringLiteral("||終了||79 件");
    // Assets 40 and 500 are untouched and must not appear, although 40 lies among the changed IDs.
    EXPECT_EQ(entriesSince(folder, before), expected);
}

TEST(ChangeLog, StatementOverAThousandRowsIsOneEntry)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    {
        ChangeLogOperation setup(QStringLiteral("準備"), ChangeLogOperation::Kind::Bulk);
        engine::Database database(engine::Session::defaultSession(), QStringLiteral("MANYTEST"), folder.data());
        engine::Transaction transaction(database);
        // The 1001 rows are made under a bulk setup operation so that the statement below starts
        // from them.
        for (int sub = 1; sub <= 1001; ++sub)
            appendYearRow(QStringLiteral("MANYTEST"), 9, sub);
        transaction.commit();
    }
    const size_t before = allEntries(folder).size();
    {
        const ChangeLogOperation operation(QStringLiteral("qpn sql"));
        sql(folder.data(), QStringLiteral("UPDATE daicyoB SET Nendo=1999 WHERE ID=9"));
    }
    // The whole UPDATE is one SQL文 entry: before counts the 1001 rows it touched, and after holds
    // the statement.
    EXPECT_EQ(entriesSince(folder, before),
              QStringList{"daicyoB||SQL文|daicyoB 1001 行|UPDATE daicyoB SET Nendo=1999 WHERE ID=9"});
}

TEST(ChangeLog, FailedChangeLeavesNoEntry)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    const size_t before = allEntries(folder).size();
    engine::Database database(engine::Session::defaultSession(), QStringLiteral("FAILTEST"), folder.data());
    {
        engine::Transaction transaction(database);
        // The insert runs inside a Transaction that is never committed.
        appendAsset(QStringLiteral("FAILTEST"), 3, QStringLiteral("棚"), 100);
        // rolled back by the destructor
    }
    // A name the engine rejects throws EngineError, and that failed write leaves no entry either.
    EXPECT_THROW(appendAsset(folder.data(), 4, QStringLiteral("あまりにも長い品名あまりにも長い品名あまりにも長い品名あまりにも長い"), 1),
                 engine::EngineError);
    EXPECT_EQ(allEntries(folder).size(), before);
}

TEST(ChangeLog, StatementsWritingTheLogAreRefused)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    const auto before = allEntries(folder);
    // Lower-case, quoted and plain table names are all refused, for deletes, updates, inserts,
    // drops and schema changes.
    for (const char *statement : {"DELETE FROM Rireki", "UPDATE rireki SET Ato='x'", "DELETE FROM \"Rireki\" WHERE No=1",
                                  "INSERT INTO Rireki (No) VALUES (999)", "DROP TABLE rireki",
                                  "ALTER TABLE Rireki ADD x INTEGER"}) {
        SCOPED_TRACE(statement);
        try {
            sql(folder.data(), QString::fromUtf8(statement));
            ADD_FAILURE() << "not refused";
        } catch (const engine::EngineError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("変更履歴は変更できません。"));
        }
    }
    // Through a cursor too: the commit is refused.
    engine::Table log;
    log.setDatabaseName(folder.data());
    log.setTableName(QStringLiteral("Rireki"));
    log.open();
    log.first();
    log.edit();
    log.fieldByName(QStringLiteral("Ato")).setAsString(QStringLiteral("x"));
    // Edits through a Table cursor are refused at post; cancel then drops the edit before the
    // cursor is closed.
    EXPECT_THROW(log.post(), engine::EngineError);
    log.cancel();
    log.close();
    const auto after = allEntries(folder);
    ASSERT_EQ(after.size(), before.size());
    // The log keeps its size and last hash, and its chain still verifies.
    EXPECT_EQ(after.back().hash, before.back().hash);
    EXPECT_TRUE(store::VerifyChangeLog(folder.data()).ok);
}

TEST(ChangeLog, VerificationFindsTamperingAtItsEntry)
{
    struct Case
    {
        const char *name;
        const char *statement;
        qint64 mismatch;
    };
    // In the inserted case a copy of entry 4 is made as 1004, the entries after 4 are negated and
    // then each set to -No+1, so old 5 becomes -5 and then 6, and finally the copy takes number 5,
    // so entry 5 no longer follows the chain. Deleting every entry fails at 1, while cutting off
    // the tail leaves an unbroken chain, written here as a mismatch of 0.
    const Case cases[] = {
        {"edited", "UPDATE Rireki SET Ato='改ざん' WHERE No=5", 5},
        {"deleted", "DELETE FROM Rireki WHERE No=6", 6},
        {"inserted", "INSERT INTO Rireki SELECT No + 1000, Nichiji, Riyousha, Tanmatsu, Program, Sousa, TableName, "
                     "KeyText, Koumoku, Mae, Ato, Hash FROM Rireki WHERE No=4; UPDATE Rireki SET No=-No WHERE No>4; "
                     "UPDATE Rireki SET No=-No+1 WHERE No<0; UPDATE Rireki SET No=5 WHERE No=1004",
         5},
        {"emptied", "DELETE FROM Rireki", 1},
        {"cutShortIsNoBreakInTheChain", "DELETE FROM Rireki WHERE No>10", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterFolder folder;
        MakeRegister(folder);
        // The temporary RawLog is closed at the end of this statement, before verification reads
        // the file.
        RawLog(logFile(folder)).exec(QString::fromUtf8(c.statement));
        const auto result = store::VerifyChangeLog(folder.data());
        if (c.mismatch == 0) {
            EXPECT_TRUE(result.ok);
            continue;
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.firstMismatch, std::optional<qint64>(c.mismatch));
        EXPECT_EQ(result.message,
                  QStringLiteral("変更履歴に不整合があります。番号【%1】以降の記録が変更されています。").arg(c.mismatch));
    }
}

TEST(ChangeLog, AnchorCatchesALogRewrittenWithRecomputedHashes)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    const auto original = allEntries(folder);
    // MakeRegister must have written at least 12 entries so that entry 10 lies inside the log with
    // entries after it.
    ASSERT_GE(original.size(), 12u);
    // An anchor pairs an entry number with its hash; filed pins entry 10 and last pins the final
    // entry.
    const store::ChangeLogAnchor filed{10, original[9].hash};
    const store::ChangeLogAnchor last{qint64(original.size()), original.back().hash};
    EXPECT_TRUE(store::VerifyChangeLog(folder.data(), {filed, last}).ok);

    // Entry 8 rewritten and every hash from it on recomputed: the chain holds.
    {
        RawLog raw(logFile(folder));
        raw.exec(QStringLiteral("UPDATE Rireki SET Ato='改ざん' WHERE No=8"));
        // Recomputing starts from entry 7's hash, original[6], because entry 8, at index 7, is the
        // first one rewritten.
        QString previous = original[6].hash;
        for (size_t i = 7; i < original.size(); ++i) {
            engine::changelog::Record record;
            const ChangeLogEntry &e = original[i];
            // The record's hash field is left empty because ComputeHash derives the hash from the
            // previous hash and these fields.
            record = {e.number, engine::changelog::TimeText(e.time), e.user, e.computer, e.program, e.operation,
                      e.table, e.key, e.column, e.before, i == 7 ? QStringLiteral("改ざん") : e.after, {}};
            previous = engine::changelog::ComputeHash(previous, record);
            raw.exec(QStringLiteral("UPDATE Rireki SET Hash='%1' WHERE No=%2").arg(previous).arg(e.number));
        }
    }
    // Without anchors the recomputed chain verifies, so only the filed anchor reveals the change,
    // at entry 10.
    EXPECT_TRUE(store::VerifyChangeLog(folder.data()).ok);
    const auto caught = store::VerifyChangeLog(folder.data(), {filed});
    EXPECT_FALSE(caught.ok);
    EXPECT_EQ(caught.firstMismatch, std::optional<qint64>(10));

    // Cut short after the filed page: its last entry is gone.
    RawLog(logFile(folder)).exec(QStringLiteral("DELETE FROM Rireki WHERE No>=%1").arg(last.number));
    // Deleting from the last anchored number on removes the entry that anchor names, and that
    // entry is reported as the mismatch.
    EXPECT_EQ(store::VerifyChangeLog(folder.data(), {last}).firstMismatch, std::optional<qint64>(last.number));
}

TEST(ChangeLog, MissingOrReplacedLogIsReportedNotStartedAfresh)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    // With the log file gone, verification fails with a not-found message rather than passing on
    // an empty log.
    ASSERT_TRUE(QFile::remove(logFile(folder)));
    const auto result = store::VerifyChangeLog(folder.data());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QStringLiteral("が見つかりません。")));

    // One OK answer is scripted for the dialog MakeTBL shows about the missing file, and the log
    // is not recreated.
    ScriptedDialogs dialogs({DialogButton::Ok});
    const ScopedDialogs scope(dialogs);
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    maker.MakeTBL(folder.data());
    EXPECT_FALSE(QFile::exists(logFile(folder)));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown().front().text.contains(QStringLiteral("Rireki.DAT")));

    // Another register's log put in its place does not start with the anchored entry.
    const RegisterFolder other;
    MakeRegister(other);
    ASSERT_TRUE(QFile::copy(logFile(other), logFile(folder)));
    EXPECT_EQ(store::VerifyChangeLog(folder.data()).firstMismatch, std::optional<qint64>(1));
}

TEST(ChangeLog, FiltersByDayAssetOperationAndUser)
{
    const RegisterFolder folder;
    MakeRegister(folder);
    {
        const ChangeLogOperation operation(QStringLiteral("資産登録"));
        // Under one operation, assets 12 and 120 each log ID, 品名 and 購入価格, and year row 12/3 logs
        // ID, Sub and Nendo: nine entries in all, the count byOperation expects.
        appendAsset(folder.data(), 12, QStringLiteral("机"), 100);
        appendAsset(folder.data(), 120, QStringLiteral("椅子"), 100);
        appendYearRow(folder.data(), 12, 3);
    }
    store::ChangeLogFilter byAsset;
    byAsset.asset = 12;
    QStringList keys;
    for (const auto &e : store::ReadChangeLog(folder.data(), byAsset))
        keys << e.table + u' ' + e.key;
    keys.removeDuplicates();
    // Asset 12's selection holds its asset row and its year row but nothing of asset 120.
    EXPECT_EQ(keys, (QStringList{"daicyoA ID=12", "daicyoB ID=12,Sub=3"}));

    store::ChangeLogFilter byOperation;
    byOperation.operation = QStringLiteral("資産登録");
    EXPECT_EQ(store::ReadChangeLog(folder.data(), byOperation).size(), 9u);

    const QDate today = QDate::currentDate();
    store::ChangeLogFilter days;
    days.from = today;
    days.to = today;
    // Every entry was written today, so a range of today alone selects the whole log, and a range
    // from tomorrow with no end selects nothing.
    EXPECT_EQ(store::ReadChangeLog(folder.data(), days).size(), allEntries(folder).size());
    days.from = today.addDays(1);
    days.to = std::nullopt;
    EXPECT_TRUE(store::ReadChangeLog(folder.data(), days).empty());
    store::ChangeLogFilter byUser;
    byUser.user = QStringLiteral("誰でもない");
    // A user with no entries selects nothing.
    EXPECT_TRUE(store::ReadChangeLog(folder.data(), byUser).empty());
}
