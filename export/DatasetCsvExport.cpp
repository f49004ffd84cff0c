/*
 * Writes a dataset to one CSV file. write opens the dataset when needed, checks the path and
 * records a change-log entry. It then builds a title line of labels and one line per remaining row
 * through item, checking each text for encoding, and writes all lines in one call before closing
 * the dataset. writeTable asks before overwriting, while writeQuery never asks.
 */
#include "export/DatasetCsvExport.h"

#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "export/CsvFile.h"
#include "export/CsvText.h"
#include "lib/DateFormat.h"
#include "lib/Notices.h"
#include "lib/DisplayFormat.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace qpn {

namespace {

bool isBare(engine::FieldType type)
{
    using engine::FieldType;
    // Only these numeric types go out unquoted; a null one gives an empty item.
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Float
        || type == FieldType::Money;
}

QString dateText(DateTime value, bool withTime)
{
    // A value with a fraction carries a time and gets the pattern with seconds; a whole value
    // prints as the date alone.
    if (withTime && value != std::floor(value))
        return FormatDateTime(ShortDatePattern() + QStringLiteral(" hh:nn:ss"), value);
    return DateToText(value);
}

} // namespace

QString DatasetCsvExport::item(const engine::Field &field)
{
    using engine::FieldType;
    const FieldType type = field.dataType();
    // A null of any other type becomes an empty quoted item "".
    if (field.isNull())
        return isBare(type) ? QString() : QuoteItem(QString());
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return PlainText(field.asInteger());
    case FieldType::Float: return PlainText(field.asFloat());
    case FieldType::Money: return PlainText(field.asCurrency());
    case FieldType::Date: return QuoteItem(dateText(field.asDateTime(), false));
    case FieldType::DateTime: return QuoteItem(dateText(field.asDateTime(), true));
    case FieldType::Boolean: return QuoteItem(PlainText(field.asBoolean()));
    case FieldType::Char:
    // Char, Memo and any type the switch does not name fall through to the quoted string.
    case FieldType::Memo: break;
    }
    return QuoteItem(field.asString());
}

bool DatasetCsvExport::writeTable(engine::Table &table, const QString &path, Notices &notices,
                                  const QList<CsvFieldSpec> &fields)
{
    if (QFileInfo::exists(path)
        && !notices.confirm(QStringLiteral("同名のファイルがあります。上書をしてもよいですか？"),
                            Notices::Answers::YesNoCancel))
        return false;
    write(table, path, fields);
    return true;
}

void DatasetCsvExport::writeQuery(engine::Query &query, const QString &path, const QList<CsvFieldSpec> &fields)
{
    write(query, path, fields);
}

int DatasetCsvExport::write(engine::Dataset &dataset, const QString &path, const QList<CsvFieldSpec> &fields)
{
    if (!dataset.active())
        dataset.open();
    // Every file export is on the record, before the file is written; a
    // destination that cannot be created is refused before it is recorded.
    CsvFile::checkWritable(path);
    engine::RecordProgramEntry(engine::Database::folderFor(dataset.databaseName()), QString(),
                               QStringLiteral("ＣＳＶ出力"), QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    QList<const engine::Field *> columns;
    QStringList labels;
    // Without specs every field goes out in dataset order; with specs only the named ones, in spec
    // order, so fields[i] below matches columns[i].
    if (fields.isEmpty()) {
        for (int i = 0; i < dataset.fieldCount(); ++i)
            columns << &dataset.field(i);
    } else {
        for (const auto &spec : fields)
            columns << &dataset.fieldByName(spec.name);
    }
    for (int i = 0; i < columns.size(); ++i) {
        const QString label = fields.isEmpty() || fields[i].label.isEmpty() ? columns[i]->displayLabel()
                                                                             : fields[i].label;
        CsvFile::checkEncodable(label, 1, label);
        labels << QuoteItem(label);
    }
    QStringList lines{labels.join(QLatin1Char(','))};
    for (; !dataset.eof(); dataset.next()) {
        QStringList items;
        for (const engine::Field *field : columns) {
            const QString text = item(*field);
            CsvFile::checkEncodable(text, static_cast<int>(lines.size()) + 1, field->displayLabel());
            items << text;
        }
        lines << items.join(QLatin1Char(','));
    }
    CsvFile::write(path, lines);
    dataset.close();
    // The title line is not counted: three rows make four lines and return 3.
    return static_cast<int>(lines.size()) - 1;
}

} // namespace qpn
