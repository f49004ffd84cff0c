/*
 * Schema operations on the tables of a folder: validating a schema, creating and deleting table
 * files, and emptying a table or changing its indexes and columns through a FolderConnection.
 * Changes to an existing table go through SchemaChange, which locates and pins the file, loads its
 * schema into its public schema member and opens a savepoint. Each operation edits that member,
 * runs SQL through run, and calls finish to store the edited schema and release the savepoint.
 * Without finish, the destructor rolls back to the savepoint; either way it unpins the file and
 * clears the schema cache.
 */
#include "engine/TableOps.h"

#include "engine/DbFailure.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/FailureMap.h"
#include "engine/FolderConnection.h"
#include "engine/RecordLockFile.h"
#include "engine/TableFile.h"
#include "engine/ValueCodec.h"

#include <QFile>
#include <QSet>

namespace qpn::engine::tableops {

namespace {

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << QuoteId(n);
    return quoted.join(u',');
}

// Pins a table's file for one operation and runs it in a savepoint, so a
// schema change and its recorded schema change together.
class SchemaChange
{
public:
    SchemaChange(FolderConnection &connection, const QString &tableName)
        : m_connection(connection)
        , m_display(tablefile::DisplayName(tableName))
    {
        m_path = tablefile::Locate(connection.folder(), tableName);
        if (m_path.isEmpty())
            throw EngineError(EngineMessage(text::TableMissing, {m_display}));
        // pin gives the schema name under which the file is reached on this connection.
        m_schemaName = connection.pin(m_path, m_display);
        try {
            schema = connection.schemaOf(m_schemaName, m_display);
            m_connection.handle().exec(QStringLiteral("SAVEPOINT qpn_schema_change"));
        } catch (const DbFailure &failure) {
            // The destructor does not run for a half-built object, so the pin is undone here
            // before rethrowing.
            connection.unpin(m_path);
            throw MapFailure(failure, m_display, m_connection.folder());
        } catch (...) {
            connection.unpin(m_path);
            throw;
        }
    }
    ~SchemaChange()
    {
        // A destructor must not throw, so a failing rollback is ignored. An early return or
        // exception in an operation lands here and discards all of its SQL.
        if (!m_done) {
            try {
                m_connection.handle().exec(QStringLiteral("ROLLBACK TO qpn_schema_change; RELEASE qpn_schema_change"));
            } catch (const DbFailure &) {
            }
        }
        m_connection.unpin(m_path);
        tablefile::ForgetSchemas();
    }
    void run(const QString &sql)
    {
        try {
            DbStatement(m_connection.db(), sql).execute();
        } catch (const DbFailure &failure) {
            throw MapFailure(failure, m_display, m_connection.folder());
        }
    }
    void finish()
    {
        try {
            // The schema row is written inside the same savepoint, so it commits together with the
            // SQL run before it; m_done is set only when both steps succeed.
            tablefile::WriteSchema(m_connection.db(), m_schemaName, schema);
            m_connection.handle().exec(QStringLiteral("RELEASE qpn_schema_change"));
        } catch (const DbFailure &failure) {
            throw MapFailure(failure, m_display, m_connection.folder());
        }
        m_done = true;
        m_connection.noteWrite();
    }
    QString prefix() const { return QuoteId(m_schemaName) + u'.'; }
    QString schemaName() const { return m_schemaName; }
    QString display() const { return m_display; }
    sqlite3 *db() const { return m_connection.db(); }

    TableSchema schema;

private:
    FolderConnection &m_connection;
    QString m_display;
    QString m_path;
    QString m_schemaName;
    bool m_done = false;
};

} // namespace

// An exact match wins over a case-insensitive one: with columns "nendo" and "NENDO", "NENDO" gives
// 1 and "Nendo" gives 0. Returns -1 when nothing matches.
int ColumnIndex(const TableSchema &schema, const QString &name)
{
    for (int i = 0; i < schema.columns.size(); ++i) {
        if (schema.columns[i].name == name)
            return i;
    }
    for (int i = 0; i < schema.columns.size(); ++i) {
        if (schema.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Also normalizes in place: each index field is rewritten to its column's stored spelling and each
// secondary index gets primary cleared. Limits enforced: 1 to 1000 columns, Char size 1 to 255,
// column names non-blank and unique ignoring case, index names non-blank and unique ignoring case.
void ValidateSchema(TableSchema &schema)
{
    const QString table = schema.name;
    if (table.isEmpty() || table.contains(u'/') || table.contains(u'\\'))
        throw EngineError(EngineMessage(text::TableMissing, {table}));
    if (schema.columns.isEmpty() || schema.columns.size() > 1000)
        throw EngineError(EngineMessage(text::SizeExceeded, {table}));
    QSet<QString> names;
    for (const ColumnDef &column : schema.columns) {
        const QString folded = column.name.toCaseFolded();
        if (column.name.trimmed().isEmpty() || names.contains(folded))
            throw EngineError(EngineMessage(text::DuplicateFieldName, {column.name, table}));
        names.insert(folded);
        if (column.type == FieldType::Char && (column.size < 1 || column.size > 255))
            throw EngineError(EngineMessage(text::InvalidFieldDefinition, {column.name, table}));
    }
    // Every index needs at least one field and each field must name a column; the error names the
    // field and the index.
    const auto settle = [&](QStringList &fields, const QString &indexName) {
        if (fields.isEmpty())
            throw EngineError(EngineMessage(text::InvalidIndexField, {QString(), indexName, table}));
        for (QString &field : fields) {
            const int column = ColumnIndex(schema, field);
            if (column < 0)
                throw EngineError(EngineMessage(text::InvalidIndexField, {field, indexName, table}));
            field = schema.columns[column].name;
        }
    };
    if (!schema.primaryKey.isEmpty())
        settle(schema.primaryKey, PrimaryIndexName());
    QSet<QString> indexNames;
    for (IndexDef &index : schema.indexes) {
        if (index.name.trimmed().isEmpty())
            throw EngineError(EngineMessage(text::IndexNameMissing, {table}));
        if (indexNames.contains(index.name.toCaseFolded()))
            throw EngineError(EngineMessage(text::IndexExists, {index.name, table}));
        indexNames.insert(index.name.toCaseFolded());
        settle(index.fields, index.name);
        index.primary = false;
    }
}

// Taking schema by value keeps the renaming and normalizing away from the caller. Returns false
// only when the file already exists and ifNotExists is set.
bool CreateTable(const QString &folder, TableSchema schema, bool ifNotExists)
{
    schema.name = tablefile::BaseName(schema.name);
    ValidateSchema(schema);
    if (!tablefile::Locate(folder, schema.name).isEmpty()) {
        if (ifNotExists)
            return false;
        throw EngineError(EngineMessage(text::AlreadyExists, {schema.name}));
    }
    const QString path = tablefile::NewPath(folder, schema.name);
    try {
        tablefile::CreateFile(path, schema);
    } catch (const DbFailure &failure) {
        // Removes a partly created file so a failed create leaves nothing behind.
        QFile::remove(path);
        throw MapFailure(failure, schema.name);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return true;
}

void DeleteTable(const QString &folder, const QString &tableName)
{
    const QString display = tablefile::DisplayName(tableName);
    const QString path = tablefile::Locate(folder, tableName);
    if (path.isEmpty())
        throw EngineError(EngineMessage(text::TableMissing, {display}));
    const QString lockPath = tablefile::LockPath(path);
    // Refused while FolderConnection::fileInUse reports the file or its lock file shows it not
    // free; after removing the data file, the journal and lock file are removed without checking
    // the result.
    if (FolderConnection::fileInUse(path) || !RecordLockFile::tableIsFree(lockPath))
        throw EngineError(EngineMessage(text::InUse, {display}));
    if (!QFile::remove(path))
        throw EngineError(EngineMessage(text::CannotDelete, {display}));
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(lockPath);
    tablefile::ForgetSchemas();
}

void EmptyTable(FolderConnection &connection, const QString &tableName)
{
    SchemaChange change(connection, tableName);
    // Deletes every row; finish then rewrites the unchanged schema in the same savepoint.
    change.run(QStringLiteral("DELETE FROM %1%2").arg(change.prefix(), QuoteId(change.schema.name)));
    change.finish();
}

bool AddIndex(FolderConnection &connection, const QString &tableName, const IndexDef &index, bool ifNotExists)
{
    SchemaChange change(connection, tableName);
    TableSchema &schema = change.schema;
    // Only one primary key may exist; with ifNotExists a duplicate returns false instead of
    // throwing, and the untouched savepoint is rolled back.
    if (index.primary) {
        if (!schema.primaryKey.isEmpty()) {
            if (ifNotExists)
                return false;
            throw EngineError(EngineMessage(text::PrimaryExists, {change.display()}));
        }
        schema.primaryKey = index.fields;
    } else {
        for (const IndexDef &existing : schema.indexes) {
            if (existing.name.compare(index.name, Qt::CaseInsensitive) == 0) {
                if (ifNotExists)
                    return false;
                throw EngineError(EngineMessage(text::IndexExists, {index.name, change.display()}));
            }
        }
        schema.indexes.append(index);
    }
    // Runs before the SQL is built, so the index uses the stored column spellings and unknown
    // fields throw before any change.
    ValidateSchema(schema);
    if (index.primary) {
        change.run(QStringLiteral("CREATE UNIQUE INDEX %1%2 ON %3(%4)")
                       .arg(change.prefix(), QuoteId(tablefile::PrimaryIndexSqlName()), QuoteId(schema.name),
                            quotedList(schema.primaryKey)));
    } else {
        // The just-appended index, its fields already normalized by ValidateSchema.
        const IndexDef &added = schema.indexes.last();
        change.run(QStringLiteral("CREATE INDEX %1%2 ON %3(%4)")
                       .arg(change.prefix(), QuoteId(tablefile::SecondaryIndexSqlName(added.name)),
                            QuoteId(schema.name), quotedList(added.fields)));
    }
    change.finish();
    return true;
}

void DropIndex(FolderConnection &connection, const QString &tableName, const QString &indexName)
{
    SchemaChange change(connection, tableName);
    TableSchema &schema = change.schema;
    for (qsizetype i = 0; i < schema.indexes.size(); ++i) {
        // Only secondary indexes are found by name; the SQL name is built from the stored
        // spelling, not the one passed in.
        if (schema.indexes[i].name.compare(indexName, Qt::CaseInsensitive) == 0) {
            change.run(QStringLiteral("DROP INDEX IF EXISTS %1%2")
                           .arg(change.prefix(), QuoteId(tablefile::SecondaryIndexSqlName(schema.indexes[i].name))));
            schema.indexes.removeAt(i);
            change.finish();
            return;
        }
    }
    throw EngineError(EngineMessage(text::InvalidIndexName, {indexName, change.display()}));
}

void AddColumns(FolderConnection &connection, const QString &tableName, const QList<ColumnDef> &columns)
{
    SchemaChange change(connection, tableName);
    TableSchema &schema = change.schema;
    // Each column is validated and added in turn; a failure partway throws and the savepoint
    // discards the columns already added.
    for (const ColumnDef &column : columns) {
        if (ColumnIndex(schema, column.name) >= 0)
            throw EngineError(EngineMessage(text::DuplicateFieldName, {column.name, change.display()}));
        schema.columns.append(column);
        ValidateSchema(schema);
        change.run(QStringLiteral("ALTER TABLE %1%2 ADD COLUMN %3 %4")
                       .arg(change.prefix(), QuoteId(schema.name), QuoteId(column.name), codec::SqlType(column.type)));
    }
    try {
        // Rebuilt after all columns exist, so new SmallInt, Integer, Char and Memo columns are
        // checked too.
        tablefile::CreateTriggers(change.db(), change.schemaName(), schema);
    } catch (const DbFailure &failure) {
        throw MapFailure(failure, change.display());
    }
    change.finish();
}

} // namespace qpn::engine::tableops
