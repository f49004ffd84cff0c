/*
 * Lays out a printable report, or writes its workbook or CSV directly, from the command line.
 * reports() is a static table of entries, each listing its options with allowed values and
 * defaults, a layout function and optional workbook, CSV and after-write hooks. runReport takes
 * the report name, exactly one output option and each option the entry declares, then checks for a
 * register and installs a file recorder. It then either lets a direct writer work or lays out the
 * document and paints it to PDF, PNG or a workbook. UsageError gives status 2 with help;
 * std::invalid_argument gives 2 while parsing and 1 afterwards.
 */
#include "cli/CliCommand.h"

#include "lib/Error.h"
#include "platform/report/ReportFileRecorder.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportWorkbook.h"
#include "reports/AssetLabels.h"
#include "reports/AssetListReport.h"
#include "reports/ChangeLogReport.h"
#include "reports/ConsumablesReport.h"
#include "reports/DepreciableReturnFiling.h"
#include "reports/DepreciableReturnReport.h"
#include "reports/DisposedListReport.h"
#include "reports/FixedAssetSummary.h"
#include "reports/LedgerSheets.h"
#include "reports/MovementTables.h"
#include "reports/PrintChoice.h"
#include "reports/StatementReport.h"
#include "store/ChangeLog.h"

#include <QDir>
#include <QHash>

#include <functional>
#include <stdexcept>

namespace qpn::cli {

namespace {

// A mistake in the command line: exit status 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// What a report run gets: the register's folders, its header and the options
// the report declared, already checked against their allowed values.
struct ReportRequest
{
    // Always the QPNdata folder under baseFolder.
    QString dataFolder;
    QString baseFolder;
    // Holds each declared option by name: the value given or its default, "yes" for a flag that is
    // present, and a date only when given. It also holds "layout" when --by-department or --total
    // was given.
    QHash<QString, QString> options;
    // Set only just before layout; the workbook and CSV writers run while it is still empty.
    report::ReportProgress progress;
    std::function<void(const QString &)> warn; // a warning on standard error
};

// One printable report of the command: its options (each with its allowed
// values and default) and how it is laid out. A report that is a workbook of
// its own (the asset list's style 4) answers through writeWorkbook.
struct ReportOption
{
    QString name;
    // With no allowed values, a given value must be a whole number; an absent option keeps its
    // default, whatever its form.
    QStringList values; // empty: any whole number (or the default, left as it is)
    // Empty means the option is required, unless it is a flag or a date.
    QString defaultValue;
    bool flag = false; // present or absent, no value
    bool date = false; // an optional day YYYY/MM/DD, no default
};

struct ReportEntry
{
    QString name;
    QString summary;
    QList<ReportOption> options;
    // Called for every output except a workbook that writeWorkbook accepted and CSV.
    std::function<report::ReportDocument(const ReportRequest &, report::ReportFonts &)> layout;
    // Answers true when it wrote the workbook itself (no pages to paint).
    std::function<bool(const ReportRequest &, const QString &xlsx)> writeWorkbook;
    // Takes --by-department or --total (one at most) as the option "layout".
    bool departmentChoice = false;
    // Writes the report's rows as CSV; reports without it refuse --csv.
    std::function<void(const ReportRequest &, const QString &csv)> writeCsv = {};
    // Runs once the output is written (the return's --file).
    std::function<void(const ReportRequest &, QTextStream &out)> afterWritten = {};
};

// --file: marks the tax year as filed once its list is written. A year filed
// before is left alone when its rows have not changed and refused otherwise:
// the command line cannot ask whether to replace what was filed.
void fileDepreciableYear(const ReportRequest &request, QTextStream &out)
{
    // Does nothing unless the --file flag was given.
    if (!request.options.contains(QStringLiteral("--file")))
        return;
    // The year is already checked by depreciableOptions during layout or CSV writing, which runs
    // before this hook.
    const int year = request.options.value(QStringLiteral("--year")).toInt();
    // True prints that the year is now filed; false prints that it was filed already with the same
    // contents.
    if (DepreciableReturnFiling(request.dataFolder).FileUnlessChanged(year))
        out << year << "年度を申告済みにしました。\n";
    else
        out << year << "年度は申告済みです（内容は申告済みのとおりです）。\n";
}

// The tax year and municipality of the depreciable-asset return, checked.
DepreciableReturnOptions depreciableOptions(const ReportRequest &request)
{
    DepreciableReturnOptions options;
    bool ok = false;
    // --year has no default, so it always reaches here; 1989 or 2101 is refused with status 2.
    options.year = request.options.value(QStringLiteral("--year")).toInt(&ok);
    if (!ok || options.year < 1990 || options.year > 2100)
        throw UsageError("--year: 1990 から 2100 までの年を指定してください。");
    const QString municipality = request.options.value(QStringLiteral("--municipality"));
    // "all" leaves the municipality unset; any other value must be one of the register's
    // municipality codes.
    if (municipality != QLatin1String("all")) {
        if (!DepreciableReturn::municipalityCodes(request.dataFolder).contains(municipality))
            throw UsageError(QStringLiteral("--municipality %1: この市町村コードの部門・拠点はありません。")
                                 .arg(municipality).toStdString());
        options.municipality = municipality;
    }
    const QString list = request.options.value(QStringLiteral("--list"));
    // Any value other than increase or decrease maps to All; the option's allowed values already
    // limit it to all, increase or decrease.
    options.list = list == QLatin1String("increase")   ? DepreciableList::Increase
                   : list == QLatin1String("decrease") ? DepreciableList::Decrease
                                                       : DepreciableList::All;
    options.warn = request.warn;
    return options;
}

AssetListOptions assetListOptions(const ReportRequest &request)
{
    AssetListOptions options;
    // --style is required, and its allowed values 0 to 6 are checked before this toInt runs.
    options.style = request.options.value(QStringLiteral("--style")).toInt();
    // Only "number" orders by number; the default "date" and anything else order by date.
    options.order = request.options.value(QStringLiteral("--order")) == QLatin1String("number")
                        ? AssetListQuery::Order::ByNumber
                        : AssetListQuery::Order::ByDate;
    options.pageBreak = request.options.value(QStringLiteral("--page-break")) == QLatin1String("yes");
    return options;
}

LedgerRange ledgerRange(const ReportRequest &request)
{
    LedgerRange range;
    // Registration numbers default to 1 through 99999, so without options every asset is covered.
    range.first = request.options.value(QStringLiteral("--from")).toInt();
    range.last = request.options.value(QStringLiteral("--to")).toInt();
    range.fromCurrentYear = request.options.value(QStringLiteral("--years")) == QLatin1String("current");
    return range;
}

// The department choice of the movement tables: given, or the one stored in
// Regist (which the command leaves as it is).
MovementOptions movementOptions(const ReportRequest &request, MovementKind kind)
{
    MovementOptions options;
    options.kind = kind;
    const QString layout = request.options.value(QStringLiteral("layout"));
    // Without --by-department or --total, the stored PrintChoice decides; this only reads it and
    // never changes the stored value.
    options.byDepartment = layout.isEmpty() ? PrintChoice::read(request.dataFolder) == PrintChoice::ByDepartment
                                            : layout == QLatin1String("--by-department");
    return options;
}

ReportHeader headerFor(const ReportRequest &request, int periodMode)
{
    // A negative period mode leaves the captions as read; the reports pass -1, 0 or 1.
    ReportHeader header = ReportHeader::read(request.baseFolder);
    if (periodMode >= 0)
        header.setPeriodCaptions(periodMode);
    return header;
}

const QList<ReportEntry> &reports()
{
    // Built once, on first use. The order here is the order of the help text.
    static const QList<ReportEntry> entries{
        {QStringLiteral("asset-list"),
         QStringLiteral("資産台帳一覧表 (styles 0 汎用様式, 1 汎用様式（メモ付き）, 2 社会福祉法人様式, "
                        "3 社会福祉法人様式（２段表示）, 4 エクセル出力: the 53 columns, --xlsx only, "
                        "5 移行時調整様式（社福23年度基準）, 6 社福対応　別紙3（⑧）: refreshes the assets' locations)"),
         {{QStringLiteral("--style"), {"0", "1", "2", "3", "4", "5", "6"}, QString()},
          {QStringLiteral("--order"), {"date", "number"}, QStringLiteral("date")},
          {QStringLiteral("--page-break"), {"yes", "no"}, QStringLiteral("yes")}},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             const AssetListOptions options = assetListOptions(request);
             // A style-4 layout is reached only without --xlsx, since with --xlsx writeWorkbook
             // handles style 4 first, so this refusal is a usage error, status 2.
             if (options.style == 4)
                 throw UsageError("style 4 writes a workbook: give --xlsx FILE");
             // Styles 5 and 6 go to StatementReport with the same order and page-break choices,
             // plus the subsidy residual read from the base folder.
             if (options.style >= 5) {
                 StatementOptions statement;
                 statement.style = options.style;
                 statement.order = options.order;
                 statement.pageBreak = options.pageBreak;
                 statement.subsidyResidual = StatementReport::readSubsidyResidual(request.baseFolder);
                 return StatementReport::layout(request.dataFolder, headerFor(request, -1), statement, fonts,
                                                request.progress);
             }
             return AssetListReport::layout(request.dataFolder, headerFor(request, 0), options, fonts,
                                            request.progress);
         },
         [](const ReportRequest &request, const QString &xlsx) {
             const AssetListOptions options = assetListOptions(request);
             // False for any other style, so --xlsx with styles 0 to 3 or 5 and 6 falls through to
             // layout and the generic workbook writer.
             if (options.style != 4)
                 return false;
             AssetListReport::writeWorkbook(request.dataFolder, headerFor(request, 0), options.order, xlsx);
             return true;
         }},
        {QStringLiteral("labels"),
         QStringLiteral("固定資産ラベル (A-ONE 28311: 2列6段, 72230: 3列10段; --outline: the labels' outlines alone)"),
         {{QStringLiteral("--sheet"), {"28311", "72230"}, QString()},
          {QStringLiteral("--from"), {}, QStringLiteral("0")},
          {QStringLiteral("--to"), {}, QStringLiteral("0")},
          {QStringLiteral("--top"), {}, QStringLiteral("0")},
          {QStringLiteral("--left"), {}, QStringLiteral("0")},
          {QStringLiteral("--outline"), {}, QString(), true}},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             LabelRun run;
             // Any sheet other than 72230 becomes 28311; the option admits only these two.
             run.sheet = request.options.value(QStringLiteral("--sheet")) == QLatin1String("72230")
                             ? LabelSheet::Sheet72230
                             : LabelSheet::Sheet28311;
             run.from = request.options.value(QStringLiteral("--from")).toInt();
             run.to = request.options.value(QStringLiteral("--to")).toInt();
             run.top = request.options.value(QStringLiteral("--top")).toInt();
             run.left = request.options.value(QStringLiteral("--left")).toInt();
             // --outline draws only the label outlines from the sheet settings, without reading
             // the register.
             if (request.options.contains(QStringLiteral("--outline")))
                 return AssetLabels::outline(run, fonts);
             return AssetLabels::layout(request.dataFolder, headerFor(request, -1).meisyou, run, fonts,
                                        request.progress);
         },
         {}},
        {QStringLiteral("disposed"), QStringLiteral("廃棄資産一覧表 (廃棄した固定資産の一覧表)"), {},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             return DisposedListReport::layout(request.dataFolder, headerFor(request, -1), fonts, request.progress);
         },
         {}},
        {QStringLiteral("change-log"),
         QStringLiteral("変更履歴: the entries of the period (local days, both included) with their hashes, then the "
                        "count, the last hash and the verification of the whole log"),
         {{QStringLiteral("--from"), {}, QString(), false, true}, {QStringLiteral("--to"), {}, QString(), false, true}},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             ChangeLogSelection selection;
             selection.from = request.options.value(QStringLiteral("--from"));
             selection.to = request.options.value(QStringLiteral("--to"));
             try {
                 // Called only to check the two days; a failure becomes a UsageError, so a bad
                 // date gives status 2 with the help text.
                 selection.filter();
             } catch (const Error &error) {
                 throw UsageError(error.message().toStdString());
             }
             return ChangeLogReport::layout(request.dataFolder, headerFor(request, -1), selection, fonts,
                                            request.progress);
         },
         {}},
        {QStringLiteral("consumables"), QStringLiteral("什器備品（消耗物品）台帳"), {},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             return ConsumablesReport::layout(request.dataFolder, headerFor(request, 0), fonts, request.progress);
         },
         {}},
        {QStringLiteral("depreciable-assets"), QStringLiteral("償却資産申告 種類別明細書（全資産用・増加資産用・減少資産用）"),
         {{QStringLiteral("--year"), {}, QString()},
          {QStringLiteral("--municipality"), {}, QStringLiteral("all")},
          {QStringLiteral("--list"), {"all", "increase", "decrease"}, QStringLiteral("all")},
          {QStringLiteral("--file"), {}, QString(), true}},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             // One entry serves three outputs: the page layout here, the CSV below, and the filing
             // hook after either is written.
             return DepreciableReturnReport::layoutList(request.dataFolder, headerFor(request, -1),
                                                        depreciableOptions(request), fonts, request.progress);
         },
         {},
         false,
         [](const ReportRequest &request, const QString &csv) {
             DepreciableReturnReport::writeCsv(request.dataFolder, depreciableOptions(request), csv);
         },
         &fileDepreciableYear},
        {QStringLiteral("depreciable-summary"), QStringLiteral("償却資産申告 総括表（市町村ごと）"),
         {{QStringLiteral("--year"), {}, QString()}, {QStringLiteral("--municipality"), {}, QStringLiteral("all")}},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             return DepreciableReturnReport::layoutSummary(request.dataFolder, headerFor(request, -1),
                                                           depreciableOptions(request), fonts, request.progress);
          },
          {}},
        {QStringLiteral("ledger"),
         QStringLiteral("固定資産台帳: a sheet per asset of registration numbers --from to --to; --years current "
                        "is 当年度以降の償却年次表, all 購入年度からの償却年次表"),
         {{QStringLiteral("--from"), {}, QStringLiteral("1")},
          {QStringLiteral("--to"), {}, QStringLiteral("99999")},
          {QStringLiteral("--years"), {"current", "all"}, QStringLiteral("all")}},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             // Period mode 1, unlike the 0 or -1 the other reports use.
             return LedgerSheets::layout(request.dataFolder, headerFor(request, 1), ledgerRange(request), fonts,
                                         request.progress);
         },
         {}},
        {QStringLiteral("increase"),
         QStringLiteral("資産増加表 (固定資産増減明細表(当期増加内訳)); [--by-department|--total], default the stored choice"),
         {},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             // The trailing true sets departmentChoice, so this report and the two below accept
             // --by-department or --total.
             return MovementTables::layout(request.dataFolder, headerFor(request, -1),
                                           movementOptions(request, MovementKind::Increase), fonts, request.progress);
         },
         {},
         true},
        {QStringLiteral("decrease"),
         QStringLiteral("資産減少表 (固定資産増減明細表(当期減少内訳)); [--by-department|--total], default the stored choice"),
         {},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             return MovementTables::layout(request.dataFolder, headerFor(request, -1),
                                           movementOptions(request, MovementKind::Decrease), fonts, request.progress);
         },
         {},
         true},
        {QStringLiteral("partial-disposal"),
         QStringLiteral("一部除却 of the year (固定資産増減明細表(当期減少内訳)　一部除却); [--by-department|--total]"),
         {},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             return MovementTables::layout(request.dataFolder, headerFor(request, -1),
                                           movementOptions(request, MovementKind::PartialDisposal), fonts,
                                           request.progress);
         },
         {},
         true},
        {QStringLiteral("summary"), QStringLiteral("固定資産集計表 (by account and department; rebuilds the work table WTBL1)"), {},
         [](const ReportRequest &request, report::ReportFonts &fonts) {
             return FixedAssetSummary::layout(request.dataFolder, headerFor(request, 0), fonts, request.progress);
         },
         {}},
    };
    return entries;
}

void printHelp(QTextStream &out)
{
    out << "usage: qpn [--base DIR] report NAME [OPTIONS] (--pdf FILE | --xlsx FILE | --png FOLDER)\n"
           "Lays the report out as the desktop program does and writes it:\n"
           "  --pdf FILE      the preview's PDF export\n"
           "  --xlsx FILE     the preview's workbook export (all pages on one sheet)\n"
           "  --png FOLDER    one picture per page, page-001.png, ... at 150 dpi\n"
           "  --csv FILE      the rows as CSV, CP932 and CR LF (depreciable-assets)\n"
           "  --file          then marks the tax year as filed (depreciable-assets); a year filed with other\n"
           "                  rows is refused with status 1, the output written from what was filed\n"
           "Exit status: 0 written, 1 the register or the report failed (no file left), 2 a mistake in the command line.\n"
           "\nreports:\n";
    for (const ReportEntry &entry : reports()) {
        out << "  " << entry.name;
        for (const ReportOption &option : entry.options) {
            // An option is shown in brackets when it is a flag, a date or has a default; --style,
            // --sheet and --year show bare because they are required.
            const bool optional = option.flag || option.date || !option.defaultValue.isEmpty();
            out << ' ' << (optional ? "[" : "") << option.name;
            if (option.date)
                out << " YYYY/MM/DD";
            else if (!option.flag)
                out << ' ' << (option.values.isEmpty() ? QStringLiteral("N") : option.values.join(QLatin1Char('|')));
            out << (optional ? "]" : "");
        }
        if (entry.departmentChoice)
            out << " [--by-department|--total]";
        out << "\n      " << entry.summary << '\n';
        for (const ReportOption &option : entry.options)
            if (!option.defaultValue.isEmpty())
                out << "      " << option.name << " defaults to " << option.defaultValue << '\n';
    }
}

// Prints progress on standard error about every tenth of the way.
report::ReportProgress stderrProgress(QTextStream &err, const QString &what)
{
    // Only runs of 1000 steps or more print, once per tenth. With total 2500, done 250 gives tenth
    // 1 and prints, and done 260 is still tenth 1 and is skipped. A total of 0 counts as 10.
    return [&err, what, last = -1](int done, int total) mutable {
        const int tenth = total > 0 ? done * 10 / total : 10;
        if (total >= 1000 && tenth != last) {
            last = tenth;
            err << what << ' ' << done << '/' << total << '\n';
            err.flush();
        }
        // Always true, so progress never cancels the layout or the painting.
        return true;
    };
}

int runReport(CliContext &context)
{
    QStringList args = context.args;
    // A bare "qpn report" prints help to err with status 2; --help anywhere in the arguments
    // prints it to out with status 0.
    if (args.isEmpty()) {
        printHelp(context.err);
        return 2;
    }
    if (TakeFlag(args, QStringLiteral("--help"))) {
        printHelp(context.out);
        return 0;
    }
    // Set once the command line is fully parsed; an std::invalid_argument caught below then means
    // status 1 rather than 2.
    bool parsed = false;
    try {
        // A refusal or failure of the run is shown once, as every command shows it.
        return RunReported(context, [&]() -> int {
            // The report name must be the first argument after "report".
            const QString name = args.takeFirst();
            const ReportEntry *entry = nullptr;
            for (const ReportEntry &candidate : reports())
                if (candidate.name == name)
                    entry = &candidate;
            if (!entry)
                throw UsageError(QStringLiteral("qpn report: 不明な帳票です: %1").arg(name).toStdString());

            QString pdf, xlsx, png, csv;
            const bool hasPdf = TakeOption(args, QStringLiteral("--pdf"), pdf);
            const bool hasXlsx = TakeOption(args, QStringLiteral("--xlsx"), xlsx);
            const bool hasPng = TakeOption(args, QStringLiteral("--png"), png);
            const bool hasCsv = TakeOption(args, QStringLiteral("--csv"), csv);
            // Checked before the count, so --csv on a report without a CSV writer gets its own
            // message.
            if (hasCsv && !entry->writeCsv)
                throw UsageError(QStringLiteral("qpn report %1: --csv is not offered").arg(name).toStdString());
            // Exactly one output option; none or two are both usage errors.
            if (int(hasPdf) + int(hasXlsx) + int(hasPng) + int(hasCsv) != 1)
                throw UsageError("give one of --pdf FILE, --xlsx FILE or --png FOLDER");

            ReportRequest request;
            request.baseFolder = context.baseFolder;
            request.dataFolder = QDir(context.baseFolder).filePath(QStringLiteral("QPNdata"));
            request.warn = [&context](const QString &text) { context.err << text << '\n'; };
            for (const ReportOption &option : entry->options) {
                // A flag is stored as "yes" only when present, so later checks use contains rather
                // than the value.
                if (option.flag) {
                    if (TakeFlag(args, option.name))
                        request.options.insert(option.name, QStringLiteral("yes"));
                    continue;
                }
                // A date is stored only when given, so ChangeLogSelection sees an empty value for
                // an absent day.
                if (option.date) {
                    QString day;
                    if (TakeOption(args, option.name, day))
                        request.options.insert(option.name, day);
                    continue;
                }
                QString value = option.defaultValue;
                const bool given = TakeOption(args, option.name, value);
                if (!given && option.defaultValue.isEmpty())
                    throw UsageError(QStringLiteral("%1 needs %2 %3").arg(name, option.name, option.values.join(QLatin1Char('|'))).toStdString());
                bool whole = false;
                value.toInt(&whole);
                // Given "--from x" fails the whole-number test and ends with status 2; "--sheet
                // 99" fails because it is not in the allowed list.
                if (option.values.isEmpty() ? !whole && !(given == false && value == option.defaultValue) : !option.values.contains(value))
                    throw UsageError(QStringLiteral("%1 %2: expected %3").arg(option.name, value, option.values.isEmpty() ? QStringLiteral("a whole number") : option.values.join(QLatin1Char('|'))).toStdString());
                request.options.insert(option.name, value);
            }
            if (entry->departmentChoice) {
                const bool byDepartment = TakeFlag(args, QStringLiteral("--by-department"));
                const bool total = TakeFlag(args, QStringLiteral("--total"));
                // Both together are refused; neither leaves "layout" unset, so the stored choice
                // is used.
                if (byDepartment && total)
                    throw UsageError("give one of --by-department or --total");
                if (byDepartment || total)
                    request.options.insert(QStringLiteral("layout"), byDepartment ? QStringLiteral("--by-department")
                                                                                  : QStringLiteral("--total"));
            }
            // Anything not taken by now, such as a misspelt option or an option of another report,
            // is a usage error.
            if (!args.isEmpty())
                throw UsageError(QStringLiteral("qpn report %1: unknown argument %2").arg(name, args.first()).toStdString());

            parsed = true;

            // Checked only after parsing, so command-line mistakes are reported even in a folder
            // without a register.
            if (!HasRegister(context))
                return 1;
            // Every file written is on the record before it is written.
            const report::ScopedReportFileRecorder recorder(
                [folder = request.dataFolder](const QString &caption, const QString &destination) {
                    store::RecordFileWritten(folder, caption, destination);
                });

            // The after-write hook, the depreciable-assets filing, runs only after a successful
            // write on each path.
            const auto written = [&]() {
                if (entry->afterWritten)
                    entry->afterWritten(request, context.out);
                return 0;
            };
            // A workbook writer runs only with --xlsx and only when it accepts the request.
            if (hasXlsx && entry->writeWorkbook && entry->writeWorkbook(request, xlsx))
                return written();
            if (hasCsv) {
                entry->writeCsv(request, csv);
                return written();
            }
            request.progress = stderrProgress(context.err, QStringLiteral("layout"));
            report::ReportFonts fonts;
            // The layout may throw UsageError, for example for style 4 without --xlsx or a bad
            // year; the catch below gives status 2.
            const report::ReportDocument document = entry->layout(request, fonts);
            const report::ReportProgress pages = stderrProgress(context.err, QStringLiteral("pages"));
            if (hasPdf)
                report::ReportFiles::writePdf(document, pdf, pages);
            else if (hasPng)
                report::ReportFiles::writePng(document, png, 150, pages);
            else
                report::ReportWorkbook::write(document, xlsx, pages);
            context.out << document.pageCount() << " ページを出力しました。\n";
            return written();
        });
    } catch (const UsageError &error) {
        // The message and then the help text, both on err.
        context.err << QString::fromUtf8(error.what()) << '\n';
        printHelp(context.err);
        return 2;
    } catch (const std::invalid_argument &error) {
        context.err << QString::fromUtf8(error.what()) << '\n';
        // Before parsing finished this was a missing option value, status 2; after that it is a
        // failure of the run, status 1.
        if (!parsed)
            return 2;
    }
    return 1;
}

const CommandRegistrar registrar({QStringLiteral("report"),
                                  QStringLiteral("report NAME [OPTIONS] (--pdf FILE | --xlsx FILE | --png FOLDER)"),
                                  QStringLiteral("prints a report to PDF, workbook or page pictures (qpn report --help)"),
                                  &runReport, true});

} // namespace

} // namespace qpn::cli
