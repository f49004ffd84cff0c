#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace qpn {

// Fetches one document into memory without waiting for it: the body arrives
// through loaded, or the reason it could not be fetched (in the user's words)
// through failed. A new fetch drops the one still running.
class RemoteDocument : public QObject
{
    Q_OBJECT

public:
    explicit RemoteDocument(QObject *parent = nullptr);
    ~RemoteDocument() override;

    void fetch(const QUrl &address);
    bool fetching() const { return !m_reply.isNull(); }
    // Drops the fetch still running; nothing is signalled for it.
    void cancel() { drop(); }

signals:
    void loaded(const QByteArray &body);
    void failed(const QString &reason);

private:
    void replyFinished();
    void drop();

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
};

} // namespace qpn
