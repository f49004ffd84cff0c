#include "cli/CliCommand.h"

#include "platform/OnlineSite.h"
#include "platform/UpdateCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkProxyFactory>

namespace qpn::cli {

namespace {

// Asks the maker's site, as the desktop program does after start-up, whether
// the program file published there is newer than the one in the register
// folder: prints "newer" or "current".
int runUpdateCheck(CliContext &context)
{
    QString root = SiteRoot();
    QString given;
    if (TakeOption(context.args, QStringLiteral("--site-root"), given)) {
        QString error;
        root = ParseSiteRoot(given, &error);
        if (root.isEmpty()) {
            context.err << error << '\n';
            return 2;
        }
    }
    if (!context.args.isEmpty()) {
        context.err << "usage: qpn [--base DIR] update-check [--site-root URL]\n";
        return 2;
    }
    const QString programFile = ProgramFileName(QStringLiteral("QPN2"));
    const QString local = QDir(context.baseFolder).filePath(programFile);
    if (!QFileInfo(local).isFile()) {
        context.err << "プログラムファイルがありません: " << QDir::toNativeSeparators(local) << '\n';
        return 1;
    }
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    context.out << (chkUpdate(root, programFile, context.baseFolder) ? "newer" : "current") << '\n';
    return 0;
}

const CommandRegistrar registrar({QStringLiteral("update-check"), QStringLiteral("update-check [--site-root URL]"),
                                  QStringLiteral("asks the maker's site whether a newer program file is published "
                                                 "(prints newer or current)"),
                                  &runUpdateCheck});

} // namespace

} // namespace qpn::cli
