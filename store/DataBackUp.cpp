/*
 * Runs a backup of the register folder. It refuses any destination base that BackupDestination
 * rejects, records the backup in the change log, hands the copy to the VerifiedCopy it was given,
 * and builds the user's message from that copy's result. The destination base is also read from
 * and written to the header row's PathName2.
 */
#include "store/DataBackUp.h"

#include "engine/Field.h"
#include "engine/Table.h"
#include "store/ChangeLog.h"

#include <QDir>

namespace qpn {

namespace {

// How many problems the failure message lists before it says how many more.
constexpr int ProblemsShown = 5;

} // namespace

DataBackUp::Outcome DataBackUp::run(const QString &baseFolder, const QString &destinationBase,
                                    const QString &destination)
{
    Outcome outcome;
    // A refused base returns before anything is logged or copied.
    if (BackupDestination::Refused(destinationBase)) {
        outcome.refused = true;
        outcome.message = BackupDestination::RefusedMessage();
        return outcome;
    }
    // Logged before the copy starts, so a verified backup holds its own entry.
    store::RecordChangeLogEntry(QDir(baseFolder).filePath(QStringLiteral("QPNdata")), QString(),
                                QStringLiteral("バックアップ"), QDir::toNativeSeparators(destination));
    outcome.copy = m_copier.run(baseFolder, destination);
    outcome.ok = outcome.copy.ok();
    outcome.message = outcome.ok ? SuccessMessage(destination) : FailureMessage(outcome.copy.problems);
    return outcome;
}

QString DataBackUp::SuccessMessage(const QString &destination)
{
    return QStringLiteral("データのバックアップは終わりました。\r\n保存先は　") + QDir::toNativeSeparators(destination)
           + QStringLiteral("　のフォルダの中です。");
}

QString DataBackUp::FailureMessage(const QStringList &problems)
{
    QString message = QStringLiteral("データパス名が間違っていますので、バックアップコピーが出来ませんでした。");
    // Example: with 7 problems, the first 5 are listed on their own lines, then ほか 2 件.
    for (int i = 0; i < problems.size() && i < ProblemsShown; ++i)
        message += QStringLiteral("\r\n") + problems.at(i);
    if (problems.size() > ProblemsShown)
        message += QStringLiteral("\r\nほか %1 件").arg(problems.size() - ProblemsShown);
    return message;
}

QString DataBackUp::StoredBase(const engine::Table &head)
{
    // An empty header table or an empty PathName2 both give the default base.
    const QString stored = head.isEmpty() ? QString() : head.fieldByName(QStringLiteral("PathName2")).asString();
    return stored.isEmpty() ? BackupDestination::DefaultBase() : stored;
}

void DataBackUp::StoreBase(engine::Table &head, const QString &base)
{
    head.fieldByName(QStringLiteral("PathName2")).setAsString(base);
}

} // namespace qpn
