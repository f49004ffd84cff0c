#pragma once

#include "engine/Database.h"

#include <functional>
#include <optional>

namespace qpn {

// The transactions of a run over many assets (the batch run, the
// recalculation after an import): each asset is a savepoint of a transaction
// that commits every CommitEvery assets, so a failure takes back that asset
// alone and the run does not pay a disk sync per asset.
//
// A transaction that has taken CommitEvery assets commits when the next asset
// or slice begins, so the run's last transaction is still open when it
// finishes and can carry the run's closing entry in the change log.
//
// How a run ends decides what is kept:
// - finish(beforeCommit): beforeCommit runs inside the last transaction
//   (opened for it when none is), which then commits with the last assets;
// - stop(cleanUp), after a failed check of an asset (its message shown): the
//   clean-up of the stop runs inside the open transaction, which then commits;
// - fail(), after any other failure (a full disk, a folder that cannot be
//   written, a table or record held by another program, an engine failure):
//   the open transaction is rolled back and nothing more is written, so the
//   register is as after the last commit. No clean-up runs: what the run read
//   may be stale by then (another program may have recalculated the assets
//   whose marks a clean-up would clear).
class BatchTransactions
{
public:
    static constexpr int CommitEvery = 2048;

    explicit BatchTransactions(engine::Database &database, int commitEvery = CommitEvery);

    // Opens the transaction when none is open (after committing one that is full).
    void open();
    // One asset's work inside the open transaction; counts it toward the next commit.
    void asset(const std::function<void()> &work);
    void finish(const std::function<void()> &beforeCommit = {});
    void stop(const std::function<void()> &cleanUp = {});
    // Never throws: the caller rethrows the failure.
    void fail() noexcept;

private:
    engine::Database &m_database;
    const int m_commitEvery;
    std::optional<engine::Transaction> m_transaction;
    int m_assetsInTransaction = 0;

    void commit();
};

} // namespace qpn
