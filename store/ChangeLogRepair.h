#pragma once

#include <QString>

namespace qpn::store {

// What the repair of the change log did.
struct ChangeLogRepair
{
    bool damaged = false;  // the file failed its check and was salvaged
    qint64 kept = 0;       // entries carried into the fresh file
    qint64 lastNumber = 0; // the last entry read (0 when none could be)
    QString lastHash;
    qint64 entry = 0; // the number of the entry recording the repair
};

// 項目 of the entry a repair of the log appends.
QString RepairColumn();

// Repairs Rireki.DAT of the data folder: a sound file has its indexes
// rebuilt; a damaged one is replaced by a file holding every readable entry
// and, in the same commit, one more recording the repair and the last number
// and hash it read, chained on that entry, so verification reports the break
// once, at that entry. The damaged file is kept beside it as
// Rireki.DAT.damaged. A missing log is left to the start-up's check.
ChangeLogRepair RepairChangeLog(const QString &dataFolder);

} // namespace qpn::store
