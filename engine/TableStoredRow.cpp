/*
 * Keeps one row's columns in the form SQLite hands them over, and converts a column to the
 * caller's value only when it is asked for. read fills one cell per column from the statement's
 * current row. Integers and the bit patterns of reals go inline in the cell, and texts go to a
 * side list that the cell indexes. value then turns one cell into a caller value: integer, money
 * and boolean columns are built directly, and every other column goes through codec::FromStorage.
 */
#include "engine/TableStoredRow.h"

#include "engine/DbStatement.h"
#include "engine/Field.h"
#include "engine/ValueCodec.h"

#include <sqlite3.h>

#include <bit>

namespace qpn::engine {

void StoredRow::clear()
{
    m_cells.clear();
    m_texts.clear();
}

void StoredRow::read(const DbStatement &statement, int first, int count)
{
    // One look at each column's value instead of a call for its type and another for its content.
    sqlite3_stmt *const stmt = statement.handle();
    // Resizing reuses the vector between the rows of a block, and clearing the texts makes each
    // row's text indices start again from 0.
    m_cells.resize(size_t(count));
    m_texts.clear();
    for (int i = 0; i < count; ++i) {
        Cell &cell = m_cells[size_t(i)];
        sqlite3_value *const column = sqlite3_column_value(stmt, first + i);
        switch (sqlite3_value_type(column)) {
        case SQLITE_NULL: cell = {0, Kind::Null}; break;
        case SQLITE_INTEGER: cell = {sqlite3_value_int64(column), Kind::Integer}; break;
        // The double's bits are copied unchanged, so value restores the exact double and equality
        // compares reals bit for bit.
        case SQLITE_FLOAT: cell = {std::bit_cast<qint64>(sqlite3_value_double(column)), Kind::Real}; break;
        default: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(column));
            m_texts.push_back(QString::fromUtf8(text, sqlite3_value_bytes(column)));
            cell = {qint64(m_texts.size() - 1), Kind::Text};
            break;
        }
        }
    }
}

QVariant StoredRow::value(const ColumnDef &definition, int column) const
{
    if (column < 0 || size_t(column) >= m_cells.size())
        return QVariant();
    const Cell &cell = m_cells[size_t(column)];
    switch (cell.kind) {
    case Kind::Null: return QVariant();
    case Kind::Integer:
        switch (definition.type) {
        case FieldType::SmallInt:
        case FieldType::Integer: return QVariant(int(cell.bits));
        case FieldType::Money: return QVariant::fromValue(Currency::fromUnits(cell.bits));
        case FieldType::Boolean: return QVariant(cell.bits != 0);
        default: return codec::FromStorage(definition, QVariant(cell.bits));
        }
    case Kind::Real: return codec::FromStorage(definition, QVariant(std::bit_cast<double>(cell.bits)));
    case Kind::Text: return codec::FromStorage(definition, QVariant(m_texts[size_t(cell.bits)]));
    }
    return QVariant();
}

} // namespace qpn::engine
