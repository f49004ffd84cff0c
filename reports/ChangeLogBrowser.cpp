/*
 * Holds one data folder and passes each request on to the change log. show filters the dataset and
 * keeps the selection, loadChoices reads the operation and user lists, and verify checks the whole
 * log.
 */
#include "reports/ChangeLogBrowser.h"

#include "store/ChangeLogPager.h"

namespace qpn {

ChangeLogBrowser::ChangeLogBrowser(QString dataFolder) : m_dataFolder(std::move(dataFolder))
{
    m_dataset.clear(); // open with its columns before anything is read
}

int ChangeLogBrowser::show(const ChangeLogSelection &selection)
{
    const store::ChangeLogFilter filter = selection.filter();
    m_dataset.select(m_dataFolder, filter);
    m_selection = selection;
    return static_cast<int>(m_dataset.recordCount());
}

void ChangeLogBrowser::loadChoices()
{
    // An empty filter gives a pager over the whole log, so the choices do not depend on the
    // current selection.
    const store::ChangeLogPager whole(m_dataFolder, {});
    m_operations = whole.operations();
    m_users = whole.users();
}

store::ChangeLogVerification ChangeLogBrowser::verify() const
{
    return store::VerifyChangeLog(m_dataFolder);
}

} // namespace qpn
