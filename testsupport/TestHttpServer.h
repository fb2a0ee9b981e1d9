#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on 127.0.0.1 for tests that talk to a web server. Each path answers with a fixed
// status and body, delivered whole, cut short, stalled after a few bytes, trickled slowly, or
// paced: in 64 KiB pieces, one a millisecond at most and each once the one before has left, so
// that bodySent() tells how much of it the client took before it closed the connection.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    enum class Delivery {
        Whole,
        Short,
        Stall,
        Trickle,
        Paced
    };
    struct Response
    {
        int status = 200;
        QByteArray body;
        Delivery delivery = Delivery::Whole;
        QByteArray extraHeaders; // "Name: value\r\n" lines
    };

    TestHttpServer();
    ~TestHttpServer() override;

    void setResponse(const QString &path, const Response &response);
    QUrl url(const QString &path) const;
    int requestCount() const { return m_requests; }
    // Requests for this path (the query aside). A browser asks for more than the pages it is sent
    // to (a page's icon, say), at times of its own: a wait for one page's request counts these.
    int requestCount(const QString &path) const;
    // Every request as it arrived, head and body, in order.
    const QList<QByteArray> &requests() const { return m_raw; }
    // The body of the last request; empty when none came.
    QByteArray lastBody() const;
    // Body bytes of paced answers that have left the server.
    qint64 bodySent() const { return m_bodySent; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer *m_server;
    QHash<QString, Response> m_responses;
    int m_requests = 0;
    QList<QByteArray> m_raw;
    qint64 m_bodySent = 0;
};
