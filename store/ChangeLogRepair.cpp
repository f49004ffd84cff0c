/*
 * Repairs the log file through the engine's table repair and, in that repair's callback, appends
 * one entry to the fresh file that records the repair, chained on the last entry the file kept.
 * appendRepairEntry fills ChangeLogRepair's lastNumber, lastHash, kept and entry as it goes.
 * RepairChangeLog then adds whether the file was damaged. A data folder without the log file gets
 * a default ChangeLogRepair and no repair.
 */
#include "store/ChangeLogRepair.h"

#include "engine/ChangeLogOperation.h"
#include "engine/ChangeLogRecord.h"
#include "engine/DbHandle.h"
#include "engine/DbStatement.h"
#include "engine/Maintenance.h"
#include "engine/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace qpn::store {

namespace changelog = engine::changelog;

namespace {

QString repairText(const ChangeLogRepair &repair)
{
    // When no entry could be read (lastNumber 0), the text says なし instead of a number and hash.
    const QString last = repair.lastNumber > 0
                             ? QStringLiteral("番号 %1 ハッシュ %2").arg(repair.lastNumber).arg(repair.lastHash)
                             : QStringLiteral("なし");
    return QStringLiteral("読めた最後の記録：%1、残した記録：%2 件").arg(last).arg(repair.kept);
}

// Appends the repair's entry to the fresh file, chained on the last entry
// it holds.
void appendRepairEntry(engine::DbHandle &fresh, ChangeLogRepair &repair)
{
    const QString table = engine::QuoteId(changelog::TableName());
    {
        engine::DbStatement last(fresh.get(),
                                 QStringLiteral("SELECT \"No\", \"Hash\" FROM %1 ORDER BY \"No\" DESC LIMIT 1").arg(table));
        // An empty fresh file leaves lastNumber 0 and lastHash empty, so the repair entry is
        // number 1, hashed on an empty previous hash.
        if (last.step()) {
            repair.lastNumber = last.int64(0);
            repair.lastHash = last.text(1);
        }
    }
    {
        engine::DbStatement count(fresh.get(), QStringLiteral("SELECT count(*) FROM %1").arg(table));
        count.step();
        repair.kept = count.int64(0);
    }
    const engine::ChangeLogOperation *operation = engine::ChangeLogOperation::current();
    changelog::Record record;
    record.number = repair.lastNumber + 1;
    record.time = changelog::TimeText(QDateTime::currentDateTimeUtc());
    record.user = changelog::CurrentUser();
    record.computer = changelog::CurrentComputer();
    record.program = changelog::CurrentProgram();
    // Without a current operation, the program's name stands as the operation.
    record.operation = operation ? operation->name() : changelog::CurrentProgram();
    record.table = changelog::TableName();
    record.column = RepairColumn();
    record.after = repairText(repair);
    // The hash chains on the last kept entry's hash, so verification finds the break at this entry
    // and checks the rest of the chain as before.
    record.hash = changelog::ComputeHash(repair.lastHash, record);

    QStringList quoted;
    for (const QString &column : changelog::Columns())
        quoted << engine::QuoteId(column);
    const engine::TrustedWrites trusted(fresh);
    engine::DbStatement insert(fresh.get(), QStringLiteral("INSERT INTO %1(%2) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)")
                                                .arg(table, quoted.join(u',')));
    insert.bindInt64(1, record.number);
    int i = 2;
    // Parameters 2 to 12 follow Columns() order after the number; key and before are bound empty.
    for (const QString *field : {&record.time, &record.user, &record.computer, &record.program, &record.operation,
                                 &record.table, &record.key, &record.column, &record.before, &record.after,
                                 &record.hash})
        insert.bindText(i++, *field);
    insert.execute();
    repair.entry = record.number;
}

} // namespace

QString RepairColumn()
{
    return QStringLiteral("修復");
}

ChangeLogRepair RepairChangeLog(const QString &dataFolder)
{
    ChangeLogRepair repair;
    if (!QFileInfo(QDir(dataFolder).filePath(changelog::TableName() + QStringLiteral(".DAT"))).isFile())
        return repair;
    const engine::RepairReport report = engine::RepairTable(
        dataFolder, changelog::TableName(),
        [&repair](engine::DbHandle &fresh, const engine::RepairReport &) { appendRepairEntry(fresh, repair); });
    repair.damaged = report.damaged;
    return repair;
}

} // namespace qpn::store
