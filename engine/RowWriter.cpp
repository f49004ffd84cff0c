#include "engine/RowWriter.h"

#include "engine/DatabaseState.h"
#include "engine/DbFailure.h"
#include "engine/DbHandle.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/FailureMap.h"
#include "engine/FolderConnection.h"
#include "engine/Schema.h"
#include "engine/TableFile.h"
#include "engine/TableOps.h"
#include "engine/ValueCodec.h"

#include <QStringList>

#include <stdexcept>

namespace qpn::engine {

struct RowWriter::Column
{
    ColumnDef definition;
};

RowWriter::RowWriter(const QString &database, const QString &session, const QString &tableName)
    : m_connection(ConnectionFor(database, session))
{
    m_display = tablefile::DisplayName(tableName);
    m_path = tablefile::Locate(m_connection->folder(), tableName);
    if (m_path.isEmpty())
        throw EngineError(EngineMessage(text::TableMissing, {m_display}));
    // Held as a cursor holds it: the file keeps its schema name while the
    // writer lives, and is attached again before each use if a full
    // connection let go of it.
    const QString schemaName = m_connection->pin(m_path, m_display, FolderConnection::Hold::Cursor);
    m_writes = FolderConnection::writeCounter(m_path);
    try {
        const TableSchema schema = m_connection->schemaOf(schemaName, m_display);
        m_display = schema.name;
        QStringList names;
        QStringList marks;
        for (const ColumnDef &column : schema.columns) {
            m_columns.push_back({column});
            names << QuoteId(column.name);
            marks << QStringLiteral("?");
        }
        for (const QString &key : schema.primaryKey) {
            const int at = tableops::ColumnIndex(schema, key);
            if (at >= 0)
                m_keyColumns.push_back(at);
        }
        m_given.assign(m_columns.size(), false);
        m_connection->ensureAttached(m_path, m_display);
        const QString qualified = QuoteId(schemaName) + u'.' + QuoteId(schema.name);
        m_insert = std::make_unique<DbStatement>(
            m_connection->db(),
            QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(qualified, names.join(u','), marks.join(u',')));
    } catch (const DbFailure &failure) {
        m_connection->unpin(m_path, FolderConnection::Hold::Cursor);
        throw MapFailure(failure, m_display, m_connection->folder());
    } catch (...) {
        m_connection->unpin(m_path, FolderConnection::Hold::Cursor);
        throw;
    }
}

RowWriter::~RowWriter()
{
    m_insert.reset(); // finalized before the file may be let go of
    m_connection->unpin(m_path, FolderConnection::Hold::Cursor);
}

int RowWriter::column(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].definition.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    throw EngineError(EngineMessage(text::InvalidField, {name, m_display}));
}

void RowWriter::discard()
{
    m_insert->reset();
    m_given.assign(m_columns.size(), false);
}

void RowWriter::refuse(const QString &message)
{
    discard();
    throw EngineError(message);
}

// A setter of the wrong kind for its column is a fault of the caller, not of the data.
void RowWriter::checkColumn(int column, bool matches) const
{
    if (!matches)
        throw std::logic_error("RowWriter: a value of another type for the column "
                               + m_columns.at(size_t(column)).definition.name.toStdString());
}

void RowWriter::setNull(int column)
{
    m_insert->bindNull(column + 1);
    m_given[size_t(column)] = false;
}

void RowWriter::setInteger(int column, qint64 value)
{
    const ColumnDef &definition = m_columns.at(size_t(column)).definition;
    checkColumn(column, definition.type == FieldType::Integer || definition.type == FieldType::SmallInt);
    // Every column of these types holds the small numbers; a larger one is
    // checked against its column's range as the table object checks it.
    if (value < -32768 || value > 32767) {
        try {
            codec::Normalize(definition, QVariant(value), m_display);
        } catch (...) {
            discard();
            throw;
        }
    }
    m_insert->bindInt64(column + 1, value);
    m_given[size_t(column)] = true;
}

void RowWriter::setMoney(int column, Currency value)
{
    checkColumn(column, m_columns.at(size_t(column)).definition.type == FieldType::Money);
    m_insert->bindInt64(column + 1, value.units());
    m_given[size_t(column)] = true;
}

void RowWriter::setReal(int column, double value)
{
    checkColumn(column, m_columns.at(size_t(column)).definition.type == FieldType::Float);
    m_insert->bindDouble(column + 1, value);
    m_given[size_t(column)] = true;
}

void RowWriter::setDate(int column, const QDate &value)
{
    const FieldType type = m_columns.at(size_t(column)).definition.type;
    checkColumn(column, type == FieldType::Date || type == FieldType::DateTime);
    if (!value.isValid()) {
        setNull(column);
        return;
    }
    m_insert->bindText(column + 1, type == FieldType::Date ? codec::IsoDate(value)
                                                            : codec::IsoDateTime(value.startOfDay()));
    m_given[size_t(column)] = true;
}

void RowWriter::setText(int column, const QString &value)
{
    const ColumnDef &definition = m_columns.at(size_t(column)).definition;
    checkColumn(column, definition.type == FieldType::Char || definition.type == FieldType::Memo);
    if (value.isEmpty()) {
        setNull(column);
        return;
    }
    try {
        codec::CheckText(definition, value, m_display);
    } catch (...) {
        discard();
        throw;
    }
    m_insert->bindText(column + 1, value);
    m_given[size_t(column)] = true;
}

void RowWriter::insert()
{
    for (const int key : m_keyColumns) {
        if (!m_given[size_t(key)])
            refuse(EngineMessage(text::ValueRequired, {m_columns[size_t(key)].definition.name, m_display}));
    }
    try {
        m_connection->ensureAttached(m_path, m_display);
        LoggedWrite write(*m_connection);
        {
            // The values were checked as they were set.
            const TrustedWrites trusted(m_connection->handle());
            m_insert->execute();
        }
        ++*m_writes;
        discard();
        write.commit();
    } catch (const DbFailure &failure) {
        discard();
        throw MapFailure(failure, m_display, m_connection->folder());
    } catch (...) {
        discard();
        throw;
    }
}

} // namespace qpn::engine
