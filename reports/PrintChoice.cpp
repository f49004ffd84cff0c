/*
 * Keeps the print choice of the increase and decrease tables in Regist. findSetting scans for the
 * row of ID 1, read falls back to Total, and write edits that row or appends it inside one
 * DataTransaction.
 */
#include "reports/PrintChoice.h"

#include "engine/Field.h"
#include "engine/Table.h"
#include "reports/DataTransaction.h"

namespace qpn {

namespace {

// Moves to the row of ID 1; false when there is none.
bool findSetting(engine::Table &regist)
{
    // This is a full scan. When the row is found, the cursor is left on it, and read and write
    // then use that row.
    for (regist.first(); !regist.eof(); regist.next())
        if (regist.fieldByName(QStringLiteral("ID")).asInteger() == 1)
            return true;
    return false;
}

} // namespace

int PrintChoice::read(const QString &dataDatabase)
{
    engine::Table regist;
    regist.setDatabaseName(dataDatabase);
    regist.setTableName(QStringLiteral("Regist"));
    regist.open();
    const int choice = findSetting(regist) ? regist.fieldByName(QStringLiteral("P1")).asInteger() : Total;
    regist.close();
    // Any stored value other than ByDepartment reads as Total; for example, 5 gives 1.
    return choice == ByDepartment ? ByDepartment : Total;
}

void PrintChoice::write(const QString &dataDatabase, int choice)
{
    engine::Table regist;
    regist.setDatabaseName(dataDatabase);
    regist.setTableName(QStringLiteral("Regist"));
    regist.open();
    DataTransaction transaction(dataDatabase);
    if (findSetting(regist))
        regist.edit();
    else
        regist.append();
    regist.fieldByName(QStringLiteral("ID")).setAsInteger(1);
    regist.fieldByName(QStringLiteral("P1")).setAsInteger(choice);
    regist.post();
    transaction.commit();
    regist.close();
}

} // namespace qpn
