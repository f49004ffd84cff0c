#include "tests/engine/EngineFixture.h"

#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/JointTransaction.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/TableOps.h"

namespace qpn::engine {
namespace {

// One transaction over a table of a second folder (kamoku, as the header
// beside the program) and the year rows of the fixture's folder.
class JointTransactionTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        fillYearRows();
        tableops::CreateTable(m_base.path(), accounts(), false);
    }

    int count(const QString &database, const QString &sql)
    {
        Query query;
        query.setDatabaseName(database);
        query.setSql(sql);
        query.open();
        return query.fieldByName("N").asInteger();
    }

    // Adds an account through the table object of the base folder and marks
    // every year row through a statement on the data folder.
    void writeBoth()
    {
        Table accounts;
        accounts.setDatabaseName(m_base.path());
        accounts.setTableName("kamoku");
        accounts.open();
        accounts.append();
        accounts.fieldByName("ID").setAsInteger(7);
        accounts.fieldByName("kamokumei").setAsString(QStringLiteral("器具"));
        accounts.post();
        accounts.close();
        Query marks;
        marks.setDatabaseName(folder());
        marks.setSql("update daicyoB set F1 = 1");
        marks.execSql();
    }

    QTemporaryDir m_base;
};

TEST_F(JointTransactionTest, CommitsBothFoldersOrNeither)
{
    {
        JointTransaction transaction(m_base.path(), folder());
        writeBoth();
    }
    EXPECT_EQ(count(m_base.path(), "select count(*) as N from kamoku"), 0);
    EXPECT_EQ(count(folder(), "select count(*) as N from daicyoB where F1 = 1"), 0);

    JointTransaction transaction(m_base.path(), folder());
    writeBoth();
    transaction.commit();
    EXPECT_EQ(count(m_base.path(), "select count(*) as N from kamoku"), 1);
    EXPECT_EQ(count(folder(), "select count(*) as N from daicyoB where F1 = 1"), 12);

    // The data folder has its own connection and transactions again.
    Session session(QStringLiteral("JT"));
    Database data(session, "AAA", folder());
    Transaction after(data);
    Query remove;
    remove.setDatabaseName("AAA");
    remove.setSql("delete from daicyoB where ID = 1");
    remove.execSql();
    after.commit();
    EXPECT_EQ(count(folder(), "select count(*) as N from daicyoB"), 8);
}

TEST_F(JointTransactionTest, RefusedWhileTheOtherFolderIsInATransaction)
{
    Database data(Session::defaultSession(), "JTDATA", folder());
    Transaction open(data);
    EXPECT_FALSE(errorOf([&] { JointTransaction joint(m_base.path(), folder()); }).isEmpty());
    // Refused without a trace: the base folder works alone afterwards.
    EXPECT_EQ(count(m_base.path(), "select count(*) as N from kamoku"), 0);
}

} // namespace
} // namespace qpn::engine
