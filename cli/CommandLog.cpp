/*
 * Prints the change log from QPNdata as UTF-8 CSV, optionally filtered by day range and asset, or
 * checks its hash chain against anchors given as N:HASH. Options are taken out of context.args
 * first, and anything left over is a usage error.
 */
#include "cli/CliCommand.h"

#include "store/ChangeLog.h"

#include <QDir>

namespace qpn::cli {

namespace {

// Quoting is applied only when needed: a field with a comma, quote, CR or LF is wrapped in quotes
// with inner quotes doubled, so a"b,c becomes "a""b,c".
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A missing option gives nullopt. A present option must match yyyy/MM/dd; otherwise
// std::invalid_argument is thrown, and it leaves runLog, since it is raised before RunReported.
std::optional<QDate> takeDay(QStringList &args, const QString &option)
{
    QString text;
    if (!TakeOption(args, option, text))
        return std::nullopt;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    if (!day.isValid())
        throw std::invalid_argument(
            QStringLiteral("%1 は YYYY/MM/DD の形で指定してください: %2").arg(option, text).toStdString());
    return day;
}

// Prints the change log as UTF-8 CSV, oldest first, or checks its chain.
int runLog(CliContext &context)
{
    const auto usage = [&] {
        context.err << "usage: qpn [--base DIR] log [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--asset N] "
                       "[--verify [--anchor N:HASH]...]\n";
        return 2;
    };
    // A reference, so the options taken below leave context.args holding only what is unknown.
    QStringList &args = context.args;
    store::ChangeLogFilter filter;
    filter.from = takeDay(args, QStringLiteral("--from"));
    filter.to = takeDay(args, QStringLiteral("--to"));
    QString asset;
    if (TakeOption(args, QStringLiteral("--asset"), asset)) {
        bool ok = false;
        // A non-numeric asset such as "x" fails toInt and ends with the usage text and status 2.
        filter.asset = asset.toInt(&ok);
        if (!ok)
            return usage();
    }
    const bool verify = TakeFlag(args, QStringLiteral("--verify"));
    std::vector<store::ChangeLogAnchor> anchors;
    QString anchorText;
    // Each pass removes the first --anchor and its value, so a repeated option collects every
    // anchor in command-line order.
    while (TakeOption(args, QStringLiteral("--anchor"), anchorText)) {
        const auto anchor = store::ParseChangeLogAnchor(anchorText);
        if (!anchor) {
            context.err << "--anchor は 番号:ハッシュ の形で指定してください: " << anchorText << '\n';
            return 2;
        }
        anchors.push_back(*anchor);
    }
    // Anchors only make sense when checking, so --anchor without --verify is a usage error.
    if (!args.isEmpty() || (!anchors.empty() && !verify))
        return usage();
    const QString dataFolder = QDir(context.baseFolder).filePath(QStringLiteral("QPNdata"));
    return RunReported(context, [&] {
        if (verify) {
            const store::ChangeLogVerification result = store::VerifyChangeLog(dataFolder, anchors);
            (result.ok ? context.out : context.err) << result.message << '\n';
            return result.ok ? 0 : 1;
        }
        context.out << "番号,日時,利用者,端末,操作,テーブル,キー,項目,変更前,変更後,ハッシュ\n";
        for (const store::ChangeLogEntry &entry : store::ReadChangeLog(dataFolder, filter)) {
            const QStringList fields{QString::number(entry.number),
                                     entry.time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
                                     entry.user,
                                     entry.computer,
                                     entry.operation,
                                     entry.table,
                                     entry.key,
                                     entry.column,
                                     entry.before,
                                     entry.after,
                                     entry.hash};
            QStringList line;
            // Every field goes through csvField, so users, keys or values containing commas or
            // line breaks stay in one CSV record.
            for (const QString &field : fields)
                line << csvField(field);
            context.out << line.join(u',') << '\n';
        }
        return 0;
    });
}

const CommandRegistrar registrar(
    {QStringLiteral("log"),
     QStringLiteral("log [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--asset N] [--verify [--anchor N:HASH]...]"),
     QStringLiteral("prints the change log as UTF-8 CSV, oldest first; --verify checks its hash chain and the "
                    "entries filed earlier (--anchor)"),
     &runLog});

} // namespace

} // namespace qpn::cli
