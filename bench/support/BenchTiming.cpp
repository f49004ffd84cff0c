/*
 * Times a piece of work and appends the result to a tab-separated file, and reads the highest log
 * number from a data folder. Measure returns wall seconds and process CPU seconds, and
 * RecordTiming writes one line per call only when QPN_BENCH_TIMINGS names a file. LastLogEntry
 * returns 0 when Rireki.DAT is absent or its maximum No is null.
 */
#include "bench/support/BenchTiming.h"

#include "engine/Field.h"
#include "engine/Query.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <ctime>

namespace qpn::bench {

namespace {

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

Timing Measure(const std::function<void()> &work)
{
    QElapsedTimer wall;
    const double cpuStart = processSeconds();
    wall.start();
    work();
    return {double(wall.nsecsElapsed()) / 1e9, processSeconds() - cpuStart};
}

void RecordTiming(const QString &name, const Timing &timing, qint64 entries)
{
    const QString path = qEnvironmentVariable("QPN_BENCH_TIMINGS");
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that cannot be opened stops the program instead of dropping the timing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        qFatal("cannot write the timings to %s", qPrintable(path));
    // Each line holds the name, the wall and CPU times to three decimals, and the entry count.
    file.write(QStringLiteral("%1\t%2\t%3\t%4\n")
                   .arg(name)
                   .arg(timing.wall, 0, 'f', 3)
                   .arg(timing.cpu, 0, 'f', 3)
                   .arg(entries)
                   .toUtf8());
}

qint64 LastLogEntry(const QString &dataFolder)
{
    if (!QFileInfo::exists(QDir(dataFolder).filePath(QStringLiteral("Rireki.DAT"))))
        return 0;
    engine::Query last;
    last.setDatabaseName(dataFolder);
    last.setSql(QStringLiteral("select max(No) as N from Rireki"));
    last.open();
    const engine::Field &number = last.fieldByName(QStringLiteral("N"));
    return number.isNull() ? 0 : number.asInteger();
}

} // namespace qpn::bench
