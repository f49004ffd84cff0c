#include "engine/JointTransaction.h"

#include "engine/DatabaseState.h"
#include "engine/EngineError.h"
#include "engine/FolderConnection.h"

namespace qpn::engine {

JointTransaction::JointTransaction(const QString &database, const QString &otherDatabase,
                                   const QString &sessionName)
    : m_connection(ConnectionFor(database, sessionName))
    , m_otherFolder(ResolveTarget(otherDatabase, sessionName).folder)
{
    m_connection->join(m_otherFolder);
    try {
        m_connection->begin();
    } catch (...) {
        m_connection->leave(m_otherFolder);
        throw;
    }
}

JointTransaction::~JointTransaction()
{
    if (m_done)
        return;
    try {
        m_connection->rollback();
    } catch (const EngineError &) {
        // A destructor must not throw; SQLite has taken the transaction back.
    }
    m_connection->leave(m_otherFolder);
}

void JointTransaction::commit()
{
    // A failed commit leaves the transaction to the destructor's rollback.
    m_connection->commit();
    m_done = true;
    m_connection->leave(m_otherFolder);
}

} // namespace qpn::engine
