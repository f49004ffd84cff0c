#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace qpn::cli {

// What every subcommand receives: the base folder (--base, default the working
// folder), its own arguments, and the two output streams (UTF-8).
struct CliContext
{
    QString baseFolder;
    QStringList args;
    QTextStream &out;
    QTextStream &err;
};

// A subcommand; returns the process exit status. Errors are reported on err
// with the engine's or the program's own message, status 1.
struct CliCommand
{
    QString name;
    QString usage;   // "init [--accounts social-welfare|school] [--name TEXT]"
    QString summary; // one line for --help
    std::function<int(CliContext &)> run;
    bool ownHelp = false; // answers "--help" after its name itself
};

// Registers a subcommand from a static object in its own file:
//   static const CommandRegistrar reg({"init", "...", "...", &runInit});
struct CommandRegistrar
{
    explicit CommandRegistrar(CliCommand command);
};

const QList<CliCommand> &RegisteredCommands();

// The one catch of every subcommand: runs its body and reports a failure the
// program raised (lib/Error.h) on err with its message, status 1. Output
// already written to out is flushed first, so the two streams keep their order.
int RunReported(CliContext &context, const std::function<int()> &body);

// False, after telling the user on err, when the folder holds no header
// table: no register was ever set up there, so a command has nothing to use.
bool HasRegister(const CliContext &context);

// Small helpers for option parsing: takes "--name VALUE" out of args.
bool TakeFlag(QStringList &args, const QString &flag);
bool TakeOption(QStringList &args, const QString &option, QString &value); // throws on a missing value

} // namespace qpn::cli
