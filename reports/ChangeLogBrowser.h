#pragma once

#include "reports/ChangeLogDataset.h"
#include "reports/ChangeLogSelection.h"

#include <QStringList>

namespace qpn {

// What the change-log viewer does without a window: shows the selected
// entries newest first, offers the operations and users the log holds for
// its choices, and verifies the whole log.
class ChangeLogBrowser
{
public:
    explicit ChangeLogBrowser(QString dataFolder);

    // Selects the entries the selection picks (refusing a bad selection) in
    // the dataset, newest first, and answers their number; the dataset reads
    // the rows as they are shown.
    int show(const ChangeLogSelection &selection);
    ChangeLogDataset &dataset() { return m_dataset; }
    const ChangeLogSelection &selection() const { return m_selection; }

    // Reads the distinct operations and users of the whole log for the choices.
    void loadChoices();
    // As loadChoices last found them, sorted.
    QStringList operations() const { return m_operations; }
    QStringList users() const { return m_users; }

    store::ChangeLogVerification verify() const;
    const QString &dataFolder() const { return m_dataFolder; }

private:
    QString m_dataFolder;
    ChangeLogDataset m_dataset;
    ChangeLogSelection m_selection;
    QStringList m_operations;
    QStringList m_users;
};

} // namespace qpn
