#pragma once

#include <QString>

#include <memory>
#include <unordered_set>

namespace qpn::engine {

// Record locks of one cursor on one table: byte-range locks on the table's
// lock file ("daicyoA.LCK"), one byte per rowid. They are open-file-description
// locks, so two cursors conflict whether they live in one process or in two,
// and a process that dies releases its locks with it. Byte 0 is taken shared
// by every open cursor, so maintenance can tell that a table is in use.
class RecordLockFile
{
public:
    explicit RecordLockFile(const QString &lockPath);
    ~RecordLockFile();
    RecordLockFile(const RecordLockFile &) = delete;
    RecordLockFile &operator=(const RecordLockFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // How a cursor takes a record. Inside a transaction that already holds
    // SQLite's write lock on the table's file, no other process can write the
    // file before the transaction ends, so an edit there only has to find the
    // record free: Claim looks for another process's lock (one fcntl instead
    // of a lock and an unlock) and marks the record taken for the cursors of
    // this process, which see it as they see a lock.
    enum class Mode { Lock, Claim };

    // One attempt; false when another cursor holds the record.
    bool tryLock(qint64 rowId, Mode mode = Mode::Lock);
    // Waits for the record as a session does (retries × waitMs); throws the
    // engine's "in use" text, or says the folder cannot be written when the
    // lock file could not be made.
    void lock(qint64 rowId, int retries, int waitMs, const QString &table, const QString &folder,
              Mode mode = Mode::Lock);
    void unlock(qint64 rowId, Mode mode = Mode::Lock);
    // Marks the table as open by this cursor.
    bool holdOpen();

    // True when no cursor anywhere has the table open (takes byte 0 exclusively
    // for a moment).
    static bool tableIsFree(const QString &lockPath);

private:
    bool claimedInProcess(qint64 rowId) const { return m_claims->count(rowId) != 0; }
    bool heldByAnother(qint64 rowId) const;

    int m_fd = -1;
    // The records claimed by the cursors of this process on this table.
    std::shared_ptr<std::unordered_set<qint64>> m_claims;
};

} // namespace qpn::engine
