/*
 * Wraps one prepared statement on a connection it does not own, prepared in the constructor and
 * finalized in the destructor. Binding, stepping and reading map to the matching sqlite3 calls,
 * and any failure throws DbFailure with the connection's extended code and message. Indices for
 * bind are 1-based; indices for column reads are 0-based.
 */
#include "engine/DbStatement.h"

#include "engine/DbFailure.h"

#include <sqlite3.h>

namespace qpn::engine {

DbStatement::DbStatement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    // PERSISTENT tells SQLite the statement is kept and reused. Only the first statement of the
    // text is prepared; passing the byte length means no terminator is needed.
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &m_stmt, nullptr);
    // A throw from the constructor means the destructor never runs; m_stmt is null after a failed
    // prepare.
    if (rc != SQLITE_OK)
        fail();
}

DbStatement::~DbStatement()
{
    sqlite3_finalize(m_stmt);
}

// Invalid or null becomes NULL. Int, LongLong and Bool bind as integers, so true binds 1. Double
// binds as a real. Every other type binds its toString() text.
void DbStatement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            // TRANSIENT makes SQLite copy the bytes, because utf8 dies at the end of this block.
            rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail();
}

void DbStatement::bindInt64(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail();
}

void DbStatement::bindDouble(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail();
}

void DbStatement::bindText(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
}

void DbStatement::bindUtf8(int index, QByteArrayView value)
{
    // A null view is replaced by an empty string, so it binds empty text; SQLite would bind NULL
    // for a null pointer.
    if (sqlite3_bind_text(m_stmt, index, value.data() ? value.data() : "", int(value.size()), SQLITE_TRANSIENT)
        != SQLITE_OK)
        fail();
}

void DbStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail();
}

int DbStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

int DbStatement::parameterIndex(const QString &name) const
{
    // Gives 0 when no parameter has that name, including the prefix character.
    return sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
}

QString DbStatement::parameterName(int index) const
{
    const char *name = sqlite3_bind_parameter_name(m_stmt, index);
    return name ? QString::fromUtf8(name) : QString();
}

bool DbStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Code and message are read before the reset so they describe the failed step. The reset
    // leaves the statement ready to run again.
    const int code = sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw DbFailure(code, message);
}

void DbStatement::execute()
{
    // Rows produced along the way are discarded.
    while (step()) {
    }
    sqlite3_reset(m_stmt);
}

void DbStatement::reset()
{
    sqlite3_reset(m_stmt);
    // Bindings are cleared too, so any parameter not bound again is NULL on the next run.
    sqlite3_clear_bindings(m_stmt);
}

int DbStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString DbStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

DbStatement::StoredType DbStatement::storedType(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return StoredType::Integer;
    case SQLITE_FLOAT: return StoredType::Real;
    case SQLITE_NULL: return StoredType::Null;
    case SQLITE_BLOB: return StoredType::Blob;
    // SQLITE_TEXT is the only type left here.
    default: return StoredType::Text;
    }
}

bool DbStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool DbStatement::isInteger(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER;
}

qint64 DbStatement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double DbStatement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString DbStatement::text(int column) const
{
    // Text is fetched before the byte count, so the count matches the UTF-8 form SQLite converted
    // to.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return QString::fromUtf8(data, size);
}

QByteArrayView DbStatement::utf8(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
}

QVariant DbStatement::storage(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL: return QVariant();
    // Text and blobs both come back as text() strings.
    default: return QVariant(text(column));
    }
}

void DbStatement::fail() const
{
    throw DbFailure(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

} // namespace qpn::engine
