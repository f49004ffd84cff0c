// The batch calculation over a generated register: a full recalculation under
// each subsidy rule and a protected run, timed, against the floor of writing
// the same number of year rows with one prepared SQLite statement in one
// transaction; the peak memory of the process is printed at the end.
//
//   qpn_bench_calc [ASSETS] [FOLDER] [first]   (default 20000 assets, a temporary folder;
//                                              "first" runs the first calculation alone)
//
// The register: all four methods, lives 2 to 50, bought 1990 to 2025, one in
// ten with a national subsidy, some disposed and some partly disposed, fiscal
// year 2025 from 1 April.
#include "bench/support/BenchTiming.h"
#include "bench/support/PeakMemory.h"
#include "depreciation/BatchRun.h"
#include "depreciation/RateTable.h"
#include "engine/ChangeLogOperation.h"
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "lib/Currency.h"
#include "lib/Dialogs.h"
#include "lib/ShownNotices.h"
#include "store/SchemaMaker.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace qpn;
using qpn::bench::Measure;
using qpn::bench::Timing;

namespace
{

constexpr int FiscalYear = 2025;

// Answers the recalculation question with Yes and counts the other messages
// (the passes' own, such as an amount under one yen) without printing them.
class QuietDialogs final : public Dialogs
{
public:
    DialogButton message(DialogKind, const QString &, const QList<DialogButton> &buttons,
                         const QString &) override
    {
        if (buttons.size() > 1)
            return buttons.contains(DialogButton::Yes) ? DialogButton::Yes : buttons.first();
        ++messages;
        return buttons.isEmpty() ? DialogButton::Ok : buttons.first();
    }
    bool prompt(const QString &, const QString &, QString &, bool) override { return false; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override
    {
        return {};
    }

    int messages = 0;
};

// The peak resident set in MB since the last reset, -1 when unknown.
double peakMegabytes()
{
    const long kb = bench::PeakResidentKb();
    return kb < 0 ? -1 : kb / 1024.0;
}

QVariant Money(qint64 yen)
{
    return QVariant::fromValue(Currency::fromYen(yen));
}

void generate(int assets)
{
    std::mt19937 random(20250401);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };

    engine::Database &database = *engine::Database::find(QStringLiteral("AAA"));
    engine::Query insert;
    insert.setDatabaseName(QStringLiteral("AAA"));
    insert.setSql(QStringLiteral(
        "insert into daicyoA (ID, houhou_ID, houhou2_ID, \"品名\", \"購入日\", \"購入価格\", "
        "\"償却年数\", \"残率\", "
        "yobi3_ID, \"国補積立金\", \"国補期首簿価\", \"廃棄日\", \"一部除却日\", \"一部除却額\") "
        "values (:ID, :M, 0, :N, :D, :P, :L, :R, :Y3, :S, :SB, :X, :PD, :PA)"));
    // A table joins a transaction only once it is attached: keep it open.
    engine::Table attached;
    attached.setDatabaseName(QStringLiteral("AAA"));
    attached.setTableName(QStringLiteral("daicyoA"));
    attached.open();
    database.startTransaction();
    for (int id = 1; id <= assets; ++id) {
        const int method = id % 10 < 5 ? 0 : id % 10 < 8 ? 1 : id % 10 < 9 ? 2 : 3;
        const QDate bought(pick(1990, 2025), pick(1, 12), pick(1, 28));
        const qint64 price = qint64(pick(10, 5000)) * 10000;
        const int life = pick(2, 50);
        insert.setParam(QStringLiteral("ID"), id);
        insert.setParam(QStringLiteral("M"), method);
        insert.setParam(QStringLiteral("N"), QStringLiteral("資産%1").arg(id));
        insert.setParam(QStringLiteral("D"), bought);
        insert.setParam(QStringLiteral("P"), Money(price));
        insert.setParam(QStringLiteral("L"), life);
        insert.setParam(QStringLiteral("R"),
                        method == 0 && bought < QDate(2007, 4, 1) && id % 2 == 0 ? 0.1 : 0.0);
        insert.setParam(QStringLiteral("Y3"), id % 7 == 0 ? 0 : 1);
        const bool subsidy = id % 10 == 3;
        insert.setParam(QStringLiteral("S"), subsidy ? Money(price * 3 / 10) : QVariant());
        insert.setParam(QStringLiteral("SB"), QVariant());
        // One in twenty disposed after its purchase; one in twenty-five partly
        // disposed during the current fiscal year.
        QVariant disposed;
        if (id % 20 == 7) {
            const QDate at = bought.addDays(pick(30, 12000));
            if (at < QDate(FiscalYear + 1, 3, 31))
                disposed = at;
        }
        insert.setParam(QStringLiteral("X"), disposed);
        const bool partly =
            id % 25 == 11 && bought < QDate(FiscalYear, 4, 1) && !disposed.isValid();
        insert.setParam(QStringLiteral("PD"),
                        partly ? QVariant(QDate(FiscalYear, pick(4, 12), 1)) : QVariant());
        insert.setParam(QStringLiteral("PA"), partly ? Money(price / 4) : QVariant());
        insert.execSql();
    }
    database.commit();
}

int yearRowCount(const QString &data)
{
    engine::Query count;
    count.setDatabaseName(data);
    count.setSql(QStringLiteral("select count(*) as N from daicyoB"));
    count.open();
    return count.fieldByName(QStringLiteral("N")).asInteger();
}

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The floor: the year rows' 25 columns, key and index on a plain table,
// written with one prepared statement in one transaction.
Timing floorWrite(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db,
                       "CREATE TABLE B (ID INTEGER, Sub INTEGER, Nendo INTEGER, c4 INTEGER, c5 "
                       "INTEGER, c6 INTEGER, "
                       "c7 INTEGER, c8 INTEGER, c9 INTEGER, c10 INTEGER, c11 INTEGER, c12 INTEGER, "
                       "c13 INTEGER, "
                       "c14 INTEGER, c15 INTEGER, c16 INTEGER, c17 INTEGER, F1 INTEGER, F2 "
                       "INTEGER, F3 INTEGER, "
                       "c21 INTEGER, c22 INTEGER, c23 INTEGER, c24 INTEGER, c25 INTEGER, PRIMARY "
                       "KEY (ID, Sub));"
                       "CREATE INDEX NendoInx ON B (ID, Nendo);",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt *insert = nullptr;
    QByteArray sql = "INSERT INTO B VALUES (?";
    for (int c = 1; c < 25; ++c)
        sql += ",?";
    sql += ")";
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr), db);
    constexpr int PerAsset = 20;
    const Timing timing = Measure([&] {
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int row = 0; row < rows; ++row) {
            sqlite3_bind_int64(insert, 1, row / PerAsset + 1);
            sqlite3_bind_int64(insert, 2, row % PerAsset);
            sqlite3_bind_int64(insert, 3, 2000 + row % PerAsset);
            for (int c = 4; c <= 25; ++c) {
                if (c <= 16 || c >= 21)
                    sqlite3_bind_int64(insert, c, qint64(row) * 10000 + c);
                else
                    sqlite3_bind_null(insert, c);
            }
            sqlite3_bind_int64(insert, 18, 1);
            check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    });
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return timing;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir temporary;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    const QString data = QDir(base).filePath(QStringLiteral("QPNdata"));
    QDir().mkpath(data);

    QuietDialogs dialogs;
    const ScopedDialogs scope(dialogs);
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    maker.MakeHeadM(base);
    maker.MakeTBL(data);
    engine::Database database(engine::Session::defaultSession(), QStringLiteral("AAA"), data);
    LoadRateTable();
    AppOptionsData &options = AppOptions();
    options.setFiscalStart(EncodeDate(FiscalYear, 4, 1));
    options.FiscalEnd = EncodeDate(FiscalYear + 1, 3, 31);
    options.StraightLineBasis = StraightLineBasisChoice::StatutoryRateTable;
    options.RoundingMode = RoundingChoice::Down;
    options.TransitionYear = 2012;

    // Filled as an import fills it: one log entry per asset, not per column.
    const Timing made = Measure([&] {
        engine::ChangeLogOperation filling(QStringLiteral("qpn import-csv"), engine::ChangeLogOperation::Kind::Bulk);
        generate(assets);
    });
    std::printf("register: %d assets generated in %.2f s (%s)\n", assets, made.wall,
                qPrintable(base));
    // Every run is printed with its ratio to the floor, which needs the number
    // of year rows the runs write: the floor is measured after them.
    struct Result
    {
        const char *name;
        Timing timing;
        int assetsCalculated;
        int rows;
        double peak;
        bool completed;
        int messages;
        qint64 entries;
    };
    std::vector<Result> results;
    ShownNotices notices;
    BatchRun batch(database, notices);
    const auto run = [&](const char *name, int subsidyRule, BatchRun::Choice choice) {
        options.SubsidyResidual = ChoiceAt<SubsidyResidualChoice>(subsidyRule);
        dialogs.messages = 0;
        bench::ResetPeakResident();
        BatchRun::Outcome outcome = BatchRun::Outcome::Stopped;
        const qint64 entriesBefore = bench::LastLogEntry(data);
        // As `qpn calc` runs it: the command names the operation, the batch run opens its own bulk run.
        const Timing t = Measure([&] {
            engine::ChangeLogOperation command(QStringLiteral("qpn calc"));
            command.setCountsYearRows(true);
            outcome = batch.run(choice);
        });
        const qint64 entries = bench::LastLogEntry(data) - entriesBefore;
        bench::RecordTiming(QString::fromUtf8(name), t, entries);
        results.push_back({name, t, batch.assetsCalculated(), yearRowCount(data), peakMegabytes(),
                           outcome == BatchRun::Outcome::Completed, dialogs.messages, entries});
    };
    run("first calculation (empty year table)", 0, BatchRun::Choice::Recalculate);
    // A third argument "first" stops after the first calculation, for profiling.
    if (argc > 3 && QByteArray(argv[3]) == "first") {
        std::printf("first calculation: %.2f s wall, %.2f s cpu\n", results.front().timing.wall,
                    results.front().timing.cpu);
        return 0;
    }
    run("calc --recalculate, subsidy rule 0", 0, BatchRun::Choice::Recalculate);
    run("calc (protected), subsidy rule 0", 0, BatchRun::Choice::Protect);
    run("calc --recalculate, subsidy rule 1", 1, BatchRun::Choice::Recalculate);
    run("calc --recalculate, subsidy rule 2", 2, BatchRun::Choice::Recalculate);
    run("calc (protected), subsidy rule 2", 2, BatchRun::Choice::Protect);

    bench::ResetPeakResident();
    const int rows = results.front().rows;
    const Timing floorTiming = floorWrite(QDir(base).filePath(QStringLiteral("floor.sqlite")), rows);
    const double floorPeak = peakMegabytes();

    std::printf("%-38s %8s %8s %9s %8s %8s %8s %8s %8s\n", "run", "wall s", "cpu s", "assets/s", "rows", "peak MB",
                "x floor", "(cpu)", "log");
    double worst = 0;
    double worstCpu = 0;
    for (const Result &r : results) {
        const double ratio = r.timing.wall / floorTiming.wall;
        const double cpuRatio = r.timing.cpu / floorTiming.cpu;
        worst = std::max(worst, ratio);
        worstCpu = std::max(worstCpu, cpuRatio);
        std::printf("%-38s %8.2f %8.2f %9.0f %8d %8.1f %7.2fx %7.2fx %8lld%s\n", r.name, r.timing.wall, r.timing.cpu,
                    r.assetsCalculated / r.timing.wall, r.rows, r.peak, ratio, cpuRatio,
                    static_cast<long long>(r.entries), r.completed ? "" : "  (did not complete)");
        if (r.messages > 0)
            std::printf("%-38s %d messages of the passes\n", "", r.messages);
    }
    std::printf("%-38s %8.2f %8.2f %9s %8d %8.1f %7.2fx %7.2fx\n", "floor: one prepared INSERT", floorTiming.wall,
                floorTiming.cpu, "", rows, floorPeak, 1.0, 1.0);
    bench::RecordTiming(QStringLiteral("floor: one prepared INSERT"), floorTiming);
    std::printf("log: change-log entries the run added\n");
    std::printf("worst run / floor: %.2fx wall, %.2fx cpu\n", worst, worstCpu);
    return 0;
}
