/*
 * Provides per-record locks as one-byte fcntl open-file-description locks on a table's lock file,
 * plus a set of claimed rowids shared in-process by every RecordLockFile opened on the same path.
 * Lock mode sets a write lock on the record's byte; Claim mode only checks that no other
 * description holds that byte and adds the rowid to the shared set, which tryLock checks first in
 * both modes. Byte 0 serves holdOpen's shared lock and tableIsFree's exclusive test, so only
 * positive rowids can be locked.
 */
#include "engine/RecordLockFile.h"

#include "engine/EngineText.h"
#include "engine/FailureMap.h"

#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

namespace qpn::engine {

namespace {

int openLockFile(const QString &path)
{
    // O_CREAT makes the lock file on first use; a failure leaves the descriptor at -1, and tryLock
    // then refuses every record.
    return ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

// A record is one byte of the lock file, at its rowid.
struct flock recordByte(short type, qint64 offset)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    return lock;
}

// fcntl, again when a signal interrupted it.
int fcntlRetried(int fd, int command, struct flock &lock)
{
    int rc;
    do {
        rc = ::fcntl(fd, command, &lock);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

bool setLock(int fd, short type, qint64 offset)
{
    struct flock lock = recordByte(type, offset);
    // F_OFD_SETLK does not wait: a conflicting lock gives false at once, and waiting is left to
    // lock().
    return fcntlRetried(fd, F_OFD_SETLK, lock) == 0;
}

// The claims of one table, shared by the cursors of the process that have it open.
std::shared_ptr<std::unordered_set<qint64>> claimsOf(const QString &lockPath)
{
    // Weak pointers let a set die with the last cursor on its table; expired entries are dropped
    // on each call.
    static std::map<QString, std::weak_ptr<std::unordered_set<qint64>>> tables;
    for (auto it = tables.begin(); it != tables.end();)
        it = it->second.expired() ? tables.erase(it) : std::next(it);
    std::weak_ptr<std::unordered_set<qint64>> &slot = tables[lockPath];
    std::shared_ptr<std::unordered_set<qint64>> claims = slot.lock();
    if (!claims) {
        claims = std::make_shared<std::unordered_set<qint64>>();
        slot = claims;
    }
    return claims;
}

} // namespace

RecordLockFile::RecordLockFile(const QString &lockPath)
    : m_fd(openLockFile(lockPath))
    , m_claims(claimsOf(lockPath))
{
}

RecordLockFile::~RecordLockFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RecordLockFile::heldByAnother(qint64 rowId) const
{
    struct flock probe = recordByte(F_WRLCK, rowId);
    // A failed query counts as held; l_type comes back F_UNLCK only when no other description has
    // a conflicting lock on the byte.
    return fcntlRetried(m_fd, F_OFD_GETLK, probe) != 0 || probe.l_type != F_UNLCK;
}

bool RecordLockFile::tryLock(qint64 rowId, Mode mode)
{
    if (m_fd < 0 || rowId <= 0 || claimedInProcess(rowId))
        return false;
    if (mode == Mode::Lock)
        return setLock(m_fd, F_WRLCK, rowId);
    if (heldByAnother(rowId))
        return false;
    m_claims->insert(rowId);
    return true;
}

void RecordLockFile::lock(qint64 rowId, int retries, int waitMs, const QString &table, const QString &folder,
                          Mode mode)
{
    if (m_fd < 0 && FolderIsReadOnly(folder))
        throw StorageError(EngineError::Cause::FolderReadOnly, folder, EngineMessage(text::AccessDenied, {table}));
    // retries counts the waits: retries = 2 allows 3 attempts with 2 sleeps between them, and a
    // negative waitMs sleeps 0.
    for (int attempt = 0; !tryLock(rowId, mode); ++attempt) {
        if (attempt >= retries)
            throw EngineError(EngineMessage(text::RecordInUse, {table}));
        QThread::msleep(ulong(std::max(0, waitMs)));
    }
}

void RecordLockFile::unlock(qint64 rowId, Mode mode)
{
    if (mode == Mode::Claim)
        m_claims->erase(rowId);
    else if (m_fd >= 0 && rowId > 0)
        setLock(m_fd, F_UNLCK, rowId);
}

bool RecordLockFile::holdOpen()
{
    return m_fd >= 0 && setLock(m_fd, F_RDLCK, 0);
}

bool RecordLockFile::tableIsFree(const QString &lockPath)
{
    const int fd = openLockFile(lockPath);
    if (fd < 0)
        return true;
    // The exclusive lock conflicts with any cursor's shared lock on byte 0; closing the descriptor
    // drops it again, and a lock file that cannot be opened counts as free.
    const bool free = setLock(fd, F_WRLCK, 0);
    ::close(fd);
    return free;
}

} // namespace qpn::engine
