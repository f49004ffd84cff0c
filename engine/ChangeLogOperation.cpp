#include "engine/ChangeLogOperation.h"

#include "engine/ChangeCapture.h"
#include "engine/Database.h"
#include "engine/FolderConnection.h"
#include "engine/Session.h"

namespace qpn::engine {

namespace {
ChangeLogOperation *innermost = nullptr;
} // namespace

ChangeLogOperation::ChangeLogOperation(const QString &name, Kind kind, const QString &options)
    : m_name(name), m_kind(kind), m_options(options), m_outer(innermost)
{
    // A step of a larger operation (the batch run of `qpn calc` or of the
    // batch form) is logged under that operation's name.
    if (m_name.isEmpty() && m_outer)
        m_name = m_outer->name();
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

void ChangeLogOperation::markOpened(const QString &sessionName, const QString &folder)
{
    m_opened = true;
    m_sessionName = sessionName;
    m_folder = folder;
}

void ChangeLogOperation::finish(const QString &counts)
{
    if (!m_opened || m_kind != Kind::Bulk)
        return;
    m_closingPending = true;
    m_closingCounts = counts;
    const auto connection = FolderConnection::get(m_sessionName, m_folder);
    if (connection->inTransaction())
        return; // written with that transaction's commit
    connection->begin();
    try {
        connection->commit();
    } catch (...) {
        connection->rollback();
        throw;
    }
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
    connection->changes().addEntry(record);
    write.commit();
#else
    Q_UNUSED(folder);
    Q_UNUSED(table);
    Q_UNUSED(column);
    Q_UNUSED(after);
#endif
}

} // namespace qpn::engine
