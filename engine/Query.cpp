/*
 * Runs SQL statements for a Query dataset on the session's folder connection and keeps the rows of
 * an opened result in memory. Each statement is translated by the connection, its table files are
 * pinned under schema names, its named parameters are bound as storage values, and the pins are
 * released on every exit path. Schema statements go to tableops with change capture paused and are
 * logged as one entry afterwards; the others run inside a LoggedWrite between statementStarted and
 * statementFinished. A live result keeps its base table pinned and sends locks, posts and deletes
 * through a Table opened on the first edit, copying each change into the cached rows and rowIds.
 */
#include "engine/Query.h"

#include "engine/ChangeCapture.h"
#include "engine/ChangeLogRecord.h"
#include "engine/DatabaseState.h"
#include "engine/DbFailure.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/FailureMap.h"
#include "engine/FolderConnection.h"
#include "engine/SqlTranslator.h"
#include "engine/StatementTables.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/TableOps.h"
#include "engine/ValueCodec.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>
#include <optional>

namespace qpn::engine {

namespace {

// Finds the value given for a parameter, by name without regard to case.
std::optional<QVariant> paramValue(const std::map<QString, QVariant> &params, const QString &name)
{
    // An exact key wins; the case-insensitive scan runs only on a miss, so ":pm1" in the text
    // still finds a value stored as "PM1".
    const auto exact = params.find(name);
    if (exact != params.end())
        return exact->second;
    for (const auto &[key, value] : params) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // nullopt means no value was given, which differs from a value that is itself null; bindParams
    // refuses only the first.
    return std::nullopt;
}

// The storage value of a parameter: typed by the column it meets when the
// statement tells, else by its own type.
QVariant paramStorage(const QString &name, const QVariant &value, const std::optional<FieldType> &type)
{
    // An invalid or null value binds as SQL NULL whatever the column type.
    if (!value.isValid() || value.isNull())
        return QVariant();
    // When the statement tells a non-text column type, the value goes through that column's own
    // normalisation and storage form, under a column named ":name" with size 0; text columns and
    // unknown types fall through to the value's own type.
    if (type && *type != FieldType::Char && *type != FieldType::Memo) {
        const ColumnDef column{QLatin1Char(':') + name, *type, 0};
        return codec::ToStorage(column, codec::Normalize(column, value, QString()));
    }
    // Currency is stored as its integer units, not as a double.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return QVariant(qint64(value.value<Currency>().units()));
    switch (value.typeId()) {
    case QMetaType::QDate: return QVariant(codec::IsoDate(value.toDate()));
    case QMetaType::QDateTime: return QVariant(codec::IsoDateTime(value.toDateTime()));
    // Booleans are stored as the integers 1 and 0.
    case QMetaType::Bool: return QVariant(qint64(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short: return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return QVariant(value.toDouble());
    // Any other type, strings included, binds as its text form.
    default: return QVariant(value.toString());
    }
}

} // namespace

// A statement run on the session's connection to the folder: the files of
// its tables are attached for the run, under schema names of the connection.
class Query::Impl
{
public:
    explicit Impl(Query &query) : q(query) {}
    // Closing here releases the pins and the base table when the query is destroyed.
    ~Impl() { close(); }

    std::shared_ptr<const Translation> translate(const QString &statement);
    // Attaches the statement's tables and gives its text with their schema names.
    QString bindTables(const Translation &translation);
    void releaseTables();
    void bindParams(DbStatement &statement, const Translation &translation) const;
    int run(const QString &statement);
    bool runSchemaChange(const Translation &translation); // false: nothing to do
    int runRows(const Translation &translation);
    void openResult();
    void close();

    bool live() const { return !basePath.isEmpty(); }
    int baseColumnOf(int field) const { return baseColumns.value(field, -1); }
    Table &baseTable();
    void positionBase(qint64 rowId);
    bool editingBaseRow(qint64 rowId) const;
    void lock(int row);
    void unlock();
    int post(int row, bool inserting, const std::vector<QVariant> &buffer, const std::vector<bool> &changed);
    void remove(int row);
    [[noreturn]] void fail(const DbFailure &failure, const QString &table) const { throw MapFailure(failure, table, connection ? connection->folder() : QString()); }

    Query &q;
    std::shared_ptr<FolderConnection> connection;
    // Paths pinned by bindTables for the statement now running; releaseTables unpins each of them
    // once.
    QStringList pinned;
    // Display name of the first table of the last bound statement, used in failure messages; it
    // keeps its previous value when a statement has no tables.
    QString display;
    QList<ResultColumn> columns;
    std::vector<std::vector<QVariant>> rows;
    // Parallel to rows only when the translation carries a rowid; otherwise it stays empty and
    // rows are told apart by position.
    std::vector<qint64> rowIds;

    // A live result: the base table's file and schema, and the table object
    // its edits go through, so they take the table's own locks, checks and
    // writes (opened on the first edit).
    QString basePath;
    QString baseName;
    TableSchema baseSchema;
    QList<int> baseColumns; // result field → base column, -1 for none
    std::unique_ptr<Table> base;
};

std::shared_ptr<const Translation> Query::Impl::translate(const QString &statement)
{
    return connection->translation(statement);
}

QString Query::Impl::bindTables(const Translation &translation)
{
    // PinStatementTables attaches each table file and adds its path to pinned, which releaseTables
    // later undoes.
    const QString sql = PinStatementTables(*connection, translation, pinned);
    if (!translation.tables.isEmpty())
        display = tablefile::DisplayName(translation.tables.first().name);
    return sql;
}

void Query::Impl::releaseTables()
{
    if (connection) {
        // Clearing afterwards makes a second call do nothing, so every catch block and close can
        // call it freely.
        for (const QString &path : std::as_const(pinned))
            connection->unpin(path);
    }
    pinned.clear();
}

void Query::Impl::bindParams(DbStatement &statement, const Translation &translation) const
{
    // Parameters are numbered from 1; the leading colon is stripped to match the keys kept by
    // setParam.
    for (int i = 1; i <= statement.parameterCount(); ++i) {
        QString name = statement.parameterName(i);
        if (name.startsWith(u':'))
            name.remove(0, 1);
        const auto value = paramValue(q.m_params, name);
        // A missing value stops the statement before it runs.
        if (!value)
            throw EngineError(EngineMessage(text::SqlError, {QStringLiteral("no value for the parameter '%1'").arg(name)}));
        std::optional<FieldType> type;
        // Scanned from the end, so the last use of the name in the translation decides its column
        // type.
        for (auto use = translation.params.crbegin(); use != translation.params.crend(); ++use) {
            if (use->name.compare(name, Qt::CaseInsensitive) == 0) {
                type = use->type;
                break;
            }
        }
        statement.bind(i, paramStorage(name, *value, type));
    }
}

namespace {

// The table a statement creates, alters or drops, or empty for the others.
QString changedTable(const Translation &translation)
{
    // Used both to refuse statements aimed at the change log and to name the table in the schema
    // log entry.
    switch (translation.kind) {
    case StatementKind::CreateTable: return translation.createdTable.name;
    case StatementKind::CreateIndex:
    case StatementKind::DropIndex: return translation.indexTable;
    case StatementKind::AlterTableAdd:
    case StatementKind::DropTable: return translation.tables.isEmpty() ? QString() : translation.tables.first().name;
    default: return QString();
    }
}

bool isSchemaChange(const Translation &translation)
{
    switch (translation.kind) {
    case StatementKind::CreateTable:
    case StatementKind::CreateIndex:
    case StatementKind::AlterTableAdd:
    case StatementKind::DropTable:
    case StatementKind::DropIndex: return true;
    default: return false;
    }
}

} // namespace

int Query::Impl::run(const QString &statement)
{
    const std::shared_ptr<const Translation> translated = translate(statement);
    const Translation &translation = *translated;
    // The change log is written by the engine alone, never by a statement.
    if (translation.kind != StatementKind::Select) {
        const QString log = changelog::TableName();
        for (const TableRef &ref : translation.tables) {
            if (tablefile::BaseName(ref.name).compare(log, Qt::CaseInsensitive) == 0)
                throw EngineError(changelog::RefusedMessage());
        }
        if (tablefile::BaseName(changedTable(translation)).compare(log, Qt::CaseInsensitive) == 0)
            throw EngineError(changelog::RefusedMessage());
    }
    if (isSchemaChange(translation)) {
        bool changed = false;
        {
            // The pause ends with this block, so capture is running again before schemasChanged
            // and the log entry; if runSchemaChange throws, neither of them runs.
            const ChangeCapture::Pause pause(connection->changes());
            changed = runSchemaChange(translation);
        }
        connection->changes().schemasChanged();
        // runSchemaChange gives false when it had nothing to do, for example a CREATE TABLE IF NOT
        // EXISTS on an existing table: nothing is logged and 0 is returned.
        if (!changed)
            return 0;
        // Logged as one entry with its text, after the change succeeded.
        LoggedWrite write(*connection);
        connection->changes().schemaChanged(statement.trimmed(), tablefile::BaseName(changedTable(translation)));
        write.commit();
        // Schema statements always report 0 rows affected.
        return 0;
    }
    // The write is committed only after runRows succeeds; a SELECT also passes through it, though
    // it starts and finishes no logged statement.
    LoggedWrite write(*connection);
    if (translation.kind != StatementKind::Select)
        connection->changes().statementStarted();
    const int changed = runRows(translation);
    if (translation.kind != StatementKind::Select)
        connection->changes().statementFinished(statement.trimmed());
    write.commit();
    return changed;
}

bool Query::Impl::runSchemaChange(const Translation &translation)
{
    switch (translation.kind) {
    case StatementKind::CreateTable:
        return tableops::CreateTable(connection->folder(), translation.createdTable, translation.ifNotExists);
    case StatementKind::CreateIndex:
        return tableops::AddIndex(*connection, translation.indexTable, translation.index, translation.ifNotExists);
    case StatementKind::AlterTableAdd:
        // value(0) gives an empty TableRef when the statement names no table.
        tableops::AddColumns(*connection, translation.tables.value(0).name, translation.addedColumns);
        return true;
    case StatementKind::DropTable:
        if (!translation.tables.isEmpty())
            tableops::DeleteTable(connection->folder(), translation.tables.first().name);
        return true;
    case StatementKind::DropIndex:
        if (!translation.tables.isEmpty())
            tableops::DropIndex(*connection, translation.indexTable, translation.index.name);
        return true;
    default: break;
    }
    return false;
}

int Query::Impl::runRows(const Translation &translation)
{
    try {
        int changed = 0;
        {
            // The loan sits in an inner block so the prepared statement is given back before
            // releaseTables unpins its files.
            const StatementLoan prepared(*connection, bindTables(translation));
            bindParams(*prepared, translation);
            prepared->execute();
            if (translation.kind != StatementKind::Select) {
                // Read right after execute, while this statement is the last one run on the
                // handle.
                changed = connection->handle().changes();
                for (const QString &path : std::as_const(pinned))
                    connection->noteWrite(path);
            }
        }
        releaseTables();
        return changed;
    } catch (const DbFailure &failure) {
        releaseTables();
        fail(failure, display);
    } catch (...) {
        releaseTables();
        throw;
    }
}

void Query::Impl::openResult()
{
    // A script such as "SELECT 1; SELECT 2" is refused; only one statement can give the result
    // set.
    const QStringList statements = SplitScript(q.m_sql);
    if (statements.size() != 1)
        throw EngineError(EngineMessage(text::SqlError, {QStringLiteral("a query opens exactly one SELECT statement")}));
    const std::shared_ptr<const Translation> translated = translate(statements.first());
    const Translation &translation = *translated;
    if (translation.kind != StatementKind::Select)
        throw EngineError(EngineMessage(text::SqlError, {QStringLiteral("the statement gives no result set")}));
    columns = translation.columns;
    rows.clear();
    rowIds.clear();
    try {
        const StatementLoan prepared(*connection, bindTables(translation));
        bindParams(*prepared, translation);
        const int count = int(columns.size());
        while (prepared->step()) {
            std::vector<QVariant> row;
            row.reserve(size_t(count));
            for (int i = 0; i < count; ++i)
                row.push_back(codec::Read(columns[i].definition, *prepared, i));
            rows.push_back(std::move(row));
            if (translation.hasRowId)
                rowIds.push_back(prepared->int64(count));
        }
    } catch (const DbFailure &failure) {
        releaseTables();
        fail(failure, display);
    } catch (...) {
        releaseTables();
        throw;
    }
    // A result is live only with requestLive set, a rowid in each row and exactly one table;
    // otherwise every pin is released below and the result stays read-only.
    if (q.requestLive() && translation.hasRowId && translation.tables.size() == 1) {
        // Keep the base table attached while the result can be edited.
        basePath = pinned.first();
        pinned.removeFirst();
        const QString schemaName = connection->pin(basePath, display);
        connection->unpin(basePath); // balance the pin taken by bindTables, now owned here
        baseSchema = connection->schemaOf(schemaName, display);
        baseName = translation.tables.first().name;
        baseColumns.clear();
        for (const ResultColumn &column : std::as_const(columns)) {
            const bool fromBase = !column.originColumn.isEmpty();
            // Fields with no origin column, such as expressions, map to -1 and are neither
            // refreshed from nor written to the base table.
            baseColumns << (fromBase ? tableops::ColumnIndex(baseSchema, column.originColumn) : -1);
        }
    }
    releaseTables();
}

void Query::Impl::close()
{
    base.reset(); // an edit still open is dropped with its lock
    releaseTables();
    // The base's single pin goes here; clearing basePath makes live() false.
    if (connection && !basePath.isEmpty())
        connection->unpin(basePath);
    basePath.clear();
    rows.clear();
    rowIds.clear();
    columns.clear();
    baseColumns.clear();
}

Table &Query::Impl::baseTable()
{
    // Opened by name through the query's session and database, so edits take the same path as a
    // Table opened by itself.
    if (!base) {
        auto table = std::make_unique<Table>();
        table->setSessionName(q.sessionName());
        table->setDatabaseName(q.databaseName());
        table->setTableName(baseName);
        table->open();
        base = std::move(table);
    }
    return *base;
}

void Query::Impl::positionBase(qint64 rowId)
{
    Table &table = baseTable();
    Bookmark mark;
    mark.rowId = rowId;
    // The row is found by rowid; one failure triggers a refresh and a second try, and a second
    // failure, such as a row deleted elsewhere, is reported as a changed record under the display
    // name.
    try {
        table.gotoBookmark(mark);
        return;
    } catch (const EngineError &) {
        // A row added since the table was opened: read its rows again.
    }
    table.refresh();
    try {
        table.gotoBookmark(mark);
    } catch (const EngineError &) {
        throw EngineError(EngineMessage(text::RecordChanged, {display}));
    }
}

bool Query::Impl::editingBaseRow(qint64 rowId) const
{
    // True only while the base table is editing this very row, so a repeated lock on it neither
    // cancels nor locks it again.
    return base && base->state() == DatasetState::Edit && base->bookmark().rowId == rowId;
}

void Query::Impl::lock(int row)
{
    const qint64 id = rowIds.at(size_t(row));
    if (editingBaseRow(id))
        return;
    // The base table holds one edit at a time, so an edit or insert on another row is cancelled
    // first.
    unlock();
    positionBase(id);
    Table &table = *base;
    table.edit(); // locks the row and reads it again
    // Show the row as it is now.
    for (int field = 0; field < columns.size(); ++field) {
        const int column = baseColumnOf(field);
        if (column >= 0)
            rows[size_t(row)][size_t(field)] = table.fieldByName(baseSchema.columns[column].name).value();
    }
}

void Query::Impl::unlock()
{
    if (base && base->active() && base->state() != DatasetState::Browse)
        base->cancel();
}

int Query::Impl::post(int row, bool inserting, const std::vector<QVariant> &buffer, const std::vector<bool> &changed)
{
    Table &table = baseTable();
    // An Edit left by an earlier lock is cancelled; an Insert already open is reused rather than
    // appended again.
    if (inserting) {
        if (table.state() == DatasetState::Edit)
            table.cancel();
        if (table.state() != DatasetState::Insert)
            table.append();
    } else {
        lock(row);
    }
    // Only changed fields that map to a base column are written; the rest keep what the table
    // gives them.
    for (int field = 0; field < columns.size(); ++field) {
        const int column = baseColumnOf(field);
        if (column >= 0 && changed[size_t(field)])
            table.fieldByName(baseSchema.columns[column].name).setValue(buffer[size_t(field)]);
    }
    table.post();
    // The new row goes to the end of the cache with the rowid the table gave it; with 5 rows
    // cached it becomes row 5, and that index is returned.
    if (inserting) {
        rowIds.push_back(table.bookmark().rowId);
        rows.push_back(buffer);
        return int(rows.size()) - 1;
    }
    // Every changed field goes into the cache, even one with no base column.
    for (size_t field = 0; field < changed.size(); ++field) {
        if (changed[field])
            rows[size_t(row)][field] = buffer[field];
    }
    return row;
}

void Query::Impl::remove(int row)
{
    // Lock, then delete through the table, then erase from both vectors together so rows and
    // rowIds stay parallel.
    lock(row);
    base->remove();
    rows.erase(rows.begin() + row);
    rowIds.erase(rowIds.begin() + row);
}

// ---------------------------------------------------------------------------

Query::Query(QObject *parent)
    : Dataset(parent)
    , m_impl(std::make_unique<Impl>(*this))
{
}

Query::~Query()
{
    try {
        close();
    } catch (...) {
        // Never from a destructor.
    }
}

void Query::setSql(const QString &text)
{
    // Parameter values are kept, so the same names can be bound to the new text.
    close();
    m_sql = text;
}

void Query::setParam(const QString &name, const QVariant &value)
{
    QString key = name;
    if (key.startsWith(u':'))
        key.remove(0, 1);
    // An existing key matching without regard to case keeps its first spelling: setParam("pm1")
    // after setParam(":PM1") updates the entry "PM1".
    for (auto &[existing, stored] : m_params) {
        if (existing.compare(key, Qt::CaseInsensitive) == 0) {
            stored = value;
            return;
        }
    }
    m_params[key] = value;
}

QVariant Query::param(const QString &name) const
{
    QString key = name;
    if (key.startsWith(u':'))
        key.remove(0, 1);
    return paramValue(m_params, key).value_or(QVariant());
}

QStringList Query::paramNames() const
{
    // Names after a colon outside quotes, brackets and block comments.
    QStringList names;
    const QString &s = m_sql;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A quoted string or bracketed name is skipped up to its closing character; an unclosed
        // one ends the scan.
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            i = s.indexOf(close, i + 1);
            if (i < 0)
                break;
        } else if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            i = s.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0)
                break;
            // i now points at the closing '/', which the loop's increment steps past.
            ++i;
        } else if (c == u':' && i + 1 < s.size() && (s[i + 1].isLetter() || s[i + 1] == u'_')) {
            qsizetype end = i + 1;
            while (end < s.size() && (s[end].isLetterOrNumber() || s[end] == u'_'))
                ++end;
            const QString name = s.mid(i + 1, end - i - 1);
            // Duplicates are dropped ignoring case and the first spelling kept: "a = :PM1 OR b =
            // :pm1" gives ["PM1"].
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
            // end - 1, since the loop's increment moves on to end.
            i = end - 1;
        }
    }
    return names;
}

void Query::execSql()
{
    close();
    // The connection is fetched again on each run, after close has let go of the previous result.
    m_impl->connection = ConnectionFor(databaseName(), sessionName());
    m_rowsAffected = 0;
    // Statements run in order and each commits its own write, so statements before a failing one
    // stay done; rowsAffected holds the last statement's count, for example 0 after an UPDATE of 3
    // rows followed by CREATE INDEX.
    for (const QString &statement : SplitScript(m_sql))
        m_rowsAffected = m_impl->run(statement);
}

void Query::doOpen()
{
    m_impl->connection = ConnectionFor(databaseName(), sessionName());
    m_impl->openResult();
    QList<ColumnDef> definitions;
    for (const ResultColumn &column : std::as_const(m_impl->columns)) {
        // The field takes the result column's name, which can differ from the name in its
        // definition.
        ColumnDef definition = column.definition;
        definition.name = column.name;
        definitions << definition;
    }
    setFields(definitions);
}

void Query::doClose()
{
    m_impl->close();
}

int Query::doRecordCount() const
{
    return int(m_impl->rows.size());
}

QVariant Query::doValue(int row, int fieldIndex) const
{
    // An out-of-range row gives an invalid value; fieldIndex itself is not checked.
    if (row < 0 || size_t(row) >= m_impl->rows.size())
        return QVariant();
    return m_impl->rows[size_t(row)][size_t(fieldIndex)];
}

qint64 Query::doRowId(int row) const
{
    // Rows of a result that is not live are told apart by their position.
    return m_impl->rowIds.empty() ? qint64(row) : m_impl->rowIds.at(size_t(row));
}

int Query::doRowOf(qint64 rowId) const
{
    // Without rowids a row's id is its position, so the id maps straight back to the index when it
    // is in range.
    if (m_impl->rowIds.empty())
        return rowId >= 0 && rowId < qint64(m_impl->rows.size()) ? int(rowId) : -1;
    // A linear search over the cached rowids; -1 when the row is not in the result.
    const auto found = std::find(m_impl->rowIds.begin(), m_impl->rowIds.end(), rowId);
    return found == m_impl->rowIds.end() ? -1 : int(found - m_impl->rowIds.begin());
}

void Query::doLock(int row)
{
    m_impl->lock(row);
}

void Query::doUnlock(int row)
{
    Q_UNUSED(row);
    m_impl->unlock();
}

int Query::doPost(int row, bool inserting, const std::vector<QVariant> &buffer, const std::vector<bool> &changed)
{
    // The change log entry and the table's write are committed only if the post succeeds.
    LoggedWrite write(*m_impl->connection);
    const int at = m_impl->post(row, inserting, buffer, changed);
    write.commit();
    return at;
}

void Query::doDelete(int row)
{
    LoggedWrite write(*m_impl->connection);
    m_impl->remove(row);
    write.commit();
}

void Query::doRefresh()
{
    const bool wasLive = m_impl->live();
    m_impl->close();
    m_impl->openResult();
    Q_UNUSED(wasLive);
}

QString Query::displayName() const
{
    return m_impl->display;
}

} // namespace qpn::engine

namespace qpn::engine {

bool Query::doCanModify() const
{
    // Both are needed: turning requestLive off after opening makes a live result read-only.
    return m_requestLive && m_impl->live();
}

} // namespace qpn::engine
