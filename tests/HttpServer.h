#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <chrono>

// A web server on the loopback address for pages to send to or download from. Every request is
// recorded whole. "/archive.zip" answers as a file to save; "/files/PATH" with the file PATH of the
// folder given, if it lies inside it; "/slow/NAME" with a page titled NAME, or as a file to save
// when NAME ends in ".zip", after a delay of `slowAnswer`; "/redirect?to=ADDRESS" with a redirect
// to ADDRESS, and with "&once" only the first time, as "/archive.zip" after that; "/hung/..."
// never; everything else with no content.
class HttpServer final : public QObject
{
    Q_OBJECT

public:
    explicit HttpServer(const QString &folder = {})
        : m_folder(folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath())
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Each request as it arrived: request line, headers and body.
    QList<QByteArray> requests;
    std::chrono::milliseconds slowAnswer{3000};

    bool received(const QByteArray &text) const
    {
        return std::any_of(requests.cbegin(), requests.cend(),
                           [&](const QByteArray &request) { return request.contains(text); });
    }

signals:
    // Each time a request has arrived whole.
    void requestArrived();

public:
    // Waits until `done` holds, in the event loop, where the web engine gets its work done; false
    // when no request has come for 30 s.
    template <typename Done> bool waitUntil(Done done)
    {
        QSignalSpy arrived(this, &HttpServer::requestArrived);
        while (!done()) {
            if (!arrived.wait(30000))
                return false;
        }
        return true;
    }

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
        emit requestArrived();
        const QByteArray target = received.split(' ').value(1);
        const QUrl address(QString::fromLatin1(target));
        const QByteArray path = address.path().toLatin1();
        m_pending.remove(socket);
        if (path == "/archive.zip") {
            answerArchive(socket);
        } else if (path.startsWith("/files/") && !m_folder.isEmpty()) {
            const QString file
                = QFileInfo(m_folder + QLatin1Char('/') + QString::fromLatin1(path.mid(7))).canonicalFilePath();
            QFile content(file);
            if (file.startsWith(m_folder + QLatin1Char('/')) && content.open(QIODevice::ReadOnly))
                answer(socket, "200 OK", QMimeDatabase().mimeTypeForFile(file).name().toLatin1(), content.readAll());
            else
                answer(socket, "404 Not Found", "text/plain", {});
        } else if (path == "/redirect") {
            const QUrlQuery query(address);
            if (query.hasQueryItem(QStringLiteral("once")) && requestsFor(target) > 1) {
                answerArchive(socket);
            } else {
                socket->write("HTTP/1.1 302 Found\r\nLocation: "
                              + QUrl(query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded)).toEncoded()
                              + "\r\nCache-Control: no-store\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            }
        } else if (path.startsWith("/hung/")) {
            // Left open, unanswered, until the page or the server goes.
        } else if (path.startsWith("/slow/") && path.endsWith(".zip")) {
            QTimer::singleShot(slowAnswer, socket, [socket] { answerArchive(socket); });
        } else if (path.startsWith("/slow/")) {
            const QByteArray page = "<!DOCTYPE html><title>" + path.mid(6) + "</title><p>At last.</p>";
            QTimer::singleShot(slowAnswer, socket, [socket, page] { answer(socket, "200 OK", "text/html", page); });
        } else {
            socket->write("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    }

    static void answerArchive(QTcpSocket *socket)
    {
        answer(socket, "200 OK", "application/zip\r\nContent-Disposition: attachment; filename=archive.zip",
               QByteArray("PK\x05\x06", 4));
    }

    static void answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &type, const QByteArray &body)
    {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QString m_folder;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
