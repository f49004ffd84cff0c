/*
 * Streams the rows of one translated SELECT straight from a prepared statement taken from the
 * connection. The constructor resolves the connection and translation and rejects anything but a
 * select. Parameters are collected by setParam and bound lazily: start() runs on the first next(),
 * pins every table the statement names, takes a statement for the rewritten SQL and binds them.
 * next() steps it, and after the last row or on any failure finish() hands the statement back and
 * unpins the tables; the destructor calls finish() again, which is harmless. The typed readings
 * read the statement's current row, so they mean something only after next() returned true.
 */
#include "engine/RowReader.h"

#include "engine/DatabaseState.h"
#include "engine/DbFailure.h"
#include "engine/DbHandle.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/FailureMap.h"
#include "engine/FieldValue.h"
#include "engine/FolderConnection.h"
#include "engine/StatementTables.h"
#include "engine/TableFile.h"
#include "engine/ValueCodec.h"

namespace qpn::engine {

namespace {

// Dates are stored as "yyyy-MM-dd"; anything else goes the codec's way.
std::optional<QDate> plainIsoDate(QByteArrayView text)
{
    // Anything that is not exactly ten characters with dashes at offsets 4 and 7 is left to the
    // codec without being parsed; a nine-character value returns nullopt at once.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    // Each of the three parts accumulates its decimal digits, so the digits '0','7' at offset 5
    // give 0 and then 7. Any non-digit returns nullopt, and the caller then takes the codec path.
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (text[i] - '0');
        }
    }
    // QDate checks the calendar, so a month of 13, or a day 31 in a thirty-day month, gives an
    // invalid date and falls back to the codec.
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

RowReader::RowReader(const QString &database, const QString &session, const QString &statement)
    : m_connection(ConnectionFor(database, session))
{
    // The connection supplies the translation for the statement text. Only the select kind is
    // accepted, so any other statement throws before anything is pinned.
    m_translation = m_connection->translation(statement);
    if (m_translation->kind != StatementKind::Select)
        throw EngineError(EngineMessage(text::SqlError, {QStringLiteral("the statement gives no result set")}));
}

RowReader::~RowReader()
{
    finish();
}

void RowReader::setParam(const QString &name, qint64 value)
{
    // Values are appended, not replaced. A name given twice binds its first value, because find_if
    // in start() takes the earliest match.
    m_params.emplace_back(name, value);
}

void RowReader::start()
{
    // Set first, so a throw below is not retried: next() calls finish() on the failure, and m_done
    // then stops any further stepping.
    m_started = true;
    // Paths enter m_pinned as they are pinned, so finish() unpins them even when a later table
    // throws.
    m_sql = PinStatementTables(*m_connection, *m_translation, m_pinned);
    // The first table's display name is used in failure messages and in the field conversions.
    // With no tables it stays empty.
    if (!m_translation->tables.isEmpty())
        m_display = tablefile::DisplayName(m_translation->tables.first().name);
    m_statement = m_connection->takeStatement(m_sql);
    for (int i = 1; i <= m_statement->parameterCount(); ++i) {
        // SQLite parameters are numbered from 1. mid(1) drops the leading marker character so the
        // name compares, ignoring case, with the names given to setParam.
        const QString name = m_statement->parameterName(i).mid(1);
        const auto given = std::find_if(m_params.begin(), m_params.end(), [&](const auto &param) {
            return param.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (given == m_params.end())
            throw EngineError(EngineMessage(text::SqlError, {QStringLiteral("no value for the parameter '%1'").arg(name)}));
        QVariant storage(given->second);
        // Every use of the parameter that records a non-text type converts the integer, in turn,
        // into the storage form of a column of that type. Uses typed Char or Memo, or with no
        // type, leave the plain integer.
        for (const ParamUse &use : m_translation->params) {
            if (use.name.compare(name, Qt::CaseInsensitive) == 0 && use.type && *use.type != FieldType::Char
                && *use.type != FieldType::Memo) {
                // A throwaway column definition named after the parameter carries the type through
                // Normalize and ToStorage.
                const ColumnDef column{QLatin1Char(':') + name, *use.type, 0};
                storage = codec::ToStorage(column, codec::Normalize(column, storage, QString()));
            }
        }
        m_statement->bind(i, storage);
    }
}

void RowReader::finish()
{
    // finish() may run several times: the statement is returned only once and m_pinned is emptied.
    m_done = true;
    if (m_statement) {
        try {
            // The statement goes back to the connection under its SQL text for reuse. A throw is
            // swallowed because finish() runs from the destructor and from exception handlers.
            m_connection->giveStatement(m_sql, std::move(m_statement));
        } catch (...) {
            // Not kept; prepared afresh next time.
        }
        m_statement.reset();
    }
    for (const QString &path : std::as_const(m_pinned))
        m_connection->unpin(path);
    m_pinned.clear();
}

bool RowReader::next()
{
    // After finish() every call returns false without touching the statement.
    if (m_done)
        return false;
    try {
        if (!m_started)
            start();
        if (m_statement->step())
            return true;
    } catch (const DbFailure &failure) {
        finish();
        // A database failure becomes the engine's message naming the first table and the folder,
        // after the statement and pins are released.
        throw MapFailure(failure, m_display, m_connection->folder());
    } catch (...) {
        finish();
        throw;
    }
    // The last row has been passed, so resources are released now rather than in the destructor.
    finish();
    return false;
}

int RowReader::column(const QString &name) const
{
    const QList<ResultColumn> &columns = m_translation->columns;
    for (int i = 0; i < columns.size(); ++i) {
        // Names are matched against the translation's result columns ignoring case. The index
        // found is also the statement column the readings use.
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // An unknown name throws the invalid-field message with the first table's display name, or an
    // empty one when the statement names no table.
    throw EngineError(EngineMessage(text::InvalidField, {name, m_translation->tables.isEmpty() ? QString() : tablefile::DisplayName(m_translation->tables.first().name)}));
}

bool RowReader::isNull(int column) const
{
    return m_statement->isNull(column);
}

QVariant RowReader::value(int column) const
{
    return codec::Read(definition(column), *m_statement, column);
}

// Each reading takes the integers, reals and dates the engine stores straight
// from the statement, and anything else the way a field converts it.
qint64 RowReader::integer(int column) const
{
    const FieldType type = typeOf(column);
    // A value stored as an integer in an Integer or SmallInt column is returned directly. Anything
    // else, including another stored type, goes through the field conversion.
    if ((type == FieldType::Integer || type == FieldType::SmallInt) && m_statement->isInteger(column))
        return m_statement->int64(column);
    return fieldvalue::AsInteger(definition(column), value(column), m_display);
}

double RowReader::real(int column) const
{
    if (typeOf(column) == FieldType::Float && !m_statement->isNull(column))
        return m_statement->real(column);
    return fieldvalue::AsFloat(definition(column), value(column), m_display);
}

Currency RowReader::money(int column) const
{
    // A Money column's stored integer is its Currency units, turned back by fromUnits without a
    // variant.
    if (typeOf(column) == FieldType::Money && m_statement->isInteger(column))
        return Currency::fromUnits(m_statement->int64(column));
    return fieldvalue::AsCurrency(definition(column), value(column), m_display);
}

QDate RowReader::date(int column) const
{
    // Date text in the plain ten-character form is parsed here. Any other stored form falls back
    // to the field's datetime conversion and keeps its date part.
    if (typeOf(column) == FieldType::Date && !m_statement->isNull(column)) {
        if (const auto plain = plainIsoDate(m_statement->utf8(column)))
            return *plain;
    }
    return ToQDate(fieldvalue::AsDateTime(definition(column), value(column), m_display));
}

QString RowReader::text(int column) const
{
    const FieldType type = typeOf(column);
    // A non-null Char or Memo column is returned as the statement's text. Null and other types
    // take the field's string conversion.
    if ((type == FieldType::Char || type == FieldType::Memo) && !m_statement->isNull(column))
        return m_statement->text(column);
    return fieldvalue::AsString(definition(column), value(column));
}

} // namespace qpn::engine
