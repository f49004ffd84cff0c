/*
 * Maintains a table's file while no session has it open: RepairTable checks and mends it,
 * OptimiseTable rewrites it in key order, and AddPrimaryIndex gives it a primary key. Each starts
 * with claim, which finds the file and refuses it if any connection of this process has it
 * attached or its record lock file reports it in use. Each then opens the file with its own
 * handle, outside any FolderConnection. Rewrites build a fresh file beside the table at path +
 * ".new", fill it in one transaction, and swap it in through replaceFile, which keeps the old file
 * as ".damaged" or ".bak". If a failure comes before the swap, the ".new" file is deleted.
 */
#include "engine/Maintenance.h"

#include "engine/DbFailure.h"
#include "engine/DbHandle.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/FailureMap.h"
#include "engine/FolderConnection.h"
#include "engine/RecordLockFile.h"
#include "engine/TableFile.h"
#include "engine/TableOps.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <set>

namespace qpn::engine {

namespace {

// The file of a closed table, ready for maintenance.
struct ClosedTable
{
    QString display;
    QString path;
};

ClosedTable claim(const QString &folder, const QString &tableName)
{
    // Locate gives an empty path when the folder holds no such table.
    ClosedTable table{tablefile::DisplayName(tableName), tablefile::Locate(folder, tableName)};
    if (table.path.isEmpty())
        throw EngineError(EngineMessage(text::TableMissing, {table.display}));
    // Both checks are needed: fileInUse covers this process's connections, and the lock file
    // covers every other holder of the table.
    if (FolderConnection::fileInUse(table.path) || !RecordLockFile::tableIsFree(tablefile::LockPath(table.path)))
        throw EngineError(EngineMessage(text::InUse, {table.display}));
    return table;
}

std::unique_ptr<DbHandle> openFile(const ClosedTable &table)
{
    try {
        auto db = std::make_unique<DbHandle>(table.path);
        // DELETE mode keeps the journal beside the file as path + "-journal", which replaceFile
        // removes after the swap; FULL sync puts each commit on disk before a file is swapped.
        db->exec(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL"));
        return db;
    } catch (const DbFailure &) {
        throw EngineError(EngineMessage(text::HeaderCorrupt, {table.display}));
    }
}

bool passesCheck(const DbHandle &db)
{
    try {
        DbStatement check(db.get(), QStringLiteral("PRAGMA integrity_check"));
        // A clean file gives exactly one row, "ok"; any other text, any extra row, or a failure
        // counts as damage.
        return check.step() && check.text(0) == QLatin1String("ok") && !check.step();
    } catch (const DbFailure &) {
        return false;
    }
}

QString columnList(const TableSchema &schema)
{
    QStringList names;
    for (const ColumnDef &column : schema.columns)
        names << QuoteId(column.name);
    return names.join(u',');
}

// Every rowid that a scan of the table or of one of its indexes reaches
// before it meets a damaged page.
std::set<qint64> reachableRows(const DbHandle &db, const TableSchema &schema)
{
    std::set<qint64> rows;
    // Each scan runs on its own, because a damaged page ends only that scan; an index may still
    // reach rows behind it. For example, the table scan may stop after rowid 40 while the primary
    // index still reaches 41 to 100, and the set merges rowids that more than one scan reaches.
    QStringList scans{QStringLiteral("SELECT rowid FROM %1").arg(QuoteId(schema.name))};
    if (!schema.primaryKey.isEmpty())
        scans << QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2")
                     .arg(QuoteId(schema.name), QuoteId(tablefile::PrimaryIndexSqlName()));
    for (const IndexDef &index : schema.indexes)
        scans << QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2")
                     .arg(QuoteId(schema.name), QuoteId(tablefile::SecondaryIndexSqlName(index.name)));
    for (const QString &scan : scans) {
        try {
            DbStatement read(db.get(), scan);
            while (read.step())
                rows.insert(read.int64(0));
        } catch (const DbFailure &) {
            // The rest of this scan lies behind a damaged page.
        }
    }
    return rows;
}

// Makes a rename in the folder durable.
void syncFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    // If the folder cannot be opened, the sync is skipped and nothing is reported.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Puts the fresh file in the table's place in one rename, so the table's name
// never goes missing; the old file stays reachable as keep (a hard link made
// before the rename, a copy where the file system has none).
void replaceFile(const QString &path, const QString &fresh, const QString &keep)
{
    // An old keep file is removed first, because link fails when its target already exists.
    QFile::remove(keep);
    const bool kept = ::link(QFile::encodeName(path).constData(), QFile::encodeName(keep).constData()) == 0
                      || QFile::copy(path, keep);
    // If neither link nor copy worked, the rename is not tried and the table's file stays as it
    // was.
    if (!kept || ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0)
        throw EngineError(EngineMessage(text::WriteError, {tablefile::DisplayName(path.section(u'/', -1))}));
    syncFolder(path);
    // A journal left beside the old file would now sit beside the fresh one.
    QFile::remove(path + QStringLiteral("-journal"));
    // The file at this path has changed, so cached schemas are dropped.
    tablefile::ForgetSchemas();
}

RepairReport salvage(std::unique_ptr<DbHandle> damaged, const TableSchema &schema, const ClosedTable &table,
                     const SalvageFinish &finish)
{
    RepairReport report;
    report.damaged = true;
    // The fresh file lies in the table's own folder, so the rename in replaceFile stays within one
    // directory.
    const QString fresh = table.path + QStringLiteral(".new");
    QFile::remove(fresh);
    tablefile::CreateFile(fresh, schema);
    {
        DbHandle target(fresh);
        // Every salvaged row goes in under a single transaction, which is committed only after
        // finish has run.
        target.exec(QStringLiteral("PRAGMA synchronous=FULL; BEGIN IMMEDIATE"));
        QStringList marks;
        for (qsizetype i = 0; i < schema.columns.size(); ++i)
            marks << QStringLiteral("?");
        DbStatement insert(target.get(), QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                             .arg(QuoteId(schema.name), columnList(schema), marks.join(u',')));
        DbStatement read(damaged->get(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                                             .arg(columnList(schema), QuoteId(schema.name)));
        // Rowids come back from the set in ascending order, and each one is looked up by rowid in
        // the damaged file.
        for (const qint64 rowId : reachableRows(*damaged, schema)) {
            try {
                read.bindInt64(1, rowId);
                // A rowid that a scan reached but a direct lookup cannot find is counted as lost.
                if (!read.step()) {
                    read.reset();
                    ++report.rowsLost;
                    continue;
                }
                for (int i = 0; i < schema.columns.size(); ++i)
                    insert.bind(i + 1, read.storage(i));
                read.reset();
                insert.execute();
                insert.reset();
                ++report.rowsSalvaged;
            } catch (const DbFailure &) {
                read.reset();
                insert.reset();
                ++report.rowsLost; // unreadable, or a second row with the same key
            }
        }
        insert.reset();
        read.reset();
        // finish writes inside the open transaction, so its changes commit together with the
        // salvaged rows.
        if (finish)
            finish(target, report);
        target.exec(QStringLiteral("COMMIT"));
    }
    // The damaged file's handle is closed before its file is renamed away.
    damaged.reset();
    replaceFile(table.path, fresh, table.path + QStringLiteral(".damaged"));
    return report;
}

} // namespace

RepairReport RepairTable(const QString &folder, const QString &tableName, const SalvageFinish &finish)
{
    const ClosedTable table = claim(folder, tableName);
    auto db = openFile(table);
    const TableSchema schema = tablefile::ReadSchema(db->get(), QString(), table.display);
    // An intact file is not rewritten: only its indexes are rebuilt and its triggers created
    // again, and the report stays default.
    if (passesCheck(*db)) {
        try {
            db->exec(QStringLiteral("REINDEX"));
            db->exec(QStringLiteral("BEGIN IMMEDIATE"));
            tablefile::CreateTriggers(db->get(), QString(), schema);
            db->exec(QStringLiteral("COMMIT"));
        } catch (const DbFailure &failure) {
            throw MapFailure(failure, table.display);
        }
        return {};
    }
    try {
        return salvage(std::move(db), schema, table, finish);
    } catch (const DbFailure &failure) {
        // Removing the ".new" file keeps a half-built copy from lying beside the table.
        QFile::remove(table.path + QStringLiteral(".new"));
        throw MapFailure(failure, table.display);
    } catch (...) {
        QFile::remove(table.path + QStringLiteral(".new"));
        throw;
    }
}

QString OptimiseTable(const QString &folder, const QString &tableName)
{
    const ClosedTable table = claim(folder, tableName);
    const QString fresh = table.path + QStringLiteral(".new");
    const QString backup = table.path + QStringLiteral(".bak");
    try {
        TableSchema schema;
        {
            auto old = openFile(table);
            schema = tablefile::ReadSchema(old->get(), QString(), table.display);
        }
        QFile::remove(fresh);
        tablefile::CreateFile(fresh, schema);
        DbHandle target(fresh);
        // The original's path is bound as a parameter, not spliced into the SQL.
        DbStatement attach(target.get(), QStringLiteral("ATTACH DATABASE ? AS old"));
        attach.bind(1, table.path);
        attach.execute();
        QStringList order;
        for (const QString &key : schema.primaryKey)
            order << QuoteId(key);
        // rowid is the last sort key, so rows with equal keys keep their stored order. With no
        // primary key it is the only key: key ["Name"] gives ORDER BY "Name",rowid.
        order << QStringLiteral("rowid");
        target.exec(QStringLiteral("PRAGMA synchronous=FULL; BEGIN IMMEDIATE"));
        target.exec(QStringLiteral("INSERT INTO main.%1(%2) SELECT %2 FROM old.%1 ORDER BY %3")
                        .arg(QuoteId(schema.name), columnList(schema), order.join(u',')));
        target.exec(QStringLiteral("COMMIT; DETACH DATABASE old"));
    } catch (const DbFailure &failure) {
        QFile::remove(fresh);
        throw MapFailure(failure, table.display);
    } catch (...) {
        QFile::remove(fresh);
        throw;
    }
    // The swap happens outside the try, so a failed rename never removes the fresh file that is
    // already complete.
    replaceFile(table.path, fresh, backup);
    return backup;
}

void AddPrimaryIndex(const QString &folder, const QString &tableName, const QStringList &columns)
{
    const ClosedTable table = claim(folder, tableName);
    auto db = openFile(table);
    TableSchema schema = tablefile::ReadSchema(db->get(), QString(), table.display);
    QStringList fields;
    // Each entry may hold several names separated by ';', which are trimmed and whose empty pieces
    // are skipped: {"A; B", "C"} gives A, B, C, each stored with the schema's own spelling.
    for (const QString &part : columns) {
        for (const QString &name : part.split(u';', Qt::SkipEmptyParts)) {
            const int column = tableops::ColumnIndex(schema, name.trimmed());
            if (column < 0)
                throw EngineError(EngineMessage(text::InvalidIndexField, {name.trimmed(), PrimaryIndexName(), table.display}));
            fields << schema.columns[column].name;
        }
    }
    // An empty list or only separators is refused, with an empty field name in the message.
    if (fields.isEmpty())
        throw EngineError(EngineMessage(text::InvalidIndexField, {QString(), PrimaryIndexName(), table.display}));
    const QString index = QuoteId(tablefile::PrimaryIndexSqlName());
    try {
        // If a key exists, the same fields in the same order only rebuild its index, while any
        // other list is refused.
        if (!schema.primaryKey.isEmpty()) {
            if (schema.primaryKey != fields)
                throw EngineError(EngineMessage(text::PrimaryExists, {table.display}));
            db->exec(QStringLiteral("REINDEX %1").arg(index)); // the same key: rebuild it
            return;
        }
        QStringList quoted;
        for (const QString &field : std::as_const(fields))
            quoted << QuoteId(field);
        schema.primaryKey = fields;
        // The index and the stored schema are written in one transaction; a duplicate key makes
        // the unique index fail, and the rollback leaves both unchanged.
        db->exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            db->exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2(%3)").arg(index, QuoteId(schema.name), quoted.join(u',')));
            tablefile::WriteSchema(db->get(), QString(), schema);
            db->exec(QStringLiteral("COMMIT"));
        } catch (...) {
            db->exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    } catch (const DbFailure &failure) {
        throw MapFailure(failure, table.display);
    }
}

} // namespace qpn::engine
