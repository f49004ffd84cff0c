#include "export/CsvImport.h"

#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "export/CsvError.h"
#include "export/CsvFile.h"
#include "export/CsvText.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <memory>

namespace qpn {

namespace {

QString lineError(int line, int column, const QString &fieldName, const QString &reason)
{
    if (column < 1) // a column the file does not hold
        return QStringLiteral("ＣＳＶファイルの%1行目（%2）を取り込めません。\r\n%3").arg(line).arg(fieldName, reason);
    return QStringLiteral("ＣＳＶファイルの%1行目、%2列目（%3）を取り込めません。\r\n%4")
        .arg(line)
        .arg(column)
        .arg(fieldName, reason);
}

QString reasonOf(const std::exception &error)
{
    if (const auto *engine = dynamic_cast<const engine::EngineError *>(&error))
        return engine->message();
    if (const auto *csv = dynamic_cast<const CsvError *>(&error))
        return csv->message();
    return QString::fromUtf8(error.what());
}

// The database handle whose transaction covers the table's writes; a table
// opened by folder path gets a private handle for the import.
engine::Database &databaseFor(engine::Table &table, std::unique_ptr<engine::Database> &own)
{
    if (engine::Database *found = engine::Database::find(table.databaseName()))
        return *found;
    engine::Session *session = engine::Session::find(table.sessionName());
    own = std::make_unique<engine::Database>(session ? *session : engine::Session::defaultSession(),
                                             QStringLiteral("__csv_import"),
                                             engine::Database::folderFor(table.databaseName()));
    return *own;
}

bool isNumeric(engine::FieldType type)
{
    using engine::FieldType;
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Float
        || type == FieldType::Money;
}

// A line refused with its message complete.
struct LineFault
{
    QString message;
};

bool isInteger(engine::FieldType type)
{
    return type == engine::FieldType::SmallInt || type == engine::FieldType::Integer;
}

// Why an item cannot go to an integer column, empty when it can. The column
// would otherwise keep a rounded value: 1.9 as 1 replaces another asset.
// What is no number at all is left to the engine's own refusal.
QString integerFault(const QString &item, engine::FieldType type)
{
    const QString text = item.trimmed();
    bool number = false;
    const double value = text.toDouble(&number);
    if (text.isEmpty() || !number)
        return QString();
    if (value != std::trunc(value))
        return QStringLiteral("「%1」は整数ではありません。").arg(text);
    const bool small = type == engine::FieldType::SmallInt;
    const double low = small ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
    const double high = small ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
    if (value < low || value > high)
        return QStringLiteral("「%1」は%2から%3までの範囲にありません。").arg(text).arg(low, 0, 'f', 0).arg(high, 0, 'f', 0);
    return QString();
}

} // namespace

CsvImportResult CsvImport::run(const QString &path, engine::Table &table, KeyMode keyMode,
                               const QStringList &fieldNames, const RowCheck &rowCheck, const BeforeCommit &beforeCommit)
{
    CsvImportResult result;
    if (!QFileInfo::exists(path))
        return result;
    engine::ChangeLogOperation logged(QString(), engine::ChangeLogOperation::Kind::Bulk,
                                            QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    const int keyItems = static_cast<int>(keyMode);
    if (keyItems < 0 || keyItems > 3)
        throw CsvError(QStringLiteral("キーの指定 %1 は使えません。").arg(keyItems));
    const QList<CsvRecord> records = ParseImportText(CsvFile::read(path));

    // The table is opened before the transaction starts: the engine attaches
    // a table's file only outside one.
    if (!table.active())
        table.open();
    std::unique_ptr<engine::Database> own;
    engine::Database &database = databaseFor(table, own);
    engine::Transaction transaction(database);
    if (keyMode == KeyMode::EmptyFirst)
        table.emptyTable();

    QList<engine::Field *> fields;
    if (fieldNames.isEmpty()) {
        for (int i = 0; i < table.fieldCount(); ++i)
            fields << &table.field(i);
    } else {
        for (const QString &name : fieldNames)
            fields << &table.fieldByName(name);
    }

    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord &record = records[r];
        if (record.items.isEmpty())
            continue; // a blank line holds no row
        if (record.items.size() > MaxItems)
            throw CsvError(QStringLiteral("ＣＳＶファイルの%1行目は項目が%2を超えています。")
                               .arg(record.line)
                               .arg(MaxItems));
        // Thousands separators go from numbers ("5,678" -> 5678); text keeps its commas.
        QStringList items = record.items;
        for (int k = 0; k < items.size() && k < fields.size(); ++k) {
            const engine::FieldType type = fields[k]->dataType();
            if (isNumeric(type))
                items[k] = CleanImportItem(items[k]);
            if (isInteger(type)) {
                if (const QString fault = integerFault(items[k], type); !fault.isEmpty())
                    throw CsvError(lineError(record.line, k + 1, fields[k]->fieldName(), fault));
            }
        }

        int column = 0;
        try {
            bool found = false;
            if (keyItems > 0) {
                QVariantList key;
                for (int k = 0; k < keyItems && k < items.size(); ++k)
                    key << items[k];
                found = !key.isEmpty() && table.findKey(key);
            }
            if (found) {
                table.edit();
                ++result.updated;
            } else {
                table.append();
                ++result.appended;
            }
            for (column = 0; column < items.size() && column < fields.size(); ++column)
                fields[column]->setAsString(items[column]);
            column = -1;
            if (rowCheck) {
                if (const std::optional<RowFault> fault = rowCheck(table)) {
                    const qsizetype at = fields.indexOf(table.findField(fault->column));
                    throw LineFault(lineError(record.line, static_cast<int>(at) + 1, fault->column, fault->reason));
                }
            }
            if (found || !table.filtered())
                table.post();
            else
                table.cancel();
        } catch (const LineFault &fault) {
            table.cancel();
            throw CsvError(fault.message);
        } catch (const std::exception &error) {
            // The disk, the folder or another program failed, not the line:
            // the import stops on that, and its transaction is rolled back.
            if (const auto *engineError = dynamic_cast<const engine::EngineError *>(&error);
                engineError && engineError->isStorageFailure())
                throw;
            // A failed post (a duplicate key) is laid at the key's column.
            const int at = column >= 0 && column < fields.size() ? column : 0;
            const QString name = fields.isEmpty() ? QString() : fields[at]->fieldName();
            const QString message = lineError(record.line, at + 1, name, reasonOf(error));
            try {
                table.cancel();
            } catch (const std::exception &) {
            }
            throw CsvError(message);
        }
    }
    if (!logged.isStep())
        logged.close(QStringLiteral("%1 行を追加、%2 行を更新しました。").arg(result.appended).arg(result.updated));
    if (beforeCommit)
        beforeCommit(result);
    transaction.commit();
    table.close();
    return result;
}

} // namespace qpn
