/*
 * Implements the settings command, which prints the corporation settings and can first change
 * them. runSettings takes the fiscal start, each option listed by HeaderSettings::Options() and
 * the transition year out of the arguments, then checks every value before touching any data. Only
 * when at least one value was given does it open HeaderSettings, write the values and close it. It
 * then always reads the HeadM row back through PrintSettings, so the output shows what is stored
 * after any change.
 */
#include "cli/CliCommand.h"
#include "cli/NetworkFolderWarning.h"
#include "cli/ConsoleDialogs.h"

#include "depreciation/CalculationSettings.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Table.h"
#include "lib/DateFormat.h"
#include "register/HeaderSettings.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>

#include <map>

namespace qpn::cli
{

namespace
{

const QString Usage = QStringLiteral("usage: qpn [--base DIR] settings [--fiscal-start YYYY/MM/DD] "
                                     "[--residual-method N] [--straight-line-basis N]\n"
                                     "       [--subsidy-residual N] [--rounding N] "
                                     "[--disposal-monthly N] [--era N] [--transition-year N]\n"
                                     "       [--partial-disposal 0|1]\n");

QString DateText(const engine::Field &field)
{
    return field.isNull() ? QString()
                          : FormatDateTime(QStringLiteral("yyyy/mm/dd"), field.asDateTime());
}

// The settings as "name,value[,item text]" lines, in the form's order.
void PrintSettings(const QString &baseFolder, QTextStream &out)
{
    engine::Table head;
    head.setDatabaseName(baseFolder);
    head.setTableName(QStringLiteral("HeadM"));
    head.open();
    head.first();
    // first() runs before isEmpty(), so with no row every name still prints, just with an empty
    // value.
    const bool noRow = head.isEmpty();
    const auto field = [&head](const QString &column) -> const engine::Field & {
        return head.fieldByName(column);
    };
    out << "fiscal-start," << (noRow ? QString() : DateText(field(QStringLiteral("KisyuDate"))))
        << '\n';
    out << "fiscal-end," << (noRow ? QString() : DateText(field(QStringLiteral("KimatuDate"))))
        << '\n';
    for (const HeaderOption &option : HeaderSettings::Options()) {
        out << option.cliName << ',';
        // A null column prints only "name," with no number or item text.
        if (!noRow && !field(option.column).isNull()) {
            const int value = field(option.column).asInteger();
            out << value << ',' << option.items.value(value);
        }
        out << '\n';
    }
    out << "transition-year," << (noRow ? QString() : field(QStringLiteral("年度")).asString())
        << '\n';
    head.close();
}

bool ParseFiscalStart(const QString &text)
{
    // The pattern only checks the shape, and QDate does the rest: "2024/4/1" passes, while
    // "2023/02/30" matches the pattern but is rejected as an invalid date.
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{4})/(\d{1,2})/(\d{1,2})$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    return m.hasMatch() &&
           QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

// Prints the settings; given any option, applies them as closing the
// settings form does: fiscal end, AppOptions, the PM columns and the fixing
// of every year before the new fiscal year.
int runSettings(CliContext &context)
{
    QStringList args = context.args;
    QString fiscalStart;
    // Each TakeOption call removes the option it finds from args, so anything still left at the
    // isEmpty check is unrecognised and gets the usage text.
    const bool newStart = TakeOption(args, QStringLiteral("--fiscal-start"), fiscalStart);
    // The map is keyed by column, so the options are applied in column order rather than in the
    // order they were given.
    std::map<QString, int> options; // column → value
    for (const HeaderOption &option : HeaderSettings::Options()) {
        QString text;
        if (!TakeOption(args, QStringLiteral("--") + option.cliName, text))
            continue;
        bool ok = false;
        const int value = text.toInt(&ok);
        // The number must index one of the option's items; for --partial-disposal 0|1 with two
        // items, 2 is refused with exit code 2.
        if (!ok || value < 0 || value >= option.items.size()) {
            context.err << "--" << option.cliName << ": 0 から " << option.items.size() - 1
                        << " までの数を指定してください。\n";
            return 2;
        }
        options[option.column] = value;
    }
    QString transitionYear;
    const bool newTransitionYear =
        TakeOption(args, QStringLiteral("--transition-year"), transitionYear);
    if (!args.isEmpty()) {
        context.err << Usage;
        return 2;
    }
    // The date is checked only after unknown arguments, so a stray argument is reported as usage
    // first.
    if (newStart && !ParseFiscalStart(fiscalStart)) {
        context.err << "--fiscal-start: 日付を YYYY/MM/DD で指定してください。\n";
        return 2;
    }
    bool yearOk = true;
    // The comma operator runs toInt for its side effect on yearOk and then tests the result;
    // yearOk stays true when the option is absent.
    if (newTransitionYear && (transitionYear.toInt(&yearOk), !yearOk)) {
        context.err << "--transition-year: 年度を数で指定してください。\n";
        return 2;
    }

    return RunReported(context, [&]() -> int {
        if (!HasRegister(context))
            return 1;
        // With no option given, nothing is opened for writing and the command only prints.
        if (newStart || newTransitionYear || !options.empty()) {
            WarnIfOnNetworkFolder(context);
            ConsoleDialogs dialogs(context.err, false);
            // The scope object lives until the end of this block, so any prompts raised during the
            // writes and close() go to the error stream.
            const ScopedDialogs scope(dialogs);
            HeaderSettings settings(context.baseFolder,
                                    QDir(context.baseFolder).filePath(QStringLiteral("QPNdata")));
            settings.open();
            if (newStart)
                settings.setText(QStringLiteral("KisyuDate"), fiscalStart);
            if (newTransitionYear)
                settings.setText(QStringLiteral("年度"), transitionYear);
            for (const auto &[column, value] : options)
                settings.setOption(column, value);
            settings.close();
        }
        // Printing happens after close(), so the printed values are the stored ones.
        PrintSettings(context.baseFolder, context.out);
        return 0;
    });
}

const CommandRegistrar registrar(
    {QStringLiteral("settings"),
     QStringLiteral(
         "settings [--fiscal-start YYYY/MM/DD] [--residual-method N] [--straight-line-basis N] "
         "[--subsidy-residual N] [--rounding N] [--disposal-monthly N] [--era N] "
         "[--transition-year N] "
         "[--partial-disposal 0|1]"),
     QStringLiteral(
         "prints the corporation settings (初期設定); given options, applies them as closing the "
         "settings form does (fiscal end, options, fixing the years before the new fiscal year)"),
     &runSettings});

} // namespace

} // namespace qpn::cli
