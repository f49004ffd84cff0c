/*
 * Builds a throwaway register in a temporary directory for each Tinput test and gives the tests
 * ways to fill it, read it back and type into the window. SetUp creates the HeadM database at
 * base() and the TBL tables under its QPNdata folder, then pins today, the fiscal year and the
 * header settings. addAsset, stored and count go straight to the tables through engine::Table and
 * engine::Query and never touch the form. openWindow must come after the data is in place, because
 * the form opens over data() and base(). type and press deliver keys to whatever widget holds the
 * focus once pending events have run.
 */
#include "tests/register/forms/TinputFixture.h"

#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "lib/DateValue.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QTest>

namespace qpn::test
{

void TinputTest::SetUp()
{
    // A fatal assertion in SetUp ends the test before its body, so no test runs without its own
    // directory.
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(base()).mkpath(QStringLiteral("QPNdata")));
    {
        // The scripted Yes is used only while the schema is built; the block ends these objects
        // before any test uses m_dialogs.
        ScriptedDialogs schemaQuestions; // the account list of a new register
        schemaQuestions.answer(DialogButton::Yes);
        ShownNotices schemaNotices;
        SchemaMaker maker(schemaNotices);
        maker.MakeHeadM(base());
        maker.MakeTBL(data());
    }
    // Date-dependent results such as the current fiscal year stay the same on every run.
    SetTodayProvider([] { return EncodeDate(2025, 6, 10); });
    // Resetting to defaults keeps option changes from leaking between tests; the fiscal dates
    // match KisyuDate and KimatuDate below.
    AppOptions() = AppOptionsData();
    AppOptions().setFiscalStart(EncodeDate(2025, 4, 1));
    AppOptions().FiscalEnd = EncodeDate(2026, 3, 31);
    // The PM flags start at 0; a test overrides just the ones it needs with another setHeader
    // call.
    setHeader({{QStringLiteral("KisyuDate"), QDate(2025, 4, 1)},
               {QStringLiteral("KimatuDate"), QDate(2026, 3, 31)},
               {QStringLiteral("PM1"), 0},
               {QStringLiteral("PM2"), 0},
               {QStringLiteral("PM3"), 0},
               {QStringLiteral("PM4"), 0},
               {QStringLiteral("PM7"), 0}});
}

void TinputTest::TearDown()
{
    // The window is destroyed while the today provider and options it was opened with are still
    // set.
    m_form.reset();
    SetTodayProvider({});
    AppOptions() = AppOptionsData();
}

void TinputTest::setHeader(const std::map<QString, QVariant> &values) const
{
    engine::Table head;
    head.setDatabaseName(base());
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    // HeadM holds a single row: the first row is edited in place, or one is appended when the
    // table is empty. Columns not named in values keep their stored contents.
    head.first();
    if (head.isEmpty())
        head.append();
    else
        head.edit();
    for (const auto &[column, value] : values)
        head.fieldByName(column).setValue(value);
    head.post();
}

// Writes only the daicyoA row, with no daicyoB year rows, so any year figures come from the form's
// own Register. 残率, the two houhou ids and the others are fixed; the disposal date stays null when
// disposed is empty.
void TinputTest::addAsset(int id, const QString &name, const QString &bought, qint64 price,
                          int life, const QString &disposed) const
{
    engine::Table table;
    table.setDatabaseName(data());
    table.setTableName(QStringLiteral("daicyoA"));
    table.open();
    table.append();
    table.fieldByName(QStringLiteral("ID")).setAsInteger(id);
    table.fieldByName(QStringLiteral("品名")).setAsString(name);
    table.fieldByName(QStringLiteral("購入日")).setAsString(bought);
    table.fieldByName(QStringLiteral("購入価格")).setAsCurrency(Currency::fromYen(price));
    table.fieldByName(QStringLiteral("償却年数")).setAsFloat(life);
    table.fieldByName(QStringLiteral("残率")).setAsFloat(0);
    table.fieldByName(QStringLiteral("houhou_ID")).setAsInteger(0);
    table.fieldByName(QStringLiteral("houhou2_ID")).setAsInteger(0);
    table.fieldByName(QStringLiteral("bumon_ID")).setAsInteger(1);
    table.fieldByName(QStringLiteral("kamoku_ID")).setAsInteger(1);
    table.fieldByName(QStringLiteral("数量")).setAsInteger(1);
    table.fieldByName(QStringLiteral("yobi3_ID")).setAsInteger(1);
    if (!disposed.isEmpty())
        table.fieldByName(QStringLiteral("廃棄日")).setAsString(disposed);
    table.post();
}

QVariant TinputTest::stored(int id, const QString &column) const
{
    engine::Table table;
    table.setDatabaseName(data());
    table.setTableName(QStringLiteral("daicyoA"));
    table.open();
    // An id with no row gives an invalid QVariant rather than a failure.
    return table.findKey({id}) ? table.fieldByName(column).value() : QVariant();
}

int TinputTest::count(const QString &table, const QString &where) const
{
    engine::Query query;
    query.setDatabaseName(data());
    // where is spliced in verbatim, e.g. count("daicyoB", "WHERE ID = 1") runs SELECT COUNT(*)
    // FROM daicyoB WHERE ID = 1; an empty where counts every row.
    query.setSql(QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(table, where));
    query.open();
    return query.field(0).asInteger();
}

void TinputTest::openWindow()
{
    m_form = std::make_unique<Tinput>(data(), base());
    m_form->show();
    m_form->activateWindow();
    // A fatal failure here returns only from openWindow, not from the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
}

QWidget *TinputTest::focused()
{
    QApplication::processEvents(); // focus moves queued by the window land first
    return QApplication::focusWidget();
}

void TinputTest::type(const QString &text)
{
    for (const QChar c : text) {
        // Digits carry their key code (for '7', Key_0 + 7 is Key_7); any other character goes with
        // key code 0 and only its text. Only a press is sent, never a release.
        QKeyEvent key(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0,
                      Qt::NoModifier, QString(c));
        QApplication::sendEvent(focused(), &key);
    }
}

void TinputTest::press(int key)
{
    // keyClick sends both a press and a release, unlike type.
    QTest::keyClick(focused(), static_cast<Qt::Key>(key));
}

} // namespace qpn::test
