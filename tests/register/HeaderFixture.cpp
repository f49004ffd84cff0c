/*
 * Builds a throwaway register for each test in a temporary folder, with HeadM in the base folder
 * and the data tables in its QPNdata subfolder. SetUp creates the schema, then clears AppOptions
 * and pins today's date; TearDown unhooks the date provider and clears the options again, so no
 * test inherits another's state. Each helper opens its own Table or Query, does one read or write
 * and returns. Tests can therefore check what was actually stored, apart from the object under
 * test.
 */
#include "tests/register/HeaderFixture.h"

#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"

#include <QDir>

namespace qpn::test
{

void HeaderTest::SetUp()
{
    // If the temporary folder could not be made, ASSERT returns from SetUp at once and the test
    // body is skipped.
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(base()).mkpath(QStringLiteral("QPNdata")));
    {
        // Kept in its own block so the scripted Yes answer and the notices belong only to schema
        // creation.
        ScriptedDialogs schemaQuestions; // the account question of a new register
        schemaQuestions.answer(DialogButton::Yes);
        ShownNotices schemaNotices;
        SchemaMaker maker(schemaNotices);
        maker.MakeHeadM(base());
        maker.MakeTBL(data());
    }
    // Cleared after the schema is made, so each test starts from default options whatever creation
    // left behind.
    AppOptions() = AppOptionsData();
    // A fixed default so date-dependent results are repeatable; tests that need another day call
    // setToday.
    setToday(EncodeDate(2020, 4, 1));
}

void HeaderTest::TearDown()
{
    // An empty provider removes the fixed date, so it cannot leak past this test.
    SetTodayProvider({});
    AppOptions() = AppOptionsData();
}

void HeaderTest::setToday(DateTime today)
{
    // The date is captured by value, so the provider stays valid after this call returns.
    SetTodayProvider([today] { return today; });
}

void HeaderTest::setHeader(const std::map<QString, QVariant> &values) const
{
    engine::Table head;
    head.setDatabaseName(base());
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    // Only the first row is ever written: an empty table gets a new row, otherwise the existing
    // first row is edited.
    head.first();
    if (head.isEmpty())
        head.append();
    else
        head.edit();
    for (const auto &[column, value] : values)
        head.fieldByName(column).setValue(value);
    head.post();
    head.close();
}

QVariant HeaderTest::header(const QString &column) const
{
    engine::Table head;
    head.setDatabaseName(base());
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    head.first();
    // A null column and a missing row both give an invalid QVariant; hasHeaderRow tells the two
    // apart.
    return head.isEmpty() ? QVariant() : head.fieldByName(column).value();
}

bool HeaderTest::hasHeaderRow() const
{
    engine::Table head;
    head.setDatabaseName(base());
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    return !head.isEmpty();
}

void HeaderTest::addYearRow(int id, int sub, int nendo, std::optional<int> f1) const
{
    engine::Query insert;
    insert.setDatabaseName(data());
    insert.setSql(
        QStringLiteral("insert into daicyoB (ID, Sub, Nendo, F1) values (:ID, :S, :N, :F)"));
    insert.setParam(QStringLiteral("ID"), id);
    insert.setParam(QStringLiteral("S"), sub);
    insert.setParam(QStringLiteral("N"), nendo);
    // An empty optional binds as SQL null, which is how an open year row is stored.
    insert.setParam(QStringLiteral("F"), f1 ? QVariant(*f1) : QVariant());
    insert.execSql();
}

std::map<int, int> HeaderTest::fixedMarks(int id) const
{
    engine::Query rows;
    rows.setDatabaseName(data());
    // Rows are keyed by Nendo, so when two rows share a fiscal year the one with the higher Sub
    // wins.
    rows.setSql(QStringLiteral("select Nendo, F1 from daicyoB where ID = :ID order by Sub"));
    rows.setParam(QStringLiteral("ID"), id);
    rows.open();
    std::map<int, int> marks;
    for (rows.first(); !rows.eof(); rows.next())
        marks[rows.fieldByName(QStringLiteral("Nendo")).asInteger()] =
            rows.fieldByName(QStringLiteral("F1")).asInteger();
    return marks;
}

} // namespace qpn::test
