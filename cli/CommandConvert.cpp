#include "cli/CliCommand.h"
#include "cli/NetworkFolderWarning.h"
#include "cli/ConsoleDialogs.h"

#include "depreciation/RateTable.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Session.h"
#include "depreciation/HeaderOptionsStore.h"
#include "lib/ShowFailure.h"
#include "lib/ShownNotices.h"
#include "store/OldDataConversion.h"

#include <QDir>
#include <QFileInfo>

namespace qpn::cli {

namespace {

// The conversion of the previous version's data in OLDFOLDER, its question
// answered yes; the old numbers are kept, or given again from 1 with
// --renumber. Exit status 1 when it stops (the register is then unchanged
// but for the subsidy option taken over first).
int runConvert(CliContext &context)
{
    QStringList args = context.args;
    const bool renumber = TakeFlag(args, QStringLiteral("--renumber"));
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        context.err << "usage: qpn [--base DIR] convert OLDFOLDER [--renumber]\n";
        return 2;
    }
    return RunReported(context, [&]() -> int {
        if (!HasRegister(context))
            return 1;
        WarnIfOnNetworkFolder(context);
        LoadAppOptions(context.baseFolder);
        LoadRateTable();
        engine::Database data(engine::Session::defaultSession(), QStringLiteral("AAA"),
                              QDir(context.baseFolder).filePath(QStringLiteral("QPNdata")));
        ConsoleDialogs dialogs(context.out, true);
        const ScopedDialogs scope(dialogs);
        ShownNotices notices;
        OldDataConversion conversion(data, context.baseFolder, notices);
        OldDataConversion::Outcome outcome = OldDataConversion::Outcome::Declined;
        try {
            outcome = conversion.run(QFileInfo(args.first()).absoluteFilePath(),
                                     renumber ? OldDataConversion::Renumber : OldDataConversion::KeepNumbers);
        } catch (const engine::EngineError &) {
            throw; // the register could not be read or written: standard error, as every command
        } catch (const Error &error) {
            ShowFailure(error); // on the console, as the form shows it
            return 1;
        }
        if (outcome != OldDataConversion::Outcome::Converted)
            return 1;
        context.out << conversion.assetsConverted() << " 件の資産を変換しました。\n";
        return 0;
    });
}

const CommandRegistrar registrar(
    {QStringLiteral("convert"), QStringLiteral("convert OLDFOLDER [--renumber]"),
     QStringLiteral("replaces the assets and lists with the previous version's Paradox data in OLDFOLDER and "
                    "recalculates them (旧バージョンからのデータ変換), in one transaction"),
     &runConvert});

} // namespace

} // namespace qpn::cli
