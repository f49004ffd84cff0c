#pragma once

#include "lib/Currency.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace qpn::engine {

class DbStatement;
class FolderConnection;

// Adds many rows to one table with one prepared INSERT, binding each value as
// it is set: no edit buffer, no conversion through variants. What a table
// object checks still holds: integers in their column's range, text in
// CP932 within its column's size in bytes, every key column given, and key
// uniqueness (by SQLite); a refusal is the table object's message. Each row
// joins the caller's transaction or savepoint (outside one, it is a
// transaction of its own), the change log sees it as any other write, and
// open cursors on the table know it was written. For batch work that only
// appends (year rows of a calculation); a row to browse or edit is a Table's.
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

    // The values of the next row; a column not set is null. A setter that
    // refuses its value discards the whole row.
    void setNull(int column);
    void setInteger(int column, qint64 value);
    void setMoney(int column, Currency value);
    void setReal(int column, double value);
    void setDate(int column, const QDate &value); // an invalid date is null
    void setText(int column, const QString &value); // empty text is null

    // Adds the row of the values set; they are cleared whether it was added or not.
    void insert();
    // Drops the values set so far.
    void discard();

private:
    [[noreturn]] void refuse(const QString &message);
    void checkColumn(int column, bool matches) const;

    std::shared_ptr<FolderConnection> m_connection;
    QString m_path;
    QString m_display;
    quint64 *m_writes = nullptr;
    struct Column;
    std::vector<Column> m_columns;
    std::vector<int> m_keyColumns;
    std::vector<bool> m_given;
    std::unique_ptr<DbStatement> m_insert;
};

} // namespace qpn::engine
