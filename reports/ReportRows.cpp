/*
 * Turns an open dataset into a report table one row at a time. Each listed field is looked up once
 * and given its display format. For every row, the stored cells are converted into report values,
 * and then the calculated fields are evaluated against that same current row and appended after
 * them. The table's columns are the listed fields in order, followed by the calculated ones.
 */
#include "reports/ReportRows.h"

#include "engine/Dataset.h"
#include "engine/Field.h"
#include "lib/DisplayFormat.h"

namespace qpn {

namespace {

// Only these four types count as numbers; any other field, dates included, becomes a text-only
// value.
bool isNumberType(engine::FieldType type)
{
    switch (type) {
    case engine::FieldType::SmallInt:
    case engine::FieldType::Integer:
    case engine::FieldType::Float:
    case engine::FieldType::Money: return true;
    default: return false;
    }
}

report::ReportValue fieldValue(const engine::Field &field)
{
    report::ReportValue value;
    value.text = field.displayText();
    value.key = field.isNull() ? QString() : field.asString();
    // A null numeric field keeps isNumber false and an empty key, with only its display text.
    if (isNumberType(field.dataType()) && !field.isNull()) {
        value.isNumber = true;
        // Money is taken as it is; Float is multiplied by UnitsPerYen and rounded with qRound64 to
        // the nearest unit; the integer types are taken as whole yen.
        if (field.dataType() == engine::FieldType::Money)
            value.amount = field.asCurrency();
        else if (field.dataType() == engine::FieldType::Float)
            value.amount = Currency::fromUnits(qRound64(field.asFloat() * Currency::UnitsPerYen));
        else
            value.amount = Currency::fromYen(field.asInteger());
    }
    return value;
}

} // namespace

report::ReportValue AmountValue(Currency amount, const QString &displayFormat)
{
    report::ReportValue value;
    value.text = FormatNumber(displayFormat, amount);
    value.key = PlainText(amount);
    value.amount = amount;
    value.isNumber = true;
    return value;
}

report::ReportValue TextValue(const QString &text)
{
    // The text is both what prints and the key, and the value carries no amount.
    return {text, text, {}, false};
}

report::ReportTable ReadReportRows(engine::Dataset &dataset, const std::vector<ReportFieldSpec> &fields,
                                   const std::vector<CalculatedField> &calculated,
                                   const report::ReportProgress &progress)
{
    std::vector<report::ReportColumn> columns;
    std::vector<engine::Field *> bound;
    for (const ReportFieldSpec &spec : fields) {
        engine::Field &field = dataset.fieldByName(spec.name);
        // The format is set on the field itself, so displayText in fieldValue comes out in it for
        // every row.
        field.setDisplayFormat(spec.displayFormat);
        bound.push_back(&field);
        columns.push_back({spec.name, spec.displayFormat});
    }
    for (const CalculatedField &field : calculated)
        columns.push_back({field.name, QStringLiteral("#,#")});
    report::ReportTable table(std::move(columns));
    const int total = dataset.recordCount();
    int done = 0;
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        std::vector<report::ReportValue> values;
        values.reserve(bound.size() + calculated.size());
        for (const engine::Field *field : bound)
            values.push_back(fieldValue(*field));
        for (const CalculatedField &field : calculated)
            values.push_back(field.value(dataset));
        table.appendRow(std::move(values));
        // Progress is reported only every 512 rows, as rows done against recordCount. A callback
        // returning false throws ReportCancelled, so the partly filled table is never returned.
        if (progress && (++done % 512 == 0) && !progress(done, total))
            throw report::ReportCancelled();
    }
    return table;
}

} // namespace qpn
