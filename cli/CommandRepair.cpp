#include "cli/CliCommand.h"

#include "store/TReIndex.h"

#include <QDir>
#include <QFileInfo>

namespace qpn::cli {

namespace {

// The table repair of the main menu's データテーブルの修復, without its
// question. Exit status 1 when any table could not be repaired.
int runRepair(CliContext &context)
{
    if (!context.args.isEmpty()) {
        context.err << "usage: qpn [--base DIR] repair\n";
        return 2;
    }
    const QString dataFolder = QDir(context.baseFolder).filePath(QStringLiteral("QPNdata"));
    if (!QFileInfo(dataFolder).isDir()) {
        context.err << "実行できる環境ではありませんので、終了します。\n";
        return 1;
    }
    const QList<TReIndex::Failure> failures = TReIndex(dataFolder).Repair();
    context.out << QString(TReIndex::ClosingMessage(failures)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                << '\n';
    return failures.isEmpty() ? 0 : 1;
}

const CommandRegistrar registrar({QStringLiteral("repair"), QStringLiteral("repair"),
                                  QStringLiteral("repairs and optimises Bumon, daicyoA, daicyoB, kamoku and Ukeire "
                                                 "(データテーブルの修復); exit 1 when a table failed"),
                                  &runRepair});

} // namespace

} // namespace qpn::cli
