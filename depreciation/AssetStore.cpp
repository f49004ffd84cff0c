/*
 * Moves assets and their year rows between the daicyoA and daicyoB tables and the AssetData
 * records the passes work on. Loading reads an ID range with one query per table and matches year
 * rows to their asset by walking both ID-ordered results together. The visit functions name each
 * record member with its column once. Reading, building select lists, finding writer columns and
 * detecting changes all walk that same list in the same order, so positions line up by index.
 * Saving compares a before and an after copy, writes only what changed, and keeps the table
 * writers open across saves; whole-table updates set or clear the F1 marks.
 */
#include "depreciation/AssetStore.h"

#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/RowReader.h"
#include "engine/RowWriter.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <type_traits>

namespace qpn {

namespace {

// Reading a column into a record member by the member's type.
void Read(const engine::RowReader &reader, int column, std::optional<int> &value)
{
    // A null column becomes an empty optional, so null and 0 stay distinct through the passes and
    // back to storage.
    value = reader.isNull(column) ? std::nullopt : std::optional<int>(int(reader.integer(column)));
}
void Read(const engine::RowReader &reader, int column, std::optional<double> &value)
{
    value = reader.isNull(column) ? std::nullopt : std::optional<double>(reader.real(column));
}
void Read(const engine::RowReader &reader, int column, std::optional<Currency> &value)
{
    value = reader.isNull(column) ? std::nullopt : std::optional<Currency>(reader.money(column));
}
void Read(const engine::RowReader &reader, int column, std::optional<QDate> &value)
{
    value = reader.isNull(column) ? std::nullopt : std::optional<QDate>(reader.date(column));
}
void Read(const engine::RowReader &reader, int column, QString &value)
{
    // Text members are plain strings, read and written without a null state.
    value = reader.text(column);
}

// Setting a member's value on a writer's column; a null member sets null.
void Set(engine::RowWriter &writer, int column, const std::optional<int> &value)
{
    value ? writer.setInteger(column, *value) : writer.setNull(column);
}
void Set(engine::RowWriter &writer, int column, const std::optional<double> &value)
{
    value ? writer.setReal(column, *value) : writer.setNull(column);
}
void Set(engine::RowWriter &writer, int column, const std::optional<Currency> &value)
{
    value ? writer.setMoney(column, *value) : writer.setNull(column);
}
void Set(engine::RowWriter &writer, int column, const std::optional<QDate> &value)
{
    value ? writer.setDate(column, *value) : writer.setNull(column);
}
void Set(engine::RowWriter &writer, int column, const QString &value)
{
    writer.setText(column, value);
}

// Every column of an asset the passes read or write, as (name, member).
template <typename Record, typename Visit>
void VisitAssetColumns(Record &a, Visit &&visit)
{
    // The order of these calls is the order of the select list, of the writer's column vector and
    // of the change walk. A column added or moved here changes all of them together.
    visit(QStringLiteral("houhou_ID"), a.houhou_ID);
    visit(QStringLiteral("houhou2_ID"), a.houhou2_ID);
    visit(QStringLiteral("品名"), a.品名);
    visit(QStringLiteral("購入日"), a.購入日);
    visit(QStringLiteral("廃棄日"), a.廃棄日);
    visit(QStringLiteral("購入価格"), a.購入価格);
    visit(QStringLiteral("償却年数"), a.償却年数);
    visit(QStringLiteral("償却率"), a.償却率);
    visit(QStringLiteral("残率"), a.残率);
    visit(QStringLiteral("償却月数"), a.償却月数);
    visit(QStringLiteral("yobi2_ID"), a.yobi2_ID);
    visit(QStringLiteral("yobi3_ID"), a.yobi3_ID);
    visit(QStringLiteral("償却額"), a.償却額);
    visit(QStringLiteral("期首償却累計"), a.期首償却累計);
    visit(QStringLiteral("期末償却累計"), a.期末償却累計);
    visit(QStringLiteral("期首簿価"), a.期首簿価);
    visit(QStringLiteral("期末簿価"), a.期末簿価);
    visit(QStringLiteral("kin1"), a.kin1);
    visit(QStringLiteral("国補積立金"), a.国補積立金);
    visit(QStringLiteral("国補取崩額"), a.国補取崩額);
    visit(QStringLiteral("国補期首取崩累計"), a.国補期首取崩累計);
    visit(QStringLiteral("国補期末取崩累計"), a.国補期末取崩累計);
    visit(QStringLiteral("国補期首簿価"), a.国補期首簿価);
    visit(QStringLiteral("国補期末簿価"), a.国補期末簿価);
    visit(QStringLiteral("kin2"), a.kin2);
    visit(QStringLiteral("国補期首調整２３"), a.国補期首調整２３);
    visit(QStringLiteral("国補期首調整後額"), a.国補期首調整後額);
    visit(QStringLiteral("一部除却日"), a.一部除却日);
    visit(QStringLiteral("一部除却額"), a.一部除却額);
    visit(QStringLiteral("除却後購入価格"), a.除却後購入価格);
    visit(QStringLiteral("除却後購入価格国"), a.除却後購入価格国);
    visit(QStringLiteral("一部除却額国Ａ"), a.一部除却額国Ａ);
    visit(QStringLiteral("一部除却期首額"), a.一部除却期首額);
    visit(QStringLiteral("一部除却期首額国"), a.一部除却期首額国);
    visit(QStringLiteral("一部除却期首累計額"), a.一部除却期首累計額);
    visit(QStringLiteral("一部除却期首累計額国"), a.一部除却期首累計額国);
}

// Every non-key column of a year row, as (name, member).
template <typename Row, typename Visit>
void VisitRowColumns(Row &r, Visit &&visit)
{
    // The keys ID and Sub are not in the walk: load reads them as the first two columns, and the
    // saves pass them as keys.
    visit(QStringLiteral("Nendo"), r.Nendo);
    visit(QStringLiteral("期首残高"), r.期首残高);
    visit(QStringLiteral("期末残高"), r.期末残高);
    visit(QStringLiteral("当年償却額"), r.当年償却額);
    visit(QStringLiteral("期首償却累計"), r.期首償却累計);
    visit(QStringLiteral("期末償却累計"), r.期末償却累計);
    visit(QStringLiteral("国補期首残高"), r.国補期首残高);
    visit(QStringLiteral("国補期末残高"), r.国補期末残高);
    visit(QStringLiteral("国補当年取崩額"), r.国補当年取崩額);
    visit(QStringLiteral("国補期首取崩累計"), r.国補期首取崩累計);
    visit(QStringLiteral("国補期末取崩累計"), r.国補期末取崩累計);
    visit(QStringLiteral("変更償却額"), r.変更償却額);
    visit(QStringLiteral("kin1"), r.kin1);
    visit(QStringLiteral("kin2"), r.kin2);
    visit(QStringLiteral("kin3"), r.kin3);
    visit(QStringLiteral("F1"), r.F1);
    visit(QStringLiteral("一部除却額"), r.一部除却額);
    visit(QStringLiteral("除却後購入価格B"), r.除却後購入価格B);
    visit(QStringLiteral("一部除却額国"), r.一部除却額国);
    visit(QStringLiteral("除却後購入価格B国"), r.除却後購入価格B国);
    visit(QStringLiteral("国補期首調整２３"), r.国補期首調整２３);
}

// Sets on a writer the columns whose values differ between two records, by
// their place in the walk (columns[i] is the writer's column of the i-th);
// returns how many. Both walks visit the same columns in the same order.
template <typename Record, typename VisitColumns>
int SetChanges(const Record &before, const Record &after, VisitColumns visitColumns, engine::RowWriter &writer,
               const std::vector<int> &columns)
{
    // The first walk keeps the address of each member of before. The second reads each address
    // back as the type of the matching member of after, which works only because both walks visit
    // the same member types in the same order.
    std::vector<const void *> old;
    old.reserve(40);
    visitColumns(before, [&](const QString &, const auto &value) { old.push_back(&value); });
    int changed = 0;
    size_t i = 0;
    visitColumns(after, [&](const QString &, const auto &value) {
        const auto &was = *static_cast<const std::decay_t<decltype(value)> *>(old[i]);
        // Optionals compare including their null state, so a value becoming null, or null becoming
        // 0, counts as a change and is written.
        if (!(was == value)) {
            Set(writer, columns[i], value);
            ++changed;
        }
        ++i;
    });
    return changed;
}

// Generic lambdas let each walk be passed to the templates below as one object, which an
// uninstantiated function template cannot be.
const auto AssetColumns = [](auto &record, auto &&visit) { VisitAssetColumns(record, visit); };
const auto RowColumns = [](auto &record, auto &&visit) { VisitRowColumns(record, visit); };

} // namespace

AssetStore::AssetStore(const QString &database, const QString &session)
    : m_database(database), m_session(session)
{
}

AssetStore::~AssetStore() = default;

std::unique_ptr<engine::Query> AssetStore::query(const QString &sql) const
{
    auto q = std::make_unique<engine::Query>();
    q->setDatabaseName(m_database);
    // An empty session name leaves the query's session unset.
    if (!m_session.isEmpty())
        q->setSessionName(m_session);
    q->setSql(sql);
    return q;
}

std::vector<int> AssetStore::assetIds() const
{
    engine::RowReader q(m_database, m_session, QStringLiteral("select ID from daicyoA order by ID"));
    std::vector<int> ids;
    while (q.next())
        ids.push_back(int(q.integer(0)));
    return ids;
}

namespace {

// The select list of the columns a walk visits, after the key columns.
template <typename Record, typename VisitColumns>
QString ColumnList(const QStringList &keys, VisitColumns visitColumns)
{
    QStringList names = keys;
    Record record;
    // Walk names are double-quoted, so the Japanese column names go into the SQL as quoted
    // identifiers; the key names are used as given.
    visitColumns(record, [&](const QString &name, auto &) { names << u'"' + name + u'"'; });
    return names.join(QStringLiteral(", "));
}

// Reads the current row into a record; the walk's columns follow the
// `first` key columns of the select list.
template <typename Record, typename VisitColumns>
void ReadColumns(const engine::RowReader &reader, int first, Record &record, VisitColumns visitColumns)
{
    // Columns are read in walk order after the key columns: from 1 for assets, and from 2 for year
    // rows, where ID and Sub come first.
    int column = first;
    visitColumns(record, [&](const QString &, auto &value) { Read(reader, column++, value); });
}

// A writer's columns in walk order.
template <typename Record, typename VisitColumns>
std::vector<int> ColumnsOf(const engine::RowWriter &writer, VisitColumns visitColumns)
{
    std::vector<int> columns;
    Record record;
    // Each walk column is looked up by name once, so later writes go by index.
    visitColumns(record, [&](const QString &name, auto &) { columns.push_back(writer.column(name)); });
    return columns;
}

} // namespace

std::vector<AssetData> AssetStore::load(int firstId, int lastId) const
{
    std::vector<int> orphans;
    // Orphan IDs are gathered and then thrown away.
    return load(firstId, lastId, orphans);
}

// The rows are read once, front to back, straight into the records.
std::vector<AssetData> AssetStore::load(int firstId, int lastId, std::vector<int> &markedOrphans) const
{
    std::vector<AssetData> assets;
    // Built once per process, since the walk and so the list never change.
    static const QString assetColumns = ColumnList<AssetRecord>({QStringLiteral("ID")}, AssetColumns);
    {
        // The block closes the asset reader before the year-row query opens.
        engine::RowReader a(m_database, m_session,
                            QStringLiteral("select %1 from daicyoA where ID >= :A and ID <= :B order by ID").arg(assetColumns));
        a.setParam(QStringLiteral("A"), firstId);
        a.setParam(QStringLiteral("B"), lastId);
        while (a.next()) {
            AssetData data;
            data.asset.ID = int(a.integer(0));
            ReadColumns(a, 1, data.asset, AssetColumns);
            assets.push_back(std::move(data));
        }
    }
    // Both results come in ID order: each year row's asset is the current one
    // or a later one.
    static const QString rowColumns = ColumnList<YearRow>({QStringLiteral("ID"), QStringLiteral("Sub")}, RowColumns);
    engine::RowReader b(m_database, m_session,
                        QStringLiteral("select %1 from daicyoB where ID >= :A and ID <= :B order by ID, Sub").arg(rowColumns));
    b.setParam(QStringLiteral("A"), firstId);
    b.setParam(QStringLiteral("B"), lastId);
    size_t owner = 0;
    while (b.next()) {
        YearRow row;
        row.ID = int(b.integer(0));
        row.Sub = int(b.integer(1));
        // The key as read is kept apart from Sub, which the passes renumber, so a save can still
        // address the stored row.
        row.storedSub = row.Sub;
        ReadColumns(b, 2, row, RowColumns);
        // The two ID-ordered results are merged by skipping assets whose ID is below the row's:
        // asset 3 with no rows is passed over when the next row belongs to asset 5.
        while (owner < assets.size() && assets[owner].asset.ID < row.ID)
            ++owner;
        // A row whose asset is not in the range is not loaded. If the row has an F1 value, its ID
        // is noted, and the back check notes it once for consecutive rows: Subs 0, 1 and 2 of a
        // missing asset 7 add 7 once.
        if (owner < assets.size() && assets[owner].asset.ID == row.ID)
            assets[owner].rows.push_back(std::move(row));
        else if (row.F1 && (markedOrphans.empty() || markedOrphans.back() != row.ID))
            markedOrphans.push_back(row.ID);
    }
    return assets;
}

std::optional<AssetData> AssetStore::load(int id) const
{
    std::vector<AssetData> assets = load(id, id);
    if (assets.empty())
        return std::nullopt;
    // An ID with no asset gives nullopt, even when year rows exist under it.
    return std::move(assets.front());
}

engine::RowWriter &AssetStore::writer(std::unique_ptr<engine::RowWriter> &slot, const QString &name)
{
    // Writers are opened on first use and kept. Opening one also caches its walk column positions,
    // and for daicyoB its two key columns.
    if (!slot) {
        auto opened = std::make_unique<engine::RowWriter>(m_database, m_session, name);
        // Each save sets columns by their place in the walk, looked up once.
        if (name == QLatin1String("daicyoB")) {
            m_rowColumns = ColumnsOf<YearRow>(*opened, RowColumns);
            m_rowIdColumn = opened->column(QStringLiteral("ID"));
            m_rowSubColumn = opened->column(QStringLiteral("Sub"));
        } else {
            m_assetColumns = ColumnsOf<AssetRecord>(*opened, AssetColumns);
        }
        slot = std::move(opened);
    }
    return *slot;
}

void AssetStore::openTables()
{
    writer(m_assets, QStringLiteral("daicyoA"));
    writer(m_rows, QStringLiteral("daicyoB"));
}

int AssetStore::save(const AssetData &before, const AssetData &after, bool withAsset, RowFailure rowFailure)
{
    // Rows are saved before the asset. The result counts the rows left out under a RowFailure
    // choice other than Throw.
    const int dropped = saveRows(after.asset.ID, before.rows, after.rows, rowFailure);
    if (withAsset)
        saveAsset(before.asset, after.asset);
    return dropped;
}

void AssetStore::saveAsset(const AssetRecord &before, const AssetRecord &after)
{
    engine::RowWriter &assets = writer(m_assets, QStringLiteral("daicyoA"));
    // When nothing differs, no update is sent.
    if (SetChanges(before, after, AssetColumns, assets, m_assetColumns) == 0)
        return;
    assets.update({after.ID}); // an asset deleted meanwhile is left alone
}

// Deletes first, then updates in key order (a renumbered row only ever moves
// to a lower free key), then inserts, so no step meets a key still in use.
int AssetStore::saveRows(int assetId, const std::vector<YearRow> &before, const std::vector<YearRow> &after,
                         RowFailure rowFailure)
{
    // Each before row is mapped by the key it was loaded under; rows never stored have no key and
    // are not mapped.
    std::map<int, const YearRow *> stored;
    for (const YearRow &row : before) {
        if (row.storedSub)
            stored[*row.storedSub] = &row;
    }
    std::set<int> kept;
    std::vector<const YearRow *> updates;
    std::vector<const YearRow *> inserts;
    for (const YearRow &row : after) {
        // A row with no stored key is new and is inserted.
        if (!row.storedSub) {
            inserts.push_back(&row);
            continue;
        }
        kept.insert(*row.storedSub);
        const auto old = stored.find(*row.storedSub);
        // A kept row is written only if it differs from its before copy, or if its key has no
        // before copy; that case is compared with a default row below.
        if (old == stored.end() || !(*old->second == row))
            updates.push_back(&row);
    }
    std::vector<int> deletions;
    for (const auto &[sub, row] : stored) {
        // A stored key that no after row keeps is deleted, such as a row trimmed off the end.
        if (!kept.count(sub))
            deletions.push_back(sub);
    }
    // With nothing to do, the daicyoB writer is not even opened.
    if (deletions.empty() && updates.empty() && inserts.empty())
        return 0;

    engine::RowWriter &rows = writer(m_rows, QStringLiteral("daicyoB"));
    int dropped = 0;
    // Runs one row's write. Under a non-Throw choice, a non-storage engine error drops that row
    // and counts it instead of stopping the save.
    const auto write = [&](const YearRow &row, const auto &action) {
        try {
            action();
        } catch (const engine::EngineError &error) {
            // A failing disk or a lock of another program is no fault of the
            // row: the whole operation stops on it.
            if (rowFailure == RowFailure::Throw || error.isStorageFailure())
                throw;
            dropRow(assetId, row.storedSub);
            ++dropped;
        }
    };
    // Deletions run outside write, so any error in them stops the save.
    for (const int sub : deletions)
        rows.remove({assetId, sub});
    const YearRow blank;
    for (const YearRow *row : updates) {
        const auto old = stored.find(*row->storedSub);
        write(*row, [&] {
            const int changed = SetChanges(old != stored.end() ? *old->second : blank, *row, RowColumns, rows,
                                           m_rowColumns);
            // A renumbered row gets its new Sub but is updated under its stored key, which moves
            // it to the new key.
            const bool renumbered = row->Sub != *row->storedSub;
            if (renumbered)
                rows.setInteger(m_rowSubColumn, row->Sub);
            // An update is sent only when a column or the key changed.
            if (changed > 0 || renumbered)
                rows.update({assetId, *row->storedSub});
        });
    }
    for (const YearRow *row : inserts)
        write(*row, [&] { insertRow(rows, *row); });
    return dropped;
}

void AssetStore::insertRow(engine::RowWriter &rows, const YearRow &row)
{
    rows.setInteger(m_rowIdColumn, row.ID);
    rows.setInteger(m_rowSubColumn, row.Sub);
    size_t column = 0;
    VisitRowColumns(row, [&](const QString &, const auto &value) {
        // Null members are left unset on the insert.
        if (value)
            Set(rows, m_rowColumns[column], value);
        ++column;
    });
    rows.insert();
}

// A row that cannot be written is left out: dropped from the table when it
// was stored, so the next calculation creates it afresh.
void AssetStore::dropRow(int assetId, const std::optional<int> &storedSub)
{
    engine::RowWriter &rows = *m_rows;
    rows.discard();
    // Only a row that was stored has a key to delete; a new row is simply not inserted.
    if (storedSub) {
        try {
            rows.remove({assetId, *storedSub});
        } catch (const engine::EngineError &error) {
            // Storage failures still stop the operation; any other error leaves the stored row in
            // place.
            if (error.isStorageFailure())
                throw;
            // Still held elsewhere: it stays as it was.
        }
    }
}

void AssetStore::fixYearsBefore(int fiscalYear) const
{
    // Rows marked already are left alone: the same marks, fewer writes.
    const auto q = query(QStringLiteral("UpDate daicyoB Set F1=1 where Nendo<:PM1 and (F1 is null or F1 <> 1)"));
    // Rows of every asset with Nendo below the fiscal year are marked. A null Nendo fails the
    // comparison and stays unmarked.
    q->setParam(QStringLiteral("PM1"), fiscalYear);
    q->execSql();
}

void AssetStore::clearFixedMarks() const
{
    // Clears the mark on every row of every asset.
    query(QStringLiteral("UpDate daicyoB Set F1 = Null"))->execSql();
}

void AssetStore::clearFixedMarks(int firstId, int lastId) const
{
    // Only marked rows of assets in the ID range are written.
    const auto q = query(QStringLiteral("update daicyoB set F1 = null where ID >= :A and ID <= :B and F1 is not null"));
    q->setParam(QStringLiteral("A"), firstId);
    q->setParam(QStringLiteral("B"), lastId);
    q->execSql();
}

void AssetStore::CalcF1(int fiscalYear) const
{
    // With a fiscal year of 1 or more, rows with a null Nendo are marked too. Unlike
    // fixYearsBefore, rows already marked are written again.
    const auto q = query(fiscalYear >= 1
                             ? QStringLiteral("update daicyoB set F1 = 1 where Nendo < :PM1 or Nendo is null")
                             : QStringLiteral("update daicyoB set F1 = 1 where Nendo < :PM1"));
    q->setParam(QStringLiteral("PM1"), fiscalYear);
    q->execSql();
}

} // namespace qpn
