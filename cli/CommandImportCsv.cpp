#include "cli/CliCommand.h"
#include "cli/NetworkFolderWarning.h"

#include "depreciation/HeaderOptionsStore.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "export/CsvError.h"
#include "lib/AppOptions.h"
#include "lib/ShownNotices.h"
#include "register/AssetOperations.h"

#include <QDir>
#include <QFileInfo>

namespace qpn::cli {

namespace {

// The options the calculation reads, from the header row.
void loadOptions(const QString &baseFolder)
{
    AppOptionsData &options = AppOptions();
    options.BaseFolder = baseFolder;
    options.DataFolder = QDir(baseFolder).filePath(QStringLiteral("QPNdata"));
    LoadAppOptions(baseFolder);
}

// The asset import: the file into daicyoA by ID, then every asset recalculated.
int runImportCsv(CliContext &context)
{
    if (context.args.size() != 1) {
        context.err << "usage: qpn [--base DIR] import-csv FILE\n";
        return 2;
    }
    const QString file = context.args.first();
    if (!QFileInfo::exists(file)) {
        context.err << "ファイル「" << file << "」がありません。\n";
        return 1;
    }
    WarnIfOnNetworkFolder(context);
    return RunReported(context, [&]() -> int {
        loadOptions(context.baseFolder);
        engine::Database data(engine::Session::defaultSession(), QStringLiteral("AAA"),
                              QDir(context.baseFolder).filePath(QStringLiteral("QPNdata")));
        ShownNotices notices; // no console seam here: the messages go to standard error
        AssetOperations operations(notices, QStringLiteral("AAA"));
        const AssetOperations::ImportResult result = operations.importCsv(file);
        // Its messages (nothing to import, a recalculation that stopped) have been shown.
        if (result.stoppedAssetId != 0) {
            context.out << result.calculated << " 件の資産を計算して中断しました。\n";
            return 1;
        }
        if (result.imported > 0)
            context.out << result.calculated << " 件の資産を計算しました。\n";
        return 0;
    });
}

const CommandRegistrar registrar({QStringLiteral("import-csv"), QStringLiteral("import-csv FILE"),
                                  QStringLiteral("imports assets from a CP932 CSV file (ＣＳＶ入力, by 固定資産番号) and "
                                                 "recalculates every asset"),
                                  &runImportCsv});

} // namespace

} // namespace qpn::cli
