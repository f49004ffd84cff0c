/*
 * Tracks which operation names the writes through one global pointer to the innermost live
 * ChangeLogOperation, each operation keeping a link to the one it was created inside. A nameless
 * operation takes its outer one's name, and a bulk operation inside a bulk one shares that outer
 * one's run, so the opened, pending and closed flags of a whole run sit on one object.
 * RecordProgramEntry and OwnEntries hand program entries to the ChangeCapture of the folder's
 * connection, to be written with its transaction.
 */
#include "engine/ChangeLogOperation.h"

#include "engine/ChangeCapture.h"
#include "engine/Database.h"
#include "engine/FolderConnection.h"
#include "engine/Session.h"

#include <optional>

namespace qpn::engine {

namespace {

// One pointer for the whole process: each destructor puts back the outer operation, so operations
// must end in the reverse order they began.
ChangeLogOperation *innermost = nullptr;

#ifndef QPN_NO_CHANGE_LOG
// The connection a handle name or a folder writes through.
std::shared_ptr<FolderConnection> connectionFor(const QString &database)
{
    const Database *found = Database::find(database);
    // A name with no open Database falls back to the default session.
    const QString session = found ? found->session().name() : Session::defaultSession().name();
    return FolderConnection::get(session, Database::folderFor(database));
}
#endif

} // namespace

ChangeLogOperation::ChangeLogOperation(const QString &name, Kind kind, const QString &options)
    : m_name(name), m_kind(kind), m_options(options), m_outer(innermost)
{
    // A step of a larger operation (the batch run of `qpn calc` or of the
    // batch form) is logged under that operation's name.
    if (m_name.isEmpty() && m_outer)
        m_name = m_outer->name();
    // A bulk step inside a bulk run belongs to that run.
    if (m_kind == Kind::Bulk && m_outer && m_outer->kind() == Kind::Bulk)
        m_run = m_outer->m_run;
    innermost = this;
}

ChangeLogOperation::~ChangeLogOperation()
{
    innermost = m_outer;
}

ChangeLogOperation *ChangeLogOperation::current()
{
    return innermost;
}

void ChangeLogOperation::markOpened()
{
    // Sets the flag on the run, so any step marking it makes the whole run count as opened.
    m_run->m_opened = true;
}

void ChangeLogOperation::close(const QString &counts)
{
    // Edits and runs already closed are ignored; this only marks the closing entry as pending, and
    // markClosed clears that once it has been written.
    if (m_kind != Kind::Bulk || m_run->m_closed)
        return;
    m_run->m_closingPending = true;
    m_run->m_closingCounts = counts;
}

void ChangeLogOperation::markClosed()
{
    m_run->m_closingPending = false;
    m_run->m_closed = true;
}

void RecordProgramEntry(const QString &folder, const QString &table, const QString &column, const QString &after)
{
#ifndef QPN_NO_CHANGE_LOG
    const auto connection = FolderConnection::get(Session::defaultSession().name(), Database::folderFor(folder));
    LoggedWrite write(*connection);
    if (!connection->inTransaction())
        return; // no log for that folder
    changelog::Record record;
    record.table = table;
    record.column = column;
    record.after = after;
    // The entry waits in the capture's extra entries and is written with the transaction at
    // commit.
    connection->changes().addEntry(record);
    write.commit();
#else
    Q_UNUSED(folder);
    Q_UNUSED(table);
    Q_UNUSED(column);
    Q_UNUSED(after);
#endif
}

struct OwnEntries::State
{
    std::shared_ptr<FolderConnection> connection;
    // Optional so the pause exists only while a transaction was open; addEntry uses its presence
    // as the sign that entries can be kept.
    std::optional<ChangeCapture::Pause> pause;
};

OwnEntries::OwnEntries(const QString &database) : m_state(std::make_unique<State>())
{
#ifndef QPN_NO_CHANGE_LOG
    m_state->connection = connectionFor(database);
    // Without an open transaction nothing is paused and addEntry drops every entry, as it also
    // does when the change log is compiled out.
    if (m_state->connection->inTransaction())
        m_state->pause.emplace(m_state->connection->changes());
#else
    Q_UNUSED(database);
#endif
}

// Members end in reverse order, so the pause restores the capture's earlier paused state while the
// connection is still held.
OwnEntries::~OwnEntries() = default;

void OwnEntries::addEntry(const QString &table, const QString &key, const QString &column, const QString &before,
                          const QString &after)
{
    if (!m_state->pause)
        return;
    changelog::Record record;
    record.table = table;
    record.key = key;
    record.column = column;
    record.before = before;
    record.after = after;
    m_state->connection->changes().addEntry(record);
}

} // namespace qpn::engine
