#pragma once

#include "engine/DbHandle.h"
#include "engine/EngineError.h"
#include "engine/Schema.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qpn::engine {

class ChangeCapture;
class DbStatement;
struct Translation;

// Told when a transaction of the connection was rolled back, so cursors can
// drop rows they read inside it.
class ConnectionListener
{
public:
    virtual ~ConnectionListener() = default;
    virtual void afterRollback() = 0;
};

// The one SQLite connection of a session on a folder: a main database file
// in the folder that is never written, with the files of the tables in use
// attached. Everything a session does in one folder goes through it, so a
// transaction spans every table of the folder: SQLite commits several
// attached files atomically through a super-journal beside the main file.
// A file is attached when first used, inside a transaction too. SQLite
// attaches at most ten files to a connection, so attachments are a cache: an
// open table cursor keeps its file's schema name but not its attachment, and
// gets it back (ensureAttached) before each use; a full connection lets go of
// a file no statement is running on and the open transaction has not
// touched. A folder may so hold any number of tables, all open at once; only
// the files one transaction touches count against the limit.
class FolderConnection : public std::enable_shared_from_this<FolderConnection>
{
public:
    // Shared by every cursor and handle of the session on that folder.
    static std::shared_ptr<FolderConnection> get(const QString &sessionName, const QString &folder);
    static QString canonicalFolder(const QString &folder);
    ~FolderConnection();
    FolderConnection(const FolderConnection &) = delete;
    FolderConnection &operator=(const FolderConnection &) = delete;

    sqlite3 *db() const { return m_db.get(); }
    DbHandle &handle() { return m_db; }
    const DbHandle &handle() const { return m_db; }
    QString folder() const { return m_folder; }
    QString sessionName() const { return m_sessionName; }
    int lockRetryCount() const;
    int lockWaitMs() const;

    // Who holds a file: a statement being run keeps it attached until it
    // lets go; an open cursor only keeps its schema name, and calls
    // ensureAttached before it runs its own statements.
    enum class Hold { Statement, Cursor };
    // Attaches a table's file while anyone uses it; returns its schema name
    // ("f1", the same for the file as long as the connection lives) and
    // checks that the file is a table of ours.
    QString pin(const QString &path, const QString &displayName, Hold hold = Hold::Statement);
    void unpin(const QString &path, Hold hold = Hold::Statement);
    // Attaches a pinned file again if a full connection let go of it.
    void ensureAttached(const QString &path, const QString &displayName);
    bool isAttached(const QString &path) const;
    // The file of a table of the folder by name (see tablefile::Locate).
    QString locate(const QString &tableName) const;
    // The schema stored in an attached file.
    TableSchema schemaOf(const QString &schemaName, const QString &displayName) const;
    // The schema of a table of the folder by name, as this connection sees it
    // (inside its transaction too); none when the table does not exist.
    std::optional<TableSchema> lookupSchema(const QString &tableName) const;

    // A statement of the dialect as translated for this folder's tables,
    // kept while no schema of the process changes.
    std::shared_ptr<const Translation> translation(const QString &statement);
    // Prepared statements kept by their SQLite text: a caller takes one,
    // binds and runs it, and gives it back reset.
    std::unique_ptr<DbStatement> takeStatement(const QString &sql);
    void giveStatement(const QString &sql, std::unique_ptr<DbStatement> statement);

    void begin();
    void commit();
    void rollback();
    // Nested steps of the open transaction, by name; a name may repeat, and
    // then names the innermost step.
    void savepoint(const QString &name);
    void release(const QString &name);
    void rollbackTo(const QString &name); // and releases it
    bool inTransaction() const { return m_inTransaction; }
    // True when SQLite took the open transaction back after a failure: it
    // can only be rolled back now.
    bool aborted() const;
    quint64 transactionSerial() const { return m_transactionSerial; } // counts begun transactions

    // Counts writes through every connection of the process; cursors compare
    // it to know when rows they hold may be stale.
    quint64 writeGeneration() const;
    void noteWrite();
    // Counts writes to one table file through every connection of the process;
    // a cursor adds it to writeGeneration(), so writes to other tables leave
    // its rows alone. The counter lives as long as the process.
    static quint64 *writeCounter(const QString &path);
    void noteWrite(const QString &path) { ++*writeCounter(path); }

    void addListener(ConnectionListener *listener);
    void removeListener(ConnectionListener *listener);

    // Lets this connection's transactions cover the tables of another folder
    // of the session: until leave(), the session's tables and queries on that
    // folder use this connection, and a table not found in this folder is
    // looked for there. Refused while that folder's own connection is in a
    // transaction.
    void join(const QString &folder);
    void leave(const QString &folder);

    // True when any connection of this process has the file attached.
    static bool fileInUse(const QString &path);

    QStringList joinedFolders() const;
    // The schema of an attached file as already read, without a query.
    std::optional<TableSchema> cachedSchema(const QString &schemaName) const;
    // What the open transaction changes, for the change log.
    ChangeCapture &changes() { return *m_changes; }

private:
    FolderConnection(const QString &sessionName, const QString &folder);
    // Runs a statement kept prepared.
    void runKept(const QString &sql);

    struct Attachment
    {
        QString schemaName;
        int pins = 0;       // every holder
        int cursorPins = 0; // of them, open cursors
        bool attached = false;
        std::optional<TableSchema> schema; // as read since it was attached
        quint64 schemaGeneration = 0;
    };

    void detachUnused();
    // Lets go of files only open cursors hold, until one place is free.
    bool detachIdle();
    int attachedCount() const;
    int maxAttached() const;
    void attachWithRoom(const QString &path, Attachment &file, const QString &displayName);
    void attach(const QString &path, Attachment &file, const QString &displayName);
    EngineError abortedError() const;
    static int onCommit(void *self);
    static void onRollback(void *self);

    QString m_sessionName;
    QString m_folder;
    std::vector<QString> m_joinedFolders; // canonical
    DbHandle m_db;
    std::map<QString, Attachment> m_files; // by path
    int m_nextSchema = 1;
    bool m_inTransaction = false;
    bool m_committing = false;
    bool m_rollingBack = false;
    bool m_aborted = false;
    quint64 m_transactionSerial = 0;
    std::vector<ConnectionListener *> m_listeners;
    // Declared after m_db: statements are finalized before it closes.
    std::unordered_map<QString, std::unique_ptr<DbStatement>> m_statements;
    std::unordered_map<QString, std::shared_ptr<const Translation>> m_translations;
    quint64 m_translationGeneration = 0;
    std::unique_ptr<ChangeCapture> m_changes;
};

// Makes a write outside a transaction one of its own when the folder keeps a
// change log, so its entries are committed with it; inside a transaction, or
// without a log, it does nothing.
class LoggedWrite
{
public:
    explicit LoggedWrite(FolderConnection &connection);
    ~LoggedWrite();
    LoggedWrite(const LoggedWrite &) = delete;
    LoggedWrite &operator=(const LoggedWrite &) = delete;
    void commit();

private:
    FolderConnection *m_connection = nullptr;
};

// A kept prepared statement borrowed for one use; it goes back to the
// connection's cache, reset, however the use ends.
class StatementLoan
{
public:
    StatementLoan(FolderConnection &connection, const QString &sql);
    ~StatementLoan();
    StatementLoan(const StatementLoan &) = delete;
    StatementLoan &operator=(const StatementLoan &) = delete;

    DbStatement &operator*() const { return *m_statement; }
    DbStatement *operator->() const { return m_statement.get(); }

private:
    FolderConnection &m_connection;
    QString m_sql;
    std::unique_ptr<DbStatement> m_statement;
};

} // namespace qpn::engine
