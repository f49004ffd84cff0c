#pragma once

#include "store/ChangeLog.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace qpn::engine {
class DbHandle;
}

namespace qpn::store {

// A filter as SQL over the log's table: the condition (empty: every entry)
// and the values of its parameters in order. Local days become bounds on the
// stored UTC times, so the filter needs no row read into the program.
struct ChangeLogCondition
{
    QString sql;
    QVariantList values;

    static ChangeLogCondition of(const ChangeLogFilter &filter);
};

// The entries a filter selects, newest first, read a page at a time: the
// count and each page come from SQL without reading the other entries.
// Entries appended after it was made are not part of it, so its rows do not
// move while an export of them records itself in the log.
class ChangeLogPager
{
public:
    ChangeLogPager(const QString &dataFolder, const ChangeLogFilter &filter);
    ~ChangeLogPager();
    ChangeLogPager(const ChangeLogPager &) = delete;
    ChangeLogPager &operator=(const ChangeLogPager &) = delete;

    qint64 count() const { return m_count; }
    // Up to `size` entries from `row` on (row 0 the newest).
    std::vector<ChangeLogEntry> read(qint64 row, int size);

    // The distinct operations and users of the entries, sorted.
    QStringList operations() const;
    QStringList users() const;

private:
    QStringList distinct(const QString &column) const;

    std::unique_ptr<engine::DbHandle> m_db;
    ChangeLogCondition m_condition;
    qint64 m_newest = 0; // the last number when it was made
    qint64 m_count = 0;
    std::map<qint64, qint64> m_numbers; // row -> its entry's number, as pages were read
};

} // namespace qpn::store
