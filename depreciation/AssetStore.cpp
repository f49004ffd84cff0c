#include "depreciation/AssetStore.h"

#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/RowReader.h"
#include "engine/RowWriter.h"
#include "engine/Table.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <map>
#include <set>
#include <type_traits>

namespace qpn {

namespace {

// Reading a column into a record member by the member's type.
void Read(const engine::RowReader &reader, int column, std::optional<int> &value)
{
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
    value = reader.text(column);
}

QVariant ToVariant(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}
QVariant ToVariant(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}
QVariant ToVariant(const std::optional<Currency> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
QVariant ToVariant(const std::optional<QDate> &value)
{
    return value ? QVariant(*value) : QVariant();
}
QVariant ToVariant(const QString &value)
{
    return QVariant(value);
}

// Every column of an asset the passes read or write, as (name, member).
template <typename Record, typename Visit>
void VisitAssetColumns(Record &a, Visit &&visit)
{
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

// The columns whose values differ between two records, by their place in
// the walk, with the new values. Both walks visit the same columns in the
// same order.
template <typename Record, typename VisitColumns>
std::vector<std::pair<size_t, QVariant>> Changes(const Record &before, const Record &after, VisitColumns visitColumns)
{
    std::vector<const void *> old;
    old.reserve(40);
    visitColumns(before, [&](const QString &, const auto &value) { old.push_back(&value); });
    std::vector<std::pair<size_t, QVariant>> changes;
    size_t i = 0;
    visitColumns(after, [&](const QString &, const auto &value) {
        const auto &was = *static_cast<const std::decay_t<decltype(value)> *>(old[i]);
        if (!(was == value))
            changes.emplace_back(i, ToVariant(value));
        ++i;
    });
    return changes;
}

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
    visitColumns(record, [&](const QString &name, auto &) { names << u'"' + name + u'"'; });
    return names.join(QStringLiteral(", "));
}

// Reads the current row into a record; the walk's columns follow the
// `first` key columns of the select list.
template <typename Record, typename VisitColumns>
void ReadColumns(const engine::RowReader &reader, int first, Record &record, VisitColumns visitColumns)
{
    int column = first;
    visitColumns(record, [&](const QString &, auto &value) { Read(reader, column++, value); });
}

// The fields of a dataset in walk order, looked up once.
template <typename Record, typename VisitColumns>
std::vector<engine::Field *> FieldsOf(const engine::Dataset &dataset, VisitColumns visitColumns)
{
    std::vector<engine::Field *> fields;
    Record record;
    visitColumns(record, [&](const QString &name, auto &) { fields.push_back(&dataset.fieldByName(name)); });
    return fields;
}

} // namespace

std::vector<AssetData> AssetStore::load(int firstId, int lastId) const
{
    std::vector<int> orphans;
    return load(firstId, lastId, orphans);
}

// The rows are read once, front to back, straight into the records.
std::vector<AssetData> AssetStore::load(int firstId, int lastId, std::vector<int> &markedOrphans) const
{
    std::vector<AssetData> assets;
    static const QString assetColumns = ColumnList<AssetRecord>({QStringLiteral("ID")}, AssetColumns);
    {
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
        row.storedSub = row.Sub;
        ReadColumns(b, 2, row, RowColumns);
        while (owner < assets.size() && assets[owner].asset.ID < row.ID)
            ++owner;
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
    return std::move(assets.front());
}

engine::Table &AssetStore::table(std::unique_ptr<engine::Table> &slot, const QString &name)
{
    if (!slot) {
        auto opened = std::make_unique<engine::Table>();
        opened->setDatabaseName(m_database);
        if (!m_session.isEmpty())
            opened->setSessionName(m_session);
        opened->setTableName(name);
        if (name == QLatin1String("daicyoB"))
            opened->setRange({0}, {0});
        opened->open();
        slot = std::move(opened);
        // Each save sets fields by their place in the walk, looked up once.
        if (name == QLatin1String("daicyoB")) {
            m_rowFields = FieldsOf<YearRow>(*slot, RowColumns);
            m_rowSub = &slot->fieldByName(QStringLiteral("Sub"));
        } else {
            m_assetFields = FieldsOf<AssetRecord>(*slot, AssetColumns);
        }
    }
    return *slot;
}

void AssetStore::openTables()
{
    table(m_assets, QStringLiteral("daicyoA"));
    table(m_rows, QStringLiteral("daicyoB"));
    rowWriter();
}

engine::RowWriter &AssetStore::rowWriter()
{
    if (!m_newRows) {
        auto writer = std::make_unique<engine::RowWriter>(m_database, m_session, QStringLiteral("daicyoB"));
        std::vector<int> columns{writer->column(QStringLiteral("ID")), writer->column(QStringLiteral("Sub"))};
        YearRow row;
        VisitRowColumns(row, [&](const QString &name, auto &) { columns.push_back(writer->column(name)); });
        m_newRowColumns = std::move(columns);
        m_newRows = std::move(writer);
    }
    return *m_newRows;
}

namespace {

void Set(engine::RowWriter &writer, int column, const std::optional<int> &value)
{
    if (value)
        writer.setInteger(column, *value);
}
void Set(engine::RowWriter &writer, int column, const std::optional<Currency> &value)
{
    if (value)
        writer.setMoney(column, *value);
}

} // namespace

void AssetStore::insertRow(const YearRow &row)
{
    engine::RowWriter &writer = rowWriter();
    writer.setInteger(m_newRowColumns[0], row.ID);
    writer.setInteger(m_newRowColumns[1], row.Sub);
    size_t column = 2;
    VisitRowColumns(row, [&](const QString &, const auto &value) { Set(writer, m_newRowColumns[column++], value); });
    writer.insert();
}

int AssetStore::save(const AssetData &before, const AssetData &after, bool withAsset, RowFailure rowFailure)
{
    const int dropped = saveRows(after.asset.ID, before.rows, after.rows, rowFailure);
    if (withAsset)
        saveAsset(before.asset, after.asset);
    return dropped;
}

namespace {

void SetFields(const std::vector<engine::Field *> &fields, const std::vector<std::pair<size_t, QVariant>> &changes)
{
    for (const auto &[column, value] : changes)
        fields[column]->setValue(value);
}

// Positions the year rows of an asset on the row of a Sub.
bool Locate(engine::Table &rows, int assetId, int sub)
{
    return rows.findKey({assetId, sub});
}

} // namespace

void AssetStore::saveAsset(const AssetRecord &before, const AssetRecord &after)
{
    const auto changes = Changes(before, after, AssetColumns);
    if (changes.empty())
        return;
    engine::Table &assets = table(m_assets, QStringLiteral("daicyoA"));
    if (!assets.findKey({after.ID})) {
        // An asset added since the table was opened.
        assets.refresh();
        if (!assets.findKey({after.ID}))
            return;
    }
    assets.edit();
    SetFields(m_assetFields, changes);
    assets.post();
}

// Deletes first, then updates in key order (a renumbered row only ever moves
// to a lower free key), then inserts, so no step meets a key still in use.
int AssetStore::saveRows(int assetId, const std::vector<YearRow> &before, const std::vector<YearRow> &after,
                         RowFailure rowFailure)
{
    std::map<int, const YearRow *> stored;
    for (const YearRow &row : before) {
        if (row.storedSub)
            stored[*row.storedSub] = &row;
    }
    std::set<int> kept;
    std::vector<const YearRow *> updates;
    std::vector<const YearRow *> inserts;
    for (const YearRow &row : after) {
        if (!row.storedSub) {
            inserts.push_back(&row);
            continue;
        }
        kept.insert(*row.storedSub);
        const auto old = stored.find(*row.storedSub);
        if (old == stored.end() || !(*old->second == row))
            updates.push_back(&row);
    }
    std::vector<int> deletions;
    for (const auto &[sub, row] : stored) {
        if (!kept.count(sub))
            deletions.push_back(sub);
    }
    if (deletions.empty() && updates.empty() && inserts.empty())
        return 0;

    // Showing the asset's rows afresh also picks up rows changed by others;
    // rows only appended (a first calculation) need no stored row shown.
    engine::Table &rows = table(m_rows, QStringLiteral("daicyoB"));
    if (!deletions.empty() || !updates.empty())
        rows.setRange({assetId}, {assetId});
    int dropped = 0;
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
    for (const int sub : deletions) {
        if (Locate(rows, assetId, sub))
            rows.remove();
    }
    for (const YearRow *row : updates) {
        if (!Locate(rows, assetId, *row->storedSub))
            continue;
        const auto old = stored.find(*row->storedSub);
        const YearRow blank;
        const auto changes = Changes(old != stored.end() ? *old->second : blank, *row, RowColumns);
        const bool renumbered = row->Sub != *row->storedSub;
        if (changes.empty() && !renumbered)
            continue;
        write(*row, [&] {
            rows.edit();
            SetFields(m_rowFields, changes);
            if (renumbered)
                m_rowSub->setAsInteger(row->Sub);
            rows.post();
        });
    }
    for (const YearRow *row : inserts)
        write(*row, [&] { insertRow(*row); });
    return dropped;
}

// A row that cannot be written is left out: dropped from the table when it
// was stored, so the next calculation creates it afresh.
void AssetStore::dropRow(int assetId, const std::optional<int> &storedSub)
{
    engine::Table &rows = *m_rows;
    if (rows.state() != engine::DatasetState::Browse)
        rows.cancel();
    if (storedSub) {
        try {
            if (Locate(rows, assetId, *storedSub))
                rows.remove();
        } catch (const engine::EngineError &error) {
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
    q->setParam(QStringLiteral("PM1"), fiscalYear);
    q->execSql();
}

void AssetStore::clearFixedMarks() const
{
    query(QStringLiteral("UpDate daicyoB Set F1 = Null"))->execSql();
}

void AssetStore::clearFixedMarks(int firstId, int lastId) const
{
    const auto q = query(QStringLiteral("update daicyoB set F1 = null where ID >= :A and ID <= :B and F1 is not null"));
    q->setParam(QStringLiteral("A"), firstId);
    q->setParam(QStringLiteral("B"), lastId);
    q->execSql();
}

void AssetStore::CalcF1(int fiscalYear) const
{
    const auto q = query(fiscalYear >= 1
                             ? QStringLiteral("update daicyoB set F1 = 1 where Nendo < :PM1 or Nendo is null")
                             : QStringLiteral("update daicyoB set F1 = 1 where Nendo < :PM1"));
    q->setParam(QStringLiteral("PM1"), fiscalYear);
    q->execSql();
}

} // namespace qpn
