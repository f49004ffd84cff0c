/*
 * Reads the asset table daicyoA from a data folder's table file, taking as much as can still be
 * read, and compares two such readings to write change-log entries. read first gathers row numbers
 * and IDs from a plain scan and from a scan through the primary index. It then fetches each row's
 * values by rowid; a row whose values cannot be fetched is kept under its ID with an empty value
 * list. logChanges merges the IDs of the earlier and later readings and writes one entry per asset
 * whose columns differ.
 */
#include "store/RepairedAssets.h"

#include "engine/ChangeCapture.h"
#include "engine/ChangeLogOperation.h"
#include "engine/DbFailure.h"
#include "engine/DbHandle.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/TableFile.h"

#include <QStringList>

namespace qpn {

namespace {

const QString AssetTable = QStringLiteral("daicyoA");

// valueOf returns an invalid variant for a column it has no value for, so invalid and null both
// count as empty; a column absent on one side and null on the other is then not logged.
bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Column i of a row; a row known by its number alone has that number.
QVariant valueOf(const std::vector<QVariant> &values, int i, qint64 id, const engine::TableSchema &schema)
{
    // When the row's values were read, a column past the stored count yields an invalid variant
    // instead of reading out of range.
    if (!values.empty())
        return size_t(i) < values.size() ? values[size_t(i)] : QVariant();
    // An empty list means the row is known by its number alone: only the ID column has a value,
    // and every other column counts as empty.
    return schema.columns[i].name == QLatin1String("ID") ? QVariant(id) : QVariant();
}

} // namespace

RepairedAssets RepairedAssets::read(const QString &dataFolder)
{
    RepairedAssets assets;
    // No table file gives a reading with no schema and no rows.
    const QString path = engine::tablefile::Locate(dataFolder, AssetTable);
    if (path.isEmpty())
        return assets;
    try {
        const engine::DbHandle db(path, true);
        const engine::TableSchema schema = engine::tablefile::ReadSchema(db.get(), QString(), AssetTable);
        // The schema is kept before any scan, so a later failure still leaves logChanges a schema
        // to compare with.
        assets.m_schema = schema;
        const QString table = engine::QuoteId(schema.name);
        // The assets a scan of the table or of its primary index reaches: an
        // index holds the numbers of rows whose own page can no longer be read.
        std::map<qint64, qint64> idOfRow;
        // Keyed by rowid, emplace keeps the first ID seen, so the index scan adds only rows the
        // plain scan missed. For example, a plain scan that stops after rowids 1 to 40 at a
        // damaged page, followed by an index scan reaching 1 to 100, yields rowids 1 to 100.
        const QStringList scans{QStringLiteral("SELECT rowid, \"ID\" FROM %1").arg(table),
                                QStringLiteral("SELECT rowid, \"ID\" FROM %1 INDEXED BY %2")
                                    .arg(table, engine::QuoteId(engine::tablefile::PrimaryIndexSqlName()))};
        for (const QString &scan : scans) {
            // Each scan has its own try, so a failure partway keeps the rows stepped so far and
            // the next scan still runs.
            try {
                engine::DbStatement rows(db.get(), scan);
                while (rows.step())
                    idOfRow.emplace(rows.int64(0), rows.int64(1));
            } catch (const engine::DbFailure &) {
                // The rest of this scan lies behind a damaged page.
            }
        }
        // One statement serves every row and is bound again for each.
        engine::DbStatement row(db.get(), QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(table));
        for (const auto &[rowId, id] : idOfRow) {
            std::vector<QVariant> values;
            try {
                row.bindInt64(1, rowId);
                if (row.step()) {
                    for (int i = 0; i < row.columnCount(); ++i)
                        values.push_back(row.storage(i));
                }
            } catch (const engine::DbFailure &) {
                // Values read before the failure are dropped so the row is not logged with half
                // its columns.
                values.clear(); // known by its number alone
            }
            // Reset sits outside the try so the statement is ready for the next binding after a
            // failure as well.
            row.reset();
            // Keyed by ID: when two rowids carry the same ID, emplace keeps the one with the lower
            // rowid.
            assets.m_rows.emplace(id, std::move(values));
        }
    } catch (const engine::DbFailure &) {
        // Not even the schema can be read: nothing is.
    } catch (const engine::EngineError &) {
    }
    return assets;
}

int RepairedAssets::logChanges(const RepairedAssets &after, engine::OwnEntries &log) const
{
    // The earlier reading's schema is used unless it has none, as when the file could not be read
    // before.
    const engine::TableSchema &schema = m_schema.columns.isEmpty() ? after.m_schema : m_schema;
    // The union of both readings' IDs, in ascending order, so the entries come out in ID order.
    std::map<qint64, bool> ids;
    for (const auto &row : m_rows)
        ids.emplace(row.first, true);
    for (const auto &row : after.m_rows)
        ids.emplace(row.first, true);
    int logged = 0;
    for (const auto &[id, unused] : ids) {
        const auto was = m_rows.find(id);
        const auto is = after.m_rows.find(id);
        const bool existed = was != m_rows.end();
        const bool exists = is != after.m_rows.end();
        QStringList columns;
        QStringList befores;
        QStringList afters;
        for (int i = 0; i < schema.columns.size(); ++i) {
            const QVariant before = existed ? valueOf(was->second, i, id, schema) : QVariant();
            const QVariant now = exists ? valueOf(is->second, i, id, schema) : QVariant();
            // A column is skipped when both sides are empty, or when the row exists on both sides
            // with equal values; a row on one side only logs every non-empty column.
            if ((isNull(before) && isNull(now)) || (existed && exists && before == now))
                continue;
            columns << schema.columns[i].name;
            befores << engine::ChangeLogValueText(schema.columns[i], before);
            afters << engine::ChangeLogValueText(schema.columns[i], now);
        }
        if (columns.isEmpty())
            continue;
        const QString joint = QStringLiteral("、");
        // An asset lost by the repair with ID 5 and 品名 set logs "ID、品名" with the after text empty;
        // an added asset has the before text empty.
        log.addEntry(AssetTable, QStringLiteral("ID=%1").arg(id), columns.join(joint),
                     existed ? befores.join(joint) : QString(), exists ? afters.join(joint) : QString());
        ++logged;
    }
    return logged;
}

} // namespace qpn
