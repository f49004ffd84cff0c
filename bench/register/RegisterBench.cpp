// The asset entry window over a generated register: showing the next asset
// (the navigator's next button, with the year grids, figures and chart
// refreshed and painted) and registering an asset (save and recalculate it),
// each timed one by one; the median and the worst are printed.
//
//   qpn_bench_register [ASSETS] [FOLDER]   (default 20000 assets, a temporary folder)
//
// The register: straight-line and declining-balance assets, lives 2 to 50,
// bought 1990 to 2025, one in ten with a national subsidy, every asset
// calculated; fiscal year 2025 from 1 April.
#include "depreciation/RateTable.h"
#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/AppOptions.h"
#include "lib/Currency.h"
#include "lib/Dialogs.h"
#include "lib/ShownNotices.h"
#include "register/AssetOperations.h"
#include "register/forms/Tinput.h"
#include "store/SchemaMaker.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

using namespace qpn;

namespace
{

constexpr int FiscalYear = 2025;

// Takes the first list and counts the passes' messages without showing them.
class QuietDialogs final : public Dialogs
{
public:
    DialogButton message(DialogKind, const QString &, const QList<DialogButton> &buttons,
                         const QString &) override
    {
        ++messages;
        return buttons.contains(DialogButton::Yes) ? DialogButton::Yes
               : buttons.isEmpty()                 ? DialogButton::Ok
                                                   : buttons.first();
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

void generate(const QString &data, int assets)
{
    std::mt19937 random(20250401);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    engine::Database &database = *engine::Database::find(QStringLiteral("AAA"));
    engine::Query insert;
    insert.setDatabaseName(data);
    insert.setSql(QStringLiteral("insert into daicyoA (ID, houhou_ID, houhou2_ID, \"品名\", "
                                 "\"購入日\", \"購入価格\", \"償却年数\", \"残率\", "
                                 "yobi3_ID, \"国補積立金\", bumon_ID, kamoku_ID, \"数量\") values "
                                 "(:ID, :M, 0, :N, :D, :P, :L, 0, 1, :S, 1, 250, 1)"));
    engine::Table attached; // a table joins a transaction once it is attached
    attached.setDatabaseName(data);
    attached.setTableName(QStringLiteral("daicyoA"));
    attached.open();
    database.startTransaction();
    for (int id = 1; id <= assets; ++id) {
        const qint64 price = qint64(pick(10, 5000)) * 10000;
        insert.setParam(QStringLiteral("ID"), id);
        insert.setParam(QStringLiteral("M"), id % 4 == 1 ? 1 : 0);
        insert.setParam(QStringLiteral("N"), QStringLiteral("資産%1").arg(id));
        insert.setParam(QStringLiteral("D"), QDate(pick(1990, 2025), pick(1, 12), pick(1, 28)));
        insert.setParam(QStringLiteral("P"), QVariant::fromValue(Currency::fromYen(price)));
        insert.setParam(QStringLiteral("L"), pick(2, 50));
        insert.setParam(QStringLiteral("S"),
                        id % 10 == 3 ? QVariant::fromValue(Currency::fromYen(price * 3 / 10))
                                     : QVariant());
        insert.execSql();
    }
    database.commit();
}

// Wall-clock and processor time of one step, in milliseconds: on a shared
// machine the wall clock also counts the time other processes had the cores.
class StepClock
{
public:
    void start()
    {
        m_wall.start();
        m_cpu = cpuNow();
    }
    void stop(std::vector<double> &wall, std::vector<double> &cpu) const
    {
        wall.push_back(m_wall.nsecsElapsed() / 1e6);
        cpu.push_back((cpuNow() - m_cpu) * 1e3);
    }

private:
    static double cpuNow()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

struct Summary {
    double median = 0;
    double worst = 0;
};

Summary summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void print(const char *step, const std::vector<double> &wall, const std::vector<double> &cpu,
           const char *target)
{
    const Summary w = summarise(wall);
    const Summary c = summarise(cpu);
    std::printf("%-48s %8.1f %8.1f %8.1f %8.1f %8s\n", step, w.median, w.worst, c.median, c.worst,
                target);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    AppOptions().setFiscalStart(EncodeDate(FiscalYear, 4, 1));
    AppOptions().FiscalEnd = EncodeDate(FiscalYear + 1, 3, 31);

    QElapsedTimer clock;
    clock.start();
    generate(data, assets);
    ShownNotices notices;
    AssetOperations(notices, data).recalculateAll();
    std::printf("register: %d assets generated and calculated in %.1f s\n", assets,
                clock.elapsed() / 1000.0);

    Tinput form(data, base);
    form.show();
    QCoreApplication::processEvents();
    form.Edit1->setText(QString::number(assets / 2));
    form.Edit1Enter();
    QCoreApplication::processEvents();

    // Showing the next asset: the click, the refresh and the painting it causes.
    StepClock step;
    std::vector<double> nextWall, nextCpu;
    for (int i = 0; i < 300; ++i) {
        step.start();
        form.NavButtons[2]->click();
        QCoreApplication::processEvents();
        step.stop(nextWall, nextCpu);
    }
    // Registering: save and recalculate the shown asset, then show it again.
    std::vector<double> registerWall, registerCpu;
    for (int i = 0; i < 100; ++i) {
        form.NavButtons[2]->click();
        QCoreApplication::processEvents();
        step.start();
        form.Button4Click();
        QCoreApplication::processEvents();
        step.stop(registerWall, registerCpu);
    }
    // The same through the operations alone, without the window's refresh.
    std::vector<double> operationsWall, operationsCpu;
    for (int i = 0; i < 100; ++i) {
        form.NavButtons[2]->click();
        QCoreApplication::processEvents();
        step.start();
        form.operations().registerAsset({});
        step.stop(operationsWall, operationsCpu);
        QCoreApplication::processEvents();
    }
    std::printf("%-48s %8s %8s %8s %8s %8s\n", "step (ms)", "wall med", "wall max", "cpu med",
                "cpu max", "target");
    print("show the next asset (300 steps)", nextWall, nextCpu, "< 30");
    print("register an asset with its recalculation (100)", registerWall, registerCpu, "< 100");
    print("  of which AssetOperations::registerAsset (100)", operationsWall, operationsCpu, "");
    form.close();
    return 0;
}
