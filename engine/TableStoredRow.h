#pragma once

#include "engine/Schema.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace qpn::engine {

class DbStatement;

// A row as the table's file stores it. A table cursor reads rows by the block
// and keeps them in this form: an edit reads every column of its row, to tell
// at the post whether another writer changed it, but the caller mostly asks
// for one or two, so the value the caller sees (see Field.h) is built only
// when a field is read. Numbers are kept inline, texts beside them.
class StoredRow
{
public:
    bool empty() const { return m_cells.empty(); }
    size_t size() const { return m_cells.size(); }
    void clear();

    // Reads `count` columns of the statement's current row from column `first` on.
    void read(const DbStatement &statement, int first, int count);
    // The column's value as callers see it, as codec::Read gives it; null past the row.
    QVariant value(const ColumnDef &definition, int column) const;

    // Equal when every column holds the same stored value.
    bool operator==(const StoredRow &) const = default;

private:
    enum class Kind : quint8 { Null, Integer, Real, Text };
    struct Cell
    {
        qint64 bits = 0; // the integer, the real's bit pattern, or the text's index
        Kind kind = Kind::Null;
        bool operator==(const Cell &) const = default;
    };
    std::vector<Cell> m_cells;
    std::vector<QString> m_texts;
};

} // namespace qpn::engine
