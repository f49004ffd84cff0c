#pragma once

#include <QString>
#include <QStringList>

#include <map>

struct sqlite3;

namespace qpn::engine {

// Holds a read lock on table files so that no transaction of any process
// commits to them while it lives: a copy of the files made meanwhile is one
// consistent state of the register. A file that is no table is not held. The
// bytes of a held file are read through the lock's own connection, since
// closing a second descriptor of a locked file would drop this process's lock.
class TableFileSnapshot
{
public:
    // Waits up to timeoutMs for transactions in progress to end; throws
    // EngineError ("The table '...' is already locked by another user") when
    // they do not.
    explicit TableFileSnapshot(const QStringList &paths, int timeoutMs = 15000);
    ~TableFileSnapshot();
    TableFileSnapshot(const TableFileSnapshot &) = delete;
    TableFileSnapshot &operator=(const TableFileSnapshot &) = delete;

    bool holds(const QString &path) const;
    qint64 size(const QString &path) const;
    // Up to length bytes from offset into a buffer that holds them; fewer at
    // the end of the file. Returns the bytes read; throws EngineError when the
    // file cannot be read.
    qint64 read(const QString &path, qint64 offset, char *into, qint64 length) const;

private:
    void releaseAll();
    sqlite3 *connectionOf(const QString &path) const;

    std::map<QString, sqlite3 *> m_held; // by absolute path
};

} // namespace qpn::engine
