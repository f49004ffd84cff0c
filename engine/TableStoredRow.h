#pragma once

#include "engine/Schema.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace qpn::engine {

class DbStatement;

// One column of a row as the table's file stores it. A table cursor reads
// rows by the block and keeps them in this form: an edit reads every column
// of its row but the caller mostly asks for one or two, so the value the
// caller sees (see Field.h) is built only when a field is read.
struct StoredValue
{
    enum class Kind : quint8 { Null, Integer, Real, Text };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QString text;

    bool operator==(const StoredValue &) const = default;
};

using StoredRow = std::vector<StoredValue>;

namespace storedrow {

// Reads `count` columns of the statement's current row from column `first` on.
void Read(const DbStatement &statement, int first, int count, StoredRow &row);
// The column's value as callers see it, as codec::Read gives it.
QVariant Canonical(const ColumnDef &column, const StoredValue &value);

} // namespace storedrow
} // namespace qpn::engine
