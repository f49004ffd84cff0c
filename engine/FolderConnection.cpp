#include "engine/FolderConnection.h"

#include "engine/ChangeCapture.h"
#include "engine/DbFailure.h"
#include "engine/DbStatement.h"
#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/FailureMap.h"
#include "engine/Session.h"
#include "engine/SqlTranslator.h"
#include "engine/TableFile.h"

#include <QDir>
#include <QFileInfo>

#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <algorithm>

namespace qpn::engine {

namespace {

// Statements and translations kept per connection; texts that keep changing
// (values written into them) must not make the caches grow without end.
constexpr size_t MaxCachedStatements = 64;

// Pages of a table file a transaction may change before SQLite writes them
// to the file ahead of the commit (64 MB of 4 KB pages); the batch run's
// commits stay well under it.
constexpr int SpillPages = 16384;
// Pages of a table file kept after use (16 MB rather than SQLite's 2 MB): a
// batch run reads a slice of assets and then writes the same pages.
constexpr int CacheKilobytes = 16384;

// The connection's main database: an empty file in the folder of the tables,
// never written. SQLite names the super-journal of a transaction over several
// table files after it, so that journal lies beside the tables and outlives a
// reboot; its deletion is the moment the transaction commits in every file.
const QString CommitFileName = QStringLiteral(".qpn-commit");

// The main database's file, or none (an in-memory main database) when the
// folder cannot hold it: nothing can be written there then anyway.
QString mainDatabasePath(const QString &folder)
{
    const QString path = QDir(folder).filePath(CommitFileName);
    const QFileInfo existing(path);
    if (existing.isFile() && existing.isReadable())
        return path;
    if (QFileInfo(folder).isDir() && !FolderIsReadOnly(folder))
        return path;
    return QString();
}

std::map<QString, std::weak_ptr<FolderConnection>> &registry()
{
    static std::map<QString, std::weak_ptr<FolderConnection>> connections;
    return connections;
}

// Folders whose session's datasets go through another folder's connection
// for a while (FolderConnection::join), by the same key as the registry.
std::map<QString, std::weak_ptr<FolderConnection>> &joins()
{
    static std::map<QString, std::weak_ptr<FolderConnection>> joined;
    return joined;
}

QString connectionKey(const QString &sessionName, const QString &canonicalFolder)
{
    return sessionName.toLower() + QChar(0x1f) + canonicalFolder;
}

quint64 writes = 0;

} // namespace

quint64 FolderConnection::writeGeneration() const
{
    return writes;
}

void FolderConnection::noteWrite()
{
    ++writes;
}

quint64 *FolderConnection::writeCounter(const QString &path)
{
    static std::unordered_map<QString, quint64> counters;
    return &counters[path];
}

QString FolderConnection::canonicalFolder(const QString &folder)
{
    const QFileInfo info(folder.isEmpty() ? QDir::currentPath() : folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

std::shared_ptr<FolderConnection> FolderConnection::get(const QString &sessionName, const QString &folder)
{
    const QString canonical = canonicalFolder(folder);
    const QString key = connectionKey(sessionName, canonical);
    if (const auto joined = joins().find(key); joined != joins().end()) {
        if (auto host = joined->second.lock())
            return host;
    }
    auto &connections = registry();
    if (auto found = connections[key].lock())
        return found;
    std::shared_ptr<FolderConnection> created(new FolderConnection(sessionName, canonical));
    connections[key] = created;
    return created;
}

FolderConnection::FolderConnection(const QString &sessionName, const QString &folder)
    : m_sessionName(sessionName)
    , m_folder(folder)
    , m_db(mainDatabasePath(folder), false, true)
    , m_changes(std::make_unique<ChangeCapture>(*this))
{
#ifndef QPN_NO_CHANGE_LOG
    sqlite3_preupdate_hook(m_db.get(), &ChangeCapture::onPreupdate, m_changes.get());
#endif
    m_db.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    m_db.setBusyTimeout(std::max(0, lockRetryCount() * lockWaitMs()));
    sqlite3_commit_hook(m_db.get(), &FolderConnection::onCommit, this);
    sqlite3_rollback_hook(m_db.get(), &FolderConnection::onRollback, this);
}

// SQLite takes a transaction back by itself after some failures (a full
// disk, an I/O error); the statements that follow would then each commit on
// their own. While a transaction of ours is open, no commit but ours passes.
int FolderConnection::onCommit(void *self)
{
    const auto *connection = static_cast<const FolderConnection *>(self);
    return connection->m_inTransaction && !connection->m_committing ? 1 : 0;
}

void FolderConnection::onRollback(void *self)
{
    auto *connection = static_cast<FolderConnection *>(self);
    if (connection->m_inTransaction && !connection->m_rollingBack)
        connection->m_aborted = true;
}

bool FolderConnection::aborted() const
{
    return m_inTransaction && (m_aborted || m_db.autocommit());
}

EngineError FolderConnection::abortedError() const
{
    return StorageError(EngineError::Cause::Aborted, m_folder, EngineMessage(text::SqlError, {text::Aborted}));
}

FolderConnection::~FolderConnection()
{
    if (m_inTransaction) {
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // Never from a destructor; closing the handle takes the transaction back.
        }
    }
    auto &connections = registry();
    for (auto it = connections.begin(); it != connections.end();) {
        it = it->second.expired() ? connections.erase(it) : std::next(it);
    }
}

int FolderConnection::lockRetryCount() const
{
    const Session *session = Session::find(m_sessionName);
    return session ? session->lockRetryCount() : 15;
}

int FolderConnection::lockWaitMs() const
{
    const Session *session = Session::find(m_sessionName);
    return session ? session->lockWaitMs() : 100;
}

QString FolderConnection::pin(const QString &path, const QString &displayName, Hold hold)
{
    Attachment &file = m_files[path];
    if (file.schemaName.isEmpty())
        file.schemaName = QStringLiteral("f%1").arg(m_nextSchema++);
    if (!file.attached)
        attachWithRoom(path, file, displayName);
    ++file.pins;
    if (hold == Hold::Cursor)
        ++file.cursorPins;
    return file.schemaName;
}

void FolderConnection::ensureAttached(const QString &path, const QString &displayName)
{
    const auto found = m_files.find(path);
    if (found != m_files.end() && !found->second.attached)
        attachWithRoom(path, found->second, displayName);
}

// A file joins the connection when first used, inside a transaction too; a
// full connection first lets go of the files nobody uses, then of the files
// only idle cursors hold. The files the open transaction has touched stay:
// SQLite refuses to let them go.
void FolderConnection::attachWithRoom(const QString &path, Attachment &file, const QString &displayName)
{
    if (attachedCount() >= maxAttached()) {
        detachUnused();
        if (attachedCount() >= maxAttached() && !detachIdle()) {
            // Beyond what any operation of the program touches at once.
            const QString detail = EngineMessage(text::TooManyFiles, {displayName});
            throw EngineError(QStringLiteral("一つの処理で同時に使えるテーブルは%1個までです。（テーブル：%2）")
                                      .arg(maxAttached())
                                      .arg(displayName)
                                  + u'\n' + detail,
                              EngineError::Cause::Engine, ErrorContext{displayName, path, 0, {}, detail});
        }
    }
    attach(path, file, displayName);
}

bool FolderConnection::detachIdle()
{
    for (auto &[path, file] : m_files) {
        if (!file.attached || file.pins != file.cursorPins)
            continue;
        try {
            m_db.exec(QStringLiteral("DETACH DATABASE %1").arg(QuoteId(file.schemaName)));
        } catch (const DbFailure &) {
            continue; // held by the open transaction
        }
        file.attached = false;
        file.schema.reset();
        return true;
    }
    return false;
}

int FolderConnection::maxAttached() const
{
    return sqlite3_limit(m_db.get(), SQLITE_LIMIT_ATTACHED, -1);
}

int FolderConnection::attachedCount() const
{
    return int(std::count_if(m_files.begin(), m_files.end(), [](const auto &entry) { return entry.second.attached; }));
}

void FolderConnection::attach(const QString &path, Attachment &file, const QString &displayName)
{
    try {
        DbStatement statement(m_db.get(), QStringLiteral("ATTACH DATABASE ? AS %1").arg(QuoteId(file.schemaName)));
        statement.bind(1, path);
        statement.execute();
    } catch (const DbFailure &failure) {
        throw MapFailure(failure, displayName, m_folder);
    }
    file.attached = true;
    try {
        // Reading the schema rolls back a journal left by a crash (the file is
        // opened for writing), before anything of ours looks at the file.
        // SQLite changes neither setting inside a transaction; a file attached
        // there keeps the defaults, which are the same (rollback journal,
        // full sync) for the files we create.
        const QString s = QuoteId(file.schemaName);
        if (!m_inTransaction)
            m_db.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.synchronous=FULL").arg(s));
        // Changed pages stay in memory until the commit, up to a bound: a
        // page spilled earlier costs a sync of the journal and takes the
        // file's exclusive lock, shutting readers out for the rest of the
        // transaction.
        m_db.exec(QStringLiteral("PRAGMA %1.cache_spill=%2; PRAGMA %1.cache_size=%3").arg(s).arg(SpillPages).arg(-CacheKilobytes));
        tablefile::ReadSchema(m_db.get(), file.schemaName, displayName);
    } catch (...) {
        try {
            m_db.exec(QStringLiteral("DETACH DATABASE %1").arg(QuoteId(file.schemaName)));
            file.attached = false;
        } catch (const DbFailure &) {
        }
        try {
            throw;
        } catch (const DbFailure &failure) {
            const EngineError mapped = MapFailure(failure, displayName, m_folder);
            if (mapped.isStorageFailure())
                throw mapped;
            throw EngineError(EngineMessage(text::HeaderCorrupt, {displayName}));
        }
    }
}

void FolderConnection::unpin(const QString &path, Hold hold)
{
    const auto found = m_files.find(path);
    if (found == m_files.end())
        return;
    if (found->second.pins > 0)
        --found->second.pins;
    if (hold == Hold::Cursor && found->second.cursorPins > 0)
        --found->second.cursorPins;
    if (found->second.pins == 0 && !m_inTransaction)
        detachUnused();
    // Inside a transaction the file stays attached until it ends (or until a
    // full connection needs its place), as the transaction may hold it.
}

bool FolderConnection::isAttached(const QString &path) const
{
    const auto found = m_files.find(path);
    return found != m_files.end() && found->second.attached;
}

TableSchema FolderConnection::schemaOf(const QString &schemaName, const QString &displayName) const
{
    // The schema row is read once per attachment until a schema changes.
    for (const auto &[path, file] : m_files) {
        if (file.schemaName != schemaName || !file.attached)
            continue;
        auto &cached = const_cast<Attachment &>(file);
        if (!cached.schema || cached.schemaGeneration != tablefile::SchemaGeneration()) {
            cached.schema = tablefile::ReadSchema(m_db.get(), schemaName, displayName);
            cached.schemaGeneration = tablefile::SchemaGeneration();
        }
        return *cached.schema;
    }
    return tablefile::ReadSchema(m_db.get(), schemaName, displayName);
}

QString FolderConnection::locate(const QString &tableName) const
{
    const QString base = tablefile::BaseName(tableName);
    if (!base.isEmpty() && !base.contains(u'/') && !base.contains(u'\\')) {
        const QString exact = m_folder + u'/' + base + QStringLiteral(".DAT");
        if (QFileInfo(exact).isFile())
            return exact;
    }
    const QString path = tablefile::Locate(m_folder, tableName);
    if (!path.isEmpty())
        return path;
    for (const QString &joined : m_joinedFolders) {
        const QString there = tablefile::Locate(joined, tableName);
        if (!there.isEmpty())
            return there;
    }
    return QString();
}

void FolderConnection::join(const QString &folder)
{
    const QString canonical = canonicalFolder(folder);
    if (canonical == m_folder)
        return;
    const QString key = connectionKey(m_sessionName, canonical);
    if (const auto own = registry().find(key); own != registry().end()) {
        if (const auto connection = own->second.lock(); connection && connection->inTransaction())
            throw EngineError(EngineMessage(text::SqlError, {QStringLiteral("a transaction is already active")}));
    }
    joins()[key] = weak_from_this();
    m_joinedFolders.push_back(canonical);
}

void FolderConnection::leave(const QString &folder)
{
    const QString canonical = canonicalFolder(folder);
    const auto found = std::find(m_joinedFolders.begin(), m_joinedFolders.end(), canonical);
    if (found == m_joinedFolders.end())
        return;
    m_joinedFolders.erase(found);
    joins().erase(connectionKey(m_sessionName, canonical));
}

std::shared_ptr<const Translation> FolderConnection::translation(const QString &statement)
{
    if (m_translationGeneration != tablefile::SchemaGeneration() || m_translations.size() > MaxCachedStatements) {
        m_translations.clear();
        m_statements.clear();
        m_translationGeneration = tablefile::SchemaGeneration();
    }
    auto &cached = m_translations[statement];
    if (!cached) {
        try {
            cached = std::make_shared<const Translation>(
                TranslateStatement(statement, [this](const QString &name) { return lookupSchema(name); }));
        } catch (...) {
            m_translations.erase(statement);
            throw;
        }
    }
    // A statement that writes meets the tables' triggers (the checks of the
    // values, and any rule a table keeps in a trigger), which the cursors'
    // trusted writes may have switched off.
    if (cached->kind != StatementKind::Select)
        m_db.setTriggersEnabled(true);
    return cached;
}

std::unique_ptr<DbStatement> FolderConnection::takeStatement(const QString &sql)
{
    const auto found = m_statements.find(sql);
    if (found == m_statements.end() || !found->second)
        return std::make_unique<DbStatement>(m_db.get(), sql);
    return std::move(found->second);
}

void FolderConnection::giveStatement(const QString &sql, std::unique_ptr<DbStatement> statement)
{
    statement->reset();
    if (m_statements.size() >= MaxCachedStatements && m_statements.find(sql) == m_statements.end())
        m_statements.clear();
    m_statements[sql] = std::move(statement);
}

std::optional<TableSchema> FolderConnection::lookupSchema(const QString &tableName) const
{
    const QString path = locate(tableName);
    if (path.isEmpty())
        return std::nullopt;
    const QString display = tablefile::DisplayName(tableName);
    const auto found = m_files.find(path);
    if (found != m_files.end() && found->second.attached)
        return schemaOf(found->second.schemaName, display);
    return tablefile::FileSchema(path, display);
}

// Inside a transaction only files it has not touched can go: SQLite refuses
// the others.
void FolderConnection::detachUnused()
{
    for (auto &[path, file] : m_files) {
        if (file.attached && file.pins == 0) {
            try {
                m_db.exec(QStringLiteral("DETACH DATABASE %1").arg(QuoteId(file.schemaName)));
                file.attached = false;
                file.schema.reset();
            } catch (const DbFailure &) {
                // Still busy; detached on a later call.
            }
        }
    }
}

void FolderConnection::begin()
{
    if (m_inTransaction)
        throw EngineError(EngineMessage(text::SqlError, {QStringLiteral("a transaction is already active")}));
    try {
        m_db.exec(QStringLiteral("BEGIN"));
    } catch (const DbFailure &failure) {
        throw MapFolderFailure(failure, m_folder);
    }
    m_inTransaction = true;
    m_aborted = false;
    ++m_transactionSerial;
#ifndef QPN_NO_CHANGE_LOG
    m_changes->transactionStarted();
#endif
}

void FolderConnection::commit()
{
    if (!m_inTransaction)
        return;
    if (aborted()) {
        // Taken back already: nothing of it reaches the files.
        rollback();
        throw abortedError();
    }
    // The log's entries go in with the changes they record.
    if (m_changes->pending())
        m_changes->writeEntries();
    m_committing = true;
    try {
        m_db.exec(QStringLiteral("COMMIT"));
    } catch (const DbFailure &failure) {
        m_committing = false;
        // A failed commit leaves the transaction open (or taken back by
        // SQLite); the caller rolls back.
        throw MapFolderFailure(failure, m_folder);
    }
    m_committing = false;
    m_inTransaction = false;
    m_changes->transactionEnded();
    detachUnused();
}

void FolderConnection::rollback()
{
    if (!m_inTransaction)
        return;
    m_rollingBack = true;
    try {
        if (!m_db.autocommit())
            m_db.exec(QStringLiteral("ROLLBACK"));
    } catch (const DbFailure &failure) {
        m_rollingBack = false;
        m_inTransaction = false;
        throw MapFolderFailure(failure, m_folder);
    }
    m_rollingBack = false;
    m_inTransaction = false;
    m_aborted = false;
    m_changes->transactionEnded();
    noteWrite();
    detachUnused();
    const std::vector<ConnectionListener *> listeners = m_listeners;
    for (ConnectionListener *listener : listeners)
        listener->afterRollback();
}

StatementLoan::StatementLoan(FolderConnection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql), m_statement(connection.takeStatement(sql))
{
}

StatementLoan::~StatementLoan()
{
    try {
        m_connection.giveStatement(m_sql, std::move(m_statement));
    } catch (...) {
        // A statement that cannot be reset is not kept; the next use prepares it afresh.
    }
}

void FolderConnection::runKept(const QString &sql)
{
    const StatementLoan statement(*this, sql);
    try {
        statement->execute();
    } catch (const DbFailure &failure) {
        throw MapFolderFailure(failure, m_folder);
    }
}

void FolderConnection::savepoint(const QString &name)
{
    if (!m_inTransaction)
        throw EngineError(EngineMessage(text::SqlError, {QStringLiteral("no transaction is active")}));
    if (aborted())
        throw abortedError();
    runKept(QStringLiteral("SAVEPOINT %1").arg(QuoteId(name)));
    m_changes->savepointTaken();
}

void FolderConnection::release(const QString &name)
{
    if (aborted())
        throw abortedError();
    runKept(QStringLiteral("RELEASE %1").arg(QuoteId(name)));
    m_changes->savepointReleased();
}

void FolderConnection::rollbackTo(const QString &name)
{
    if (aborted())
        throw abortedError();
    runKept(QStringLiteral("ROLLBACK TO %1").arg(QuoteId(name)));
    runKept(QStringLiteral("RELEASE %1").arg(QuoteId(name)));
    m_changes->savepointRolledBack();
    noteWrite();
    const std::vector<ConnectionListener *> listeners = m_listeners;
    for (ConnectionListener *listener : listeners)
        listener->afterRollback();
}

void FolderConnection::addListener(ConnectionListener *listener)
{
    m_listeners.push_back(listener);
}

void FolderConnection::removeListener(ConnectionListener *listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool FolderConnection::fileInUse(const QString &path)
{
    for (const auto &[key, weak] : registry()) {
        if (const auto connection = weak.lock()) {
            const auto found = connection->m_files.find(path);
            if (found != connection->m_files.end() && found->second.pins > 0)
                return true;
        }
    }
    return false;
}

QStringList FolderConnection::joinedFolders() const
{
    return QStringList(m_joinedFolders.begin(), m_joinedFolders.end());
}

std::optional<TableSchema> FolderConnection::cachedSchema(const QString &schemaName) const
{
    for (const auto &[path, file] : m_files) {
        if (file.schemaName == schemaName && file.attached && file.schema
            && file.schemaGeneration == tablefile::SchemaGeneration())
            return file.schema;
    }
    return std::nullopt;
}

LoggedWrite::LoggedWrite(FolderConnection &connection)
{
#ifndef QPN_NO_CHANGE_LOG
    if (connection.inTransaction() || connection.changes().logPath().isEmpty())
        return;
    connection.begin();
    m_connection = &connection;
#else
    Q_UNUSED(connection);
#endif
}

LoggedWrite::~LoggedWrite()
{
    if (!m_connection)
        return;
    try {
        m_connection->rollback();
    } catch (...) {
        // Never from a destructor; SQLite takes back what was not committed.
    }
}

void LoggedWrite::commit()
{
    if (!m_connection)
        return;
    m_connection->commit();
    m_connection = nullptr;
}

} // namespace qpn::engine
