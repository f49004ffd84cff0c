#pragma once

#include "engine/Schema.h"

#include <QString>
#include <QVariant>

#include <map>
#include <vector>

namespace qpn {

namespace engine {
class OwnEntries;
}

// The asset rows (daicyoA) as a repair finds them and leaves them. A repair
// rewrites table files, which the change log cannot follow row by row; the
// assets whose row differs afterwards (a damaged file loses the rows it can
// no longer read) are logged as a bulk operation logs them: one entry per
// asset, the changed columns joined by "、".
class RepairedAssets
{
public:
    // Every row of the data folder's daicyoA that can be read; a file that
    // cannot be opened or read holds none (or those read before the damage).
    static RepairedAssets read(const QString &dataFolder);

    // Adds an entry for each asset whose row differs in `after`; returns how many.
    int logChanges(const RepairedAssets &after, engine::OwnEntries &log) const;

private:
    engine::TableSchema m_schema;
    // By ID, the values in storage form; none for a row known by its number alone.
    std::map<qint64, std::vector<QVariant>> m_rows;
};

} // namespace qpn
