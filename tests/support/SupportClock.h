#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace qpn::test {

// Japan time, nine hours ahead of UTC, while the object lives, whatever zone
// the machine keeps.
class JapanTime
{
public:
    JapanTime();
    ~JapanTime();
    JapanTime(const JapanTime &) = delete;
    JapanTime &operator=(const JapanTime &) = delete;

private:
    QByteArray m_previous;
    bool m_hadZone;
};

// 1 April 2019 at the given local time.
QDateTime April1st2019(int hour, int minute, int second);

// Writes the program file QPN2 into folder, last modified at the given time.
void WriteProgramFile(const QString &folder, const QDateTime &modified);

} // namespace qpn::test
