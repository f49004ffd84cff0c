/*
 * Decides whether a published program file is newer by comparing its Last-Modified header with the
 * local file's date, rounded down to an even second. start sends the request, and headersArrived
 * answers as soon as a final status is known. A deadline timer covers the whole check. finish
 * always drops the reply before emitting, and chkUpdate wraps all of this in a local event loop so
 * that it can be called as one blocking function.
 */
#include "platform/UpdateCheck.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace qpn {

namespace {

constexpr double MsecsPerDay = 24.0 * 60 * 60 * 1000;

DateTime FromLocal(const QDateTime &local)
{
    // The time of day is added as a fraction of a day, so 18:00 adds 0.75 to the date's value.
    return FromQDate(local.date()) + local.time().msecsSinceStartOfDay() / MsecsPerDay;
}

} // namespace

DateTime ToDateTime(const QDateTime &utc)
{
    if (!utc.isValid())
        return 0;
    return FromLocal(utc.toLocalTime());
}

DateTime PackedFileDate(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return 0;
    const QDateTime modified = file.lastModified().toLocalTime();
    const QTime time = modified.time();
    // Odd seconds drop to the even second before them, and milliseconds are lost: 10:15:37.8
    // becomes 10:15:36.
    const QTime packed(time.hour(), time.minute(), time.second() - time.second() % 2);
    return FromLocal(QDateTime(modified.date(), packed, Qt::LocalTime));
}

UpdateCheck::UpdateCheck(int timeLimitMs, QObject *parent) : QObject(parent), m_timeLimitMs(timeLimitMs)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &UpdateCheck::giveUp);
}

UpdateCheck::~UpdateCheck()
{
    dropReply();
}

void UpdateCheck::start(const QString &base, const QString &name, const QString &folder)
{
    dropReply();
    m_localDate = PackedFileDate(QDir(folder).filePath(name));
    const QUrl address(base + name);
    // A local date of 0 means there is no local file to compare with.
    if (m_localDate == 0 || !address.isValid() || address.isRelative()) {
        // Nothing to compare or nowhere to ask: no, answered as a finished
        // check answers, after start returned.
        QTimer::singleShot(0, this, [this] { emit finished(false); });
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The transfer timeout only catches a stalled transfer. m_deadline below limits the whole
    // check.
    request.setTransferTimeout(m_timeLimitMs);
    m_reply = m_manager.get(request);
    // Only the headers are wanted: the answer is decided as soon as they are
    // there, and the body of the program file is never fetched.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateCheck::headersArrived);
    // Headers may first be seen at any of these three signals, depending on the reply. Whichever
    // comes first decides the answer, and later calls find no reply.
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateCheck::headersArrived);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::headersArrived);
    m_deadline.start(m_timeLimitMs);
}

void UpdateCheck::headersArrived()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError) {
        finish(false);
        return;
    }
    if (!status.isValid()) {
        if (reply->isFinished())
            finish(false);
        return; // still waiting for the response
    }
    // A redirect that is followed shows its own headers first.
    const int code = status.toInt();
    // A redirect status is only passed over while the reply is still running; at the end it counts
    // as a failure below.
    if (code >= 300 && code < 400 && !reply->isFinished())
        return;
    if (code < 200 || code > 299) {
        finish(false);
        return;
    }
    // A missing Last-Modified header gives an invalid time and so the zero date.
    const DateTime remoteDate = ToDateTime(reply->header(QNetworkRequest::LastModifiedHeader).toDateTime());
    finish(m_localDate < remoteDate);
}

void UpdateCheck::giveUp()
{
    // Without this guard, a deadline reached after the reply was dropped would report a second
    // answer.
    if (running())
        finish(false);
}

void UpdateCheck::finish(bool newer)
{
    // The reply is dropped before emitting, so running() is false in the slots.
    dropReply();
    emit finished(newer);
}

void UpdateCheck::dropReply()
{
    m_deadline.stop();
    if (QNetworkReply *reply = m_reply) {
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool chkUpdate(const QString &base, const QString &name, const QString &folder, int timeLimitMs)
{
    UpdateCheck check(timeLimitMs);
    bool newer = false;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&check, &UpdateCheck::finished, &loop, [&](bool answer) {
        newer = answer;
        done = true;
        loop.quit();
    });
    check.start(base, name, folder);
    // start never answers before it returns, but done also covers an answer that comes before
    // exec, where the loop would otherwise wait for a quit that never comes.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return newer;
}

} // namespace qpn
