#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qpn::engine {

// Operations on a closed table of a folder ("daicyoA" or "daicyoA.DAT").
struct RepairReport
{
    bool damaged = false;   // the file failed its check
    int rowsSalvaged = 0;   // rows carried into the fresh file when damaged
    int rowsLost = 0;
};

class DbHandle;

// Called inside the transaction that fills the fresh file of a damaged table,
// before it commits, so what it writes there replaces the damaged file with
// the salvaged rows or not at all.
using SalvageFinish = std::function<void(DbHandle &fresh, const RepairReport &report)>;

// Checks the file and rebuilds its indexes; a damaged file is replaced by a
// fresh one holding every readable row (the damaged file kept beside it as
// .damaged).
RepairReport RepairTable(const QString &folder, const QString &tableName, const SalvageFinish &finish = {});
// Rewrites the table in primary-key order; the old file is kept as a backup
// beside it. Returns the backup's path.
QString OptimiseTable(const QString &folder, const QString &tableName);
// Adds a primary index on the named columns.
void AddPrimaryIndex(const QString &folder, const QString &tableName, const QStringList &columns);

} // namespace qpn::engine
