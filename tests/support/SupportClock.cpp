/*
 * Test helpers for local time: a scoped switch of the time zone, and writing the program file with
 * a chosen modification time.
 */
#include "tests/support/SupportClock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ctime>

namespace qpn::test {

JapanTime::JapanTime() : m_previous(qgetenv("TZ")), m_hadZone(qEnvironmentVariableIsSet("TZ"))
{
    // tzset makes the C library reread TZ so local time follows at once; the destructor restores
    // or removes the old value the same way.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
}

JapanTime::~JapanTime()
{
    if (m_hadZone)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    tzset();
}

QDateTime April1st2019(int hour, int minute, int second)
{
    return QDateTime(QDate(2019, 4, 1), QTime(hour, minute, second), Qt::LocalTime);
}

void WriteProgramFile(const QString &folder, const QDateTime &modified)
{
    QFile file(QDir(folder).filePath(QStringLiteral("QPN2")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("program");
    ASSERT_TRUE(file.flush()); // the time is set after the last write
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace qpn::test
