#pragma once

#include "engine/Schema.h"

#include "lib/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qpn::engine {

class DbStatement;
class FolderConnection;
class RecordLockFile;

// Writes many rows of one table by key with prepared statements (one INSERT,
// one UPDATE per set of columns, one DELETE), binding typed values: no edit
// buffer, no cursor, no conversion through variants. What a table object
// checks still holds: integers in their column's range, text in CP932 within
// its column's size in bytes, every key column given, key uniqueness (by
// SQLite), and a record another user holds is not written (the record lock
// is taken as a table object's edit takes it); a refusal is the table
// object's message. Each write joins the caller's transaction or savepoint
// (outside one, it is a transaction of its own), the change log sees it as
// any other write, and open cursors on the table know it was written. For
// batch work (an asset's calculated rows); a row to browse or edit on a form
// is a Table's.
class RowWriter
{
public:
    // database: a handle name ("AAA") or a folder; session as for a Table.
    RowWriter(const QString &database, const QString &session, const QString &tableName);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // A column by name, for the setters; throws the engine's text for an unknown one.
    int column(const QString &name) const;

    // The values of the next write; a column not set is null in an inserted
    // row and left as it is by an update. A setter that refuses its value
    // discards every value set.
    void setNull(int column);
    void setInteger(int column, qint64 value);
    void setMoney(int column, Currency value);
    void setReal(int column, double value);
    void setDate(int column, const QDate &value); // an invalid date is null
    void setText(int column, const QString &value); // empty text is null
    // Any value a table object's field takes, converted as the field converts
    // it; the typed setters above take this way for a column of another type.
    void setValue(int column, const QVariant &value);

    // Adds the row of the values set. The values are cleared after each
    // write, whether it was made or not.
    void insert();
    // Writes the values set into the row whose key columns (in the order of
    // the primary key) hold the given values; false when there is none.
    bool update(const std::vector<qint64> &key);
    // Deletes the row of a key; false when there is none.
    bool remove(const std::vector<qint64> &key);
    // Drops the values set so far.
    void discard();

private:
    // A value set for the next write, as it is bound.
    struct Value
    {
        enum class Kind { Unset, Null, Integer, Real, Text } kind = Kind::Unset;
        qint64 integer = 0;
        double real = 0;
        QString text;
    };
    [[noreturn]] void refuse(const QString &message);
    // Runs a check of a value; a refusal discards every value set.
    void checked(const std::function<void()> &check);
    Value &slot(int column);
    void bindValue(DbStatement &statement, int parameter, const Value &value) const;
    // The rowid of a key, none when no row has it.
    std::optional<qint64> rowIdOf(const std::vector<qint64> &key);
    // Runs a write of one existing row with its record taken.
    void writeRecord(qint64 rowId, DbStatement &statement);
    bool writingFile() const;

    std::shared_ptr<FolderConnection> m_connection;
    QString m_path;
    QString m_display;
    QByteArray m_schemaName;
    QString m_qualified;
    quint64 *m_writes = nullptr;
    std::vector<ColumnDef> m_columns;
    std::vector<int> m_keyColumns;
    std::vector<Value> m_values;
    std::unique_ptr<RecordLockFile> m_locks;
    std::unique_ptr<DbStatement> m_insert;
    std::unique_ptr<DbStatement> m_findKey;
    std::unique_ptr<DbStatement> m_delete;
    // Updates by the columns they set; the last one asked first.
    std::map<std::vector<bool>, std::unique_ptr<DbStatement>> m_updates;
    std::vector<bool> m_setColumns;
};

} // namespace qpn::engine
