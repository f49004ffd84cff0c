/*
 * Keeps a process-wide list of Database handles, each mapping a name to a folder, and runs
 * transactions and savepoints on the folder's shared connection. Each handle adds itself to the
 * list when built and removes itself when destroyed, so find, folderFor and ResolveTarget can look
 * handles up by name without regard to case. startTransaction fetches the FolderConnection for the
 * session and folder, begins on it, and keeps it in the handle's state until commit or rollback
 * drops it. Transaction and Savepoint wrap those calls so that a scope ending without commit or
 * release rolls back.
 */
#include "engine/Database.h"

#include "engine/DatabaseState.h"
#include "engine/EngineError.h"
#include "engine/EngineText.h"
#include "engine/FolderConnection.h"
#include "engine/Session.h"

#include <QDir>
#include <QList>

namespace qpn::engine {

namespace {
QList<Database *> &registry()
{
    // A function-local static is built on first use, so a handle constructed during static
    // initialization still finds the list.
    static QList<Database *> databases;
    return databases;
}

// Returns the first handle of that name whose session matches, or the first of that name when
// sessionName is empty. When the name matches but no session does, it falls back to the first
// handle of that name, and returns nullptr only when no handle has the name. Example: with "AAA"
// in sessions S1 and S2, ("aaa", "S2") gives the S2 handle and ("aaa", "S3") gives the S1 handle.
Database *findIn(const QString &name, const QString &sessionName)
{
    Database *any = nullptr;
    for (Database *d : registry()) {
        if (d->name().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (sessionName.isEmpty() || d->session().name().compare(sessionName, Qt::CaseInsensitive) == 0)
            return d;
        if (!any)
            any = d;
    }
    return any;
}
} // namespace

Database::Database(Session &session, const QString &name, const QString &folder)
    : m_session(session)
    , m_name(name)
    , m_folder(folder)
    , m_state(std::make_unique<DatabaseState>())
{
    registry().append(this);
}

Database::~Database()
{
    // Removed from the list first, so a lookup never returns a handle that is being destroyed.
    registry().removeAll(this);
    if (m_state->transaction) {
        try {
            m_state->transaction->rollback();
        } catch (...) {
            // Never from a destructor; SQLite takes back what was not committed.
        }
    }
}

void Database::setFolder(const QString &folder)
{
    m_folder = folder;
}

void Database::startTransaction()
{
    if (inTransaction())
        throw EngineError(EngineMessage(text::SqlError, {QStringLiteral("a transaction is already active")}));
    // An empty folder means the working folder as it is when the transaction starts.
    auto connection = FolderConnection::get(m_session.name(), m_folder.isEmpty() ? QDir::currentPath() : m_folder);
    connection->begin();
    // The connection is stored only after begin succeeds, so a failed begin leaves the handle
    // outside any transaction.
    m_state->transaction = std::move(connection);
}

void Database::commit()
{
    if (!m_state->transaction)
        return;
    m_state->transaction->commit();
    // Dropped only after commit returns: if commit throws, the connection is still held, so a
    // later rollback or the destructor can take it back.
    m_state->transaction.reset();
}

void Database::rollback()
{
    if (!m_state->transaction)
        return;
    // Moved out before the rollback, so the handle leaves the transaction even when the rollback
    // throws.
    auto connection = std::move(m_state->transaction);
    connection->rollback();
}

bool Database::inTransaction() const
{
    // The connection can still be held while it reports no open transaction; this returns false in
    // that case.
    return m_state->transaction && m_state->transaction->inTransaction();
}

bool Database::aborted() const
{
    return m_state->transaction && m_state->transaction->aborted();
}

Database *Database::find(const QString &name)
{
    return findIn(name, QString());
}

// A registered name gives that handle's folder, or the working folder when that is empty. Any
// other non-empty text is returned unchanged as a path. Example: "WWW" registered with "/data/w"
// gives "/data/w", and an unregistered "/tmp/x" gives "/tmp/x".
QString Database::folderFor(const QString &databaseNameOrPath)
{
    if (databaseNameOrPath.isEmpty())
        return QDir::currentPath();
    if (const Database *database = find(databaseNameOrPath))
        return database->folder().isEmpty() ? QDir::currentPath() : database->folder();
    return databaseNameOrPath;
}

// A matched handle supplies its folder and, when no session is given, its own session's name.
// Otherwise the text is the folder path and the session falls back to the default session.
DatasetTarget ResolveTarget(const QString &databaseNameOrPath, const QString &sessionName)
{
    if (!databaseNameOrPath.isEmpty()) {
        if (const Database *database = findIn(databaseNameOrPath, sessionName)) {
            const QString folder = database->folder().isEmpty() ? QDir::currentPath() : database->folder();
            return {folder, sessionName.isEmpty() ? database->session().name() : sessionName};
        }
    }
    const QString session = sessionName.isEmpty() ? Session::defaultSession().name() : sessionName;
    return {databaseNameOrPath.isEmpty() ? QDir::currentPath() : databaseNameOrPath, session};
}

std::shared_ptr<FolderConnection> ConnectionFor(const QString &databaseNameOrPath, const QString &sessionName)
{
    const DatasetTarget target = ResolveTarget(databaseNameOrPath, sessionName);
    return FolderConnection::get(target.sessionName, target.folder);
}

Transaction::Transaction(Database &database)
    : m_database(database)
{
    m_database.startTransaction();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_database.rollback();
    } catch (...) {
        // Never from a destructor: the folder's own recovery takes the
        // transaction back when its connection closes.
    }
}

void Transaction::commit()
{
    m_database.commit();
    // Marked done only after commit returns, so a commit that throws still rolls back when the
    // scope ends.
    m_done = true;
}

Savepoint::Savepoint(Database &database)
{
    if (!database.inTransaction())
        throw EngineError(EngineMessage(text::SqlError, {QStringLiteral("no transaction is active")}));
    // Steps nest strictly, so one name serves them all: each release or
    // rollback meets the innermost step of that name.
    m_connection = database.state().transaction;
    m_name = QStringLiteral("qpn_step");
    // The savepoint holds its own shared reference, so the connection stays alive even after the
    // database's rollback moves its pointer out.
    m_connection->savepoint(m_name);
}

Savepoint::~Savepoint()
{
    // When the connection has no open transaction any more, the step has already gone with it.
    if (m_done || !m_connection->inTransaction())
        return;
    try {
        m_connection->rollbackTo(m_name);
    } catch (...) {
        // Never from a destructor: the enclosing transaction still rolls back.
    }
}

void Savepoint::release()
{
    if (m_done)
        return;
    m_connection->release(m_name);
    // Marked done only after release succeeds, so a failed release still rolls back in the
    // destructor.
    m_done = true;
}

} // namespace qpn::engine
