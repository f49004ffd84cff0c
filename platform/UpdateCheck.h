#pragma once

#include "lib/DateValue.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;

namespace qpn {

// A time of coordinated universal time as a local date-time value; the zero
// date when the time is not valid.
DateTime ToDateTime(const QDateTime &utc);

// The last modification of a file as a local date-time value in the two-second
// steps of the packed file date: an odd second reads as the even second before
// it, and parts of a second are dropped. The zero date when there is no file.
DateTime PackedFileDate(const QString &path);

// Asks the maker's site whether the program file published there is newer
// than the local one: yes exactly when the local date is earlier than the
// published Last-Modified date. A response without that date, a failed request
// or no answer within the time limit all answer no. The check runs on the
// event loop of the calling thread and never waits for the network itself.
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeLimitMs = 10000;

    explicit UpdateCheck(int timeLimitMs = DefaultTimeLimitMs, QObject *parent = nullptr);
    ~UpdateCheck() override;

    // Compares the file base + name with the file name in folder. A check
    // still running is given up first (it reports nothing).
    void start(const QString &base, const QString &name, const QString &folder);
    bool running() const { return !m_reply.isNull(); }

signals:
    void finished(bool newer);

private:
    void headersArrived();
    void giveUp();
    void finish(bool newer);
    void dropReply();

    int m_timeLimitMs;
    DateTime m_localDate = 0;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
};

// The check run to its end: yes when the file base + name is newer than the
// file name in folder.
bool chkUpdate(const QString &base, const QString &name, const QString &folder,
               int timeLimitMs = UpdateCheck::DefaultTimeLimitMs);

} // namespace qpn
