/*
 * Takes a shared read lock on each table file by opening an SQLite connection and leaving a read
 * transaction open on it, then reads the files' bytes through those same connections. The
 * constructor locks the paths in order; if one is busy it releases every lock, sleeps 25 ms and
 * retries until timeoutMs has passed, then throws TableLocked. Files that fail for other reasons
 * are skipped, not held. releaseAll ends and closes every held connection and runs from the
 * destructor.
 */
#include "engine/TableFileSnapshot.h"

#include "engine/EngineError.h"
#include "engine/EngineText.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <sqlite3.h>

namespace qpn::engine {

namespace {

// Held: the read transaction is open. Busy: another connection holds a conflicting lock.
// NotATable: any other failure.
enum class LockResult { Held, Busy, NotATable };

// Keys m_held by absolute path, so holds and connectionOf match a file however its path is
// spelled.
QString key(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString displayName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Opens the file read-write when it may (so a journal left by a crash is
// rolled back first) and starts a read transaction that keeps its shared lock.
LockResult lockFile(const QString &path, sqlite3 *&db)
{
    const QByteArray name = path.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails, so it is closed before the
        // read-only retry.
        sqlite3_close(db);
        rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return LockResult::Held;
    // Extended result codes keep the primary code in the low byte, so variants of BUSY and LOCKED
    // also count as busy.
    const int primary = rc & 0xff;
    sqlite3_close(db);
    db = nullptr;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? LockResult::Busy : LockResult::NotATable;
}

} // namespace

TableFileSnapshot::TableFileSnapshot(const QStringList &paths, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // All or none: a writer that holds one file while waiting for another
    // must not wait on us, so a busy file releases every lock before retrying.
    for (;;) {
        QString busy;
        for (const QString &path : paths) {
            sqlite3 *db = nullptr;
            const LockResult result = lockFile(path, db);
            if (result == LockResult::Held)
                m_held[key(path)] = db;
            if (result == LockResult::Busy) {
                busy = path;
                break;
            }
        }
        if (busy.isEmpty())
            return;
        releaseAll();
        // Checked after releaseAll, so a timeout leaves no lock held.
        if (waited.elapsed() >= timeoutMs)
            throw EngineError(EngineMessage(text::TableLocked, {displayName(busy)}));
        QThread::msleep(25);
    }
}

TableFileSnapshot::~TableFileSnapshot()
{
    releaseAll();
}

void TableFileSnapshot::releaseAll()
{
    for (auto &[path, db] : m_held) {
        // A read transaction's COMMIT only ends it and drops the shared lock.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    m_held.clear();
}

bool TableFileSnapshot::holds(const QString &path) const
{
    return m_held.count(key(path)) > 0;
}

sqlite3 *TableFileSnapshot::connectionOf(const QString &path) const
{
    const auto found = m_held.find(key(path));
    if (found == m_held.end())
        throw EngineError(EngineMessage(text::ReadError, {displayName(path)}));
    return found->second;
}

qint64 TableFileSnapshot::size(const QString &path) const
{
    sqlite3_file *file = nullptr;
    sqlite3_int64 bytes = 0;
    if (sqlite3_file_control(connectionOf(path), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods || file->pMethods->xFileSize(file, &bytes) != SQLITE_OK)
        throw EngineError(EngineMessage(text::ReadError, {displayName(path)}));
    return bytes;
}

qint64 TableFileSnapshot::read(const QString &path, qint64 offset, char *into, qint64 length) const
{
    // Clamps to between 0 and length: size 100, offset 90, length 64 gives 10; an offset at or
    // past the end returns 0 without reading.
    const qint64 available = std::max<qint64>(0, std::min(length, size(path) - offset));
    if (available == 0)
        return 0;
    sqlite3_file *file = nullptr;
    sqlite3_file_control(connectionOf(path), "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (!file || file->pMethods->xRead(file, into, static_cast<int>(available), offset) != SQLITE_OK)
        throw EngineError(EngineMessage(text::ReadError, {displayName(path)}));
    return available;
}

} // namespace qpn::engine
