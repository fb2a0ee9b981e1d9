/*
 * Collects the bytes of each connection until a whole request is there, then answers it once from
 * the table of responses. serve() runs at every readyRead and keeps its progress in properties of
 * the socket, so several connections can be under way together. Everything happens on the event
 * loop, so a test that blocks its thread without running the loop gets no answer.
 */
#include "testsupport/TestHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

TestHttpServer::TestHttpServer()
    : m_server(new QTcpServer(this))
{
    // No port is given, so the system picks a free one, which url() reads back.
    m_server->listen(QHostAddress::LocalHost);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

TestHttpServer::~TestHttpServer() = default;

void TestHttpServer::setResponse(const QString &path, const Response &response)
{
    m_responses.insert(path, response);
}

QUrl TestHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}

QByteArray TestHttpServer::lastBody() const
{
    if (m_raw.isEmpty())
        return {};
    const QByteArray &request = m_raw.constLast();
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

int TestHttpServer::requestCount(const QString &path) const
{
    return int(std::count_if(m_raw.begin(), m_raw.end(), [&](const QByteArray &request) {
        // For "GET /a?x=1 HTTP/1.1" the second word is "/a?x=1", which counts for the path "/a".
        const QString target = QString::fromLatin1(request.split(' ').value(1));
        return target.section('?', 0, 0) == path;
    }));
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    // Bytes that come after the answer are ignored: a connection serves one request.
    if (headEnd < 0 || socket->property("answered").toBool())
        return;
    // A request with a body is answered once the whole body has come.
    const QByteArray requestHead = request.left(headEnd).toLower();
    // The leading line break ties the match to the start of a header line, and the head is
    // lower-cased because header names ignore case.
    const qsizetype lengthAt = requestHead.indexOf("\r\ncontent-length:");
    if (lengthAt >= 0) {
        const qsizetype valueAt = lengthAt + qstrlen("\r\ncontent-length:");
        // The head was cut before its final line break, so no line end is found when this header
        // is the last; the value then runs to the end.
        const qsizetype lineEnd = requestHead.indexOf("\r\n", valueAt);
        const qint64 length
            = requestHead.mid(valueAt, lineEnd < 0 ? -1 : lineEnd - valueAt).trimmed().toLongLong();
        // With the head ending at 100 and a length of 20, the answer waits for 124 bytes.
        if (request.size() - headEnd - 4 < length)
            return;
    }
    socket->setProperty("answered", true);
    ++m_requests;
    m_raw.append(request);

    const QString target = QString::fromLatin1(request.split(' ').value(1));
    // A response set for the exact target, query included, wins over one set for the bare path.
    const QString path = m_responses.contains(target) ? target : target.section('?', 0, 0);
    const Response response
        = m_responses.value(path, Response{404, "not here", Delivery::Whole, {}});
    // The length is that of the full body for every delivery, so a client can tell that a short
    // answer was cut.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\n"
                      + "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n"
                      + "Connection: close\r\n" + response.extraHeaders + "\r\n";
    socket->write(head);
    switch (response.delivery) {
    case Delivery::Whole:
        socket->write(response.body);
        socket->disconnectFromHost();
        break;
    case Delivery::Short:
        socket->write(response.body.left(response.body.size() / 2));
        socket->disconnectFromHost();
        break;
    case Delivery::Stall:
        // The connection stays open, so the client is left waiting for the rest.
        socket->write(response.body.left(10));
        break;
    case Delivery::Trickle: {
        // The timer belongs to the socket and stops with it. At one byte every 100 ms, a body of
        // 20 bytes takes about two seconds.
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, body = response.body, sent] {
            if (*sent < body.size())
                socket->write(body.mid((*sent)++, 1));
        });
        timer->start(100);
        break;
    }
    case Delivery::Paced: {
        // One piece a millisecond at most, and only once the one before has left.
        constexpr qsizetype piece = 64 * 1024;
        auto *timer = new QTimer(socket);
        auto next = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, body = response.body, next] {
            if (*next < body.size() && socket->bytesToWrite() == 0) {
                socket->write(body.mid(*next, piece));
                *next += piece;
            }
        });
        // bytesWritten counts the head too, so the head's bytes are taken off first. With a head
        // of 90, a report of 65626 adds 65536 to m_bodySent.
        auto headLeft = std::make_shared<qint64>(head.size());
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, headLeft](qint64 bytes) {
            const qint64 ofHead = qMin(bytes, *headLeft);
            *headLeft -= ofHead;
            m_bodySent += bytes - ofHead;
        });
        timer->start(1);
        break;
    }
    }
}
