// Builds a register whose change log holds ENTRIES entries (default 1000000,
// spread over a year, chained with the log's own hash), then times what the
// viewer 変更履歴 and the report do with it: the viewer's opening (the count
// and the rows of the first screen, newest first), its choices, the oldest
// screen, one asset's and one user's entries, the verification, and the
// report of one month laid out and written to PDF.
//
//   qpn_bench_changelog_viewer [ENTRIES] [FOLDER]      (default: a temporary folder)
#include "bench/support/PeakMemory.h"
#include "engine/ChangeLogRecord.h"
#include "engine/DbHandle.h"
#include "engine/DbStatement.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/ReportFonts.h"
#include "reports/ChangeLogBrowser.h"
#include "reports/ChangeLogReport.h"
#include "store/ChangeLog.h"
#include "store/SchemaMaker.h"
#include "lib/ShownNotices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace qpn;

namespace {

// Process CPU time from the per-process clock, in seconds.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}


// Continues the log that MakeTBL left. It reads that log back to take the last entry's number and
// hash, so at least one entry must already exist. It then appends count entries chained onto it,
// in one transaction.
void appendEntries(const QString &data, int count)
{
    const std::vector<store::ChangeLogEntry> existing = store::ReadChangeLog(data, {});
    QString previous = existing.back().hash;
    qint64 number = existing.back().number;
    engine::DbHandle db(QDir(data).filePath(QStringLiteral("Rireki.DAT")));
    engine::TrustedWrites trusted(db);
    db.exec(QStringLiteral("BEGIN"));
    engine::DbStatement insert(db.get(), QStringLiteral("INSERT INTO Rireki VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
    const QDateTime start(QDate(2025, 4, 1), QTime(0, 0), Qt::UTC);
    const char *const operations[] = {"一括更新計算", "資産登録", "ＣＳＶ入力", "初期設定"};
    const char *const users[] = {"tanaka", "sato", "suzuki"};
    for (int i = 0; i < count; ++i) {
        engine::changelog::Record r;
        r.number = ++number;
        // Spreads the entries evenly over 365 days from the start. The product is computed in 64
        // bits because i times 31536000 overflows an int. With count 1000000, i = 500000 lands
        // 15768000 s later, which is 182.5 days.
        r.time = engine::changelog::TimeText(start.addSecs(qint64(i) * 365 * 86400 / count));
        r.user = QString::fromUtf8(users[i % 3]);
        r.computer = QStringLiteral("office-pc");
        r.program = QStringLiteral("QPN2 2.0.0");
        // If i % 4 == 3, the operation is index 1, or index 3 when also i % 40 == 3 (one entry in
        // forty). Otherwise it is i % 3. So i=0 gives 0, i=3 gives 3, i=4 gives 1, i=5 gives 2 and
        // i=7 gives 1.
        r.operation = QString::fromUtf8(operations[i % 4 == 3 ? (i % 40 == 3 ? 3 : 1) : i % 3]);
        r.table = QStringLiteral("daicyoA");
        // Assets cycle from 1 to 20000, so asset 123 comes at i = 122, 20122 and so on; users
        // cycle in threes, so sato has every third entry.
        r.key = QStringLiteral("ID=%1").arg(1 + i % 20000);
        // Column, before and after texts are the same in every entry. Only the number, time, user,
        // operation, key and hash vary.
        r.column = QStringLiteral("期首簿価、期末簿価、daicyoB");
        r.before = QStringLiteral("120000、108000、12 行");
        r.after = QStringLiteral("108000、97200、13 行");
        r.hash = engine::changelog::ComputeHash(previous, r);
        previous = r.hash;
        const QString fields[] = {r.time, r.user,   r.computer, r.program, r.operation, r.table,
                                  r.key,  r.column, r.before,   r.after,   r.hash};
        // The statement is reset before binding, so the one stepped in the previous pass can be
        // bound and run again.
        insert.reset();
        insert.bindInt64(1, r.number);
        for (int f = 0; f < 11; ++f)
            insert.bindText(f + 2, fields[f]);
        insert.step();
    }
    db.exec(QStringLiteral("COMMIT"));
}

// Runs the work once and prints its wall and CPU seconds beside the text it returns. It flushes so
// each line appears as soon as its step ends.
template <typename Work>
void timed(const char *what, Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuSeconds();
    const QString result = work();
    std::printf("%-44s %7.2f %7.2f  %s\n", what, timer.nsecsElapsed() / 1e9, cpuSeconds() - cpu,
                result.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir temporary;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    const QString data = QDir(base).filePath(QStringLiteral("QPNdata"));
    QDir().mkpath(data);
    ShownNotices schemaNotices;
    SchemaMaker maker(schemaNotices);
    maker.MakeHeadM(base);
    maker.MakeTBL(data);
    appendEntries(data, entries);
    std::printf("%d entries, Rireki.DAT %lld bytes\n", entries,
                static_cast<long long>(QFileInfo(QDir(data).filePath(QStringLiteral("Rireki.DAT"))).size()));
    std::printf("%-44s %7s %7s\n", "step", "wall s", "CPU s");

    ChangeLogBrowser browser(data);
    // What the grid asks for its first screen: every column of 40 rows.
    const auto firstScreen = [&](int from) {
        QString last;
        for (int row = from; row < from + 40 && row < browser.dataset().recordCount(); ++row)
            for (int column = 0; column < browser.dataset().fieldCount(); ++column)
                last = browser.dataset().valueAt(row, column).toString();
        return last;
    };
    timed("viewer opening: count and first screen", [&] {
        // An empty selection shows all entries; show returns their count, and the first screen is
        // then read as the grid would.
        const int rows = browser.show({});
        firstScreen(0);
        return QStringLiteral("%1 rows").arg(rows);
    });
    timed("viewer: choices (operations, users)", [&] {
        browser.loadChoices();
        return QStringLiteral("%1 operations, %2 users").arg(browser.operations().size()).arg(browser.users().size());
    });
    timed("viewer: scrolled to the oldest screen", [&] {
        // Starts 40 rows before the end, which is the oldest screen because the rows come newest
        // first.
        return firstScreen(browser.dataset().recordCount() - 40).left(20);
    });
    timed("viewer: one asset's entries, first screen", [&] {
        ChangeLogSelection selection;
        selection.asset = QStringLiteral("123");
        const int rows = browser.show(selection);
        firstScreen(0);
        return QStringLiteral("%1 rows").arg(rows);
    });
    timed("viewer: one user's entries, first screen", [&] {
        ChangeLogSelection selection;
        selection.user = QStringLiteral("sato");
        const int rows = browser.show(selection);
        firstScreen(0);
        return QStringLiteral("%1 rows").arg(rows);
    });
    // Verification of the whole chain; only the first 20 characters of its message are printed.
    timed("viewer: 検証 (the whole chain)", [&] { return browser.verify().message.left(20); });
    // Frees the viewer's rows before the report. The peak is not reset, so the figure after the
    // report exceeds the previous one only if the report needs more memory than the viewer did.
    browser.dataset().clear();
    std::printf("peak memory of the generation and the viewer %ld MB\n", bench::PeakResidentKb() / 1024);
    timed("report: one month, layout and PDF", [&] {
        ChangeLogSelection selection;
        selection.from = QStringLiteral("2025/06/01");
        selection.to = QStringLiteral("2025/06/30");
        report::ReportFonts fonts;
        // The report takes the register header from the base folder and the entries between the
        // two dates from the data folder.
        const report::ReportDocument document =
            ChangeLogReport::layout(data, ReportHeader::read(base), selection, fonts);
        const QString pdf = QDir(base).filePath(QStringLiteral("month.pdf"));
        // The laid-out document is written as month.pdf in the base folder; the page count is the
        // printed result.
        report::ReportFiles::writePdf(document, pdf);
        return QStringLiteral("%1 pages").arg(document.pageCount());
    });
    std::printf("peak memory with the report %ld MB\n", bench::PeakResidentKb() / 1024);
    return 0;
}
