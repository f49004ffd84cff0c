#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Every test runs with the register's own locale and time zone, whatever the
// machine's are: dates near midnight and file times depend on the zone, and
// CTest's per-test ENVIRONMENT list does not survive test discovery.
inline void UseTestEnvironment()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    qputenv("TZ", "Asia/Tokyo");
    tzset();
}
