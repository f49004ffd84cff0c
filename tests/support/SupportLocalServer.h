#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

namespace qpn::test {

// An HTTP server on the loopback address for the online services' tests: it
// answers each path with a fixed response, 404 for any path not set. It runs
// on the test's own event loop, which the code under test spins while it
// waits.
class LocalServer : public QObject
{
public:
    struct Response
    {
        enum class Delivery {
            Whole,       // the whole body, as announced
            CutShort,    // announces more than it sends, then hangs up
            NeverAnswer, // takes the request and says nothing
        };
        using Headers = QList<QPair<QByteArray, QByteArray>>;

        Response(int status_ = 200, QByteArray body_ = {}, Headers headers_ = {},
                 Delivery delivery_ = Delivery::Whole)
            : status(status_), body(std::move(body_)), headers(std::move(headers_)), delivery(delivery_)
        {
        }

        int status;
        QByteArray body;
        Headers headers;
        Delivery delivery;
    };

    LocalServer();

    void serve(const QString &path, Response response);
    // "http://127.0.0.1:PORT/"
    QString root() const;
    // How many requests asked for the path ("QPN2", "QPN/QPN_manual.pdf").
    int requests(const QString &path) const { return m_requests.value(path); }

    // A loopback root where nothing listens.
    static QString unreachableRoot();

private:
    void accept();
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    QHash<QString, int> m_requests;
};

// A Last-Modified header.
QPair<QByteArray, QByteArray> LastModified(const char *httpDate);

} // namespace qpn::test
