/*
 * Writes the whole asset table to a workbook by way of a temporary CSV. Amount and rate fields get
 * display formats, and each list column reads its field's display text. The grid export fills the
 * CSV, and that file is then read back and handed to the workbook writer.
 */
#include "register/AssetListWorkbook.h"

#include "engine/Field.h"
#include "engine/Table.h"
#include "export/CsvError.h"
#include "export/CsvFile.h"
#include "export/GridCsvExport.h"
#include "export/GridWorkbook.h"
#include "register/AssetLayouts.h"

#include <QDir>
#include <QTemporaryDir>


namespace qpn {

int AssetListWorkbook::write(const QString &database, const QString &workbookPath)
{
    engine::Table table;
    table.setDatabaseName(database);
    table.setTableName(QStringLiteral("daicyoA"));
    table.open();
    for (const QString &name : AssetLayouts::amountFields())
        table.fieldByName(name).setDisplayFormat(QStringLiteral("#,#"));
    table.fieldByName(QStringLiteral("償却率")).setDisplayFormat(QStringLiteral("0.##0"));

    QList<GridCsvColumn> columns;
    for (const auto &column : AssetLayouts::listColumns()) {
        const engine::Field &field = table.fieldByName(column.fieldName);
        // The column reads displayText, so the formats set above shape every exported value.
        columns << GridCsvColumn{column.title.isEmpty() ? field.displayLabel() : column.title, column.width,
                                 [&field] { return field.displayText(); }};
    }
    // The temporary folder and its CSV are removed when work leaves scope, at the return or on a
    // throw.
    QTemporaryDir work;
    const QString csv = QDir(work.path()).filePath(QStringLiteral("TMP$$$.CSV"));
    const GridCsvResult result = GridCsvExport::run(table, columns, true, csv, {},
                                                    {QStringLiteral("エクセル出力"), workbookPath});
    // A count of zero or less fails the same way an export failure does; the error names the CSV
    // path.
    if (result.failure != GridCsvResult::Failure::None || result.count <= 0)
        throw CsvError(result.detail.isEmpty() ? QStringLiteral("ＣＳＶ出力中にエラーが発生しました。") : result.detail,
                       ErrorContext{{}, csv, 0, {}, {}});
    GridWorkbook::write(CsvFile::read(csv), static_cast<int>(columns.size()), result.count, ExportSettings(),
                        workbookPath);
    table.close();
    // The return is result.count minus one, so a count of 1 gives 0.
    return result.count - 1;
}

} // namespace qpn
