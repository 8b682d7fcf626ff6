#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

// A web server on the loopback address for pages to send to or download from. Every request is
// recorded whole. "/archive.zip" answers as a file to save; everything else with no content.
class HttpServer final : public QObject
{
    Q_OBJECT

public:
    HttpServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Each request as it arrived: request line, headers and body.
    QList<QByteArray> requests;

    qsizetype requestsFor(const QByteArray &path) const
    {
        return std::count_if(requests.cbegin(), requests.cend(),
                             [&](const QByteArray &request) { return request.startsWith("GET " + path + ' '); });
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &received = m_pending[socket];
        received += socket->readAll();
        const qsizetype headersEnd = received.indexOf("\r\n\r\n");
        if (headersEnd < 0)
            return;
        const QByteArray headers = received.left(headersEnd).toLower();
        qsizetype length = 0;
        for (const QByteArray &line : headers.split('\n')) {
            if (line.startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (received.size() < headersEnd + 4 + length)
            return;
        requests.append(received);
        const bool file = received.startsWith("GET /archive.zip ");
        m_pending.remove(socket);
        socket->write(file ? "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n"
                             "Content-Disposition: attachment; filename=archive.zip\r\n"
                             "Content-Length: 4\r\nConnection: close\r\n\r\nPK\x05\x06"
                           : "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
