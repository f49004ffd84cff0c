/*
 * Groups the writes of a many-asset run into transactions of up to m_commitEvery assets. asset()
 * goes through open(), which commits a full transaction only when the next asset begins, and
 * counts each asset after its work returns. finish() and stop() run their closing work inside a
 * transaction and then commit, while fail() drops the open transaction.
 */
#include "depreciation/BatchTransactions.h"

namespace qpn {

BatchTransactions::BatchTransactions(engine::Database &database, int commitEvery)
    : m_database(database)
    , m_commitEvery(commitEvery)
{
}

void BatchTransactions::open()
{
    // With the default 2048, the 2049th asset commits the first 2048 before a fresh transaction
    // opens for it.
    if (m_transaction && m_assetsInTransaction >= m_commitEvery)
        commit();
    if (!m_transaction)
        m_transaction.emplace(m_database);
}

void BatchTransactions::asset(const std::function<void()> &work)
{
    open();
    work();
    // A throwing work() leaves the asset uncounted, so fail() resets a count that never included
    // it.
    ++m_assetsInTransaction;
}

void BatchTransactions::commit()
{
    if (m_transaction)
        m_transaction->commit();
    m_transaction.reset();
    m_assetsInTransaction = 0;
}

void BatchTransactions::finish(const std::function<void()> &beforeCommit)
{
    if (beforeCommit) {
        if (!m_transaction)
            m_transaction.emplace(m_database);
        beforeCommit();
    }
    commit();
}

void BatchTransactions::stop(const std::function<void()> &cleanUp)
{
    if (cleanUp) {
        if (!m_transaction)
            m_transaction.emplace(m_database);
        cleanUp();
    }
    commit();
}

void BatchTransactions::fail() noexcept
{
    m_transaction.reset(); // rolls back; its destructor never throws
    m_assetsInTransaction = 0;
}

} // namespace qpn
