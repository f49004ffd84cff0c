/*
 * Implements a table cursor on a Dataset. Impl holds the file's schema, the rowids of the visible
 * rows sorted by the current index with their key values in a flat array, and the prepared
 * statements. Opening pins the file, resolves the order, prepares the statements and loads the
 * rows that pass the filter, master link and range. Row values are read lazily in blocks into a
 * cache that empties itself when the connection's write generation or transaction changes. Editing
 * holds a record lock, posts with INSERT or an UPDATE per set of changed columns, and moves the
 * row to its sorted place instead of reloading.
 */
#include "engine/Table.h"

#include "engine/ChangeCapture.h"

#include "engine/DatabaseState.h"
#include "engine/DbFailure.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/FailureMap.h"
#include "engine/FolderConnection.h"
#include "engine/RecordLockFile.h"
#include "engine/SqlTranslator.h"
#include "engine/TableFile.h"
#include "engine/TableOps.h"
#include "engine/TableStoredRow.h"
#include "engine/ValueCodec.h"

#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace qpn::engine {

// The open state of a table cursor: the rowids of the rows it shows, in the
// order of the current index, with their key values beside them so a posted
// row finds its place without reading the table again.
class Table::Impl : public ConnectionListener
{
public:
    // q is the owning Table, which lives at least as long as its Impl.
    explicit Impl(Table &table) : q(table) {}
    // Closing releases the lock, the statements, the listener registration and the file's Cursor
    // hold.
    ~Impl() override { close(); }

    void open();
    void close();
    void setupOrder();
    void prepare();
    void loadRows();
    void afterRollback() override;

    QVariant value(int row, int column);
    // A column of a stored row as callers see it; null past a row that is gone.
    QVariant storedValue(const StoredRow &row, int column) const
    {
        return size_t(column) < row.size() ? row.value(schema.columns[column], column) : QVariant();
    }
    quint64 currentTransaction() const; // serial of the open transaction, 0 for none
    // Counts the writes that may have changed this table's rows.
    quint64 generation() const { return connection->writeGeneration() + *writes; }
    bool inRange(const std::vector<QVariant> &key) const;
    std::vector<QVariant> rangeKey(const QVariantList &values) const;
    const StoredRow *cachedRow(qint64 rowId);
    void keepOwnWrite(quint64 generationBefore, qint64 rowId);
    std::optional<StoredRow> readRow(qint64 rowId);
    void readBlock(int row);
    // True while the connection's transaction holds SQLite's write lock on the file.
    bool writingFile() const;
    void lock(int row);
    void unlock();
    int post(int row, bool inserting, const std::vector<QVariant> &buffer, const std::vector<bool> &changed);
    void remove(int row);
    int rowOf(qint64 rowId) const;

    std::vector<QVariant> keyOf(const std::vector<QVariant> &values) const;
    int compareRow(size_t row, const std::vector<QVariant> &key, size_t parts) const;
    size_t insertionPoint(const std::vector<QVariant> &key, qint64 rowId) const;
    size_t lowerBound(const std::vector<QVariant> &key, size_t parts) const;
    void insertAt(size_t position, qint64 rowId, const std::vector<QVariant> &key);
    void eraseAt(size_t position);
    bool inView(qint64 rowId, const std::vector<QVariant> &values);

    // Master-detail.
    std::optional<std::vector<QVariant>> masterValues() const; // canonical, for the detail columns
    void onMasterChanged();

    // Turns a SQLite failure into the engine's message, naming this table and its folder.
    [[noreturn]] void fail(const DbFailure &failure) const { throw MapFailure(failure, display, connection->folder()); }
    // Before the cursor's statements run: a full connection may have let go
    // of the file while the cursor was idle.
    void attach() const { connection->ensureAttached(path, display); }

    Table &q;
    std::shared_ptr<FolderConnection> connection;
    quint64 *writes = nullptr;
    QString path;
    QString schemaName;
    QString display;
    QString qualified; // "f1"."daicyoA"
    TableSchema schema;
    // The index fields followed by any primary key fields they lack, so two rows never compare
    // equal on every part unless their keys are equal.
    std::vector<int> orderColumns;
    std::vector<int> keyColumns; // of the primary key
    // Counts only the index's own fields; seeks and ranges use at most this many.
    size_t indexFieldCount = 0;
    // rowIds[i] is the rowid of visible row i. Its key values are keys[i*width] to
    // keys[i*width+width-1], where width is orderColumns.size().
    std::vector<qint64> rowIds;
    std::vector<QVariant> keys; // rowIds.size() × orderColumns.size()

    std::unique_ptr<DbStatement> selectRow;
    std::unique_ptr<DbStatement> insertRow;
    std::unique_ptr<DbStatement> deleteRow;
    std::unique_ptr<DbStatement> filterMatch;
    std::unique_ptr<DbStatement> selectKeys; // of loadRows, kept while its text stays
    QString selectKeysSql;
    // The range on the current index as key values; none when not set.
    std::optional<std::vector<QVariant>> rangeStart;
    std::optional<std::vector<QVariant>> rangeEnd;
    // UPDATE statements by changed-column pattern. lastUpdate points into this map, and std::map
    // keeps that address valid as other patterns are added.
    std::map<std::vector<bool>, std::unique_ptr<DbStatement>> updates;
    std::unique_ptr<DbStatement> *lastUpdate = nullptr;
    std::vector<bool> lastUpdateChanged;
    // The posted row's key and link columns, for its place in the view (the other columns are not kept).
    std::vector<QVariant> placing;

    // Rows read lately, by rowid, valid while nothing else wrote through the
    // connection and the transaction they were read in lasts.
    static constexpr int BlockRows = 32;
    // Once the cache holds more rows than this, readBlock empties it before reading.
    static constexpr size_t MaxCachedRows = 1024;
    std::unique_ptr<DbStatement> selectBlock;
    // Rows stored one after another (a table appended in key order) are read
    // by one walk over their rowids instead of a seek each.
    static constexpr qint64 MaxSpan = 2 * BlockRows;
    // Used when a block's rowids lie within MaxSpan of each other: rowids 100 to 131 differ by 31,
    // which is below 64, so a single BETWEEN reads them.
    std::unique_ptr<DbStatement> selectSpan;
    std::unordered_map<qint64, StoredRow> cache;
    // The generation and transaction serial the cached rows were read under; cachedRow compares
    // them with the current ones.
    quint64 cacheGeneration = 0;
    quint64 cacheTransaction = 0;

    std::unique_ptr<RecordLockFile> locks;
    QByteArray schemaNameUtf8;
    // -1 when no record is held. lockedValues is the row as read under the lock, and
    // lockedGeneration and lockedTransaction record when, so post() can skip reading it again.
    qint64 lockedRowId = -1;
    RecordLockFile::Mode lockedMode = RecordLockFile::Mode::Lock;
    StoredRow lockedValues;
    quint64 lockedGeneration = 0;
    quint64 lockedTransaction = 0;

    QString filterCondition;
    // Not owned. The destroyed signal connected in setMasterSource sets it back to null.
    Dataset *master = nullptr;
    QStringList masterFields;
    QStringList detailFields;
    std::vector<int> detailColumns;
    // The master values the rows were loaded for. onMasterChanged reloads only when the master's
    // values differ from these.
    std::optional<std::vector<QVariant>> shownMaster;
    std::vector<QMetaObject::Connection> masterLinks;
};

namespace {

// Splits on ';', trims each part and drops the empty ones: " a; ;b " gives ["a","b"].
QStringList splitFields(const QString &fields)
{
    QStringList names;
    for (const QString &part : fields.split(u';', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace

void Table::Impl::open()
{
    connection = ConnectionFor(q.databaseName(), q.sessionName());
    display = tablefile::DisplayName(q.tableName());
    path = tablefile::Locate(connection->folder(), q.tableName());
    if (path.isEmpty())
        throw EngineError(EngineMessage(text::TableMissing, {display}));
    // Every step after this pin calls close() on failure, and close() releases the hold.
    schemaName = connection->pin(path, display, FolderConnection::Hold::Cursor);
    schemaNameUtf8 = schemaName.toUtf8();
    writes = FolderConnection::writeCounter(path);
    try {
        schema = connection->schemaOf(schemaName, display);
        display = schema.name; // messages name the table as it was created
        qualified = QuoteId(schemaName) + u'.' + QuoteId(schema.name);
        locks = std::make_unique<RecordLockFile>(tablefile::LockPath(path));
        locks->holdOpen();
        detailColumns.clear();
        // Detail fields are resolved here, before loadRows builds its conditions from them. An
        // unknown one refuses the open.
        for (const QString &name : detailFields) {
            const int column = tableops::ColumnIndex(schema, name);
            if (column < 0)
                throw EngineError(EngineMessage(text::InvalidField, {name, display}));
            detailColumns.push_back(column);
        }
        keyColumns.clear();
        for (const QString &key : schema.primaryKey) {
            // Primary key fields missing from the columns are skipped.
            const int column = tableops::ColumnIndex(schema, key);
            if (column >= 0)
                keyColumns.push_back(column);
        }
        // The order matters: prepare() reads the schema, and loadRows() reads orderColumns,
        // detailColumns and the statements.
        setupOrder();
        prepare();
        loadRows();
    } catch (...) {
        close();
        throw;
    }
    // The listener is added only after a load that succeeded, so afterRollback never runs on a
    // cursor that failed to open.
    connection->addListener(this);
}

void Table::Impl::close()
{
    // Unlocked first, while locks still exists; the statements are finalized before the file is
    // unpinned below.
    unlock();
    selectRow.reset();
    selectBlock.reset();
    selectSpan.reset();
    cache.clear();
    insertRow.reset();
    deleteRow.reset();
    filterMatch.reset();
    selectKeys.reset();
    selectKeysSql.clear();
    updates.clear();
    lastUpdate = nullptr;
    locks.reset();
    rowIds.clear();
    keys.clear();
    // connection is null when close() runs on a cursor that never opened or was already closed.
    if (connection) {
        connection->removeListener(this);
        if (!path.isEmpty())
            connection->unpin(path, FolderConnection::Hold::Cursor);
    }
    connection.reset();
    path.clear();
}

void Table::Impl::setupOrder()
{
    QStringList fields;
    // With no index name, the primary key gives the order.
    if (q.indexName().isEmpty()) {
        fields = schema.primaryKey;
        indexFieldCount = size_t(fields.size());
    } else {
        // A named index is matched ignoring case, and the primary key fields it lacks are
        // appended. An index on B over a key on A orders by B then A, with indexFieldCount 1.
        const auto index = std::find_if(schema.indexes.begin(), schema.indexes.end(), [&](const IndexDef &i) {
            return i.name.compare(q.indexName(), Qt::CaseInsensitive) == 0;
        });
        if (index == schema.indexes.end())
            throw EngineError(EngineMessage(text::InvalidIndexName, {q.indexName(), display}));
        fields = index->fields;
        indexFieldCount = size_t(fields.size());
        for (const QString &key : schema.primaryKey) {
            if (!fields.contains(key, Qt::CaseInsensitive))
                fields << key;
        }
    }
    orderColumns.clear();
    for (const QString &field : fields) {
        const int column = tableops::ColumnIndex(schema, field);
        // A field named by the index or key that the schema lacks refuses the order.
        if (column < 0)
            throw EngineError(EngineMessage(text::InvalidIndexField, {field, q.indexName(), display}));
        orderColumns.push_back(column);
    }
}

void Table::Impl::prepare()
{
    attach();
    QStringList names;
    QStringList marks;
    for (const ColumnDef &column : schema.columns) {
        names << QuoteId(column.name);
        marks << QStringLiteral("?");
    }
    try {
        selectRow = std::make_unique<DbStatement>(
            connection->db(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(names.join(u','), qualified));
        insertRow = std::make_unique<DbStatement>(connection->db(), QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                                                        .arg(qualified, names.join(u','), marks.join(u',')));
        deleteRow = std::make_unique<DbStatement>(connection->db(),
                                                  QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(qualified));
        // selectBlock always has BlockRows placeholders; readBlock binds rowid 0 to those a short
        // block leaves over.
        QStringList blockMarks;
        for (int i = 0; i < BlockRows; ++i)
            blockMarks << QStringLiteral("?");
        selectBlock = std::make_unique<DbStatement>(connection->db(), QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid IN (%3)")
                                                                          .arg(names.join(u','), qualified, blockMarks.join(u',')));
        selectSpan = std::make_unique<DbStatement>(
            connection->db(), QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid BETWEEN ? AND ?").arg(names.join(u','), qualified));
    } catch (const DbFailure &failure) {
        fail(failure);
    }
    // Old UPDATE statements are dropped along with lastUpdate, which pointed into the map.
    updates.clear();
    lastUpdate = nullptr;
}

void Table::Impl::loadRows()
{
    // Rebuilds the visible rows. One SELECT reads the rowid and order columns under the filter,
    // master and leading-range conditions; rows outside the full range are dropped, and the rest
    // are sorted in memory.
    attach();
    rowIds.clear();
    keys.clear();
    cache.clear();
    filterMatch.reset();
    filterCondition.clear();
    if (q.filtered() && !q.filter().trimmed().isEmpty()) {
        try {
            // An error message that already starts with the filter error text passes unchanged. An
            // SQL error loses its prefix and is wrapped in the filter message with the table's
            // name.
            filterCondition = TranslateFilter(q.filter(), schema);
        } catch (const EngineError &error) {
            QString reason = error.message();
            if (reason.startsWith(QStringLiteral("Filter error")))
                throw;
            const QString prefix = QStringLiteral("SQL error - ");
            if (reason.startsWith(prefix))
                reason = reason.mid(prefix.size());
            throw EngineError(EngineMessage(text::FilterError, {display, reason}));
        }
    }
    QStringList conditions;
    if (!filterCondition.isEmpty())
        conditions << u'(' + filterCondition + u')';
    std::vector<QVariant> masterStorage;
    // Detail rows are those whose detail columns equal the master's current values, compared in
    // stored form.
    if (master) {
        shownMaster = masterValues();
        if (!shownMaster)
            return; // no master row: no detail rows
        for (size_t i = 0; i < detailColumns.size(); ++i) {
            const ColumnDef &column = schema.columns[detailColumns[i]];
            conditions << QuoteId(column.name) + QStringLiteral("=?");
            masterStorage.push_back(codec::ToStorage(column, (*shownMaster)[i]));
        }
    }
    std::vector<QVariant> rangeStorage;
    rangeStart.reset();
    rangeEnd.reset();
    if (!q.m_rangeStart.isEmpty() || !q.m_rangeEnd.isEmpty()) {
        rangeStart = rangeKey(q.m_rangeStart);
        rangeEnd = rangeKey(q.m_rangeEnd);
        // The leading field narrows the read; the whole range is checked below.
        const ColumnDef &column = schema.columns[orderColumns.front()];
        // A bound whose first value is invalid adds no SQL condition. The later fields of the
        // range are checked only in memory, by inRange.
        if (!rangeStart->empty() && (*rangeStart)[0].isValid()) {
            conditions << QuoteId(column.name) + QStringLiteral(">=?");
            rangeStorage.push_back(codec::ToStorage(column, codec::Normalize(column, q.m_rangeStart.front(), display)));
        }
        if (!rangeEnd->empty() && (*rangeEnd)[0].isValid()) {
            conditions << QuoteId(column.name) + QStringLiteral("<=?");
            rangeStorage.push_back(codec::ToStorage(column, codec::Normalize(column, q.m_rangeEnd.front(), display)));
        }
    }
    QStringList selected{QStringLiteral("rowid")};
    for (const int column : orderColumns)
        selected << QuoteId(schema.columns[column].name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(u','), qualified);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const size_t parts = orderColumns.size();
    std::vector<qint64> ids;
    std::vector<QVariant> values;
    std::vector<QVariant> key(parts);
    try {
        if (!filterCondition.isEmpty()) {
            filterMatch = std::make_unique<DbStatement>(
                connection->db(),
                QStringLiteral("SELECT 1 FROM %1 WHERE rowid=? AND (%2)").arg(qualified, filterCondition));
        }
        // The key SELECT is kept while its text is unchanged, as across refreshes with the same
        // filter; its parameters are bound again on each load.
        if (!selectKeys || selectKeysSql != sql) {
            selectKeys.reset();
            selectKeys = std::make_unique<DbStatement>(connection->db(), sql);
            selectKeysSql = sql;
        }
        DbStatement &read = *selectKeys;
        int parameter = 1;
        for (const QVariant &value : masterStorage)
            read.bind(parameter++, value);
        for (const QVariant &value : rangeStorage)
            read.bind(parameter++, value);
        while (read.step()) {
            for (size_t k = 0; k < parts; ++k) {
                const ColumnDef &column = schema.columns[orderColumns[k]];
                // Each order column becomes a comparable key value; column k is statement column
                // k+1, after the rowid.
                key[k] = codec::KeyOf(column, codec::Read(column, read, int(k) + 1));
            }
            if (!inRange(key))
                continue;
            ids.push_back(read.int64(0));
            values.insert(values.end(), key.begin(), key.end());
        }
        read.reset();
    } catch (const DbFailure &failure) {
        // Reset on failure so the kept statement can run on the next load.
        if (selectKeys)
            selectKeys->reset();
        fail(failure);
    }
    // An index array is sorted, so ids and key values move together. Rows equal on every key part
    // fall back to ascending rowid, and with no order columns the rows list by rowid alone.
    std::vector<size_t> order(ids.size());
    std::iota(order.begin(), order.end(), size_t(0));
    if (parts > 0) {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            for (size_t k = 0; k < parts; ++k) {
                const int c = codec::CompareKeys(values[a * parts + k], values[b * parts + k]);
                if (c != 0)
                    return c < 0;
            }
            return ids[a] < ids[b];
        });
    } else {
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ids[a] < ids[b]; });
    }
    rowIds.reserve(ids.size());
    keys.reserve(values.size());
    // The sorted rows are copied out, moving each row's key values into the flat keys array.
    for (const size_t i : order) {
        rowIds.push_back(ids[i]);
        for (size_t k = 0; k < parts; ++k)
            keys.push_back(std::move(values[i * parts + k]));
    }
}

std::vector<QVariant> Table::Impl::rangeKey(const QVariantList &values) const
{
    std::vector<QVariant> key;
    // At most indexFieldCount values are used: a three-value range on a one-field index keeps only
    // the first value.
    const size_t parts = std::min(size_t(values.size()), indexFieldCount);
    for (size_t i = 0; i < parts; ++i) {
        const ColumnDef &column = schema.columns[orderColumns[i]];
        key.push_back(codec::KeyOf(column, codec::Normalize(column, values[qsizetype(i)], display)));
    }
    return key;
}

bool Table::Impl::inRange(const std::vector<QVariant> &key) const
{
    // Keys compare on the fields the range gives, as FindKey does.
    const auto compare = [&](const std::vector<QVariant> &bound) {
        // A shorter bound compares only its own parts, so a start of {5} admits every key
        // beginning with 5, however its later parts compare.
        for (size_t k = 0; k < bound.size() && k < key.size(); ++k) {
            const int c = codec::CompareKeys(key[k], bound[k]);
            if (c != 0)
                return c;
        }
        return 0;
    };
    // An empty bound compares equal to every key and never excludes one.
    if (rangeStart && compare(*rangeStart) < 0)
        return false;
    if (rangeEnd && compare(*rangeEnd) > 0)
        return false;
    return true;
}

void Table::Impl::afterRollback()
{
    // Cached rows may hold values the rollback undid, so the cache is emptied. The row list is
    // reloaded only in browse state.
    cache.clear();
    if (q.state() == DatasetState::Browse) {
        q.refresh();
    }
}

quint64 Table::Impl::currentTransaction() const
{
    // Transaction serials tell one transaction from the next; 0 stands for no transaction.
    return connection->inTransaction() ? connection->transactionSerial() : 0;
}

const StoredRow *Table::Impl::cachedRow(qint64 rowId)
{
    // Any write counted by the generation, or a change of transaction, empties the whole cache
    // before the lookup.
    if (cacheGeneration != generation() || cacheTransaction != currentTransaction()) {
        cache.clear();
        cacheGeneration = generation();
        cacheTransaction = currentTransaction();
    }
    const auto found = cache.find(rowId);
    return found == cache.end() ? nullptr : &found->second;
}

void Table::Impl::keepOwnWrite(quint64 generationBefore, qint64 rowId)
{
    // A cursor's own write leaves the rest of its cache as true as it was.
    if (cacheGeneration != generationBefore) {
        // Another write happened in between, so no cached row can be trusted.
        cache.clear();
        return;
    }
    // Only this cursor's own write happened: with generation 7 before and 8 after, the cache
    // adopts 8 and drops just the written row.
    cacheGeneration = generation();
    cache.erase(rowId); // the written row is read again when it is next shown
}

std::optional<StoredRow> Table::Impl::readRow(qint64 rowId)
{
    attach();
    try {
        // Returns nothing when no row has the rowid. The statement is reset on both paths so it
        // can be reused.
        selectRow->bindInt64(1, rowId);
        std::optional<StoredRow> values;
        if (selectRow->step())
            values.emplace().read(*selectRow, 0, int(schema.columns.size()));
        selectRow->reset();
        return values;
    } catch (const DbFailure &failure) {
        selectRow->reset();
        fail(failure);
    }
}

void Table::Impl::readBlock(int row)
{
    attach();
    // Rows are mostly read one after another: read the next ones with this one.
    if (cache.size() > MaxCachedRows)
        cache.clear();
    // The block is this row and up to 31 following ones in view order, stopping at the end of the
    // list.
    const size_t end = std::min(rowIds.size(), size_t(row) + size_t(BlockRows));
    const auto [low, high] = std::minmax_element(rowIds.begin() + qsizetype(row), rowIds.begin() + qsizetype(end));
    // If the block's rowids span fewer than MaxSpan values, one BETWEEN walk is used; rowids 10,
    // 12 and 40 span 30. Such a walk may read rows outside the view, which simply join the cache.
    const bool span = *high - *low < MaxSpan;
    DbStatement &read = span ? *selectSpan : *selectBlock;
    try {
        if (span) {
            read.bindInt64(1, *low);
            read.bindInt64(2, *high);
        } else {
            for (int i = 0; i < BlockRows; ++i) {
                const size_t at = size_t(row) + size_t(i);
                read.bindInt64(i + 1, at < end ? rowIds[at] : 0);
            }
        }
        // Each row read goes into the cache by rowid, so the later rows of the block are served
        // from it.
        while (read.step())
            cache[read.int64(0)].read(read, 1, int(schema.columns.size()));
        read.reset();
    } catch (const DbFailure &failure) {
        read.reset();
        fail(failure);
    }
    const qint64 wanted = rowIds[size_t(row)];
    if (cache.find(wanted) == cache.end())
        cache[wanted] = {}; // gone: reads as nulls
}

QVariant Table::Impl::value(int row, int column)
{
    // A row outside the list gives an invalid variant.
    if (row < 0 || size_t(row) >= rowIds.size())
        return QVariant();
    const qint64 id = rowIds[size_t(row)];
    // The row being edited reads as it was read under its lock.
    if (id == lockedRowId && !lockedValues.empty())
        return storedValue(lockedValues, column);
    // On a miss a block starting at this row is read and the lookup repeated. cachedRow may itself
    // have emptied the cache after a write.
    const StoredRow *values = cachedRow(id);
    if (!values) {
        readBlock(row);
        values = cachedRow(id);
    }
    return values ? storedValue(*values, column) : QVariant();
}

bool Table::Impl::writingFile() const
{
    return connection->inTransaction() && !connection->aborted()
           && sqlite3_txn_state(connection->db(), schemaNameUtf8.constData()) == SQLITE_TXN_WRITE;
}

void Table::Impl::lock(int row)
{
    const qint64 id = rowIds.at(size_t(row));
    // Locking the row already held does nothing.
    if (lockedRowId == id)
        return;
    unlock();
    // Mode is chosen as in RowWriter::writeRecord: a claim while this transaction writes the file,
    // a lock otherwise.
    const RecordLockFile::Mode mode = writingFile() ? RecordLockFile::Mode::Claim : RecordLockFile::Mode::Lock;
    // The session's retries are looked up only when the record is not free at once.
    if (!locks->tryLock(id, mode))
        locks->lock(id, connection->lockRetryCount(), connection->lockWaitMs(), display, connection->folder(), mode);
    // Inside a transaction a row read in it cannot have been changed by another
    // connection, and writes through this one clear the cache; otherwise read
    // the row again, as it is now.
    std::optional<StoredRow> values;
    if (currentTransaction() != 0) {
        if (!cachedRow(id))
            readBlock(row);
        // The edit buffer is copied from the locked row; the post drops the
        // cached one anyway.
        if (cachedRow(id)) {
            const auto cached = cache.find(id);
            // An empty cached row means the row is gone, so values stays empty and the lock is
            // refused below.
            if (!cached->second.empty())
                values = std::move(cached->second);
            cache.erase(cached);
        }
    } else {
        values = readRow(id);
    }
    if (!values) {
        // A row that is gone releases the record at once and throws the record-changed message.
        locks->unlock(id, mode);
        throw EngineError(EngineMessage(text::RecordChanged, {display}));
    }
    if (currentTransaction() == 0) {
        cachedRow(id); // settles the cache's generation before it takes the fresh row
        cache[id] = *values;
    }
    // What post() needs later: which record is held, in which mode, its values, and the generation
    // and transaction they were read in.
    lockedRowId = id;
    lockedMode = mode;
    lockedValues = std::move(*values);
    lockedGeneration = generation();
    lockedTransaction = currentTransaction();
}

void Table::Impl::unlock()
{
    // locks is checked because unlock() also runs from close(), where the cursor may never have
    // opened.
    if (lockedRowId > 0 && locks)
        locks->unlock(lockedRowId, lockedMode);
    lockedRowId = -1;
    lockedMode = RecordLockFile::Mode::Lock;
    lockedValues.clear();
}

std::vector<QVariant> Table::Impl::keyOf(const std::vector<QVariant> &values) const
{
    std::vector<QVariant> key;
    key.reserve(orderColumns.size());
    // values is indexed by column, so a full row or the sparse placing vector of post() both work.
    for (const int column : orderColumns)
        key.push_back(codec::KeyOf(schema.columns[column], values[size_t(column)]));
    return key;
}

int Table::Impl::compareRow(size_t row, const std::vector<QVariant> &key, size_t parts) const
{
    const size_t width = orderColumns.size();
    // Compares a visible row's first parts key values with key; the result is negative when the
    // row sorts first.
    for (size_t k = 0; k < parts; ++k) {
        const int c = codec::CompareKeys(keys[row * width + k], key[k]);
        if (c != 0)
            return c;
    }
    return 0;
}

size_t Table::Impl::insertionPoint(const std::vector<QVariant> &key, qint64 rowId) const
{
    const size_t parts = orderColumns.size();
    // Rows are appended in key order most of the time: check the end first.
    const auto after = [&](size_t row) {
        const int c = compareRow(row, key, parts);
        return c > 0 || (c == 0 && rowIds[row] > rowId);
    };
    // Appending key 9 after a last row with key 7 returns the list size without a search.
    // Otherwise a binary search finds the first row that sorts after the key and rowid.
    if (rowIds.empty() || !after(rowIds.size() - 1))
        return rowIds.size();
    size_t low = 0, high = rowIds.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (after(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

size_t Table::Impl::lowerBound(const std::vector<QVariant> &key, size_t parts) const
{
    // The first row whose leading parts are not less than the key, so findKey lands on the first
    // of several equal keys.
    size_t low = 0, high = rowIds.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (compareRow(mid, key, parts) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void Table::Impl::insertAt(size_t position, qint64 rowId, const std::vector<QVariant> &key)
{
    rowIds.insert(rowIds.begin() + qsizetype(position), rowId);
    // The key's values go in at position × width, keeping keys aligned with rowIds.
    keys.insert(keys.begin() + qsizetype(position * orderColumns.size()), key.begin(), key.end());
}

void Table::Impl::eraseAt(size_t position)
{
    rowIds.erase(rowIds.begin() + qsizetype(position));
    const auto first = keys.begin() + qsizetype(position * orderColumns.size());
    keys.erase(first, first + qsizetype(orderColumns.size()));
}

bool Table::Impl::inView(qint64 rowId, const std::vector<QVariant> &values)
{
    // keyOf reads only the order columns and the master check only the detail columns, so post()'s
    // sparse placing vector is enough here.
    if ((rangeStart || rangeEnd) && !inRange(keyOf(values)))
        return false;
    if (master) {
        // With a master but no master row, nothing is in view.
        if (!shownMaster)
            return false;
        for (size_t i = 0; i < detailColumns.size(); ++i) {
            const ColumnDef &column = schema.columns[detailColumns[i]];
            if (codec::CompareKeys(codec::KeyOf(column, values[size_t(detailColumns[i])]),
                                   codec::KeyOf(column, (*shownMaster)[i]))
                != 0)
                return false;
        }
    }
    // The filter is an SQL condition, so it is tested in SQLite against the row as written.
    if (filterMatch) {
        attach();
        try {
            filterMatch->bindInt64(1, rowId);
            const bool match = filterMatch->step();
            filterMatch->reset();
            return match;
        } catch (const DbFailure &failure) {
            filterMatch->reset();
            fail(failure);
        }
    }
    return true;
}

int Table::Impl::post(int row, bool inserting, const std::vector<QVariant> &buffer, const std::vector<bool> &changed)
{
    attach();
    for (const int column : keyColumns) {
        // An edited row's buffer holds only the values set; the others are the locked row's.
        const bool given = inserting || changed[size_t(column)];
        if (given ? !buffer[size_t(column)].isValid() : !storedValue(lockedValues, column).isValid())
            throw EngineError(EngineMessage(text::ValueRequired, {schema.columns[column].name, display}));
    }
    const int columns = int(schema.columns.size());
    const TrustedWrites trusted(connection->handle()); // the buffer holds checked values
    try {
        if (inserting) {
            for (int i = 0; i < columns; ++i)
                codec::Bind(*insertRow, i + 1, schema.columns[i], buffer[size_t(i)]);
            // The generation is taken before the write, so keepOwnWrite can tell whether anything
            // else wrote in between.
            const quint64 before = generation();
            insertRow->execute();
            insertRow->reset();
            const qint64 id = connection->handle().lastInsertRowId();
            ++*writes;
            keepOwnWrite(before, id);
            // A new row outside the view is written but not shown; the returned position is
            // clamped into the list, 0 when it is empty.
            if (!inView(id, buffer))
                return std::clamp(row, 0, std::max(0, int(rowIds.size()) - 1));
            const std::vector<QVariant> key = keyOf(buffer);
            const size_t at = insertionPoint(key, id);
            insertAt(at, id, key);
            return int(at);
        }
        const qint64 id = lockedRowId;
        if (lockedMode == RecordLockFile::Mode::Claim && !writingFile()) {
            // The transaction that made a claim enough has ended: take the
            // record for real before writing it.
            locks->unlock(id, RecordLockFile::Mode::Claim);
            lockedMode = RecordLockFile::Mode::Lock;
            locks->lock(id, connection->lockRetryCount(), connection->lockWaitMs(), display, connection->folder());
        }
        // Inside a transaction no other connection can have written the file
        // since the row was read under the lock; writes through this one are counted.
        const bool unchanged = lockedTransaction != 0 && lockedTransaction == currentTransaction()
                               && lockedGeneration == generation();
        // Otherwise the row is read again and compared with what was read under the lock; a row
        // deleted or changed since refuses the post.
        if (!unchanged) {
            const auto current = readRow(id);
            if (!current || *current != lockedValues)
                throw EngineError(EngineMessage(text::RecordChanged, {display}));
        }
        // Nothing changed: no statement runs and the row keeps its place.
        if (std::find(changed.begin(), changed.end(), true) == changed.end())
            return row;
        // Edits in a loop mostly change the same fields: the last statement first.
        if (!lastUpdate || lastUpdateChanged != changed) {
            lastUpdate = &updates[changed];
            lastUpdateChanged = changed;
        }
        auto &update = *lastUpdate;
        if (!update) {
            QStringList assignments;
            for (int i = 0; i < columns; ++i) {
                if (changed[size_t(i)])
                    assignments << QuoteId(schema.columns[i].name) + QStringLiteral("=?");
            }
            update = std::make_unique<DbStatement>(
                connection->db(),
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(qualified, assignments.join(u',')));
        }
        // Parameters are the changed columns in column order, with the rowid bound last.
        int parameter = 1;
        for (int i = 0; i < columns; ++i) {
            if (changed[size_t(i)])
                codec::Bind(*update, parameter++, schema.columns[i], buffer[size_t(i)]);
        }
        update->bindInt64(parameter, id);
        const quint64 before = generation();
        update->execute();
        update->reset();
        ++*writes;
        keepOwnWrite(before, id);
        const size_t position = size_t(row);
        // Where the row now belongs depends only on its key and link columns:
        // those are the values set over the row read under the lock.
        placing.resize(size_t(columns));
        for (const std::vector<int> *placingColumns : {&orderColumns, &detailColumns}) {
            for (const int column : *placingColumns) {
                placing[size_t(column)] =
                    changed[size_t(column)] ? buffer[size_t(column)] : storedValue(lockedValues, column);
            }
        }
        // A row whose new values leave the range, master link or filter is dropped from the list.
        if (!inView(id, placing)) {
            eraseAt(position);
            return std::clamp(row, 0, std::max(0, int(rowIds.size()) - 1));
        }
        const std::vector<QVariant> key = keyOf(placing);
        // Unchanged key, as after editing only a non-key column: the row keeps its position.
        if (compareRow(position, key, key.size()) == 0)
            return row;
        // Otherwise the row is taken out and put back at its new sorted place, and that position
        // is returned.
        eraseAt(position);
        const size_t at = insertionPoint(key, id);
        insertAt(at, id, key);
        return int(at);
    } catch (const DbFailure &failure) {
        insertRow->reset();
        fail(failure);
    }
}

void Table::Impl::remove(int row)
{
    attach();
    // The row is deleted by rowid and erased from the list without reloading; the record lock is
    // left to the caller's unlock.
    const qint64 id = rowIds.at(size_t(row));
    const quint64 before = generation();
    try {
        deleteRow->bindInt64(1, id);
        deleteRow->execute();
        deleteRow->reset();
    } catch (const DbFailure &failure) {
        deleteRow->reset();
        fail(failure);
    }
    ++*writes;
    keepOwnWrite(before, id);
    eraseAt(size_t(row));
}

int Table::Impl::rowOf(qint64 rowId) const
{
    // A linear search, since the list is sorted by key and not by rowid; -1 when the row is not
    // visible.
    const auto found = std::find(rowIds.begin(), rowIds.end(), rowId);
    return found == rowIds.end() ? -1 : int(found - rowIds.begin());
}

std::optional<std::vector<QVariant>> Table::Impl::masterValues() const
{
    // None when there is no master, or it is closed or empty. The names in masterFields pair with
    // detailColumns by position.
    if (!master || !master->active() || master->isEmpty())
        return std::nullopt;
    std::vector<QVariant> values;
    for (size_t i = 0; i < detailColumns.size(); ++i) {
        const Field *field = master->findField(masterFields.value(qsizetype(i)));
        if (!field)
            return std::nullopt;
        // Each master value is normalized to its detail column's type; one that normalizes to
        // invalid means no master row.
        const QVariant value = codec::Normalize(schema.columns[detailColumns[i]], field->value(), display);
        if (!value.isValid())
            return std::nullopt;
        values.push_back(value);
    }
    return values;
}

void Table::Impl::onMasterChanged()
{
    // Reloads only while this cursor browses and the master browses or is inactive, and only when
    // the master's values differ from those shown; the cursor then moves to its first row.
    if (!q.active() || q.state() != DatasetState::Browse)
        return;
    if (master && master->state() != DatasetState::Browse && master->state() != DatasetState::Inactive)
        return;
    const auto values = masterValues();
    if (values == shownMaster)
        return;
    loadRows();
    q.setPosition(0);
    emit q.rowsChanged();
    emit q.currentChanged();
}

// ---------------------------------------------------------------------------

Table::Table(QObject *parent)
    : Dataset(parent)
    , m_impl(std::make_unique<Impl>(*this))
{
}

Table::~Table()
{
    // close() can throw, and nothing may leave a destructor.
    try {
        close();
    } catch (...) {
        // Never from a destructor.
    }
}

void Table::setTableName(const QString &name)
{
    // A new table name closes an open cursor; it is opened again only by the caller.
    if (active())
        close();
    m_tableName = name;
}

void Table::setIndexName(const QString &name)
{
    if (name == m_indexName)
        return;
    const QString old = m_indexName;
    m_indexName = name;
    if (!active())
        return;
    checkBrowseMode();
    // The bookmark is taken before the order changes, to find the same row in the new order.
    const Bookmark mark = bookmark();
    try {
        m_impl->setupOrder();
    } catch (...) {
        // An unknown index puts back the old name and order before rethrowing, so the open cursor
        // keeps its previous order.
        m_indexName = old;
        m_impl->setupOrder();
        throw;
    }
    m_impl->loadRows();
    // The bookmarked row is found again by rowid; if it is no longer visible, the cursor goes to
    // the first row.
    const int row = mark.isValid() ? m_impl->rowOf(mark.rowId) : 0;
    setPosition(row < 0 ? 0 : row);
    emit rowsChanged();
}

size_t Table::seekKey(const QVariantList &keyValues, std::vector<QVariant> &key)
{
    checkBrowseMode();
    if (!active())
        throw EngineError(EngineMessage(text::NotOpen));
    // Up to indexFieldCount given values are normalized into keys and the sorted list is binary
    // searched; two values on a one-field index use only the first. No usable value throws.
    const size_t parts = std::min(size_t(keyValues.size()), m_impl->indexFieldCount);
    if (parts == 0)
        throw EngineError(EngineMessage(text::IndexNameMissing, {m_impl->display}));
    key.clear();
    for (size_t i = 0; i < parts; ++i) {
        const ColumnDef &column = m_impl->schema.columns[m_impl->orderColumns[i]];
        key.push_back(codec::KeyOf(column, codec::Normalize(column, keyValues[qsizetype(i)], m_impl->display)));
    }
    return m_impl->lowerBound(key, parts);
}

bool Table::findKey(const QVariantList &keyValues)
{
    std::vector<QVariant> key;
    const size_t at = seekKey(keyValues, key);
    const size_t parts = key.size();
    // Found only when the row at the lower bound matches every part that was given.
    if (at >= m_impl->rowIds.size() || m_impl->compareRow(at, key, parts) != 0)
        return false;
    setPosition(int(at));
    return true;
}

void Table::findNearest(const QVariantList &keyValues)
{
    std::vector<QVariant> key;
    const size_t at = seekKey(keyValues, key);
    // A key past the last row positions on the last row; an empty list gives 0.
    setPosition(int(std::min(at, m_impl->rowIds.empty() ? size_t(0) : m_impl->rowIds.size() - 1)));
}

void Table::setFilter(const QString &expression)
{
    m_filter = expression;
    // The expression is stored regardless, and rows are reloaded only while the cursor is open and
    // filtering.
    if (active() && m_filtered) {
        checkBrowseMode();
        m_impl->loadRows();
        setPosition(0);
        emit rowsChanged();
    }
}

void Table::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    if (active()) {
        checkBrowseMode();
        try {
            m_impl->loadRows();
        } catch (...) {
            // A filter that fails to load turns filtering back off and reloads the rows before
            // rethrowing.
            m_filtered = !on;
            m_impl->loadRows();
            throw;
        }
        setPosition(0);
        emit rowsChanged();
    }
}

void Table::setRange(const QVariantList &startKeys, const QVariantList &endKeys)
{
    if (active())
        checkBrowseMode();
    // The bounds are stored even on a closed cursor and applied by the next load.
    m_rangeStart = startKeys;
    m_rangeEnd = endKeys;
    if (active()) {
        m_impl->loadRows();
        setPosition(0);
        emit rowsChanged();
    }
}

void Table::cancelRange()
{
    setRange({}, {});
}

void Table::setMasterSource(Dataset *master, const QString &masterFields, const QString &detailFields)
{
    for (const auto &link : m_impl->masterLinks)
        disconnect(link);
    m_impl->masterLinks.clear();
    m_impl->master = master;
    m_impl->masterFields = splitFields(masterFields);
    m_impl->detailFields = splitFields(detailFields);
    m_impl->shownMaster.reset();
    if (master) {
        const auto changed = [this] { m_impl->onMasterChanged(); };
        m_impl->masterLinks.push_back(connect(master, &Dataset::currentChanged, this, changed));
        m_impl->masterLinks.push_back(connect(master, &Dataset::rowsChanged, this, changed));
        m_impl->masterLinks.push_back(connect(master, &Dataset::stateChanged, this, changed));
        // A destroyed master clears the link, so the detail cursor no longer reads it.
        m_impl->masterLinks.push_back(connect(master, &QObject::destroyed, this, [this] {
            m_impl->master = nullptr;
            m_impl->masterLinks.clear();
        }));
    }
    // An open cursor is reopened, so the new detail fields are resolved and the rows loaded under
    // the new link.
    if (active()) {
        close();
        open();
    }
}

bool Table::exists() const
{
    const DatasetTarget target = ResolveTarget(databaseName(), sessionName());
    return !tablefile::Locate(target.folder, m_tableName).isEmpty();
}

void Table::createTable(const TableSchema &schema)
{
    TableSchema created = schema;
    // With no name in the schema, the table's base name is used; with no table name yet, the
    // cursor takes the schema's name.
    if (created.name.isEmpty())
        created.name = tablefile::BaseName(m_tableName);
    if (m_tableName.isEmpty())
        m_tableName = created.name;
    const DatasetTarget target = ResolveTarget(databaseName(), sessionName());
    tableops::CreateTable(target.folder, created, false);
}

void Table::deleteTable()
{
    if (active())
        throw EngineError(EngineMessage(text::InUse, {tablefile::DisplayName(m_tableName)}));
    const DatasetTarget target = ResolveTarget(databaseName(), sessionName());
    tableops::DeleteTable(target.folder, m_tableName);
}

void Table::emptyTable()
{
    checkBrowseMode();
    const auto connection = ConnectionFor(databaseName(), sessionName());
    LoggedWrite write(*connection);
    // The emptying is recorded in the change log as one DELETE statement, within the same logged
    // write.
    connection->changes().statementStarted();
    tableops::EmptyTable(*connection, m_tableName);
    connection->changes().statementFinished(QStringLiteral("DELETE FROM \"%1\"").arg(tablefile::BaseName(m_tableName)));
    write.commit();
    if (active()) {
        m_impl->loadRows();
        setPosition(0);
        emit rowsChanged();
    }
}

TableSchema Table::schema() const
{
    // An open cursor answers from its loaded schema; a closed one reads the file's schema.
    if (active())
        return m_impl->schema;
    const DatasetTarget target = ResolveTarget(databaseName(), sessionName());
    const QString path = tablefile::Locate(target.folder, m_tableName);
    if (path.isEmpty())
        throw EngineError(EngineMessage(text::TableMissing, {tablefile::DisplayName(m_tableName)}));
    return tablefile::FileSchema(path, tablefile::DisplayName(m_tableName));
}

void Table::doOpen()
{
    m_impl->open();
    // Fields are made from the schema only after Impl opened successfully.
    setFields(m_impl->schema.columns);
}

void Table::doClose()
{
    m_impl->close();
}

int Table::doRecordCount() const
{
    return int(m_impl->rowIds.size());
}

QVariant Table::doValue(int row, int fieldIndex) const
{
    return m_impl->value(row, fieldIndex);
}

qint64 Table::doRowId(int row) const
{
    // at() throws for a row outside the list.
    return m_impl->rowIds.at(size_t(row));
}

int Table::doRowOf(qint64 rowId) const
{
    return m_impl->rowOf(rowId);
}

void Table::doLock(int row)
{
    m_impl->lock(row);
}

void Table::doUnlock(int row)
{
    Q_UNUSED(row);
    m_impl->unlock();
}

int Table::doPost(int row, bool inserting, const std::vector<QVariant> &buffer, const std::vector<bool> &changed)
{
    // Each post runs in its own LoggedWrite, committed only when post() returns without throwing.
    LoggedWrite write(*m_impl->connection);
    const int at = m_impl->post(row, inserting, buffer, changed);
    write.commit();
    return at;
}

void Table::doDelete(int row)
{
    LoggedWrite write(*m_impl->connection);
    m_impl->remove(row);
    write.commit();
}

void Table::doRefresh()
{
    m_impl->loadRows();
}

bool Table::doInitNewRow(std::vector<QVariant> &buffer)
{
    // Fills a new row's detail columns with the master's values; false when there is no master or
    // no master row.
    if (!m_impl->master)
        return false;
    const auto values = m_impl->masterValues();
    if (!values)
        return false;
    for (size_t i = 0; i < m_impl->detailColumns.size(); ++i)
        buffer[size_t(m_impl->detailColumns[i])] = (*values)[i];
    return true;
}

} // namespace qpn::engine

namespace qpn::engine {

QString Table::displayName() const
{
    // An open cursor names the table as it was created; otherwise the display name is derived from
    // the table name.
    if (active() && !m_impl->display.isEmpty())
        return m_impl->display;
    return tablefile::DisplayName(m_tableName);
}

} // namespace qpn::engine
