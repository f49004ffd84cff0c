// Builds a register of ASSETS assets (default 20000) in 10 departments spread
// over 5 locations, then times, each to PDF: the appendix statement (asset
// list style 6, with its location refresh) and the 3 × 10 labels of every
// asset (one item each).
//
//   qpn_bench_statements_labels [ASSETS] [FOLDER]      (default: a temporary folder)
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/DateValue.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportFonts.h"
#include "reports/AssetLabels.h"
#include "reports/LocationRefresh.h"
#include "reports/StatementReport.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace qpn;

namespace {

// Runs one SQL statement against the database in the given folder and discards any result.
void sql(const QString &database, const QString &text)
{
    engine::Query query;
    query.setDatabaseName(database);
    query.setSql(text);
    query.execSql();
}

// Creates the head and data tables, writes the single head row, fills the location, department and
// account lookups, then appends ASSETS rows to daicyoA. Bumon and kamoku are emptied before their
// fixed IDs are inserted, so the later inserts start from empty tables.
void fillRegister(const QString &base, const QString &data, int assets)
{
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    maker.MakeHeadM(base);
    maker.MakeTBL(data);
    sql(base, QStringLiteral("INSERT INTO HeadM (meisyou, KisyuDate, KimatuDate) VALUES "
                             "('社会福祉法人ベンチ会', '2025-04-01', '2026-03-31')"));
    sql(data, QStringLiteral("DELETE FROM Bumon"));
    sql(data, QStringLiteral("DELETE FROM kamoku"));
    for (int location = 1; location <= 5; ++location)
        sql(data, QStringLiteral("INSERT INTO kyoten (kyotenID, kyotenmei) VALUES (%1, '拠点%1')").arg(location));
    // Department d goes to location 1 + d % 5: d = 4 gives 5, d = 5 gives 1 and d = 10 gives 1, so
    // each of the 5 locations gets exactly two of the 10 departments.
    for (int department = 1; department <= 10; ++department)
        sql(data, QStringLiteral("INSERT INTO Bumon (ID, Bumon, kyoten_ID) VALUES (%1, '部門%1', %2)")
                      .arg(department)
                      .arg(1 + department % 5));
    for (int account = 0; account < 5; ++account)
        sql(data, QStringLiteral("INSERT INTO kamoku (ID, kamokumei, kubun) VALUES (%1, '科目%1', %2)")
                      .arg(100 + 10 * account)
                      .arg(1 + account % 3));

    engine::Database database(engine::Session::defaultSession(), QStringLiteral("BENCH"), data);
    engine::Table table;
    table.setDatabaseName(data);
    table.setTableName(QStringLiteral("daicyoA"));
    table.open();
    // One transaction spans all the appends and is committed once after the last post.
    engine::Transaction transaction(database);
    for (int id = 1; id <= assets; ++id) {
        // Prices cycle over 997 values: id 1 gives 101000 yen and id 997 gives 100000.
        const qint64 price = 100000 + 1000 * (id % 997);
        table.append();
        table.fieldByName(QStringLiteral("ID")).setAsInteger(id);
        table.fieldByName(QStringLiteral("品名")).setAsString(QStringLiteral("備品（第%1号）").arg(id));
        // The day stays at 28 or below, so every month and year produces a valid date.
        table.fieldByName(QStringLiteral("購入日")).setAsDateTime(EncodeDate(2000 + id % 26, 1 + id % 12, 1 + id % 28));
        table.fieldByName(QStringLiteral("購入価格")).setAsCurrency(Currency::fromYen(price));
        table.fieldByName(QStringLiteral("期首簿価")).setAsCurrency(Currency::fromYen(price / 2));
        table.fieldByName(QStringLiteral("償却額")).setAsCurrency(Currency::fromYen(price / 10));
        // The book values derive from the price so that they agree: a price of 101000 gives
        // opening 50500, depreciation 10100, closing 40400 and accumulated depreciation 101000 -
        // 50500 + 10100 = 60600.
        table.fieldByName(QStringLiteral("期末簿価")).setAsCurrency(Currency::fromYen(price / 2 - price / 10));
        table.fieldByName(QStringLiteral("期末償却累計")).setAsCurrency(Currency::fromYen(price - price / 2 + price / 10));
        // Only every fourth asset carries a reserve, worth a quarter of its price.
        table.fieldByName(QStringLiteral("国補積立金")).setAsCurrency(Currency::fromYen(id % 4 == 0 ? price / 4 : 0));
        table.fieldByName(QStringLiteral("houhou_ID")).setAsInteger(id % 5 == 0 ? 1 : 0);
        table.fieldByName(QStringLiteral("数量")).setAsInteger(1);
        table.fieldByName(QStringLiteral("kamoku_ID")).setAsInteger(100 + 10 * (id % 5));
        // 1 + id % 10 spreads the assets evenly over all ten departments.
        table.fieldByName(QStringLiteral("bumon_ID")).setAsInteger(1 + id % 10);
        table.fieldByName(QStringLiteral("bikou")).setAsString(QStringLiteral("備考 %1").arg(id));
        table.post();
    }
    transaction.commit();
}

double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// Measures CPU time of the calling thread only, so work done on other threads does not count.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Times one report from the register to its PDF file.
template <typename Layout>
void timeToPdf(const char *name, const QString &pdf, Layout layout)
{
    // The clocks start before the fonts are made, so font setup counts as layout time. The printed
    // total also covers the PDF write, while laidOut stops before it.
    const double cpu = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    report::ReportFonts fonts;
    const report::ReportDocument document = layout(fonts);
    const double laidOut = seconds(timer);
    report::ReportFiles::writePdf(document, pdf);
    std::printf("%-34s %6.2f  %6.2f  (layout %.2f s; %d pages, %lld bytes)\n", name, seconds(timer),
                cpuSeconds() - cpu, laidOut, document.pageCount(), static_cast<long long>(QFileInfo(pdf).size()));
}

} // namespace

int main(int argc, char **argv)
{
    // This must be set before the QGuiApplication is constructed, so that the program runs without
    // a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-numeric ASSETS argument becomes 0 through toInt.
    const int assets = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    // The temporary folder is created in every case but is only used when no FOLDER argument is
    // given. It is removed when main returns.
    QTemporaryDir temp;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    const QString data = QDir(base).filePath(QStringLiteral("QPNdata"));
    QDir().mkpath(data);

    QElapsedTimer timer;
    timer.start();
    fillRegister(base, data, assets);
    std::printf("register of %d assets filled in %.2f s\n", assets, seconds(timer));
    // The header is read only after fillRegister has written the head row.
    const ReportHeader header = ReportHeader::read(base);

    std::printf("%-34s %6s  %6s\n", "to PDF", "wall s", "cpu s");
    timeToPdf("style 6, 5 locations (with refresh)", QDir(base).filePath(QStringLiteral("style6.pdf")),
              [&](report::ReportFonts &fonts) {
                  StatementOptions options;
                  options.style = 6;
                  return StatementReport::layout(data, header, options, fonts);
              });
    timeToPdf("labels 3 x 10, all items", QDir(base).filePath(QStringLiteral("labels.pdf")),
              [&](report::ReportFonts &fonts) {
                  LabelRun run;
                  run.sheet = LabelSheet::Sheet72230;
                  // The run's upper end is the asset count, and the IDs run from 1 to assets.
                  run.to = assets;
                  return AssetLabels::layout(data, header.meisyou, run, fonts);
              });
    timer.restart();
    const double cpu = cpuSeconds();
    // The work table is built again here outside timeToPdf, and the count it returns is printed as
    // the number of labels.
    const int labels = AssetLabels::build(data);
    std::printf("of which the work table alone:     %6.2f  %6.2f  (%d labels)\n", seconds(timer), cpuSeconds() - cpu,
                labels);
    timer.restart();
    // The statement layout has already run its location refresh, so this times a second run over
    // the same data.
    LocationRefresh::run(data);
    std::printf("location refresh, nothing to move: %6.2f\n", seconds(timer));
    return 0;
}
