#include "cli/CliCommand.h"
#include "cli/ConsoleDialogs.h"

#include "store/DataBackUp.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace qpn::cli {

namespace {

// The backup of the register folder into DEST: in a folder named after the
// date and time, or with --overwrite into DEST itself; files already there are
// replaced. The copy is verified; exit status 1 with the message otherwise.
int runBackup(CliContext &context)
{
    QStringList args = context.args;
    const bool overwrite = TakeFlag(args, QStringLiteral("--overwrite"));
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        context.err << "usage: qpn [--base DIR] backup DEST [--overwrite]\n";
        return 2;
    }
    // A relative DEST is read from the working folder, as every path of the command line.
    const QString base = args.first().isEmpty() ? QString() : QFileInfo(args.first()).absoluteFilePath();
    const QString destination = BackupDestination::For(
        base, overwrite ? BackupDestination::Overwrite : BackupDestination::TimeSeries, QDateTime::currentDateTime());

    ConsoleDialogs dialogs(context.out, true);
    VerifiedCopy copier(dialogs);
    copier.setReplaceWithoutAsking(true);
    const DataBackUp::Outcome outcome =
        DataBackUp(copier).run(QDir(context.baseFolder).absolutePath(), base, destination);
    if (!outcome.ok) {
        context.err << QString(outcome.message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
        return 1;
    }
    context.out << QDir::toNativeSeparators(destination) << '\n';
    return 0;
}

const CommandRegistrar registrar({QStringLiteral("backup"), QStringLiteral("backup DEST [--overwrite]"),
                                  QStringLiteral("copies the register folder into DEST/<date and time>/ (or DEST/ "
                                                 "with --overwrite) and verifies the copy (バックアップコピー)"),
                                  &runBackup});

} // namespace

} // namespace qpn::cli
