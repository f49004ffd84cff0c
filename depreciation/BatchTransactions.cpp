#include "depreciation/BatchTransactions.h"

namespace qpn {

BatchTransactions::BatchTransactions(engine::Database &database, int commitEvery)
    : m_database(database)
    , m_commitEvery(commitEvery)
{
}

void BatchTransactions::open()
{
    if (!m_transaction)
        m_transaction.emplace(m_database);
}

void BatchTransactions::asset(const std::function<void()> &work)
{
    open();
    work();
    if (++m_assetsInTransaction == m_commitEvery) {
        m_transaction->commit();
        m_transaction.reset();
        m_assetsInTransaction = 0;
    }
}

void BatchTransactions::finish()
{
    if (m_transaction)
        m_transaction->commit();
    m_transaction.reset();
    m_assetsInTransaction = 0;
}

void BatchTransactions::stop(const std::function<void()> &cleanUp)
{
    if (cleanUp) {
        open();
        cleanUp();
    }
    finish();
}

void BatchTransactions::fail(const engine::EngineError &error, const std::function<void()> &cleanUp) noexcept
{
    try {
        if (!error.isStorageFailure() && !m_database.aborted()) {
            stop(cleanUp);
            return;
        }
    } catch (...) {
        // The clean-up failed too: nothing of the open transaction is kept.
    }
    m_transaction.reset(); // rolls back
}

} // namespace qpn
