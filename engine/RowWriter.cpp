/*
 * Writes rows of one table through statements prepared once per writer. The constructor locates
 * and pins the file, reads its schema, maps the primary key to column indexes, and prepares
 * INSERT, a key-to-rowid SELECT and DELETE; an UPDATE is prepared for each set of columns on first
 * use. Setters check and convert each value into a Value slot. insert(), update() and remove()
 * bind the slots inside a LoggedWrite, bump the file's shared write counter after a write, and
 * clear the slots on every path. Writes to an existing row go through writeRecord, which holds the
 * record lock, or only a claim, around the statement.
 */
#include "engine/RowWriter.h"

#include "engine/DatabaseState.h"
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
#include "engine/ValueCodec.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace qpn::engine {

RowWriter::RowWriter(const QString &database, const QString &session, const QString &tableName)
    : m_connection(ConnectionFor(database, session))
{
    // Starts from the given table name and is replaced by the schema's own name once it is read,
    // so later messages name the table as it was created.
    m_display = tablefile::DisplayName(tableName);
    m_path = tablefile::Locate(m_connection->folder(), tableName);
    if (m_path.isEmpty())
        throw EngineError(EngineMessage(text::TableMissing, {m_display}));
    // Held as a cursor holds it: the file keeps its schema name while the
    // writer lives, and is attached again before each use if a full
    // connection let go of it.
    const QString schemaName = m_connection->pin(m_path, m_display, FolderConnection::Hold::Cursor);
    // Kept as UTF-8 for sqlite3_txn_state in writingFile().
    m_schemaName = schemaName.toUtf8();
    // A counter shared by every user of this file path. Each write here increments it, which is
    // how a Table cursor's generation() sees that its cached rows may be stale.
    m_writes = FolderConnection::writeCounter(m_path);
    try {
        const TableSchema schema = m_connection->schemaOf(schemaName, m_display);
        m_display = schema.name;
        m_columns.assign(schema.columns.begin(), schema.columns.end());
        QStringList names;
        QStringList marks;
        for (const ColumnDef &column : m_columns) {
            names << QuoteId(column.name);
            marks << QStringLiteral("?");
        }
        QStringList keyTerms;
        // Primary key fields not found among the columns are skipped, so m_keyColumns can be
        // shorter than the key. rowIdOf then expects keys of that shorter length.
        for (const QString &key : schema.primaryKey) {
            const int at = tableops::ColumnIndex(schema, key);
            if (at >= 0) {
                m_keyColumns.push_back(at);
                keyTerms << QuoteId(m_columns[size_t(at)].name) + QStringLiteral("=?");
            }
        }
        // One slot per column, all Unset. m_setColumns is refilled by each update() and serves as
        // the key of its statement map.
        m_values.assign(m_columns.size(), Value());
        m_setColumns.assign(m_columns.size(), false);
        // Taken shared while the writer lives, as by an open cursor, so
        // maintenance knows the table is in use.
        m_locks = std::make_unique<RecordLockFile>(tablefile::LockPath(m_path));
        m_locks->holdOpen();
        m_connection->ensureAttached(m_path, m_display);
        m_qualified = QuoteId(schemaName) + u'.' + QuoteId(schema.name);
        m_insert = std::make_unique<DbStatement>(
            m_connection->db(),
            QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(m_qualified, names.join(u','), marks.join(u',')));
        // A table with no key column gets no key lookup, so update() and remove() throw a
        // logic_error from rowIdOf.
        if (!keyTerms.isEmpty()) {
            m_findKey = std::make_unique<DbStatement>(
                m_connection->db(),
                QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(m_qualified, keyTerms.join(QStringLiteral(" AND "))));
        }
        m_delete = std::make_unique<DbStatement>(m_connection->db(),
                                                 QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(m_qualified));
    } catch (const DbFailure &failure) {
        // The hold taken above is released on any failure, since a constructor that throws never
        // runs the destructor.
        m_connection->unpin(m_path, FolderConnection::Hold::Cursor);
        throw MapFailure(failure, m_display, m_connection->folder());
    } catch (...) {
        m_connection->unpin(m_path, FolderConnection::Hold::Cursor);
        throw;
    }
}

RowWriter::~RowWriter()
{
    // Finalized before the file may be let go of.
    m_insert.reset();
    m_findKey.reset();
    m_delete.reset();
    m_updates.clear();
    // Unpinned only after every statement is gone, as the comment at the top of the destructor
    // requires.
    m_connection->unpin(m_path, FolderConnection::Hold::Cursor);
}

int RowWriter::column(const QString &name) const
{
    // Names compare ignoring case; the index returned is the position in the schema's columns and
    // in m_values.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    throw EngineError(EngineMessage(text::InvalidField, {name, m_display}));
}

void RowWriter::discard()
{
    // Only the kind and text are reset. The numeric members keep stale values, which bindValue
    // ignores because the kind decides what is bound.
    for (Value &value : m_values) {
        value.kind = Value::Kind::Unset;
        value.text.clear();
    }
}

void RowWriter::checked(const std::function<void()> &check)
{
    try {
        // Any exception from the check, not only engine errors, clears every slot before it
        // propagates.
        check();
    } catch (...) {
        discard();
        throw;
    }
}

void RowWriter::refuse(const QString &message)
{
    discard();
    throw EngineError(message);
}

// A value of another type than its column's (a register whose column was
// made with another type) is converted as a table object's field converts it.
void RowWriter::setValue(int column, const QVariant &value)
{
    // at() throws std::out_of_range for a column number outside the table, before any slot is
    // touched.
    const ColumnDef &definition = m_columns.at(size_t(column));
    QVariant storage;
    // Normalize converts the value as a field of this column would, and ToStorage gives its stored
    // form. A throw from either clears every slot.
    checked([&] { storage = codec::ToStorage(definition, codec::Normalize(definition, value, m_display)); });
    Value &at = slot(column);
    // The storage variant's type picks the slot kind: integers and booleans bind as 64-bit
    // integers, doubles as reals, and strings as text. Any other type, including an invalid
    // variant, becomes Null.
    switch (storage.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        at.kind = Value::Kind::Integer;
        at.integer = storage.toLongLong();
        return;
    case QMetaType::Double:
        at.kind = Value::Kind::Real;
        at.real = storage.toDouble();
        return;
    case QMetaType::QString:
        at.kind = Value::Kind::Text;
        at.text = storage.toString();
        return;
    default: at.kind = Value::Kind::Null; return;
    }
}

RowWriter::Value &RowWriter::slot(int column)
{
    return m_values.at(size_t(column));
}

void RowWriter::setNull(int column)
{
    // No check is made: a null is accepted for any column here, and key columns are checked by
    // insert() and update().
    slot(column).kind = Value::Kind::Null;
}

void RowWriter::setInteger(int column, qint64 value)
{
    const ColumnDef &definition = m_columns.at(size_t(column));
    // A column of another type goes through the general conversion, as a field of that column
    // would take an integer.
    if (definition.type != FieldType::Integer && definition.type != FieldType::SmallInt) {
        setValue(column, QVariant(value));
        return;
    }
    // Every column of these types holds the small numbers; a larger one is
    // checked against its column's range as the table object checks it.
    if (value < -32768 || value > 32767)
        checked([&] { codec::Normalize(definition, QVariant(value), m_display); });
    Value &at = slot(column);
    at.kind = Value::Kind::Integer;
    at.integer = value;
}

void RowWriter::setMoney(int column, Currency value)
{
    // A Money column stores its Currency as integer units, so the units are bound as they are.
    if (m_columns.at(size_t(column)).type != FieldType::Money) {
        setValue(column, QVariant::fromValue(value));
        return;
    }
    Value &at = slot(column);
    at.kind = Value::Kind::Integer;
    at.integer = value.units();
}

void RowWriter::setReal(int column, double value)
{
    // A Float column takes the double unchanged; other columns convert it through setValue.
    if (m_columns.at(size_t(column)).type != FieldType::Float) {
        setValue(column, QVariant(value));
        return;
    }
    Value &at = slot(column);
    at.kind = Value::Kind::Real;
    at.real = value;
}

void RowWriter::setDate(int column, const QDate &value)
{
    const FieldType type = m_columns.at(size_t(column)).type;
    // For other column types, a valid date goes through the general conversion and an invalid one
    // is passed as an invalid variant.
    if (type != FieldType::Date && type != FieldType::DateTime) {
        setValue(column, value.isValid() ? QVariant(value) : QVariant());
        return;
    }
    if (!value.isValid()) {
        setNull(column);
        return;
    }
    Value &at = slot(column);
    at.kind = Value::Kind::Text;
    // A Date column stores the ISO date text, and a DateTime column the ISO date-time of the start
    // of that day.
    at.text = type == FieldType::Date ? codec::IsoDate(value) : codec::IsoDateTime(value.startOfDay());
}

void RowWriter::setText(int column, const QString &value)
{
    const ColumnDef &definition = m_columns.at(size_t(column));
    if (definition.type != FieldType::Char && definition.type != FieldType::Memo) {
        // Empty text is passed as an invalid variant, so a non-text column gets the same
        // conversion as a null rather than that of an empty string.
        setValue(column, value.isEmpty() ? QVariant() : QVariant(value));
        return;
    }
    if (value.isEmpty()) {
        setNull(column);
        return;
    }
    // CheckText refuses text its column cannot hold and then clears every slot. Text that passes
    // is stored as given.
    checked([&] { codec::CheckText(definition, value, m_display); });
    Value &at = slot(column);
    at.kind = Value::Kind::Text;
    at.text = value;
}

void RowWriter::bindValue(DbStatement &statement, int parameter, const Value &value) const
{
    switch (value.kind) {
    case Value::Kind::Unset:
    // Unset binds null as well, which is what insert() needs for a column never set. update()
    // binds only set slots, so it never reaches Unset.
    case Value::Kind::Null: statement.bindNull(parameter); return;
    case Value::Kind::Integer: statement.bindInt64(parameter, value.integer); return;
    case Value::Kind::Real: statement.bindDouble(parameter, value.real); return;
    case Value::Kind::Text: statement.bindText(parameter, value.text); return;
    }
}

bool RowWriter::writingFile() const
{
    // True only while this connection's transaction, not aborted, holds SQLite's write state on
    // this writer's attached schema.
    return m_connection->inTransaction() && !m_connection->aborted()
           && sqlite3_txn_state(m_connection->db(), m_schemaName.constData()) == SQLITE_TXN_WRITE;
}

void RowWriter::insert()
{
    // Unlike update(), insert() also refuses an Unset key column, since a column never set would
    // be inserted as null.
    for (const int key : m_keyColumns) {
        const Value::Kind kind = m_values[size_t(key)].kind;
        if (kind == Value::Kind::Unset || kind == Value::Kind::Null)
            refuse(EngineMessage(text::ValueRequired, {m_columns[size_t(key)].name, m_display}));
    }
    try {
        // Attached again first, since a full connection may have let the file go since the writer
        // was made.
        m_connection->ensureAttached(m_path, m_display);
        LoggedWrite write(*m_connection);
        // Every slot is bound in column order, so parameter i+1 is column i.
        for (size_t i = 0; i < m_values.size(); ++i)
            bindValue(*m_insert, int(i) + 1, m_values[i]);
        {
            // The values were checked as they were set.
            const TrustedWrites trusted(m_connection->handle());
            m_insert->execute();
        }
        // The counter moves only after the row is in. commit() is reached only when nothing above
        // threw.
        ++*m_writes;
        discard();
        write.commit();
    } catch (const DbFailure &failure) {
        // Reset on failure so the INSERT can run again for the next row.
        m_insert->reset();
        discard();
        throw MapFailure(failure, m_display, m_connection->folder());
    } catch (...) {
        m_insert->reset();
        discard();
        throw;
    }
}

std::optional<qint64> RowWriter::rowIdOf(const std::vector<qint64> &key)
{
    if (!m_findKey || key.size() != m_keyColumns.size())
        throw std::logic_error("RowWriter: a key of another length");
    for (size_t i = 0; i < key.size(); ++i)
        m_findKey->bindInt64(int(i) + 1, key[i]);
    std::optional<qint64> rowId;
    try {
        // Only the first matching row is read. The statement is reset on both paths so it can be
        // stepped again.
        if (m_findKey->step())
            rowId = m_findKey->int64(0);
        m_findKey->reset();
    } catch (...) {
        m_findKey->reset();
        throw;
    }
    return rowId;
}

// The record is taken as a table object's edit takes it: inside a
// transaction that already writes the file, finding it free of other users
// is enough (a claim); otherwise it is locked for the write.
void RowWriter::writeRecord(qint64 rowId, DbStatement &statement)
{
    // Inside a transaction that already writes this file, a claim is taken; otherwise a full lock
    // with the session's retry count and wait.
    const RecordLockFile::Mode mode = writingFile() ? RecordLockFile::Mode::Claim : RecordLockFile::Mode::Lock;
    m_locks->lock(rowId, m_connection->lockRetryCount(), m_connection->lockWaitMs(), m_display, m_connection->folder(),
                  mode);
    try {
        const TrustedWrites trusted(m_connection->handle());
        // The TrustedWrites guard spans only the execute. The statement is reset and the record
        // released on success and on failure alike, and the counter moves only after success.
        statement.execute();
    } catch (...) {
        statement.reset();
        m_locks->unlock(rowId, mode);
        throw;
    }
    statement.reset();
    m_locks->unlock(rowId, mode);
    ++*m_writes;
}

bool RowWriter::update(const std::vector<qint64> &key)
{
    for (size_t i = 0; i < m_values.size(); ++i)
        m_setColumns[i] = m_values[i].kind != Value::Kind::Unset;
    for (const int column : m_keyColumns) {
        // A key column set to null is refused; a key column left unset keeps its stored value.
        if (m_values[size_t(column)].kind == Value::Kind::Null)
            refuse(EngineMessage(text::ValueRequired, {m_columns[size_t(column)].name, m_display}));
    }
    // With nothing set no statement runs, and the result only tells whether the key has a row.
    if (std::find(m_setColumns.begin(), m_setColumns.end(), true) == m_setColumns.end()) {
        discard();
        return rowIdOf(key).has_value();
    }
    try {
        m_connection->ensureAttached(m_path, m_display);
        LoggedWrite write(*m_connection);
        // The row is looked up inside the LoggedWrite, so lookup and write belong to the same
        // write. A missing row returns false without writing.
        const std::optional<qint64> rowId = rowIdOf(key);
        if (!rowId) {
            discard();
            return false;
        }
        // The set pattern keys the statement cache: columns 0 and 2 set give {true,false,true},
        // and one UPDATE with two assignments then serves every later update of that pattern.
        std::unique_ptr<DbStatement> &statement = m_updates[m_setColumns];
        if (!statement) {
            QStringList assignments;
            for (size_t i = 0; i < m_columns.size(); ++i) {
                if (m_setColumns[i])
                    assignments << QuoteId(m_columns[i].name) + QStringLiteral("=?");
            }
            statement = std::make_unique<DbStatement>(
                m_connection->db(),
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(m_qualified, assignments.join(u',')));
        }
        int parameter = 1;
        // Parameters are the set columns in column order, with the rowid bound last, matching the
        // assignments built above.
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (m_setColumns[i])
                bindValue(*statement, parameter++, m_values[i]);
        }
        statement->bindInt64(parameter, *rowId);
        writeRecord(*rowId, *statement);
        discard();
        write.commit();
        return true;
    } catch (const DbFailure &failure) {
        discard();
        throw MapFailure(failure, m_display, m_connection->folder());
    } catch (...) {
        discard();
        throw;
    }
}

bool RowWriter::remove(const std::vector<qint64> &key)
{
    // Cleared first, since a delete binds none of the slots.
    discard();
    try {
        m_connection->ensureAttached(m_path, m_display);
        LoggedWrite write(*m_connection);
        const std::optional<qint64> rowId = rowIdOf(key);
        if (!rowId)
            return false;
        // The row is deleted by rowid, under the same record lock an update takes.
        m_delete->bindInt64(1, *rowId);
        writeRecord(*rowId, *m_delete);
        write.commit();
        return true;
    } catch (const DbFailure &failure) {
        throw MapFailure(failure, m_display, m_connection->folder());
    }
}

} // namespace qpn::engine
