#pragma once

#include "store/BackupDestination.h"
#include "store/VerifiedCopy.h"

#include <QString>

namespace qpn {

namespace engine {
class Table;
}

// The backup of the register folder as the backup form and `qpn backup` run
// it: the destination rule, the verified copy, and the message that says how
// it went. Success is reported only when every file of the register folder
// was copied and read back equal.
class DataBackUp
{
public:
    struct Outcome
    {
        bool refused = false; // the destination base was refused; nothing copied
        bool ok = false;
        QString message; // the message for the user
        VerifiedCopy::Result copy;
    };

    explicit DataBackUp(VerifiedCopy &copier) : m_copier(copier) {}

    // Copies baseFolder into destination (as BackupDestination::For gives it
    // from destinationBase).
    Outcome run(const QString &baseFolder, const QString &destinationBase, const QString &destination);

    static QString SuccessMessage(const QString &destination);
    // The failure message followed by the first problems.
    static QString FailureMessage(const QStringList &problems);

    // The destination base remembered in the header row (PathName2), or the
    // default when none is; and storing it (the row must be in edit state).
    static QString StoredBase(const engine::Table &head);
    static void StoreBase(engine::Table &head, const QString &base);

private:
    VerifiedCopy &m_copier;
};

} // namespace qpn
