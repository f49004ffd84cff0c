// Builds a register of ASSETS assets (default 20000) in 10 departments over 3
// municipalities, then times the depreciable-asset return: the valuation of
// every asset, the 全資産用 list to PDF and the 総括表 to PDF, then filing the
// year and printing it again as filed.
//
//   qpn_bench_depreciable [ASSETS]
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/Query.h"
#include "engine/Session.h"
#include "engine/Table.h"
#include "lib/DateValue.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportFonts.h"
#include "reports/DepreciableReturnFiling.h"
#include "reports/DepreciableReturnReport.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace qpn;

namespace {

// Runs one SQL statement against the database in the given folder through a fresh query object,
// with the result discarded, so each call stands alone and nothing carries over between
// statements.
void sql(const QString &folder, const QString &text)
{
    engine::Query query;
    query.setDatabaseName(folder);
    query.setSql(text);
    query.execSql();
}

// Makes the head table in base and the register tables in data, writes one head row, rebuilds the
// department list, then appends the assets through a table object inside one transaction.
void fillRegister(const QString &base, const QString &data, int assets)
{
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    maker.MakeHeadM(base);
    maker.MakeTBL(data);
    // The head row's period, 2025-04-01 to 2026-03-31, is the year that main asks for through
    // options.year = 2025.
    sql(base, QStringLiteral("INSERT INTO HeadM (meisyou, KisyuDate, KimatuDate) VALUES "
                             "('社会福祉法人ベンチ会', '2025-04-01', '2026-03-31')"));
    // Emptying Bumon first leaves exactly the ten departments inserted below, whatever the table
    // held before.
    sql(data, QStringLiteral("DELETE FROM Bumon"));
    // The second argument cycles over three codes by id % 3, which gives the three municipalities:
    // id 1 gives 131017, id 2 gives 131018, id 3 gives 131016. The same code is also written into
    // the name, e.g. '市131017'.
    for (int id = 1; id <= 10; ++id)
        sql(data, QStringLiteral("INSERT INTO Bumon (ID, Bumon, BsityosonCD, Bsityosonmei) VALUES (%1, '部門%1', '%2', '市%2')")
                      .arg(id)
                      .arg(131016 + id % 3));
    // The Database object for the data folder has to exist before the Transaction below can be
    // built on it, and it has to stay alive until the commit.
    engine::Database database(engine::Session::defaultSession(), QStringLiteral("BENCH"), data);
    engine::Table table;
    table.setDatabaseName(data);
    table.setTableName(QStringLiteral("daicyoA"));
    table.open();
    // All the appends share this one transaction, and it ends with the commit after the loop, so
    // the register is written at once instead of row by row.
    engine::Transaction transaction(database);
    for (int id = 1; id <= assets; ++id) {
        table.append();
        table.fieldByName(QStringLiteral("ID")).setAsInteger(id);
        table.fieldByName(QStringLiteral("品名")).setAsString(QStringLiteral("備品（第%1号）").arg(id));
        // Years run 2000 to 2024, months 1 to 12 and days 1 to 28, so every date is valid. For
        // example, id 7 gives 2007-08-08.
        table.fieldByName(QStringLiteral("購入日")).setAsDateTime(EncodeDate(2000 + id % 25, 1 + id % 12, 1 + id % 28));
        // Prices run from 100000 to 1096000 yen and repeat every 997 ids; id 7 gives 107000 yen.
        table.fieldByName(QStringLiteral("購入価格")).setAsCurrency(Currency::fromYen(100000 + 1000 * (id % 997)));
        // Lives run from 4 to 43 years; id 7 gives 11.
        table.fieldByName(QStringLiteral("償却年数")).setAsFloat(4 + id % 40);
        // Odd ids get method 1 and even ids get method 0, so the two methods split the register
        // evenly.
        table.fieldByName(QStringLiteral("houhou_ID")).setAsInteger(id % 2);
        table.fieldByName(QStringLiteral("数量")).setAsInteger(1);
        // Every fourth asset goes to account 220; the other three in four go to 250.
        table.fieldByName(QStringLiteral("kamoku_ID")).setAsInteger(id % 4 == 0 ? 220 : 250);
        // Department ids run 1 to 10 and match the ten Bumon rows; id 10 gives 1 and id 9 gives
        // 10.
        table.fieldByName(QStringLiteral("bumon_ID")).setAsInteger(1 + id % 10);
        table.post();
    }
    transaction.commit();
}

// Wall time and the processor time of the process (user + system), so a
// figure taken on a busy machine still says what the step itself cost.
class StepTimer
{
public:
    StepTimer() { restart(); }
    // Records both starting points. print does not reset them, so each figure runs from the last
    // restart, and main calls restart before every step it times.
    void restart()
    {
        m_wall.start();
        m_cpu = cpuSeconds();
    }
    void print(const char *what) const
    {
        std::printf("%s: %.3f s wall, %.3f s CPU\n", what, m_wall.nsecsElapsed() / 1e9, cpuSeconds() - m_cpu);
    }

private:
    // Adds user and system time from getrusage for the whole process, turning microseconds into
    // seconds; 2 s and 250000 µs gives 2.25.
    static double cpuSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto s = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
        return s(usage.ru_utime) + s(usage.ru_stime);
    }
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // atoi gives 0 for an argument that is not a number, which builds an empty register.
    const int assets = argc > 1 ? std::atoi(argv[1]) : 20000;
    // The temporary folder, with the database and the PDFs written into it, is removed when dir
    // goes out of scope at the end of main.
    QTemporaryDir dir;
    const QString base = dir.path();
    const QString data = base + QStringLiteral("/QPNdata");
    QDir().mkpath(data);
    fillRegister(base, data, assets);
    // The header can only be read after fillRegister has written the head row into base.
    const ReportHeader header = ReportHeader::read(base);
    DepreciableReturnOptions options;
    options.year = 2025;

    StepTimer timer;
    const QList<DepreciableAsset> read = DepreciableReturn::read(data);
    timer.print(qPrintable(QStringLiteral("read %1 assets").arg(read.size())));
    timer.restart();
    // Values every asset read above for 2025; rows.size() counts only the rows the list declares,
    // which can be fewer than the assets read.
    const QList<DepreciableRow> rows = DepreciableReturn::list(read, 2025, DepreciableList::All);
    timer.print(qPrintable(QStringLiteral("valuation, %1 declared").arg(rows.size())));

    report::ReportFonts fonts;
    // whole starts before the layout and is never restarted, so its figure covers the layout and
    // the PDF writing together.
    StepTimer whole;
    timer.restart();
    const report::ReportDocument list = DepreciableReturnReport::layoutList(data, header, options, fonts);
    timer.print(qPrintable(QStringLiteral("全資産用 laid out, %1 pages").arg(list.pageCount())));
    timer.restart();
    report::ReportFiles::writePdf(list, base + QStringLiteral("/list.pdf"));
    timer.print("全資産用 written to PDF");
    whole.print("全資産用 to PDF in all");

    timer.restart();
    const report::ReportDocument summary = DepreciableReturnReport::layoutSummary(data, header, options, fonts);
    report::ReportFiles::writePdf(summary, base + QStringLiteral("/summary.pdf"));
    timer.print(qPrintable(QStringLiteral("総括表 to PDF, %1 pages").arg(summary.pageCount())));

    DepreciableReturnFiling filing(data);
    timer.restart();
    // The same layoutList call, with the same options, is timed again after filing, so the
    // difference shows what printing from the filed year costs.
    filing.File(2025);
    timer.print("2025 filed (every row kept, one transaction)");
    timer.restart();
    const report::ReportDocument filed = DepreciableReturnReport::layoutList(data, header, options, fonts);
    report::ReportFiles::writePdf(filed, base + QStringLiteral("/filed.pdf"));
    timer.print(qPrintable(QStringLiteral("全資産用 of the filed year to PDF, %1 pages").arg(filed.pageCount())));
    // The label below says column イ of 2026 comes from the filed 2025, so this step depends on
    // File(2025) having run first.
    options.year = 2026;
    timer.restart();
    const report::ReportDocument next = DepreciableReturnReport::layoutSummary(data, header, options, fonts);
    report::ReportFiles::writePdf(next, base + QStringLiteral("/next.pdf"));
    timer.print("総括表 of 2026 (イ from the filed 2025) to PDF");
    return 0;
}
