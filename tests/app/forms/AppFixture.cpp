/*
 * Implements the test fixtures. WorkingFolder makes a temporary folder current and resets
 * AppOptions on entry and exit. MakeRegister creates the header and data tables, answering Yes to
 * any question, then writes the header row. HeaderValue and RowCount each open a table, read one
 * value and close it.
 */
#include "tests/app/forms/AppFixture.h"

#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qpn::test {

WorkingFolder::WorkingFolder() : m_previous(QDir::currentPath())
{
    // Options are reset on entry and on exit, so settings left by one test cannot reach the next.
    AppOptions() = AppOptionsData{};
    QDir::setCurrent(m_dir.path());
}

WorkingFolder::~WorkingFolder()
{
    QDir::setCurrent(m_previous);
    AppOptions() = AppOptionsData{};
}

void WorkingFolder::addProgramFile() const
{
    QFile file(filePath(StartUp::ProgramFileName(QStringLiteral("QPN2"))));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x7f" "ELF");
}

ProgramRig::ProgramRig() = default;
ProgramRig::~ProgramRig() = default;

void MakeRegister(const QString &base, const std::map<QString, QVariant> &header)
{
    ScriptedDialogs dialogs;
    // Answering Yes lets schema creation run without stopping on a question.
    dialogs.answer(DialogButton::Yes);
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    const QString dataFolder = QDir(base).filePath(QStringLiteral("QPNdata"));
    QDir().mkpath(dataFolder);
    maker.MakeHeadM(base);
    // The header table goes in the base folder and the other tables in its QPNdata folder.
    maker.MakeTBL(dataFolder);

    engine::Table head;
    head.setDatabaseName(base);
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    // A row is appended when none exists; otherwise the current row is edited, so repeated calls
    // update one header row.
    if (head.isEmpty())
        head.append();
    else
        head.edit();
    for (const auto &[column, value] : header)
        head.fieldByName(column).setValue(value);
    head.post();
    head.close();
}

QVariant HeaderValue(const QString &base, const QString &column)
{
    engine::Table head;
    head.setDatabaseName(base);
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    head.first();
    // Gives a null QVariant when there is no row, instead of reading a field with no record.
    const QVariant value = head.isEmpty() ? QVariant() : head.fieldByName(column).value();
    head.close();
    return value;
}

int RowCount(const QString &folder, const QString &table)
{
    engine::Table t;
    t.setDatabaseName(folder);
    t.setTableName(table);
    t.open();
    const int count = t.recordCount();
    t.close();
    return count;
}

} // namespace qpn::test
