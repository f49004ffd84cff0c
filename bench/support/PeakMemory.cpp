/*
 * Reads the process's peak resident set from the Linux proc status file and restarts that peak
 * through the clear_refs file; both fail quietly off Linux.
 */
#include "bench/support/PeakMemory.h"

#include <QByteArray>
#include <QFile>

namespace qpn::bench {

long PeakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace qpn::bench
