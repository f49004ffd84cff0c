#include "tests/engine/EngineFixture.h"

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <sqlite3.h>

#include <memory>

namespace qpn::engine {
namespace {

class TransactionLock : public EngineFixture
{
protected:
    void SetUp() override
    {
        fillYearRows();
        create(accounts());
        auto kamoku = open("kamoku");
        kamoku->append();
        kamoku->fieldByName("ID").setAsInteger(1);
        kamoku->fieldByName("kamokumei").setAsString(QStringLiteral("建物"));
        kamoku->post();
    }

    Session m_session{QStringLiteral("BBB")};
};

TEST_F(TransactionLock, RollbackRestoresEveryTableOfTheFolder)
{
    Database data(m_session, "AAA", folder());
    Table years;
    years.setDatabaseName("AAA");
    years.setTableName("daicyoB");
    years.open();
    Table kamoku;
    kamoku.setDatabaseName("AAA");
    kamoku.setTableName("kamoku");
    kamoku.open();

    data.startTransaction();
    EXPECT_TRUE(data.inTransaction());
    years.first();
    years.remove();
    kamoku.edit();
    kamoku.fieldByName("kamokumei").setAsString(QStringLiteral("構築物"));
    kamoku.post();
    data.rollback();

    EXPECT_FALSE(data.inTransaction());
    EXPECT_EQ(years.recordCount(), 12);
    EXPECT_EQ(kamoku.fieldByName("kamokumei").asString(), QStringLiteral("建物"));
    auto fresh = open("daicyoB");
    EXPECT_EQ(fresh->recordCount(), 12);

    {
        Transaction transaction(data);
        years.first();
        years.remove();
        transaction.commit();
    }
    {
        Transaction abandoned(data); // rolls back when it goes out of scope
        years.first();
        years.remove();
    }
    EXPECT_EQ(open("daicyoB")->recordCount(), 11);
}

// A commit that cannot take the folder's files (another program is reading
// one) fails with a text that names the data folder as a folder, not as a
// table, and leaves the transaction open for a rollback.
TEST_F(TransactionLock, AFailedCommitNamesTheFolder)
{
    m_session.setLockRetryCount(1);
    m_session.setLockWaitMs(10);
    Database data(m_session, "AAA", folder());
    Table kamoku;
    kamoku.setDatabaseName("AAA");
    kamoku.setTableName("kamoku");
    kamoku.open();

    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open(QDir(folder()).filePath("kamoku.DAT").toUtf8().constData(), &reader), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> closeReader(reader, sqlite3_close);
    // An open read transaction holds the file's shared lock until it ends.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr), SQLITE_OK);

    Transaction transaction(data);
    kamoku.edit();
    kamoku.fieldByName("kamokumei").setAsString(QStringLiteral("構築物"));
    kamoku.post();
    try {
        transaction.commit();
        ADD_FAILURE() << "commit went through a held shared lock";
    } catch (const EngineError &error) {
        const QString message = error.message();
        EXPECT_TRUE(message.contains(QStringLiteral("（フォルダ：") + folder())) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("The folder '") + folder() + QStringLiteral("'")))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("table")) || message.contains(QStringLiteral("テーブル")))
            << message.toStdString();
        EXPECT_EQ(error.cause(), EngineError::Cause::InUse);
        EXPECT_TRUE(error.context().table.contains(QDir(folder()).dirName()));
    }
    EXPECT_TRUE(data.inTransaction());
    ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    data.rollback();
    EXPECT_EQ(open("kamoku")->fieldByName("kamokumei").asString(), QStringLiteral("建物"));
}

TEST_F(TransactionLock, AnEditedRowIsLockedAgainstOtherSessionsUntilPost)
{
    m_session.setLockRetryCount(3);
    m_session.setLockWaitMs(20);
    auto mine = open("daicyoB");
    auto theirs = open("DAICYOB.DAT", "BBB");
    ASSERT_TRUE(mine->findKey({2, 1}));
    ASSERT_TRUE(theirs->findKey({2, 1}));
    mine->edit();

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(errorOf([&] { theirs->edit(); }), "Record in the table 'daicyoB' is in use by another user");
    EXPECT_GE(timer.elapsed(), 3 * 20 - 5); // it waited through its retries
    EXPECT_EQ(theirs->state(), DatasetState::Browse);
    EXPECT_EQ(errorOf([&] { theirs->remove(); }), "Record in the table 'daicyoB' is in use by another user");

    mine->fieldByName("F1").setAsInteger(1);
    mine->post();
    EXPECT_EQ(theirs->fieldByName("F1").asInteger(), 1); // rows read before are not shown stale
    theirs->edit(); // the lock is free now, and the row is read again
    EXPECT_EQ(theirs->fieldByName("F1").asInteger(), 1);
    theirs->cancel();
    // Another row was never locked.
    ASSERT_TRUE(theirs->findKey({2, 2}));
    mine->edit();
    theirs->edit();
    theirs->cancel();
}

TEST_F(TransactionLock, ALiveResultEditsThroughTheTablesLocksAndChecks)
{
    m_session.setLockRetryCount(2);
    m_session.setLockWaitMs(10);
    auto table = open("daicyoB");
    Query live;
    live.setSessionName(QStringLiteral("BBB"));
    live.setDatabaseName(folder());
    live.setSql(QStringLiteral("SELECT * FROM daicyoB WHERE ID = 2 ORDER BY Sub"));
    live.setRequestLive(true);
    live.open();
    live.next(); // (2, 1)

    // A row another cursor holds is refused as the table refuses it.
    ASSERT_TRUE(table->findKey({2, 1}));
    table->edit();
    EXPECT_EQ(errorOf([&] { live.edit(); }), "Record in the table 'daicyoB' is in use by another user");
    EXPECT_EQ(errorOf([&] { live.remove(); }), "Record in the table 'daicyoB' is in use by another user");
    table->cancel();

    // The result's own edit holds the row against the table until it posts.
    live.edit();
    live.fieldByName(QStringLiteral("F1")).setAsInteger(1);
    EXPECT_EQ(errorOf([&] { table->edit(); }), "Record in the table 'daicyoB' is in use by another user");
    live.post();
    table->edit();
    EXPECT_EQ(table->fieldByName(QStringLiteral("F1")).asInteger(), 1);
    table->cancel();

    // A row deleted behind the result, and a new row without its whole key.
    Query erase;
    erase.setDatabaseName(folder());
    erase.setSql(QStringLiteral("DELETE FROM daicyoB WHERE ID = 2 AND Sub = 2"));
    erase.execSql();
    live.next(); // (2, 2)
    EXPECT_EQ(errorOf([&] { live.edit(); }),
              "Record has been changed or deleted by another user, session, or table cursor in the table 'daicyoB'");
    live.append();
    live.fieldByName(QStringLiteral("ID")).setAsInteger(2);
    EXPECT_EQ(errorOf([&] { live.post(); }), "A value must be provided for the field 'Sub' in the table 'daicyoB'");
    live.fieldByName(QStringLiteral("Sub")).setAsInteger(9);
    live.post();
    EXPECT_TRUE(open("daicyoB")->findKey({2, 9}));
}

TEST_F(TransactionLock, PostOfARowChangedBehindTheCursorFails)
{
    auto table = open("daicyoB");
    ASSERT_TRUE(table->findKey({1, 0}));
    table->edit();
    Query update;
    update.setDatabaseName(folder());
    update.setSql("UPDATE daicyoB SET F1 = 1 WHERE ID = 1 AND Sub = 0");
    update.execSql();
    EXPECT_EQ(update.rowsAffected(), 1);
    table->fieldByName("Nendo").setAsInteger(2000);
    EXPECT_EQ(errorOf([&] { table->post(); }),
              "Record has been changed or deleted by another user, session, or table cursor in the table 'daicyoB'");
    table->cancel();
    table->edit(); // editing again starts from the row as it is now
    EXPECT_EQ(table->fieldByName("F1").asInteger(), 1);
    table->fieldByName("Nendo").setAsInteger(2000);
    table->post();
    EXPECT_EQ(open("daicyoB")->fieldByName("Nendo").asInteger(), 2000);
}

TEST_F(TransactionLock, AnEditedRowReadsAsItWasReadUnderItsLock)
{
    // A field not set reads the row as the edit read it, however late it is
    // asked for; a change made behind the cursor still fails the post, inside
    // a transaction that already writes the table as outside one.
    struct Case { const char *name; bool inTransaction; int id; };
    const Case cases[] = {{"outside a transaction", false, 1}, {"inside a writing transaction", true, 2}};
    Database data(Session::defaultSession(), "CCC", folder());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto table = open("daicyoB");
        if (c.inTransaction) {
            data.startTransaction();
            ASSERT_TRUE(table->findKey({c.id, 1}));
            table->edit();
            table->fieldByName(QStringLiteral("当年償却額")).setAsCurrency(Currency::fromYen(1));
            table->post();
        }
        ASSERT_TRUE(table->findKey({c.id, 0}));
        table->edit();
        table->fieldByName("Nendo").setAsInteger(2000);
        EXPECT_EQ(table->fieldByName("Nendo").asInteger(), 2000);
        EXPECT_EQ(table->fieldByName("Sub").asInteger(), 0);
        Query update;
        update.setDatabaseName(folder());
        update.setSql(QStringLiteral("UPDATE daicyoB SET F1 = 5, Nendo = 1990 WHERE ID = %1 AND Sub = 0").arg(c.id));
        update.execSql();
        EXPECT_TRUE(table->fieldByName("F1").isNull());
        EXPECT_EQ(table->fieldByName(QStringLiteral("期首残高")).asCurrency(), Currency::fromYen(c.id * 1000));
        EXPECT_EQ(table->fieldByName("Nendo").asInteger(), 2000);
        EXPECT_EQ(errorOf([&] { table->post(); }),
                  "Record has been changed or deleted by another user, session, or table cursor in the table 'daicyoB'");
        table->cancel();
        EXPECT_EQ(table->fieldByName("F1").asInteger(), 5);
        EXPECT_EQ(table->fieldByName("Nendo").asInteger(), 1990);
        if (c.inTransaction)
            data.commit();
    }

    // A live result posts the field set and keeps the row's other values.
    Query live;
    live.setDatabaseName(folder());
    live.setSql(QStringLiteral("SELECT * FROM daicyoB WHERE ID = 3 ORDER BY Sub"));
    live.setRequestLive(true);
    live.open();
    live.edit();
    live.fieldByName("F1").setAsInteger(7);
    EXPECT_EQ(live.fieldByName("Nendo").asInteger(), 2019);
    live.post();
    EXPECT_EQ(live.fieldByName("F1").asInteger(), 7);
    EXPECT_EQ(live.fieldByName(QStringLiteral("期首残高")).asCurrency(), Currency::fromYen(3000));
    EXPECT_EQ(live.fieldByName("Sub").asInteger(), 0);
}

TEST_F(TransactionLock, LocksHoldBetweenProcessesAndDieWithTheirProcess)
{
    Session::defaultSession().setLockRetryCount(2);
    Session::defaultSession().setLockWaitMs(10);
    const auto startHolder = [&](QProcess &holder) {
        holder.start(QStringLiteral(QPN_LOCK_HOLDER), {folder(), "daicyoB", "3"});
        EXPECT_TRUE(holder.waitForReadyRead(20000));
        EXPECT_EQ(holder.readLine().trimmed(), "locked");
    };
    auto table = open("daicyoB");
    ASSERT_TRUE(table->findKey({3, 0}));
    {
        QProcess holder;
        startHolder(holder);
        EXPECT_EQ(errorOf([&] { table->edit(); }), "Record in the table 'daicyoB' is in use by another user");
        holder.write("\n");
        holder.closeWriteChannel();
        EXPECT_TRUE(holder.waitForFinished(20000));
        table->edit();
        table->cancel();
    }
    {
        QProcess holder;
        startHolder(holder);
        holder.kill();
        EXPECT_TRUE(holder.waitForFinished(20000));
        table->edit(); // the dead process left no lock behind
        table->cancel();
    }
    Session::defaultSession().setLockRetryCount(15);
    Session::defaultSession().setLockWaitMs(100);
}

// Inside a transaction that has written the table an edit only checks that
// nobody holds the record, but every other cursor still meets it as a lock,
// and a post after the transaction ended takes the record for real.
TEST_F(TransactionLock, EditsInsideAWritingTransactionMeetEveryLock)
{
    for (Session *session : {&Session::defaultSession(), &m_session}) {
        session->setLockRetryCount(2);
        session->setLockWaitMs(10);
    }
    const QString inUse = QStringLiteral("Record in the table 'daicyoB' is in use by another user");
    Database data(Session::defaultSession(), "CCC", folder());
    auto mine = open("daicyoB");
    auto sameSession = open("daicyoB");
    auto otherSession = open("daicyoB", "BBB");
    data.startTransaction();
    ASSERT_TRUE(mine->findKey({1, 0}));
    mine->edit();
    mine->fieldByName("F1").setAsInteger(1);
    mine->post();

    ASSERT_TRUE(mine->findKey({2, 1}));
    mine->edit();
    ASSERT_TRUE(sameSession->findKey({2, 1}));
    ASSERT_TRUE(otherSession->findKey({2, 1}));
    EXPECT_EQ(errorOf([&] { sameSession->edit(); }), inUse);
    EXPECT_EQ(errorOf([&] { otherSession->remove(); }), inUse);
    mine->fieldByName("F1").setAsInteger(2);
    mine->post();
    sameSession->edit(); // given back at the post
    sameSession->cancel();

    const auto startHolder = [&](QProcess &holder) {
        holder.start(QStringLiteral(QPN_LOCK_HOLDER), {folder(), "daicyoB", "3"});
        ASSERT_TRUE(holder.waitForReadyRead(20000));
        EXPECT_EQ(holder.readLine().trimmed(), "locked");
    };
    const auto release = [](QProcess &holder) {
        holder.write("\n");
        holder.closeWriteChannel();
        EXPECT_TRUE(holder.waitForFinished(20000));
    };
    ASSERT_TRUE(mine->findKey({3, 0}));
    {
        QProcess holder; // another program edits the record
        startHolder(holder);
        EXPECT_EQ(errorOf([&] { mine->edit(); }), inUse);
        release(holder);
    }
    mine->edit();
    data.commit();
    {
        QProcess holder; // takes the record after the commit, before the post
        startHolder(holder);
        mine->fieldByName("F1").setAsInteger(3);
        EXPECT_EQ(errorOf([&] { mine->post(); }), inUse);
        release(holder);
    }
    mine->post();
    auto fresh = open("daicyoB");
    ASSERT_TRUE(fresh->findKey({2, 1}));
    EXPECT_EQ(fresh->fieldByName("F1").asInteger(), 2);
    ASSERT_TRUE(fresh->findKey({3, 0}));
    EXPECT_EQ(fresh->fieldByName("F1").asInteger(), 3);
    for (Session *session : {&Session::defaultSession(), &m_session}) {
        session->setLockRetryCount(15);
        session->setLockWaitMs(100);
    }
}

} // namespace
} // namespace qpn::engine
