#include "cli/CliCommand.h"
#include "lib/UserGuide.h"

#include "engine/ChangeLogOperation.h"

#include <QGuiApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <exception>

namespace {

void printUsage(QTextStream &out)
{
    out << "使い方 / usage: qpn [--base DIR] COMMAND [OPTIONS]\n"
           "固定資産台帳 QPN2 のコマンドライン版です。\n"
           "The command-line tool of the QPN2 fixed-asset register.\n\n"
           "  --base DIR   the register folder (holds HeadM and QPNdata/); default: the working folder\n"
           "  --help       this text\n"
           "  --version    the program's version\n";
    const auto &commands = qpn::cli::RegisteredCommands();
    if (!commands.isEmpty())
        out << "\ncommands:\n";
    for (const auto &command : commands)
        out << "  " << command.usage << "\n      " << command.summary << "\n";
    const QString guide = qpn::UserGuide::Find(QCoreApplication::applicationDirPath());
    out << "\n操作説明書 / user guide: "
        << (guide.isEmpty() ? qpn::UserGuide::PackagedFile()
                                  + QStringLiteral(" (installed with the package; scripts/manual builds "
                                                   "build/manual/qpn2-manual.pdf)")
                            : guide)
        << "\n";
}

// --help asks for this usage, unless it follows the name of a command that
// answers it itself.
bool generalHelp(const QStringList &args)
{
    bool seen = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h"))
            seen = true;
        else if (!seen && !args[i].startsWith(QLatin1Char('-')) && (i == 0 || args[i - 1] != QLatin1String("--base")))
            for (const auto &command : qpn::cli::RegisteredCommands())
                if (command.name == args[i] && command.ownHelp)
                    return false;
    }
    return seen;
}

// The reports measure and paint text, which needs a GUI application; qpn
// never shows a window, so it runs on the offscreen platform. Other commands
// need no more than the core.
std::unique_ptr<QCoreApplication> makeApplication(const QStringList &args, int &argc, char **argv)
{
    if (!args.contains(QStringLiteral("report")))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's note about a missing runtime folder is not the user's business.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:")))
            return;
        QTextStream(stderr) << qFormatLogMessage(type, context, message) << '\n';
    });
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Commands that write many assets at once count the year rows per asset; their
// runs (the batch run, the import, the conversion, the repair) open and close
// themselves in the change log.
bool isBulkCommand(const QString &name)
{
    static const QStringList bulk{QStringLiteral("calc"), QStringLiteral("import-csv"), QStringLiteral("convert"),
                                  QStringLiteral("repair")};
    return bulk.contains(name);
}

int runCommand(const qpn::cli::CliCommand &command, qpn::cli::CliContext &context)
{
    qpn::engine::ChangeLogOperation operation(QStringLiteral("qpn ") + command.name);
    // The settings mark the year rows fixed: counted per asset, not listed.
    operation.setCountsYearRows(command.name == QLatin1String("settings") || isBulkCommand(command.name));
    return command.run(context);
}

} // namespace

int main(int argc, char **argv)
{
    // Our arguments are read before Qt sees them: Qt takes some of its own
    // (-style, -platform, ...) out of the list it keeps.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    int appArgc = 1;
    const std::unique_ptr<QCoreApplication> app = makeApplication(args, appArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qpn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QPN_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    try {
        if (args.isEmpty() || generalHelp(args)) {
            printUsage(out);
            return argc == 1 ? 2 : 0;
        }
        if (qpn::cli::TakeFlag(args, QStringLiteral("--version"))) {
            out << "qpn " << QPN_VERSION << "\n";
            return 0;
        }
        QString base = QDir::currentPath();
        qpn::cli::TakeOption(args, QStringLiteral("--base"), base);
        if (args.isEmpty()) {
            printUsage(err);
            return 2;
        }
        const QString name = args.takeFirst();
        for (const auto &command : qpn::cli::RegisteredCommands()) {
            if (command.name == name) {
                qpn::cli::CliContext context{QDir(base).absolutePath(), args, out, err};
                return runCommand(command, context);
            }
        }
        err << "qpn: 不明なコマンドです: " << name << "\n";
        printUsage(err);
        return 2;
    } catch (const std::exception &error) {
        err << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}
