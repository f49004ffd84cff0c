/*
 * Turns a ChangeLogFilter into SQL over the log file's table and pages through the matching
 * entries newest first, without loading the log whole. The constructor opens the data folder's log
 * file, fixes the newest entry number at that moment, and counts the matching entries at or below
 * it. Every later query repeats that "No" <= bound, so entries appended afterwards never shift
 * rows. read() pages with LIMIT and OFFSET and remembers row-to-number pairs, so a later page can
 * start from a known number instead of offsetting from the newest. A folder without the file
 * leaves the pager empty: count 0, no pages and no distinct values.
 */
#include "store/ChangeLogPager.h"

#include "engine/ChangeLogRecord.h"
#include "engine/DbFailure.h"
#include "engine/DbHandle.h"
#include "engine/DbStatement.h"
#include "engine/FailureMap.h"
#include "engine/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

namespace qpn::store {

namespace changelog = engine::changelog;

namespace {

QString table()
{
    return engine::QuoteId(changelog::TableName());
}

// The quoted column list in changelog::Columns() order; entryOf reads the result by position, so
// that order must match ChangeLogEntry's fields: number, time, then the text columns.
QString columns()
{
    QStringList quoted;
    for (const QString &column : changelog::Columns())
        quoted << engine::QuoteId(column);
    return quoted.join(u',');
}

// The stored time at which a local day starts.
QString dayStart(const QDate &day)
{
    // Midnight of the local day in the system time zone, written in the stored time format, so a
    // local-day bound can be compared with Nichiji inside SQL.
    return changelog::TimeText(QDateTime(day, QTime(0, 0), QTimeZone::systemTimeZone()));
}

void bindAll(engine::DbStatement &statement, const QVariantList &values, int first = 1)
{
    // Binds to consecutive positional parameters from first on; callers pass 2 because parameter 1
    // is always the newest-number bound.
    for (const QVariant &value : values)
        statement.bind(first++, value);
}

ChangeLogEntry entryOf(const engine::DbStatement &row)
{
    return {row.int64(0),  changelog::ParseTime(row.text(1)), row.text(2), row.text(3), row.text(4), row.text(5),
            row.text(6),   row.text(7),                       row.text(8), row.text(9), row.text(10), row.text(11)};
}

} // namespace

ChangeLogCondition ChangeLogCondition::of(const ChangeLogFilter &filter)
{
    // Each set filter field adds one clause, joined with AND, and appends its parameter value in
    // the same order as its ?, so positional binding lines up.
    ChangeLogCondition condition;
    QStringList parts;
    if (filter.from) {
        parts << QStringLiteral("\"Nichiji\" >= ?");
        condition.values << dayStart(*filter.from);
    }
    if (filter.to) {
        parts << QStringLiteral("\"Nichiji\" < ?");
        // The to day is inclusive: a to of 5 March becomes Nichiji earlier than the start of 6
        // March, local time.
        condition.values << dayStart(filter.to->addDays(1));
    }
    if (filter.asset) {
        // The key's parts are "ID=12", "Sub=3": ID=12 must be one of them whole.
        parts << QStringLiteral("(\"TableName\" = 'daicyoA' COLLATE NOCASE OR \"TableName\" = 'daicyoB' COLLATE NOCASE)"
                                " AND (',' || \"KeyText\" || ',') GLOB ?");
        // For asset 12 the pattern is *,ID=12,*. The key ID=12,Sub=3, wrapped as ,ID=12,Sub=3,
        // matches, while ID=123 gives ,ID=123, and does not.
        condition.values << QStringLiteral("*,ID=%1,*").arg(*filter.asset);
    }
    if (!filter.operation.isEmpty()) {
        parts << QStringLiteral("\"Sousa\" = ?");
        condition.values << filter.operation;
    }
    if (!filter.user.isEmpty()) {
        parts << QStringLiteral("\"Riyousha\" = ?");
        condition.values << filter.user;
    }
    // Empty when no field is set; callers then add no AND clause.
    condition.sql = parts.join(QStringLiteral(" AND "));
    return condition;
}

ChangeLogPager::ChangeLogPager(const QString &dataFolder, const ChangeLogFilter &filter)
    : m_condition(ChangeLogCondition::of(filter))
{
    const QString path = QDir(dataFolder).filePath(changelog::TableName() + QStringLiteral(".DAT"));
    // Without the file, m_db stays null and count and the distinct values stay empty.
    if (!QFileInfo(path).isFile())
        return;
    try {
        m_db = std::make_unique<engine::DbHandle>(path, false, false);
        {
            // m_newest is the bound that every count, page and distinct query applies.
            engine::DbStatement newest(m_db->get(), QStringLiteral("SELECT max(\"No\") FROM %1").arg(table()));
            if (newest.step())
                m_newest = newest.int64(0);
        }
        // count(*) over the number's index alone when nothing else is asked.
        engine::DbStatement count(m_db->get(), QStringLiteral("SELECT count(*) FROM %1 WHERE \"No\" <= ?%2")
                                                   .arg(table(), m_condition.sql.isEmpty()
                                                                     ? QString()
                                                                     : QStringLiteral(" AND ") + m_condition.sql));
        count.bindInt64(1, m_newest);
        bindAll(count, m_condition.values, 2);
        if (count.step())
            m_count = count.int64(0);
    } catch (const engine::DbFailure &failure) {
        // Engine failures leave as the mapped error naming the log table and the data folder.
        throw engine::MapFailure(failure, changelog::TableName(), dataFolder);
    }
}

ChangeLogPager::~ChangeLogPager() = default;

std::vector<ChangeLogEntry> ChangeLogPager::read(qint64 row, int size)
{
    std::vector<ChangeLogEntry> entries;
    // A row outside 0..count-1, a size of 0 or less, or no open file gives no entries.
    if (!m_db || row < 0 || row >= m_count || size <= 0)
        return entries;
    // From the nearest row before it whose number is known, so paging on
    // through the log skips a few rows, not every row before.
    qint64 from = 0;
    qint64 below = m_newest;
    // Example: after pages at rows 0 and 50 the map holds {0:500, 49:451, 50:450, 99:401}.
    // read(100, 50) picks (99, 401), so the query binds No <= 401 with OFFSET 1. read(20, 10)
    // picks (0, 500) with OFFSET 20.
    if (const auto known = m_numbers.upper_bound(row); known != m_numbers.begin()) {
        const auto &[knownRow, number] = *std::prev(known);
        from = knownRow;
        below = number;
    }
    engine::DbStatement page(m_db->get(),
                             QStringLiteral("SELECT %1 FROM %2 WHERE \"No\" <= ?%3 ORDER BY \"No\" DESC LIMIT ? OFFSET ?")
                                 .arg(columns(), table(),
                                      m_condition.sql.isEmpty() ? QString() : QStringLiteral(" AND ") + m_condition.sql));
    page.bindInt64(1, below);
    bindAll(page, m_condition.values, 2);
    // Parameter positions follow the filter values: with two of them, LIMIT is ?4 and OFFSET ?5.
    const int next = 2 + int(m_condition.values.size());
    page.bindInt64(next, size);
    page.bindInt64(next + 1, row - from);
    entries.reserve(size_t(size));
    while (page.step())
        entries.push_back(entryOf(page));
    if (!entries.empty()) {
        // Only the page's first and last rows are remembered, which is enough for upper_bound to
        // find a start near any later row.
        m_numbers[row] = entries.front().number;
        m_numbers[row + qint64(entries.size()) - 1] = entries.back().number;
    }
    return entries;
}

QStringList ChangeLogPager::distinct(const QString &column) const
{
    QStringList values;
    if (!m_db)
        return values;
    engine::DbStatement rows(m_db->get(), QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE \"No\" <= ?%3 ORDER BY 1")
                                              .arg(engine::QuoteId(column), table(),
                                                   m_condition.sql.isEmpty() ? QString()
                                                                             : QStringLiteral(" AND ") + m_condition.sql));
    rows.bindInt64(1, m_newest);
    bindAll(rows, m_condition.values, 2);
    while (rows.step()) {
        const QString value = rows.text(0);
        // Empty values are left out of the list.
        if (!value.isEmpty())
            values << value;
    }
    // Sorted again by QString comparison after SQLite's ORDER BY.
    values.sort();
    return values;
}

QStringList ChangeLogPager::operations() const
{
    return distinct(QStringLiteral("Sousa"));
}

QStringList ChangeLogPager::users() const
{
    return distinct(QStringLiteral("Riyousha"));
}

} // namespace qpn::store
