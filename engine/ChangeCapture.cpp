/*
 * Records the row changes SQLite reports through its preupdate hook while a transaction runs, and
 * at commit turns them into hash-chained entries appended to a change-log table. The owner drives
 * it with notifications: transactionStarted looks for the log file and arms capture,
 * statementStarted/statementFinished and the savepoint calls mark and trim the event list, and
 * onPreupdate routes each changed row by its table's policy into stored old and new values or a
 * per-asset tally. writeEntries calls buildRecords, which folds all events into one net change per
 * row, counts year rows per asset, and then appends each record with a hash over the previous
 * hash, its number and its fields. m_events, m_values, m_changedColumns and m_tallyOf are shared
 * by all these steps and live for one transaction, while table lookups survive across
 * transactions.
 */
#include "engine/ChangeCapture.h"

#include "engine/ChangeLogOperation.h"
#include "engine/DbFailure.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/FailureMap.h"
#include "engine/FolderConnection.h"
#include "engine/ValueCodec.h"
#include "lib/DateFormat.h"
#include "lib/DateValue.h"
#include "lib/DisplayFormat.h"

#include <QDir>
#include <QFileInfo>

// sqlite3.h declares the preupdate functions (sqlite3_preupdate_old, _new, _count) only when this
// macro is defined before it is included, and capture and tallyYearRow use all three.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>

namespace qpn::engine {

namespace {

// Statements changing more rows than this log as one entry.
constexpr size_t ListedStatementRows = 1000;
// From this many assets in a commit, their year rows are counted in one walk.
constexpr size_t WalkedCounts = 64;

// Converts by storage class: integers to qint64, reals to double, and NULL to an invalid QVariant,
// which isNull treats as empty. Text and blobs both fall into the default case and are read as
// UTF-8 text of sqlite3_value_bytes length.
QVariant storageOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(value));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                          sqlite3_value_bytes(value)));
    }
}

// Values of different storage classes never match, so integer 1 and real 1.0 count as a change.
// The byte count is read after the text or blob pointer is fetched, so it is the length of the
// form being compared. Two zero-length values are equal without memcmp being called.
bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    switch (type) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT: return sqlite3_value_double(a) == sqlite3_value_double(b);
    default: {
        const void *pa = type == SQLITE_BLOB ? sqlite3_value_blob(a) : static_cast<const void *>(sqlite3_value_text(a));
        const void *pb = type == SQLITE_BLOB ? sqlite3_value_blob(b) : static_cast<const void *>(sqlite3_value_text(b));
        const int bytes = sqlite3_value_bytes(a);
        return bytes == sqlite3_value_bytes(b) && (bytes == 0 || std::memcmp(pa, pb, size_t(bytes)) == 0);
    }
    }
}

// Both the invalid QVariant that storageOf gives for SQL NULL and a valid but null value count as
// empty.
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A value as the CSV export writes it, without the quotes.
QString valueText(const ColumnDef &column, const QVariant &storage)
{
    // Numbers and text as SQLite keeps them go straight to their text; the
    // rest (dates, reals in integer columns) through the column's value.
    const int stored = storage.typeId();
    // Integer storage in SmallInt or Integer columns is narrowed through int before printing.
    // Money storage goes through Currency::fromUnits, so a stored 12345 prints as that many units.
    // Integer storage in any other column type falls through to the codec below.
    if (stored == QMetaType::LongLong) {
        switch (column.type) {
        case FieldType::SmallInt:
        case FieldType::Integer: return PlainText(qint64(int(storage.toLongLong())));
        case FieldType::Money: return PlainText(Currency::fromUnits(storage.toLongLong()));
        default: break;
        }
    } else if (stored == QMetaType::QString && (column.type == FieldType::Char || column.type == FieldType::Memo)) {
        return storage.toString();
    }
    // Every other combination, such as dates or reals held in integer columns, is decoded by the
    // column's codec. A value that decodes to null prints as an empty string.
    const QVariant value = codec::FromStorage(column, storage);
    if (isNull(value))
        return QString();
    switch (column.type) {
    case FieldType::SmallInt:
    case FieldType::Integer: return PlainText(qint64(value.toInt()));
    case FieldType::Float: return PlainText(value.toDouble());
    case FieldType::Money: return PlainText(value.value<Currency>());
    case FieldType::Date: return DateToText(FromQDate(value.toDate()));
    case FieldType::DateTime: {
        const QDateTime time = value.toDateTime();
        const QString day = DateToText(FromQDate(time.date()));
        // A DateTime at exactly midnight prints as its date alone. Any other time appends hh:mm:ss
        // after a space, for example the date followed by " 09:30:05".
        return time.time() == QTime(0, 0) ? day : day + u' ' + time.time().toString(QStringLiteral("hh:mm:ss"));
    }
    case FieldType::Boolean: return PlainText(value.toBool());
    case FieldType::Char:
    case FieldType::Memo: break;
    }
    return value.toString();
}

// The comparison ignores case, so "rireki", "RIREKI" and "Rireki" all select the same policy.
bool samePolicyName(const QString &name, const char *other)
{
    return name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0;
}

// An asset's number as the entries group year rows by it: a blank one
// apart from every number.
struct AssetKey
{
    // The defaulted comparison orders by blank first, and false sorts before true. Numbered keys
    // therefore come before the blank key in ascending id order, and the year-row walk in
    // buildRecords relies on that order.
    bool blank = true;
    qint64 id = 0;
    auto operator<=>(const AssetKey &) const = default;
};

// A null id gives the blank key with id 0. Any other value becomes a numbered key through
// toLongLong.
AssetKey assetKeyOf(const QVariant &id)
{
    return isNull(id) ? AssetKey{} : AssetKey{false, id.toLongLong()};
}

} // namespace

QString ChangeLogValueText(const ColumnDef &column, const QVariant &storage)
{
    return valueText(column, storage);
}

ChangeCapture::ChangeCapture(FolderConnection &connection)
    : m_connection(connection)
{
}

// Looks for the log file first in the connection's own folder and then in each joined folder, in
// that order, and returns the first one that exists. Failing those, it tries the QPNdata subfolder
// and returns its canonical path. The result is empty when no log exists.
QString ChangeCapture::logPath() const
{
    const QString file = changelog::TableName() + QStringLiteral(".DAT");
    QStringList folders{m_connection.folder()};
    folders += m_connection.joinedFolders();
    for (const QString &folder : std::as_const(folders)) {
        const QString path = QDir(folder).filePath(file);
        if (QFileInfo(path).isFile())
            return path;
    }
    // The header table's folder logs into the data folder below it.
    const QString below = QDir(m_connection.folder()).filePath(QStringLiteral("QPNdata/") + file);
    return QFileInfo(below).isFile() ? QFileInfo(below).canonicalFilePath() : QString();
}

// transactionEnded runs first, so anything left from a transaction that never ended is dropped.
// m_target becomes 1 when a log file exists (capture armed) and 0 when none does. Outside a
// transaction it stays at -1.
void ChangeCapture::transactionStarted()
{
    transactionEnded();
    m_targetPath = logPath();
    m_target = m_targetPath.isEmpty() ? 0 : 1;
}

// Resets only per-transaction state. m_tables, m_tableIndex and the last-table cache are kept, so
// table policies and schemas looked up once stay valid for later transactions.
void ChangeCapture::transactionEnded()
{
    m_events.clear();
    m_values.clear();
    m_changedColumns.clear();
    m_extra.clear();
    m_savepoints.clear();
    m_statements.clear();
    m_tallyOf.clear();
    m_insertedYearRows.clear();
    m_insertedSorted = true;
    m_tampered = false;
    m_target = -1;
}

void ChangeCapture::savepointTaken()
{
    closeTallies();
    // The mark is the event count at this point, and savepointRolledBack truncates the events back
    // to it.
    m_savepoints.push_back(m_events.size());
}

void ChangeCapture::savepointReleased()
{
    // A release with no open mark is ignored.
    if (!m_savepoints.empty())
        m_savepoints.pop_back();
}

void ChangeCapture::savepointRolledBack()
{
    if (m_savepoints.empty())
        return;
    // The min guards against a mark beyond the current size, since statementFinished can fold
    // events into one. For example, with a mark at 10, folding events 5 to 20 leaves 6 events, so
    // the rollback resizes to 6.
    m_events.resize(std::min(m_events.size(), m_savepoints.back()));
    m_savepoints.pop_back();
    closeTallies();
}

void ChangeCapture::statementStarted()
{
    closeTallies();
    // Marks are kept on a stack, so nested statements each fold only their own events.
    m_statements.push_back(m_events.size());
}

void ChangeCapture::statementFinished(const QString &text)
{
    // A finish without a matching start does nothing.
    if (m_statements.empty())
        return;
    const size_t start = std::min(m_statements.back(), m_events.size());
    m_statements.pop_back();
    closeTallies();
    size_t changed = 0;
    // Adds up the rows each event since the start stands for. At most 1000 rows keeps the events
    // as they are.
    for (size_t i = start; i < m_events.size(); ++i)
        changed += size_t(m_events[i].rows);
    if (changed <= ListedStatementRows)
        return;
    std::vector<std::pair<QString, qint64>> perTable;
    // Collects each table once, in first-seen order, with its total. For example, 800 rows of T1
    // and 300 of T2 give 1100, which is over the limit, so the result is tableNames "T1、T2" with
    // each name followed by its row count in counts.
    for (size_t i = start; i < m_events.size(); ++i) {
        // Events without a table index are earlier folded or schema entries, and they carry their
        // own table names.
        const QString &name = m_events[i].table >= 0 ? m_tables[size_t(m_events[i].table)].internalName
                                                     : m_events[i].tableNames;
        auto found = std::find_if(perTable.begin(), perTable.end(), [&](const auto &p) { return p.first == name; });
        if (found == perTable.end())
            perTable.emplace_back(name, m_events[i].rows);
        else
            found->second += m_events[i].rows;
    }
    QStringList names;
    QStringList counts;
    for (const auto &[name, rows] : perTable) {
        names << name;
        counts << name + u' ' + changelog::RowCount(rows);
    }
    // The individual events are dropped and replaced by the single statement entry, which
    // buildRecords writes as a "SQL文" record.
    m_events.resize(start);
    Event entry;
    entry.statement = text;
    entry.tableNames = names.join(QStringLiteral("、"));
    entry.counts = counts.join(QStringLiteral("、"));
    m_events.push_back(std::move(entry));
}

void ChangeCapture::schemaChanged(const QString &text, const QString &table)
{
    // Schema changes are logged only while a log is armed. They become statement entries carrying
    // the statement text and the table name.
    if (m_target != 1)
        return;
    Event entry;
    entry.statement = text;
    entry.tableNames = table;
    m_events.push_back(std::move(entry));
}

int ChangeCapture::tableFor(const char *schemaName, const char *tableName)
{
    // Consecutive hook calls usually hit the same table. This shortcut avoids building the key
    // string and searching the hash map on every row.
    if (m_lastTable >= 0 && m_lastTableName == tableName && m_lastSchemaName == schemaName)
        return m_lastTable;
    const int index = lookUpTable(schemaName, tableName);
    m_lastSchemaName = schemaName;
    m_lastTableName = tableName;
    m_lastTable = index;
    return index;
}

int ChangeCapture::lookUpTable(const char *schemaName, const char *tableName)
{
    // The key is "schema.table", so tables with the same name in different attached schemas get
    // separate entries.
    std::string key(schemaName);
    key += '.';
    key += tableName;
    if (const auto found = m_tableIndex.find(key); found != m_tableIndex.end())
        return found->second;
    TableInfo info;
    info.schemaName = QString::fromUtf8(schemaName);
    info.internalName = QString::fromUtf8(tableName);
    const QString &name = info.internalName;
    // Tables in main or temp, and QpnTableInfo, are never logged. A change to Rireki is refused:
    // onPreupdate flags the transaction and writeEntries throws.
    if (info.schemaName == QLatin1String("main") || info.schemaName == QLatin1String("temp")
        || samePolicyName(name, "QpnTableInfo"))
        info.policy = Policy::Ignore;
    else if (samePolicyName(name, "Rireki"))
        info.policy = Policy::Refuse;
    // Work tables and the stored report choices are not the register's content.
    else if (samePolicyName(name, "WTBL1") || samePolicyName(name, "WKTBL") || samePolicyName(name, "Regist"))
        info.policy = Policy::Ignore;
    else if (samePolicyName(name, "daicyoB"))
        info.policy = Policy::YearRows;
    else
        info.policy = Policy::Log;
    // Asset marking is independent of the policy. daicyoA rows are still logged, and they also
    // decide whether an asset's year rows get counted.
    info.isAsset = samePolicyName(name, "daicyoA");
    // Only the connection's cache is read here because this runs inside the hook. Uncached schemas
    // are filled in by buildRecords before any record is built. idColumn ends up at the last
    // column named ID.
    if (const auto schema = m_connection.cachedSchema(info.schemaName)) {
        info.schema = *schema;
        info.known = true;
        for (int i = 0; i < schema->columns.size(); ++i) {
            if (schema->columns[i].name == QLatin1String("ID"))
                info.idColumn = i;
        }
    }
    m_tables.push_back(std::move(info));
    const int index = int(m_tables.size() - 1);
    m_tableIndex.emplace(std::move(key), index);
    return index;
}

// This is a static trampoline: self is the ChangeCapture given when the hook was registered. It
// returns early while paused (writeEntries pauses around its own inserts) or when no log is armed.
void ChangeCapture::onPreupdate(void *self, sqlite3 *db, int op, const char *schemaName, const char *tableName,
                                long long oldRowId, long long newRowId)
{
    auto &capture = *static_cast<ChangeCapture *>(self);
    if (capture.m_paused || capture.m_target != 1)
        return;
    const int table = capture.tableFor(schemaName, tableName);
    const Policy policy = capture.m_tables[size_t(table)].policy;
    if (policy == Policy::Ignore)
        return;
    if (policy == Policy::Refuse) {
        // A refused table is never captured; the flag alone makes writeEntries throw at commit.
        capture.m_tampered = true;
        return;
    }
    capture.capture(db, op, table, oldRowId, newRowId);
}

void ChangeCapture::capture(sqlite3 *db, int op, int table, qint64 oldRowId, qint64 newRowId)
{
    const int count = sqlite3_preupdate_count(db);
    const TableInfo &info = m_tables[size_t(table)];
    const ChangeLogOperation *operation = ChangeLogOperation::current();
    // Year rows that are only counted are tallied per asset.
    const bool tally =
        info.policy == Policy::YearRows && info.idColumn >= 0 && operation && operation->countsYearRows();
    if (op == SQLITE_UPDATE) {
        // A row written over with what it held is no change. A row that is
        // kept notes its unchanged columns, whose old value is the new one.
        m_unchanged.assign(size_t(count), 0);
        bool same = true;
        // When tallying, the loop stops at the first differing column, since only "any change"
        // matters. Otherwise it checks every column to fill m_unchanged for the before row.
        for (int i = 0; i < count && (same || !tally); ++i) {
            sqlite3_value *before = nullptr;
            sqlite3_value *after = nullptr;
            sqlite3_preupdate_old(db, i, &before);
            sqlite3_preupdate_new(db, i, &after);
            // A column whose old or new value is missing counts as changed.
            const bool equal = before && after && sameValue(before, after);
            m_unchanged[size_t(i)] = equal;
            same = same && equal;
        }
        // An update that rewrites every column with its old value produces no event and no tally.
        if (same)
            return;
    }
    if (tally) {
        tallyYearRow(db, op, table, oldRowId, newRowId);
        return;
    }
    Event event;
    event.table = table;
    event.op = op;
    event.oldRowId = oldRowId;
    event.newRowId = newRowId;
    // The new values are stored first, so the before row can reuse them for columns the update
    // left alone.
    const size_t afterAt = m_values.next();
    if (op != SQLITE_DELETE) {
        for (int i = 0; i < count; ++i) {
            sqlite3_value *value = nullptr;
            sqlite3_preupdate_new(db, i, &value);
            m_values.add(value);
        }
        event.after = m_values.row(afterAt, size_t(count));
    }
    if (op != SQLITE_INSERT) {
        const size_t beforeAt = m_values.next();
        // changedAt and changedCount mark the span of m_changedColumns holding the columns this
        // update changed. For example, an update that differs only in columns 3 and 5 appends 3
        // and 5 and sets changedCount to 2. Deletes leave the span empty.
        event.changedAt = m_changedColumns.size();
        for (int i = 0; i < count; ++i) {
            if (op == SQLITE_UPDATE && m_unchanged[size_t(i)]) {
                // An unchanged column's old value equals its new one, so the new value at
                // afterAt+i is repeated instead of being read again.
                m_values.repeat(afterAt + size_t(i));
                continue;
            }
            if (op == SQLITE_UPDATE)
                m_changedColumns.push_back(i);
            sqlite3_value *value = nullptr;
            sqlite3_preupdate_old(db, i, &value);
            m_values.add(value);
        }
        event.changedCount = m_changedColumns.size() - event.changedAt;
        event.before = m_values.row(beforeAt, size_t(count));
    }
    m_events.push_back(std::move(event));
}

void ChangeCapture::tallyYearRow(sqlite3 *db, int op, int table, qint64 oldRowId, qint64 newRowId)
{
    const TableInfo &info = m_tables[size_t(table)];
    sqlite3_value *value = nullptr;
    (op == SQLITE_DELETE ? sqlite3_preupdate_old : sqlite3_preupdate_new)(db, info.idColumn, &value);
    const QVariant id = value ? storageOf(value) : QVariant();
    const AssetKey asset = assetKeyOf(id);
    const auto key = std::make_tuple(table, asset.blank, asset.id);
    auto found = m_tallyOf.find(key);
    // The first row for a (table, asset) pair creates one UPDATE event that holds only the asset
    // ID. m_tallyOf keeps its index so later rows add to the same event.
    if (found == m_tallyOf.end()) {
        Event tally;
        tally.table = table;
        tally.op = SQLITE_UPDATE;
        tally.idOnly = true;
        tally.tally = true;
        tally.rows = 0;
        const size_t at = m_values.next();
        m_values.add(value);
        tally.after = m_values.row(at, 1);
        m_events.push_back(std::move(tally));
        found = m_tallyOf.emplace(key, m_events.size() - 1).first;
    }
    Event &tally = m_events[found->second];
    ++tally.rows;
    // A row added and removed again within the transaction leaves nothing;
    // a row added and then changed is still only added.
    const auto wasInserted = [&](qint64 rowId) {
        // Inserts normally arrive in rising rowid order, so the vector stays sorted. Only an
        // out-of-order rowid marks it unsorted, and it is then sorted on the next lookup.
        if (!m_insertedSorted) {
            std::sort(m_insertedYearRows.begin(), m_insertedYearRows.end());
            m_insertedSorted = true;
        }
        return std::binary_search(m_insertedYearRows.begin(), m_insertedYearRows.end(), rowId);
    };
    switch (op) {
    case SQLITE_INSERT:
        ++tally.inserted;
        if (!m_insertedYearRows.empty() && newRowId < m_insertedYearRows.back())
            m_insertedSorted = false;
        m_insertedYearRows.push_back(newRowId);
        break;
    case SQLITE_DELETE:
        // Deleting a row inserted in this transaction takes back its insert instead of counting a
        // delete. Inserting and deleting the same rowid leaves inserted 0, deleted 0 and rows 2,
        // and buildRecords later drops such a tally.
        if (wasInserted(oldRowId)) {
            --tally.inserted;
            m_insertedYearRows.erase(
                std::lower_bound(m_insertedYearRows.begin(), m_insertedYearRows.end(), oldRowId));
        } else {
            ++tally.deleted;
        }
        break;
    default:
        // An update to a row inserted in this transaction still counts only as the insert. If its
        // rowid moved, the stored rowid moves with it so a later delete finds it. The vector was
        // just sorted by wasInserted, so lower_bound keeps it sorted.
        if (!wasInserted(oldRowId))
            ++tally.updated;
        else if (newRowId != oldRowId) {
            m_insertedYearRows.erase(
                std::lower_bound(m_insertedYearRows.begin(), m_insertedYearRows.end(), oldRowId));
            m_insertedYearRows.insert(
                std::lower_bound(m_insertedYearRows.begin(), m_insertedYearRows.end(), newRowId), newRowId);
        }
        break;
    }
}

bool ChangeCapture::pending() const
{
    // A refused change counts as pending so that writeEntries runs and throws.
    if (m_tampered || !m_events.empty() || !m_extra.empty())
        return true;
    const ChangeLogOperation *operation = ChangeLogOperation::current();
    // A bulk operation that still has to write its opening entry, or has a closing pending, has
    // something to log even with no changed rows, but only while a log is armed.
    return operation && operation->kind() == ChangeLogOperation::Kind::Bulk
        && (!operation->opened() || operation->closingPending()) && m_target == 1;
}

std::unique_ptr<DbStatement> ChangeCapture::yearRowCounter(const TableInfo &info) const
{
    // Counts the rows whose ID equals the bound value. The schema and table names are quoted
    // because they come from SQLite's own names.
    return std::make_unique<DbStatement>(m_connection.db(), QStringLiteral("SELECT count(*) FROM %1.%2 WHERE \"ID\"=?")
                                                                  .arg(QuoteId(info.schemaName), QuoteId(info.internalName)));
}

// Merges the events into one net change per row and returns the records writeEntries appends, in
// event order, with any opening record first and the extra and closing records last.
std::vector<changelog::Record> ChangeCapture::buildRecords()
{
    // The schemas the hook could not look up without a query.
    for (TableInfo &info : m_tables) {
        // Ignored and refused tables need no schema because nothing of theirs is written.
        if (info.known || info.policy == Policy::Ignore || info.policy == Policy::Refuse)
            continue;
        info.schema = m_connection.schemaOf(info.schemaName, info.internalName);
        info.known = true;
        for (int i = 0; i < info.schema.columns.size(); ++i) {
            if (info.schema.columns[i].name == QLatin1String("ID"))
                info.idColumn = i;
        }
    }
    // keyColumns turns primary-key names into column indexes. Only column PM5 of HeadM is a secret
    // column, and its values are written as the password mask.
    for (TableInfo &info : m_tables) {
        info.keyColumns.clear();
        for (const QString &name : std::as_const(info.schema.primaryKey)) {
            for (int i = 0; i < info.schema.columns.size(); ++i) {
                if (info.schema.columns[i].name == name)
                    info.keyColumns.push_back(i);
            }
        }
        info.secretColumn = -1;
        if (samePolicyName(info.internalName, "HeadM")) {
            for (int i = 0; i < info.schema.columns.size(); ++i) {
                if (info.schema.columns[i].name == QLatin1String("PM5"))
                    info.secretColumn = i;
            }
        }
    }

    // The asset or row number a row's values carry (ID), for telling rows apart.
    const auto keyOf = [&](int table, const ChangeCaptureValues::Row &values, bool idOnly) -> QVariant {
        // Tally events hold the asset ID as their only value.
        if (idOnly)
            return values.empty() ? QVariant() : values.front();
        const int column = m_tables[size_t(table)].idColumn;
        return column >= 0 && size_t(column) < values.size() ? values[size_t(column)] : QVariant();
    };
    // One net change per row: its values before the transaction and after it.
    struct Net
    {
        int table = -1;
        size_t event = 0; // a statement entry
        ChangeCaptureValues::Row before;
        ChangeCaptureValues::Row after;
        bool existedBefore = false;
        bool existsAfter = false;
        bool idOnly = false;
        qint64 rowId = 0;
        const Event *tally = nullptr;
        // The columns to compare when the row changed by one update alone;
        // every column otherwise.
        std::optional<std::span<const int>> changed;
    };
    std::vector<Net> nets;
    struct RowHash
    {
        size_t operator()(const std::pair<int, qint64> &row) const
        {
            // The table index is shifted into the high bits so the same rowid in different tables
            // hashes apart.
            return std::hash<qint64>()(row.second) ^ (size_t(row.first) << 48);
        }
    };
    std::unordered_map<std::pair<int, qint64>, size_t, RowHash> netOf;
    netOf.reserve(m_events.size());
    for (size_t e = 0; e < m_events.size(); ++e) {
        Event &event = m_events[e];
        // Statement and schema entries keep their place in the list and are never merged.
        if (event.table < 0) {
            Net net;
            net.event = e;
            nets.push_back(std::move(net));
            continue;
        }
        // Tallies pass through as rows that exist both before and after. Their counts are summed
        // per asset below.
        if (event.tally) {
            Net net;
            net.table = event.table;
            net.existedBefore = true;
            net.existsAfter = true;
            net.idOnly = true;
            net.after = event.after;
            net.tally = &event;
            nets.push_back(std::move(net));
            continue;
        }
        // A row is identified by table and rowid: inserts by their new rowid, updates and deletes
        // by their old one.
        const qint64 rowId = event.op == SQLITE_INSERT ? event.newRowId : event.oldRowId;
        auto found = netOf.find({event.table, rowId});
        // SQLite may give a new row the rowid of one deleted in the same
        // transaction: another key is another row, deleted and added, not
        // one row whose key changed.
        if (found != netOf.end() && event.op == SQLITE_INSERT && !nets[found->second].existsAfter &&
            keyOf(event.table, nets[found->second].before, nets[found->second].idOnly) !=
                keyOf(event.table, event.after, event.idOnly)) {
            netOf.erase(found);
            found = netOf.end();
        }
        // On first sight the net holds the row's state before the transaction and its latest
        // state. A changed-column span is kept only when that state came from a single update.
        if (found == netOf.end()) {
            Net net;
            net.table = event.table;
            net.existedBefore = event.op != SQLITE_INSERT;
            net.existsAfter = event.op != SQLITE_DELETE;
            net.before = std::move(event.before);
            net.after = std::move(event.after);
            net.idOnly = event.idOnly;
            net.rowId = event.newRowId;
            if (event.op == SQLITE_UPDATE)
                net.changed = std::span<const int>(m_changedColumns).subspan(event.changedAt, event.changedCount);
            // A delete stays keyed under its old rowid, so a reinsert of the same row with the
            // same key merges into one net that existed both before and after.
            netOf.erase({event.table, rowId});
            netOf.emplace(std::make_pair(event.table, event.op == SQLITE_DELETE ? rowId : event.newRowId),
                          nets.size());
            nets.push_back(std::move(net));
            continue;
        }
        // A later event keeps the first before row and takes the newest after row. The span is
        // reset because several updates together may have changed any column.
        Net &net = nets[found->second];
        net.existsAfter = event.op != SQLITE_DELETE;
        net.after = std::move(event.after);
        net.changed.reset();
        net.idOnly = net.idOnly || event.idOnly;
        // When an update moves the row to another rowid, the net is re-keyed so the next event on
        // that row still finds it.
        if (event.op == SQLITE_UPDATE && event.newRowId != rowId) {
            const size_t index = found->second;
            netOf.erase(found);
            netOf.emplace(std::make_pair(event.table, event.newRowId), index);
        }
    }

    const ChangeLogOperation *operation = ChangeLogOperation::current();
    const bool bulk = operation && operation->kind() == ChangeLogOperation::Kind::Bulk;
    const bool countYearRows = operation && operation->countsYearRows();
    const auto idText = [](const QVariant &id) { return isNull(id) ? QString() : QString::number(id.toLongLong()); };
    const auto netId = [&](const Net &net) -> QVariant {
        const TableInfo &info = m_tables[size_t(net.table)];
        const ChangeCaptureValues::Row &values = net.existsAfter ? net.after : net.before;
        if (net.idOnly)
            return values.empty() ? QVariant() : values.front();
        return info.idColumn >= 0 && size_t(info.idColumn) < values.size() ? values[size_t(info.idColumn)] : QVariant();
    };

    // Year rows per asset, and which assets' own rows changed.
    struct YearRows
    {
        int table = -1;
        QVariant id;
        qint64 inserted = 0;
        qint64 deleted = 0;
        qint64 updated = 0;
        bool listed = false; // a row of its own, not only tallied
        bool counted = false;
        bool written = false;
        std::optional<qint64> now; // the rows it has, read ahead
    };
    std::map<AssetKey, YearRows> yearRows;
    std::set<AssetKey> assetChanged;
    // Sums year-row changes per asset key. A listed row counts once as inserted or deleted, while
    // tallies add their own counts. Changes to daicyoA rows are collected in assetChanged.
    for (const Net &net : nets) {
        if (net.table < 0 || (!net.existedBefore && !net.existsAfter))
            continue;
        const TableInfo &info = m_tables[size_t(net.table)];
        if (info.policy == Policy::YearRows) {
            const QVariant id = netId(net);
            YearRows &rows = yearRows[assetKeyOf(id)];
            rows.id = id;
            rows.table = net.table;
            if (net.tally) {
                rows.inserted += net.tally->inserted;
                rows.deleted += net.tally->deleted;
                rows.updated += net.tally->updated;
            } else {
                rows.listed = true;
                rows.inserted += net.existedBefore ? 0 : 1;
                rows.deleted += net.existsAfter ? 0 : 1;
            }
        } else if (info.isAsset) {
            assetChanged.insert(assetKeyOf(netId(net)));
        }
    }
    // Tallies of rows that were only added and removed again.
    std::erase_if(yearRows, [](const auto &entry) {
        const YearRows &rows = entry.second;
        return !rows.listed && rows.inserted == 0 && rows.deleted == 0 && rows.updated == 0;
    });
    // An asset's year rows are counted when the operation asks for counts or when the asset's own
    // row changed.
    for (auto &[id, rows] : yearRows)
        rows.counted = countYearRows || assetChanged.contains(id);

    std::vector<changelog::Record> records;
    // A bulk operation's first commit opens its log run with a start record that carries the
    // operation's options.
    if (bulk && !operation->opened()) {
        changelog::Record opening;
        opening.column = changelog::StartColumn();
        opening.after = operation->options();
        records.push_back(std::move(opening));
    }
    // The year rows the counted assets have now. A batch run's commit counts
    // thousands of assets lying close together: one walk over the index
    // counts them all, instead of a look-up each.
    {
        // The map iterates keys in ascending id order, so each table's list is sorted by id, and
        // the walk below depends on that.
        std::map<int, std::vector<YearRows *>> numbered; // per table, by number
        for (auto &[key, rows] : yearRows) {
            if (rows.counted && !key.blank && rows.id.typeId() == QMetaType::LongLong)
                numbered[rows.table].push_back(&rows);
        }
        for (const auto &[table, assets] : numbered) {
            const qint64 first = assets.front()->id.toLongLong();
            const qint64 last = assets.back()->id.toLongLong();
            // The walk is used only for at least 64 numbered assets whose ids are dense. For
            // example, 100 assets with ids 1000 to 1150 span 150, which is under 200, so one range
            // query is used. Ids from 1000 to 5000 fall back to one look-up each. Unsigned
            // arithmetic keeps a very wide span from overflowing.
            if (assets.size() < WalkedCounts || quint64(last) - quint64(first) >= 2 * quint64(assets.size()))
                continue;
            const TableInfo &info = m_tables[size_t(table)];
            DbStatement walk(m_connection.db(),
                             QStringLiteral("SELECT \"ID\", count(*) FROM %1.%2 WHERE \"ID\" BETWEEN ? AND ? GROUP BY \"ID\"")
                                 .arg(QuoteId(info.schemaName), QuoteId(info.internalName)));
            walk.bindInt64(1, first);
            walk.bindInt64(2, last);
            // Every asset starts at zero, so an asset with no rows left in the result counts zero
            // instead of falling back to a look-up.
            for (YearRows *rows : assets)
                rows->now = 0;
            auto next = assets.begin();
            // Both the query result and the assets are in ascending id order, so one forward pass
            // matches them. Ids in the range that are not among the assets are skipped.
            while (walk.step()) {
                const qint64 id = walk.int64(0);
                while (next != assets.end() && (*next)->id.toLongLong() < id)
                    ++next;
                if (next != assets.end() && (*next)->id.toLongLong() == id)
                    (*next)->now = walk.int64(1);
            }
        }
    }
    // One prepared count per year-row table for the whole commit.
    std::map<int, std::unique_ptr<DbStatement>> counters;
    // The current count comes from the walk when there was one, and otherwise from one prepared
    // statement per table that is reset after each use. The earlier count is derived: with 5 rows
    // now, 2 inserted and 1 deleted, before is 5 - 2 + 1 = 4. written makes sure each asset is
    // counted only once.
    const auto countsOf = [&](YearRows &rows) {
        rows.written = true;
        qint64 after = 0;
        if (rows.now) {
            after = *rows.now;
        } else {
            std::unique_ptr<DbStatement> &count = counters[rows.table];
            if (!count)
                count = yearRowCounter(m_tables[size_t(rows.table)]);
            count->bind(1, rows.id);
            after = count->step() ? count->int64(0) : 0;
            count->reset();
        }
        const qint64 before = after - rows.inserted + rows.deleted;
        return std::make_pair(changelog::RowCount(before), changelog::RowCount(after));
    };
    for (const Net &net : nets) {
        if (net.table < 0) {
            const Event &event = m_events[net.event];
            changelog::Record record;
            record.table = event.tableNames;
            // The before field holds the per-table row counts and the after field holds the
            // statement text.
            record.column = QStringLiteral("SQL文");
            record.before = event.counts;
            record.after = event.statement;
            records.push_back(std::move(record));
            continue;
        }
        if (!net.existedBefore && !net.existsAfter)
            continue; // added and removed again
        const TableInfo &info = m_tables[size_t(net.table)];
        const bool isYearRow = info.policy == Policy::YearRows;
        // rows is set only for an asset whose year rows are counted. A year row of an uncounted
        // asset that was listed falls through and is logged column by column like any other row.
        YearRows *rows = isYearRow || info.isAsset
                             ? [&]() -> YearRows * {
                                   const auto found = yearRows.find(assetKeyOf(netId(net)));
                                   return found == yearRows.end() || !found->second.counted ? nullptr : &found->second;
                               }()
                             : nullptr;
        // A tally whose asset is not counted writes nothing.
        if (net.tally && !rows)
            continue;
        if (isYearRow && rows) {
            // Counted with the asset's own entry when its row changed too.
            if (rows->written || assetChanged.contains(assetKeyOf(rows->id)))
                continue;
            const auto [before, after] = countsOf(*rows);
            changelog::Record record;
            record.table = QStringLiteral("daicyoA");
            record.key = QStringLiteral("ID=") + idText(rows->id);
            record.column = QStringLiteral("daicyoB");
            record.before = before;
            record.after = after;
            records.push_back(std::move(record));
            continue;
        }
        // The row's key, from its values after the change (or before a deletion).
        const ChangeCaptureValues::Row &keyValues = net.existsAfter ? net.after : net.before;
        QStringList keyParts;
        for (const int column : info.keyColumns) {
            if (size_t(column) < keyValues.size())
                keyParts << info.schema.columns[column].name + u'='
                                + valueText(info.schema.columns[column], keyValues[size_t(column)]);
        }
        // A table without a primary key names the row by its rowid.
        const QString key = keyParts.isEmpty() ? QStringLiteral("行=%1").arg(net.rowId) : keyParts.join(u',');
        QStringList columns;
        QStringList befores;
        QStringList afters;
        columns.reserve(info.schema.columns.size() + 1);
        befores.reserve(info.schema.columns.size() + 1);
        afters.reserve(info.schema.columns.size() + 1);
        const auto compare = [&](int i) {
            const QVariant before = net.existedBefore ? net.before[size_t(i)] : QVariant();
            const QVariant after = net.existsAfter ? net.after[size_t(i)] : QVariant();
            // A column empty on both sides is skipped. For an insert or delete, every non-empty
            // column is logged against an empty side.
            if (isNull(before) && isNull(after))
                return;
            if (net.existedBefore && net.existsAfter && before == after)
                return;
            const ColumnDef &column = info.schema.columns[i];
            const bool secret = i == info.secretColumn;
            columns << column.name;
            befores << (secret && !isNull(before) ? changelog::PasswordMask() : valueText(column, before));
            afters << (secret && !isNull(after) ? changelog::PasswordMask() : valueText(column, after));
        };
        // A column an update left as stored compares equal: only the others can differ.
        if (net.changed) {
            for (const int i : *net.changed) {
                // Indexes outside the schema's columns are skipped.
                if (i < info.schema.columns.size())
                    compare(i);
            }
        } else {
            for (int i = 0; i < info.schema.columns.size(); ++i)
                compare(i);
        }
        std::pair<QString, QString> counts;
        // The asset's own row carries the daicyoB counts when they have not been written yet.
        if (rows && !rows->written)
            counts = countsOf(*rows);
        const bool withCounts = !counts.first.isEmpty();
        // Bulk operations write one record per row with the columns and values joined by "、". An
        // insert has an empty before side and a delete an empty after side. A row with nothing to
        // show writes no record.
        if (bulk) {
            if (withCounts) {
                columns << QStringLiteral("daicyoB");
                befores << counts.first;
                afters << counts.second;
            }
            if (columns.isEmpty())
                continue;
            changelog::Record record;
            record.table = info.internalName;
            record.key = key;
            record.column = columns.join(QStringLiteral("、"));
            record.before = net.existedBefore ? befores.join(QStringLiteral("、")) : QString();
            record.after = net.existsAfter ? afters.join(QStringLiteral("、")) : QString();
            records.push_back(std::move(record));
            continue;
        }
        // Otherwise each changed column gets a record of its own, with the counts as a last
        // daicyoB record.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            changelog::Record record;
            record.table = info.internalName;
            record.key = key;
            record.column = columns[i];
            record.before = befores[i];
            record.after = afters[i];
            records.push_back(std::move(record));
        }
        if (withCounts) {
            changelog::Record record;
            record.table = info.internalName;
            record.key = key;
            record.column = QStringLiteral("daicyoB");
            record.before = counts.first;
            record.after = counts.second;
            records.push_back(std::move(record));
        }
    }
    records.insert(records.end(), m_extra.begin(), m_extra.end());
    // The closing record of a bulk operation comes after everything else in the commit.
    if (operation && operation->closingPending()) {
        changelog::Record closing;
        closing.column = changelog::EndColumn();
        closing.after = operation->closingCounts();
        records.push_back(std::move(closing));
    }
    return records;
}

void ChangeCapture::writeEntries()
{
    if (m_target != 1)
        return;
    // A refused change aborts before anything is written to the log.
    if (m_tampered)
        throw EngineError(changelog::RefusedMessage());
    const std::vector<changelog::Record> records = buildRecords();
    ChangeLogOperation *operation = ChangeLogOperation::current();
    // With no records the log is left untouched and the operation is not marked opened or closed.
    if (records.empty())
        return;
    // The pause keeps the hook from capturing the log's own inserts.
    const Pause pause(*this);
    const QString display = changelog::TableName();
    const QString schemaName = m_connection.pin(m_targetPath, display);
    struct Unpin
    {
        FolderConnection &connection;
        QString path;
        // The destructor unpins the log on both normal exit and an exception.
        ~Unpin() { connection.unpin(path); }
    } unpin{m_connection, m_targetPath};
    try {
        const QString table = QuoteId(schemaName) + u'.' + QuoteId(display);
        // The write lock first, so no other process appends between reading
        // the chain's end and appending to it.
        DbStatement(m_connection.db(), QStringLiteral("DELETE FROM %1 WHERE 0").arg(table)).execute();
        // An empty log starts the chain at number 0 with an empty previous hash, so the first
        // entry gets number 1.
        qint64 number = 0;
        QByteArray previous;
        {
            DbStatement last(m_connection.db(),
                             QStringLiteral("SELECT \"No\", \"Hash\" FROM %1 ORDER BY \"No\" DESC LIMIT 1").arg(table));
            if (last.step()) {
                number = last.int64(0);
                previous = last.text(1).toUtf8();
            }
        }
        QStringList quoted;
        for (const QString &column : changelog::Columns())
            quoted << QuoteId(column);
        const TrustedWrites trusted(m_connection.handle());
        DbStatement insert(m_connection.db(), QStringLiteral("INSERT INTO %1(%2) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)")
                                                   .arg(table, quoted.join(u',')));
        // Every field goes to UTF-8 once, for the hash and the row alike; the
        // fields every entry of the commit shares, once per commit.
        const QByteArray time = changelog::TimeText(QDateTime::currentDateTimeUtc()).toUtf8();
        const QString program = changelog::CurrentProgram();
        const QByteArray programUtf8 = program.toUtf8();
        const QByteArray operationName = (operation ? operation->name() : program).toUtf8();
        const QByteArray user = changelog::CurrentUser().toUtf8();
        const QByteArray computer = changelog::CurrentComputer().toUtf8();
        for (const changelog::Record &record : records) {
            const QByteArray tableName = record.table.toUtf8();
            const QByteArray key = record.key.toUtf8();
            const QByteArray column = record.column.toUtf8();
            const QByteArray before = record.before.toUtf8();
            const QByteArray after = record.after.toUtf8();
            const changelog::Utf8Fields fields{time,      user, computer, programUtf8, operationName,
                                               tableName, key,  column,   before,      after};
            // Each hash covers the previous entry's hash, the new number and all ten fields, which
            // chains every entry to the one before it. Parameter 1 is the number, 2 to 11 are the
            // fields and 12 is the hash.
            const QByteArray hash = changelog::ComputeHashUtf8(previous, ++number, fields);
            insert.bindInt64(1, number);
            for (size_t i = 0; i < fields.size(); ++i)
                insert.bindUtf8(int(i) + 2, fields[i]);
            insert.bindUtf8(12, hash);
            insert.execute();
            previous = hash;
        }
    } catch (const DbFailure &failure) {
        // Database failures are reported under the log table's display name and the connection's
        // folder.
        throw MapFailure(failure, display, m_connection.folder());
    }
    // Only after every record is appended does a bulk operation count as opened once its start
    // record is written, and as closed once its closing record is.
    m_connection.noteWrite(m_targetPath);
    if (operation) {
        if (operation->kind() == ChangeLogOperation::Kind::Bulk && !operation->opened())
            operation->markOpened();
        if (operation->closingPending())
            operation->markClosed();
    }
}

} // namespace qpn::engine
