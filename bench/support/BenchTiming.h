#pragma once

#include <QString>

#include <functional>

namespace qpn::bench {

// Wall-clock and processor seconds of one step. On a machine shared with
// other work the processor time is the steadier of the two.
struct Timing
{
    double wall = 0;
    double cpu = 0; // user + system time of the whole process
};

Timing Measure(const std::function<void()> &work);

// Appends the step as "name<TAB>wall<TAB>cpu<TAB>entries" to the file the
// environment's QPN_BENCH_TIMINGS names (nothing when it is not set), so a
// script can set runs of two builds side by side. entries: change-log
// entries the step added, or -1 when not counted.
void RecordTiming(const QString &name, const Timing &timing, qint64 entries = -1);

// The number of the change log's last entry in the data folder (0 without
// a log), read through the engine.
qint64 LastLogEntry(const QString &dataFolder);

} // namespace qpn::bench
