// Builds a register of ASSETS assets (default 20000), calculates it, then times
// the CSV export of the export table, the CSV import with the recalculation of
// every asset, and the list page's workbook, and prints the seconds of each
// (wall clock and processor time) with the change-log entries each step added.
// The import runs as `qpn import-csv` runs it, under one bulk operation.
//
//   qpn_bench_export [ASSETS] [FOLDER]      (default: a temporary folder)
#include "bench/support/BenchTiming.h"
#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "export/CsvImport.h"
#include "export/DatasetCsvExport.h"
#include "lib/AppOptions.h"
#include "lib/DateValue.h"
#include "tests/support/ScriptedDialogs.h"
#include "register/AssetLayouts.h"
#include "register/AssetListWorkbook.h"
#include "register/AssetOperations.h"
#include "register/AssetRowRules.h"
#include "store/SchemaMaker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace qpn;

namespace {

// Appends the assets in one transaction. The names carry a comma and double quotes, and bikou
// carries a CR LF break, so the export and the import both have to handle quoted text.
void fillAssets(const QString &data, int assets)
{
    engine::Database database(engine::Session::defaultSession(), QStringLiteral("BENCH"), data);
    engine::Table table;
    table.setDatabaseName(data);
    table.setTableName(QStringLiteral("daicyoA"));
    table.open();
    engine::Transaction transaction(database);
    for (int id = 1; id <= assets; ++id) {
        table.append();
        table.fieldByName(QStringLiteral("ID")).setAsInteger(id);
        table.fieldByName(QStringLiteral("品名")).setAsString(QStringLiteral("備品（第%1号）, \"特注\"").arg(id));
        table.fieldByName(QStringLiteral("購入日")).setAsDateTime(EncodeDate(2000 + id % 25, 1 + id % 12, 1 + id % 28));
        table.fieldByName(QStringLiteral("購入価格")).setAsCurrency(Currency::fromYen(100000 + 1000 * (id % 997)));
        // Every third asset has 50000 yen in 国補積立金 and the others have 0; id 3 has 50000.
        table.fieldByName(QStringLiteral("国補積立金")).setAsCurrency(Currency::fromYen(id % 3 == 0 ? 50000 : 0));
        table.fieldByName(QStringLiteral("償却年数")).setAsFloat(4 + id % 12);
        // Every fifth asset uses method 1 and the rest use method 0.
        table.fieldByName(QStringLiteral("houhou_ID")).setAsInteger(id % 5 == 0 ? 1 : 0);
        table.fieldByName(QStringLiteral("houhou2_ID")).setAsInteger(0);
        table.fieldByName(QStringLiteral("残率")).setAsFloat(0);
        table.fieldByName(QStringLiteral("yobi3_ID")).setAsInteger(1);
        table.fieldByName(QStringLiteral("数量")).setAsInteger(1);
        // Accounts cycle 1 to 5; id 5 gives 1 and id 4 gives 5.
        table.fieldByName(QStringLiteral("kamoku_ID")).setAsInteger(1 + id % 5);
        table.fieldByName(QStringLiteral("bumon_ID")).setAsInteger(1);
        table.fieldByName(QStringLiteral("bikou")).setAsString(QStringLiteral("メモ①\r\n二行目"));
        table.post();
    }
    transaction.commit();
}

// Times one step, prints it and records it for scripts/bench-changelog.
bench::Timing step(const QString &data, const char *name, const std::function<void()> &work)
{
    // Log entries are counted as the rise of the last entry number in the data folder, read before
    // and after the work.
    const qint64 entriesBefore = bench::LastLogEntry(data);
    const bench::Timing timing = bench::Measure(work);
    const qint64 entries = bench::LastLogEntry(data) - entriesBefore;
    std::printf("%-32s %7.2f s wall %7.2f s cpu %8lld log entries\n", name, timing.wall, timing.cpu,
                static_cast<long long>(entries));
    bench::RecordTiming(QString::fromUtf8(name), timing, entries);
    return timing;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int assets = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    QTemporaryDir temp;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    const QString data = QDir(base).filePath(QStringLiteral("QPNdata"));
    QDir().mkpath(data);

    ScriptedDialogs dialogs;
    dialogs.answer(DialogButton::Yes);
    // Only the register tables are made here, with no head table; the fiscal year comes from
    // AppOptions on the next two lines.
    SchemaMaker().MakeTBL(data);
    AppOptions().setFiscalStart(EncodeDate(2024, 4, 1));
    AppOptions().FiscalEnd = EncodeDate(2025, 3, 31);

    // The fill runs under a bulk operation named like the import, as the command-line import
    // would; it is timed and printed but not recorded.
    const bench::Timing filled = bench::Measure([&] {
        engine::ChangeLogOperation filling(QStringLiteral("qpn import-csv"), engine::ChangeLogOperation::Kind::Bulk);
        fillAssets(data, assets);
        filling.finish(QString());
    });
    std::printf("register of %d assets filled in %.2f s\n", assets, filled.wall);
    AssetOperations operations(data);
    // Every asset is calculated before the export, so the exported columns carry figures and not
    // just the entered data.
    step(data, "every asset calculated", [&] {
        engine::ChangeLogOperation command(QStringLiteral("qpn calc"), engine::ChangeLogOperation::Kind::Bulk);
        operations.recalculateAll();
        command.finish(QString());
    });

    const QString csv = QDir(base).filePath(QStringLiteral("assets.csv"));
    step(data, "CSV export (22 columns)", [&] {
        const engine::ChangeLogOperation command(QStringLiteral("qpn export-csv"));
        engine::Table table;
        table.setDatabaseName(data);
        table.setTableName(QStringLiteral("daicyoA"));
        DatasetCsvExport::write(table, csv, AssetLayouts::exportFields());
    });
    // Prints the size of the CSV just written, under the step's line.
    std::printf("%-32s %lld bytes\n", "", static_cast<long long>(QFileInfo(csv).size()));

    {
        // The operation is opened outside step and finished inside the timed work, so the finish
        // is counted in the outer figure but its creation is not.
        engine::ChangeLogOperation command(QStringLiteral("qpn import-csv"), engine::ChangeLogOperation::Kind::Bulk,
                                           csv);
        bench::Timing import;
        bench::Timing recalculation;
        int recalculated = 0;
        step(data, "CSV import + recalculation", [&] {
            import = bench::Measure([&] {
                engine::Table table;
                table.setDatabaseName(data);
                table.setTableName(QStringLiteral("daicyoA"));
                CsvImport::run(csv, table, CsvImport::KeyMode::FirstItem, AssetLayouts::importFieldNames(),
                               AssetRowRules::importCheck());
            });
            recalculation = bench::Measure([&] { recalculated = operations.recalculateAll(); });
            // The note is the logged row count less one, floored at zero: 20001 logged rows give
            // "20000 件" and 0 give "0 件".
            command.finish(QStringLiteral("%1 件").arg(std::max<qint64>(0, command.loggedRows() - 1)));
        });
        std::printf("%-32s import %.2f s wall %.2f s cpu, recalculation of %d assets %.2f s wall %.2f s cpu\n", "",
                    import.wall, import.cpu, recalculated, recalculation.wall, recalculation.cpu);
        // The two inner timings are recorded without entry counts; the entries show only in the
        // outer step's line.
        bench::RecordTiming(QStringLiteral("CSV import alone"), import);
        bench::RecordTiming(QStringLiteral("recalculation after the import"), recalculation);
    }

    const QString book = QDir(base).filePath(QStringLiteral("assets.xlsx"));
    // Written from the data folder after the import and recalculation, so it reflects the imported
    // register.
    step(data, "workbook (27 columns)", [&] { AssetListWorkbook::write(data, book); });
    std::printf("%-32s %lld bytes\n", "", static_cast<long long>(QFileInfo(book).size()));
    return 0;
}
