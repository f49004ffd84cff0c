/*
 * Fetches one document at a time through a single network manager and reports it by signal. fetch
 * drops any reply still running and starts a new one, and replyFinished turns the finished reply
 * into loaded or failed. drop detaches and aborts the reply, so an abandoned fetch never signals.
 */
#include "platform/RemoteDocument.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace qpn {

namespace {

// A transfer that receives nothing for this long is given up.
constexpr int IdleTimeoutMs = 30000;

QString reasonOf(QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP status outside 2xx is reported before any network error, because it is what the
    // server actually said.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        const QString phrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        QString text = QStringLiteral("サーバーの応答が %1").arg(status.toInt());
        if (!phrase.isEmpty())
            text += QLatin1Char(' ') + phrase;
        return text + QStringLiteral(" でした。");
    }
    if (reply.error() == QNetworkReply::OperationCanceledError || reply.error() == QNetworkReply::TimeoutError)
        return QStringLiteral("応答がないため、読み込みを打ち切りました。");
    return QStringLiteral("接続できませんでした（%1）。").arg(reply.errorString());
}

} // namespace

RemoteDocument::RemoteDocument(QObject *parent) : QObject(parent) {}

RemoteDocument::~RemoteDocument()
{
    drop();
}

void RemoteDocument::fetch(const QUrl &address)
{
    drop();
    if (!address.isValid() || address.isRelative()) {
        const QString reason = QStringLiteral("アドレスが正しくありません。");
        // The refusal is signalled from the event loop, so it reaches the caller after fetch
        // returns, just as a network failure would.
        QTimer::singleShot(0, this, [this, reason] { emit failed(reason); });
        return;
    }
    QNetworkRequest request(address);
    // Redirects are followed, except those from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(IdleTimeoutMs);
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::finished, this, &RemoteDocument::replyFinished);
}

void RemoteDocument::replyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply without an HTTP status counts as success when it has no error.
    const bool ok = reply->error() == QNetworkReply::NoError
                    && (!status.isValid() || (status.toInt() >= 200 && status.toInt() <= 299));
    // The body is read before drop, which aborts the reply and schedules its deletion.
    const QByteArray body = ok ? reply->readAll() : QByteArray();
    const QString reason = ok ? QString() : reasonOf(*reply);
    // The reply is dropped before the signals are emitted, so fetching() is false in the slots and
    // a slot may start a new fetch.
    drop();
    if (ok)
        emit loaded(body);
    else
        emit failed(reason);
}

void RemoteDocument::drop()
{
    if (QNetworkReply *reply = m_reply) {
        m_reply.clear();
        // Disconnecting first keeps the finished signal caused by abort from reaching
        // replyFinished.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

} // namespace qpn
