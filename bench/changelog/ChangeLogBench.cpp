// Verification of a long change log: a log of ENTRIES chained entries (edits
// of asset rows, as a busy year leaves them) is written straight into
// Rireki.DAT, then the whole chain is checked twice, with an anchor, as
// `qpn log --verify --anchor` does. Wall and CPU time of each check.
//
//   qpn_bench_changelog [ENTRIES] [FOLDER]      (default 1000000, a temporary folder)
#include "engine/ChangeLogRecord.h"
#include "engine/Table.h"
#include "store/ChangeLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sqlite3.h>

#include <sys/resource.h>

#include <cstdio>

using namespace qpn;

namespace {

// Process CPU time so far, user plus system, in seconds; the microsecond parts are added before
// dividing, so their sum may exceed one second without loss.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Writes the entries with one prepared statement in one transaction.
QString writeLog(const QString &folder, qint64 entries)
{
    // The Table only creates Rireki.DAT with the log's schema; the rows themselves go in through
    // raw SQLite below.
    engine::Table table;
    table.setDatabaseName(folder);
    table.createTable(engine::changelog::LogSchema());
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(folder).filePath(QStringLiteral("Rireki.DAT")).toUtf8().constData(), &db);
    // Drops the trigger named qpn_check_insert, if the schema made one, so it does not act on
    // these direct inserts, and opens the single transaction that is committed after the loop.
    sqlite3_exec(db, "DROP TRIGGER IF EXISTS qpn_check_insert; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Rireki VALUES(?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    QString previous;
    QString first;
    // Entry n is stamped 7·n seconds after this UTC start, so entry 3 comes 21 seconds after it.
    const QDateTime start(QDate(2025, 4, 1), QTime(9, 0), QTimeZone::utc());
    for (qint64 n = 1; n <= entries; ++n) {
        engine::changelog::Record r;
        r.number = n;
        r.time = engine::changelog::TimeText(start.addSecs(n * 7));
        r.user = QStringLiteral("keiri");
        r.computer = QStringLiteral("office-pc");
        r.program = QStringLiteral("QPN2 2.0.0");
        r.operation = QStringLiteral("資産登録");
        r.table = QStringLiteral("daicyoA");
        // Keys cycle over 20000 assets: entry 1 is ID=2, and entry 20000 is ID=1 because 20000 %
        // 20000 + 1 = 1.
        r.key = QStringLiteral("ID=%1").arg(n % 20000 + 1);
        r.column = QStringLiteral("購入価格");
        r.before = QString::number(n * 13 % 1000000);
        r.after = QString::number(n * 17 % 1000000);
        // ComputeHash gets the previous entry's hash, which is empty for entry 1, and its result
        // is the next entry's input. This chains every entry to the one before it.
        r.hash = engine::changelog::ComputeHash(previous, r);
        previous = r.hash;
        if (n == 1)
            first = r.hash;
        sqlite3_bind_int64(insert, 1, n);
        // The 11 text columns, in table order after the number, go to parameters 2 to 12.
        // SQLITE_TRANSIENT makes SQLite copy each text, because the UTF-8 buffer is destroyed at
        // the end of each pass.
        const QString fields[] = {r.time, r.user, r.computer, r.program, r.operation, r.table,
                                  r.key,  r.column, r.before, r.after, r.hash};
        for (int i = 0; i < 11; ++i) {
            const QByteArray utf8 = fields[i].toUtf8();
            sqlite3_bind_text(insert, i + 2, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The anchor file records entry number 1 and its hash, as "1:" followed by the hash.
    QFile anchor(QDir(folder).filePath(engine::changelog::AnchorFileName()));
    if (anchor.open(QIODevice::WriteOnly))
        anchor.write(QStringLiteral("1:%1\n").arg(first).toUtf8());
    // The last hash is returned so main can pass it with the entry count as the expected end of
    // the chain.
    return previous;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000000;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    QDir().mkpath(folder);
    std::printf("writing %lld entries...\n", static_cast<long long>(entries));
    const QString last = writeLog(folder, entries);
    std::printf("Rireki.DAT: %.1f MB (%.0f bytes per entry)\n",
                double(QFile(QDir(folder).filePath(QStringLiteral("Rireki.DAT"))).size()) / 1e6,
                double(QFile(QDir(folder).filePath(QStringLiteral("Rireki.DAT"))).size()) / double(entries));
    // The same check runs twice, and each run is timed on its own, so the two figures can be
    // compared.
    for (int run = 1; run <= 2; ++run) {
        QElapsedTimer wall;
        const double cpu = cpuSeconds();
        wall.start();
        // The anchor given here is the last entry's number and hash, exactly as writeLog returned
        // them.
        const store::ChangeLogVerification result = store::VerifyChangeLog(folder, {{entries, last}});
        std::printf("verify %d: %.2f s wall, %.2f s CPU, %s\n", run, double(wall.elapsed()) / 1000.0,
                    cpuSeconds() - cpu, result.ok ? "ok" : qPrintable(result.message));
    }
    return 0;
}
