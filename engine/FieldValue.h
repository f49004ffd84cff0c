#pragma once

#include "engine/Schema.h"
#include "lib/Currency.h"
#include "lib/DateValue.h"

#include <QString>
#include <QVariant>

namespace qpn::engine::fieldvalue {

// A column's value (as Field.h describes its QVariant) read as another type,
// with the null convention of the fields: what Field::asInteger and its
// siblings give, for readers that hold no Field. `table` names the table in
// the message of a text that is no number or date.
int AsInteger(const ColumnDef &column, const QVariant &value, const QString &table);
double AsFloat(const ColumnDef &column, const QVariant &value, const QString &table);
Currency AsCurrency(const ColumnDef &column, const QVariant &value, const QString &table);
DateTime AsDateTime(const ColumnDef &column, const QVariant &value, const QString &table);
QString AsString(const ColumnDef &column, const QVariant &value);

} // namespace qpn::engine::fieldvalue
