/*
 * Serves change-log entries to the dataset machinery from a pager, reading PageSize rows at a time
 * on demand. entry maps a row to its page and loads the page if it is not cached. It also keeps a
 * most-recent-first list, so that at most KeptPages pages stay in memory. select and clear replace
 * the pager and empty the cache while the dataset is closed, then reopen it.
 */
#include "reports/ChangeLogDataset.h"

#include "engine/Field.h"
#include "reports/ChangeLogText.h"
#include "store/ChangeLogPager.h"

#include <algorithm>
#include <limits>

namespace qpn {

namespace {

// Pages kept at once: a few screens of the grid either way, so scrolling
// back and forth and an export walking every row stay within a few MB.
constexpr size_t KeptPages = 32;

} // namespace

ChangeLogDataset::ChangeLogDataset(QObject *parent) : engine::Dataset(parent) {}

ChangeLogDataset::~ChangeLogDataset() = default;

void ChangeLogDataset::select(const QString &dataFolder, const store::ChangeLogFilter &filter)
{
    // The new pager is built before anything is closed, so if building it throws, the current
    // selection stays shown.
    auto pager = std::make_unique<store::ChangeLogPager>(dataFolder, filter);
    close();
    m_pages.clear();
    m_recent.clear();
    m_pager = std::move(pager);
    // Exports of what it shows are recorded in this register's log.
    setDatabaseName(dataFolder);
    open();
}

void ChangeLogDataset::clear()
{
    close();
    m_pages.clear();
    m_recent.clear();
    m_pager.reset();
    open();
}

void ChangeLogDataset::doOpen()
{
    QList<engine::ColumnDef> columns;
    for (const QString &title : ChangeLogText::titles())
        columns.push_back({title, title == ChangeLogText::titles().first() ? engine::FieldType::Integer
                                                                           : engine::FieldType::Memo});
    setFields(columns);
    for (int i = 0; i < fieldCount(); ++i)
        field(i).setReadOnly(true);
}

int ChangeLogDataset::doRecordCount() const
{
    // The pager's count is capped at the int maximum, so rows beyond it cannot be reached.
    return m_pager ? static_cast<int>(std::min<qint64>(m_pager->count(), std::numeric_limits<int>::max())) : 0;
}

const store::ChangeLogEntry *ChangeLogDataset::entry(int row) const
{
    if (!m_pager || row < 0 || row >= doRecordCount())
        return nullptr;
    // With 200 rows per page, row 450 is on page 2 at index 50, and that page is read from entry
    // 400 of the pager.
    const int page = row / PageSize;
    auto found = m_pages.find(page);
    if (found == m_pages.end()) {
        // When the cache is full, the least recently used page, at the back of m_recent, is
        // dropped before the new one is read.
        if (m_pages.size() >= KeptPages) {
            m_pages.erase(m_recent.back());
            m_recent.pop_back();
        }
        found = m_pages.emplace(page, m_pager->read(qint64(page) * PageSize, PageSize)).first;
        m_recent.push_front(page);
    } else if (m_recent.front() != page) {
        m_recent.remove(page);
        m_recent.push_front(page);
    }
    const size_t index = size_t(row % PageSize);
    // A short last page yields null for any index past what the pager returned.
    return index < found->second.size() ? &found->second[index] : nullptr;
}

QVariant ChangeLogDataset::doValue(int row, int fieldIndex) const
{
    const store::ChangeLogEntry *shown = entry(row);
    if (!shown)
        return {};
    // The number column returns the raw number so it keeps its integer type; every other column is
    // formatted by ChangeLogText.
    if (fieldIndex == ChangeLogText::Number)
        return shown->number;
    return ChangeLogText::text(*shown, fieldIndex);
}

int ChangeLogDataset::doRowOf(qint64 rowId) const
{
    // Row ids are the row numbers themselves, so the reverse mapping only checks the range.
    return rowId >= 0 && rowId < doRecordCount() ? static_cast<int>(rowId) : -1;
}

} // namespace qpn
