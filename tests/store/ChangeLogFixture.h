#pragma once

#include "engine/ChangeLogRecord.h"
#include "store/ChangeLog.h"

#include <QString>

#include <functional>
#include <vector>

namespace qpn::test {

// Appends `count` generated entries to the log of the data folder in one
// transaction, numbered and chained as the program chains them: fill sets
// the fields of the i-th (0-based) from time to after. Answers the whole log.
std::vector<store::ChangeLogEntry> AppendLogEntries(const QString &dataFolder, int count,
                                                    const std::function<void(int i, engine::changelog::Record &)> &fill);

} // namespace qpn::test
