#include "reports/ChangeLogBrowser.h"

#include <QSet>

#include <algorithm>

namespace qpn {

namespace {

QStringList sortedDistinct(QStringList values)
{
    values.removeAll(QString());
    values.sort();
    values.removeDuplicates();
    return values;
}

} // namespace

ChangeLogBrowser::ChangeLogBrowser(QString dataFolder) : m_dataFolder(std::move(dataFolder))
{
    m_dataset.setEntries({}); // open with its columns before anything is read
}

int ChangeLogBrowser::show(const ChangeLogSelection &selection)
{
    const store::ChangeLogFilter filter = selection.filter();
    std::vector<store::ChangeLogEntry> entries = store::ReadChangeLog(m_dataFolder, filter);
    if (!filter.from && !filter.to && !filter.asset && filter.operation.isEmpty() && filter.user.isEmpty()) {
        QSet<QString> operations, users;
        for (const store::ChangeLogEntry &entry : entries) {
            operations.insert(entry.operation);
            users.insert(entry.user);
        }
        m_operations = sortedDistinct(operations.values());
        m_users = sortedDistinct(users.values());
    }
    std::reverse(entries.begin(), entries.end());
    m_selection = selection;
    const int count = static_cast<int>(entries.size());
    m_dataset.setEntries(std::move(entries));
    return count;
}

store::ChangeLogVerification ChangeLogBrowser::verify() const
{
    return store::VerifyChangeLog(m_dataFolder);
}

} // namespace qpn
