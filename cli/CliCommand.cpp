/*
 * Keeps the subcommand registry, sorted by name, and the helpers that subcommands share for taking
 * options out of their arguments, checking for a register and reporting failures as exit status 1.
 */
#include "cli/CliCommand.h"

#include "engine/Table.h"
#include "lib/Error.h"

#include <algorithm>
#include <stdexcept>

namespace qpn::cli {

namespace {
QList<CliCommand> &registry()
{
    // A function-local static is built on first use, so registrars in other files can add to it
    // whatever order their statics start in.
    static QList<CliCommand> commands;
    return commands;
}
} // namespace

CommandRegistrar::CommandRegistrar(CliCommand command)
{
    auto &commands = registry();
    // The list stays sorted by name; a duplicate name goes in before the entry already there.
    const auto at = std::lower_bound(commands.begin(), commands.end(), command.name,
                                     [](const CliCommand &c, const QString &n) { return c.name < n; });
    commands.insert(at, std::move(command));
}

const QList<CliCommand> &RegisteredCommands()
{
    return registry();
}

bool TakeFlag(QStringList &args, const QString &flag)
{
    // Every occurrence is removed, so a flag given twice still counts once.
    return args.removeAll(flag) > 0;
}

bool TakeOption(QStringList &args, const QString &option, QString &value)
{
    const auto at = args.indexOf(option);
    if (at < 0)
        return false;
    // A trailing option with no value throws std::invalid_argument, which RunReported does not
    // catch.
    if (at + 1 >= args.size())
        throw std::invalid_argument(QStringLiteral("%1 に値がありません。").arg(option).toStdString());
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

bool HasRegister(const CliContext &context)
{
    engine::Table head;
    head.setDatabaseName(context.baseFolder);
    head.setTableName(QStringLiteral("HeadM"));
    if (head.exists())
        return true;
    context.err << "実行できる環境ではありませんので、終了します。\n";
    return false;
}

int RunReported(CliContext &context, const std::function<int()> &body)
{
    try {
        return body();
    } catch (const Error &error) {
        // Flushed first so that earlier standard output comes before the error text.
        context.out.flush();
        context.err << error.message() << '\n';
        return 1;
    }
}

} // namespace qpn::cli
