#include "engine/ChangeCaptureValues.h"

#include <QString>

#include <sqlite3.h>

namespace qpn::engine {

QVariant ChangeCaptureValues::Row::operator[](size_t column) const
{
    return column < m_count ? m_values->valueAt(m_first + column) : QVariant();
}

void ChangeCaptureValues::add(sqlite3_value *value)
{
    Cell cell;
    cell.type = value ? sqlite3_value_type(value) : SQLITE_NULL;
    switch (cell.type) {
    case SQLITE_INTEGER: cell.integer = sqlite3_value_int64(value); break;
    case SQLITE_FLOAT: cell.real = sqlite3_value_double(value); break;
    case SQLITE_NULL: break;
    default: {
        // A blob is kept as the text SQLite reads it as, as for a text.
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        cell.bytes = sqlite3_value_bytes(value);
        cell.offset = m_text.size();
        if (text)
            m_text.append(text, cell.bytes);
        else
            cell.bytes = 0;
        break;
    }
    }
    m_cells.push_back(cell);
}

void ChangeCaptureValues::repeat(size_t at)
{
    m_cells.push_back(m_cells[at]);
}

ChangeCaptureValues::Row ChangeCaptureValues::row(size_t first, size_t count) const
{
    Row row;
    row.m_values = this;
    row.m_first = first;
    row.m_count = count;
    return row;
}

void ChangeCaptureValues::clear()
{
    // Both keep their room for the next transaction: a batch run's commits
    // each keep as many rows as the one before.
    m_cells.clear();
    m_text.resize(0);
}

QVariant ChangeCaptureValues::valueAt(size_t at) const
{
    const Cell &cell = m_cells[at];
    switch (cell.type) {
    case SQLITE_INTEGER: return QVariant(cell.integer);
    case SQLITE_FLOAT: return QVariant(cell.real);
    case SQLITE_NULL: return QVariant();
    default: return QVariant(QString::fromUtf8(m_text.constData() + cell.offset, cell.bytes));
    }
}

} // namespace qpn::engine
