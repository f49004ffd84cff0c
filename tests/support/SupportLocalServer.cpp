/*
 * Serves canned HTTP responses over loopback: each connection is parented to the server and
 * answered once, on the first readyRead that holds a complete request head, with the response set
 * for its path.
 */
#include "tests/support/SupportLocalServer.h"

#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

namespace qpn::test {

LocalServer::LocalServer()
{
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost)) << m_server.errorString().toStdString();
    connect(&m_server, &QTcpServer::newConnection, this, &LocalServer::accept);
}

void LocalServer::serve(const QString &path, Response response)
{
    m_responses.insert(path, std::move(response));
}

QString LocalServer::root() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

QString LocalServer::unreachableRoot()
{
    // Listening without a port picks a free one; once closed, nothing listens there, though
    // another process could take it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

void LocalServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    }
}

void LocalServer::answer(QTcpSocket *socket)
{
    // Waits until the headers end with a blank line, peeking up to 64 KiB without consuming; the
    // property stops a later readyRead from answering twice.
    if (socket->property("answered").toBool() || !socket->peek(1 << 16).contains("\r\n\r\n"))
        return;
    socket->setProperty("answered", true);
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    // For "GET /QPN/QPN_manual.pdf HTTP/1.1" the path is "QPN/QPN_manual.pdf"; requests are
    // counted even when never answered.
    const QString path = requestLine.size() > 1
                             ? QUrl::fromPercentEncoding(requestLine.at(1)).mid(1) // without the leading "/"
                             : QString();
    ++m_requests[path];
    Response response = m_responses.value(path, Response{404, "not here", {}, Response::Delivery::Whole});
    if (response.delivery == Response::Delivery::NeverAnswer)
        return;

    // CutShort announces 1000 bytes beyond the body, so a 5-byte body goes out under
    // Content-Length 1005 before the connection closes.
    const qsizetype announced =
        response.body.size() + (response.delivery == Response::Delivery::CutShort ? 1000 : 0);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status)
                      + (response.status == 200 ? " OK" : response.status == 404 ? " Not Found" : " Status")
                      + "\r\nContent-Length: " + QByteArray::number(announced) + "\r\nConnection: close\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    socket->write(head + "\r\n" + response.body);
    socket->flush();
    socket->disconnectFromHost();
}

QPair<QByteArray, QByteArray> LastModified(const char *httpDate)
{
    return {"Last-Modified", httpDate};
}

} // namespace qpn::test
