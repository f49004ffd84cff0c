#include "engine/TableStoredRow.h"

#include "engine/DbStatement.h"
#include "engine/Field.h"
#include "engine/ValueCodec.h"

#include <sqlite3.h>

namespace qpn::engine::storedrow {

void Read(const DbStatement &statement, int first, int count, StoredRow &row)
{
    // One look at each column's value instead of a call for its type and another for its content.
    sqlite3_stmt *const stmt = statement.handle();
    row.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        StoredValue &value = row[size_t(i)];
        sqlite3_value *const column = sqlite3_column_value(stmt, first + i);
        qint64 integer = 0;
        double real = 0;
        switch (sqlite3_value_type(column)) {
        case SQLITE_NULL: value.kind = StoredValue::Kind::Null; break;
        case SQLITE_INTEGER:
            value.kind = StoredValue::Kind::Integer;
            integer = sqlite3_value_int64(column);
            break;
        case SQLITE_FLOAT:
            value.kind = StoredValue::Kind::Real;
            real = sqlite3_value_double(column);
            break;
        default: {
            value.kind = StoredValue::Kind::Text;
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(column));
            value.text = QString::fromUtf8(text, sqlite3_value_bytes(column));
            break;
        }
        }
        // Equal rows compare equal whatever a slot held before.
        value.integer = integer;
        value.real = real;
        if (value.kind != StoredValue::Kind::Text && !value.text.isNull())
            value.text = QString();
    }
}

QVariant Canonical(const ColumnDef &column, const StoredValue &value)
{
    switch (value.kind) {
    case StoredValue::Kind::Null: return QVariant();
    case StoredValue::Kind::Integer:
        switch (column.type) {
        case FieldType::SmallInt:
        case FieldType::Integer: return QVariant(int(value.integer));
        case FieldType::Money: return QVariant::fromValue(Currency::fromUnits(value.integer));
        case FieldType::Boolean: return QVariant(value.integer != 0);
        default: return codec::FromStorage(column, QVariant(value.integer));
        }
    case StoredValue::Kind::Real: return codec::FromStorage(column, QVariant(value.real));
    case StoredValue::Kind::Text: return codec::FromStorage(column, QVariant(value.text));
    }
    return QVariant();
}

} // namespace qpn::engine::storedrow
