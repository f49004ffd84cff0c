/*
 * Reads and writes one column of a dataset's current row, converting between the QVariant the
 * column stores and the caller's type. The fieldvalue functions do the conversions on a bare
 * ColumnDef and QVariant, so readers that hold no Field can share them. Field wraps them,
 * supplying the dataset's current value and the table name used in messages. An invalid QVariant
 * is the null value: the readers give 0, a default Currency, an empty string or false for it. Text
 * that fails to parse as a number or date throws an EngineError naming the value, the field and
 * the table.
 */
#include "engine/Field.h"

#include "engine/FieldValue.h"

#include "engine/Dataset.h"
#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/ValueCodec.h"
#include "lib/DateFormat.h"
#include "lib/DisplayFormat.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace qpn::engine {

namespace {

// A date serial plus the fraction of the day: noon adds 43200000 / 86400000 = 0.5, so milliseconds
// are kept in the fraction.
DateTime fromDateTime(const QDateTime &dateTime)
{
    return FromQDate(dateTime.date()) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

// nearbyintl rounds in the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2, 3.5 gives 4.
int roundEven(long double value)
{
    return static_cast<int>(std::nearbyintl(value));
}

} // namespace

namespace fieldvalue {

int AsInteger(const ColumnDef &column, const QVariant &v, const QString &table)
{
    // Null reads as 0 for every column type.
    if (!v.isValid())
        return 0;
    switch (column.type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return v.toInt();
    case FieldType::Boolean: return v.toBool() ? 1 : 0;
    case FieldType::Float: return roundEven(v.toDouble());
    case FieldType::Money: return roundEven(v.value<Currency>().toLongDouble());
    case FieldType::Date:
    // floor drops the time of day, also for negative serials: -0.25 gives -1, not 0.
    case FieldType::DateTime: return int(std::floor(AsDateTime(column, v, table)));
    case FieldType::Char:
    case FieldType::Memo: {
        bool ok = false;
        // Only whole numbers parse: " 42 " gives 42, while "4.2" or an empty text throws
        // NotNumber.
        const int parsed = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw EngineError(EngineMessage(text::NotNumber, {v.toString(), column.name, table}));
        return parsed;
    }
    }
    return 0;
}

double AsFloat(const ColumnDef &column, const QVariant &v, const QString &table)
{
    if (!v.isValid())
        return 0;
    switch (column.type) {
    case FieldType::Money: return double(v.value<Currency>().toLongDouble());
    case FieldType::Date:
    case FieldType::DateTime: return AsDateTime(column, v, table);
    case FieldType::Boolean: return v.toBool() ? 1 : 0;
    case FieldType::Char:
    case FieldType::Memo: {
        bool ok = false;
        const double parsed = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw EngineError(EngineMessage(text::NotNumber, {v.toString(), column.name, table}));
        return parsed;
    }
    // SmallInt, Integer and Float read as their numeric value.
    default: return v.toDouble();
    }
}

Currency AsCurrency(const ColumnDef &column, const QVariant &v, const QString &table)
{
    if (!v.isValid())
        return Currency();
    switch (column.type) {
    case FieldType::Money: return v.value<Currency>();
    case FieldType::SmallInt:
    case FieldType::Integer: return Currency::fromYen(v.toInt());
    case FieldType::Char:
    case FieldType::Memo:
        // Only invalid_argument from ParseCurrency becomes NotNumber; other exceptions pass
        // through unchanged.
        try {
            return ParseCurrency(v.toString());
        } catch (const std::invalid_argument &) {
            throw EngineError(EngineMessage(text::NotNumber, {v.toString(), column.name, table}));
        }
    // Float, Boolean and the date types go through AsFloat first, so a true Boolean becomes
    // ToUnits(1.0).
    default: return ToUnits(AsFloat(column, v, table));
    }
}

DateTime AsDateTime(const ColumnDef &column, const QVariant &v, const QString &table)
{
    if (!v.isValid())
        return 0;
    switch (column.type) {
    case FieldType::Date: return FromQDate(v.toDate());
    case FieldType::DateTime: return fromDateTime(v.toDateTime());
    case FieldType::Char:
    case FieldType::Memo: {
        // Text goes through the codec's date parser; an invalid result, whatever its reason, is
        // reported as NotDate.
        const QDateTime parsed = codec::ParseDateText(v.toString());
        if (!parsed.isValid())
            throw EngineError(EngineMessage(text::NotDate, {v.toString(), column.name, table}));
        return fromDateTime(parsed);
    }
    // Numeric columns give their value as a serial, so an Integer 45000 reads as day 45000.0.
    default: return AsFloat(column, v, table);
    }
}

// It parses nothing, so it takes no table to name in a message.
QString AsString(const ColumnDef &column, const QVariant &v)
{
    if (!v.isValid())
        return QString();
    switch (column.type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return QString::number(v.toInt());
    case FieldType::Float: return PlainText(v.toDouble());
    case FieldType::Money: return PlainText(v.value<Currency>());
    case FieldType::Boolean: return PlainText(v.toBool());
    case FieldType::Date: return DateToText(FromQDate(v.toDate()));
    case FieldType::DateTime: {
        const QDateTime dateTime = v.toDateTime();
        const QString date = DateToText(FromQDate(dateTime.date()));
        // Midnight counts as no time, so a DateTime at exactly 00:00:00 prints like a Date; other
        // times print to the second, dropping milliseconds (13:05:09.500 shows as 13:05:09).
        if (dateTime.time() == QTime(0, 0))
            return date;
        return date + u' ' + dateTime.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case FieldType::Char:
    case FieldType::Memo: return v.toString();
    }
    return QString();
}

} // namespace fieldvalue

// Holds a reference to the dataset, so a Field must not outlive its Dataset; m_index picks the
// column in the dataset's current row.
Field::Field(Dataset &dataset, const ColumnDef &definition, int index)
    : m_dataset(dataset)
    , m_definition(definition)
    , m_index(index)
{
}

bool Field::isNull() const
{
    return !value().isValid();
}

void Field::clear()
{
    setValue(QVariant());
}

QVariant Field::value() const
{
    // Read afresh on each call, so the value follows the dataset's current row.
    return m_dataset.currentValue(m_index);
}

void Field::setValue(const QVariant &value)
{
    // The read-only check comes first, so a refused write leaves the dataset untouched; clear()
    // and every setAs method go through here.
    if (m_readOnly)
        throw EngineError(EngineMessage(text::FieldReadOnly, {fieldName()}));
    m_dataset.setCurrentValue(m_index, value);
}

int Field::asInteger() const
{
    // m_messageName is the table name shown in NotNumber and NotDate messages.
    return fieldvalue::AsInteger(m_definition, value(), m_dataset.m_messageName);
}

double Field::asFloat() const
{
    return fieldvalue::AsFloat(m_definition, value(), m_dataset.m_messageName);
}

Currency Field::asCurrency() const
{
    return fieldvalue::AsCurrency(m_definition, value(), m_dataset.m_messageName);
}

DateTime Field::asDateTime() const
{
    return fieldvalue::AsDateTime(m_definition, value(), m_dataset.m_messageName);
}

QString Field::asString() const
{
    return fieldvalue::AsString(m_definition, value());
}

void Field::setAsInteger(int value)
{
    setValue(QVariant(value));
}

void Field::setAsFloat(double value)
{
    setValue(QVariant(value));
}

void Field::setAsCurrency(Currency value)
{
    setValue(QVariant::fromValue(value));
}

void Field::setAsDateTime(DateTime value)
{
    // The serial goes in as a plain double, not as a QDate or QDateTime.
    setValue(QVariant(double(value)));
}

void Field::setAsString(const QString &text)
{
    setValue(QVariant(text));
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    switch (dataType()) {
    case FieldType::Char:
    // Only the word true, in any case and with surrounding blanks, counts as true; "1" or "yes"
    // read as false.
    case FieldType::Memo: return v.toString().trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    // Compares the raw units, so any non-zero amount, however small, is true.
    case FieldType::Money: return v.value<Currency>().units() != 0;
    default: return v.toDouble() != 0;
    }
}

void Field::setAsBoolean(bool value)
{
    setValue(QVariant(value));
}

QString Field::displayText() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QString();
    switch (dataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        // Integers are widened to qint64 for FormatNumber; with no display format the plain
        // asString text is used.
        return m_displayFormat.isEmpty() ? asString() : FormatNumber(m_displayFormat, qint64(v.toInt()));
    case FieldType::Float:
        return m_displayFormat.isEmpty() ? asString() : FormatNumber(m_displayFormat, v.toDouble());
    case FieldType::Money:
        // Money without a display format uses CurrencyText rather than asString, unlike the other
        // numeric types.
        return m_displayFormat.isEmpty() ? CurrencyText(v.value<Currency>())
                                         : FormatNumber(m_displayFormat, v.value<Currency>());
    case FieldType::Date:
    case FieldType::DateTime:
        // Formatted dates go through asDateTime, so the format sees the serial with the time of
        // day included.
        return m_displayFormat.isEmpty() ? asString() : FormatDateTime(m_displayFormat, asDateTime());
    // Boolean, Char and Memo ignore the display format.
    default: return asString();
    }
}

} // namespace qpn::engine
