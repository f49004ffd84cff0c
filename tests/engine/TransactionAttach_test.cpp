#include "tests/engine/EngineFixture.h"

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Session.h"

#include <QFile>

namespace qpn::engine {
namespace {

// Tables and statements whose files are first needed after a transaction
// started, and statements run again after their tables changed.
class TransactionAttach : public EngineFixture
{
protected:
    void SetUp() override
    {
        fillYearRows();
        create(accounts());
    }

    std::unique_ptr<Table> table(const QString &name)
    {
        auto opened = std::make_unique<Table>();
        opened->setDatabaseName("AAA");
        opened->setTableName(name);
        return opened;
    }

    int count(const QString &sql)
    {
        Query query;
        query.setDatabaseName(folder());
        query.setSql(sql);
        query.open();
        return query.fieldByName("N").asInteger();
    }

    Session m_session{QStringLiteral("TXA")};
};

TEST_F(TransactionAttach, TablesFirstUsedInsideATransactionJoinIt)
{
    Database data(m_session, "AAA", folder());
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "committed" : "rolled back");
        Transaction transaction(data);
        auto years = table("daicyoB");
        years->open(); // not attached before the transaction began
        years->findKey({1, 2});
        years->edit();
        years->fieldByName("F1").setAsInteger(1);
        years->post();
        auto accounts = table("kamoku");
        accounts->open();
        accounts->append();
        accounts->fieldByName("ID").setAsInteger(7);
        accounts->fieldByName("kamokumei").setAsString(QStringLiteral("器具"));
        accounts->post();
        Query remove;
        remove.setDatabaseName("AAA");
        remove.setSql("delete from daicyoB where ID = 3");
        remove.execSql();
        years.reset();
        accounts.reset();
        if (keep)
            transaction.commit();
    }
    EXPECT_EQ(count("select count(*) as N from daicyoB where F1 = 1"), 1);
    EXPECT_EQ(count("select count(*) as N from kamoku"), 1);
    EXPECT_EQ(count("select count(*) as N from daicyoB"), 8);
}

TEST_F(TransactionAttach, AForeignFileInTheFolderIsReportedWhenUsed)
{
    QFile foreign(folder() + "/Junk.DAT");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a table");
    foreign.close();
    Database data(m_session, "AAA", folder());
    Transaction transaction(data); // the folder's other tables still attach
    auto years = table("daicyoB");
    years->open();
    EXPECT_EQ(years->recordCount(), 12);
    EXPECT_EQ(errorOf([&] { table("Junk")->open(); }), "Header information corrupt in the table 'Junk'");
}

TEST_F(TransactionAttach, RepeatedStatementsSeeNewValuesAndColumns)
{
    Query select;
    select.setDatabaseName(folder());
    select.setSql("select * from daicyoB where ID = :ID order by Sub");
    for (const int id : {1, 2, 1}) {
        select.setParam("ID", id);
        select.open();
        EXPECT_EQ(select.recordCount(), 4);
        EXPECT_EQ(select.fieldByName("ID").asInteger(), id);
        select.close();
    }
    Query alter;
    alter.setDatabaseName(folder());
    alter.setSql("alter table daicyoB add memo char(10)");
    alter.execSql();
    select.setParam("ID", 3);
    select.open();
    ASSERT_NE(select.findField("memo"), nullptr);
    EXPECT_EQ(select.fieldByName("Sub").asInteger(), 0);
}

} // namespace
} // namespace qpn::engine

namespace qpn::engine {
namespace {

// A folder of fifteen tables, more than SQLite attaches to one connection at
// once (the register's ten, the two report work tables and a few more): every
// table is usable, and one transaction over as many files as SQLite attaches
// commits or rolls back in all of them.
class ManyTables : public EngineFixture
{
protected:
    static constexpr int Tables = 15;
    static QString name(int i) { return QStringLiteral("T%1").arg(i, 2, 10, QChar(u'0')); }

    void SetUp() override
    {
        for (int i = 1; i <= Tables; ++i) {
            TableSchema schema = accounts();
            schema.name = name(i);
            create(schema);
        }
    }

    void addRow(int table, int id)
    {
        Table t;
        t.setDatabaseName(QStringLiteral("AAA"));
        t.setSessionName(m_session.name());
        t.setTableName(name(table));
        t.open();
        t.append();
        t.fieldByName("ID").setAsInteger(id);
        t.post();
    }

    int rows(int table)
    {
        Table t;
        t.setDatabaseName(folder());
        t.setTableName(name(table));
        t.open();
        return t.recordCount();
    }

    Session m_session{QStringLiteral("MANY")};
};

TEST_F(ManyTables, EveryTableIsUsableAndOneTransactionSpansTheFilesItTouches)
{
    Database data(m_session, "AAA", folder());
    for (int i = 1; i <= Tables; ++i)
        addRow(i, 1);
    // The first ten in one transaction rolled back, the last ten in one committed.
    {
        Transaction transaction(data);
        for (int i = 1; i <= 10; ++i)
            addRow(i, 2);
    }
    {
        Transaction transaction(data);
        for (int i = Tables - 9; i <= Tables; ++i)
            addRow(i, 3);
        transaction.commit();
    }
    for (int i = 1; i <= Tables; ++i)
        EXPECT_EQ(rows(i), i > Tables - 10 ? 2 : 1) << name(i).toStdString();
}

// The desktop program keeps its tables open for as long as it runs: fifteen
// cursors open at once on one folder each read and write, outside and inside
// a transaction, while SQLite holds at most ten of their files at a time.
TEST_F(ManyTables, FifteenCursorsOpenAtOnceAreAllUsable)
{
    Database data(m_session, "AAA", folder());
    std::vector<std::unique_ptr<Table>> cursors;
    for (int i = 1; i <= Tables; ++i) {
        auto t = std::make_unique<Table>();
        t->setDatabaseName(QStringLiteral("AAA"));
        t->setTableName(name(i));
        t->open();
        cursors.push_back(std::move(t));
    }
    const auto append = [&](int i, int id) {
        Table &t = *cursors[size_t(i - 1)];
        t.append();
        t.fieldByName("ID").setAsInteger(id);
        t.fieldByName("kamokumei").setAsString(name(i));
        t.post();
    };
    // Twice round, so each file is let go and attached again in between.
    for (const int id : {1, 2}) {
        for (int i = 1; i <= Tables; ++i)
            append(i, id);
    }
    {
        Transaction transaction(data);
        for (int i = 1; i <= 10; ++i)
            append(i, 3);
    } // rolled back
    {
        Transaction transaction(data);
        for (int i = Tables - 9; i <= Tables; ++i)
            append(i, 4);
        transaction.commit();
    }
    for (int i = 1; i <= Tables; ++i) {
        SCOPED_TRACE(name(i).toStdString());
        Table &t = *cursors[size_t(i - 1)];
        t.refresh();
        EXPECT_EQ(t.recordCount(), i > Tables - 10 ? 3 : 2);
        t.last();
        EXPECT_EQ(t.fieldByName("kamokumei").asString(), name(i));
        EXPECT_EQ(rows(i), t.recordCount());
    }
}

TEST_F(ManyTables, ATransactionBeyondTheAttachLimitSaysSoAndKeepsItsFiles)
{
    Database data(m_session, "AAA", folder());
    Transaction transaction(data);
    for (int i = 1; i <= 10; ++i)
        addRow(i, 2);
    EXPECT_EQ(errorOf([&] { addRow(11, 2); }),
              QStringLiteral("一つの処理で同時に使えるテーブルは10個までです。（テーブル：T11）\n"
                             "Too many operating system files open while attempting to open the table 'T11'"));
    transaction.commit();
    EXPECT_EQ(rows(10), 1);
    EXPECT_EQ(rows(11), 0);
}

} // namespace
} // namespace qpn::engine
