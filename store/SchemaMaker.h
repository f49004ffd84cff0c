#pragma once

#include <QList>
#include <QString>

namespace qpn {

class Notices;
struct UpgradeStep;

// Brings the header table and the data folder to the current layout at every
// start: creates missing tables, runs the column upgrades in order and seeds
// the empty account, department and supplier lists. The account question and
// the change log's problem go to the notices it is given.
class SchemaMaker
{
public:
    explicit SchemaMaker(Notices &notices) : m_notices(notices) {}

    // What MakeTBL does with a table missing from a data folder whose other
    // tables hold rows (a file deleted or moved away): asks the notices
    // whether to create it empty, creates it, or refuses. Refusing (or
    // the answer No) throws MissingTableRefused before anything is created.
    // A new or empty data folder gets its tables without a question.
    enum class MissingTables { Ask, Create, Refuse };
    void setMissingTables(MissingTables policy) { m_missingTables = policy; }

    // Creates HeadM in the base folder when it does not exist.
    void MakeHeadM(const QString &baseFolder);
    // Creates the data tables, upgrades them and seeds the lists; the folder
    // is the one the data-folder database ("AAA") points at. A database name
    // registered with the engine is accepted in place of the path.
    void MakeTBL(const QString &dataFolder);

    // The upgrade step that gives a register its change log (Rireki).
    static constexpr int ChangeLogStep = 17;

    // The numbers of the upgrade steps the last MakeHeadM and MakeTBL ran, in order.
    QList<int> appliedSteps() const { return m_headerSteps + m_appliedSteps; }

private:
    void checkMissingTables(const QString &dataFolder) const;
    static QList<int> runUpgradeSteps(const QString &folder, const QList<UpgradeStep> &steps);
    void startChangeLog(const QString &dataFolder);
    void seedAccounts(const QString &dataFolder);

    Notices &m_notices;
    QList<int> m_headerSteps;
    QList<int> m_appliedSteps;
    MissingTables m_missingTables = MissingTables::Ask;
};

} // namespace qpn
