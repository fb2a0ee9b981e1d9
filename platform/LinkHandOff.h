#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Hands a class link from a second start of the program to the one already running, over a
// per-user local socket in a private (0700) folder.
//
// On the wire a link is a 4-byte big-endian length followed by that many bytes of UTF-8; the
// running program answers one byte when it took the link. Anything else is dropped.
class LinkHandOff : public QObject
{
    Q_OBJECT
public:
    // Longest link accepted, in bytes of UTF-8.
    static constexpr int MaximumLinkBytes = 8 * 1024;

    explicit LinkHandOff(QObject *parent = nullptr);
    ~LinkHandOff() override;

    // The socket path: <private temporary folder>/orvandale-link.
    static QString socketPath();
    // Called by a second start: sends link to the running program. False when none is running
    // or it did not take the link (empty, too long or not text).
    static bool sendToRunning(const QString &link, int timeoutMs = 1000);
    // Called by the first start: begins listening; false when another instance already listens.
    // A socket file left behind by a program that is gone is removed first.
    bool listen();

signals:
    void linkReceived(const QString &link);

private:
    void serve(QLocalSocket *socket);
    void readLink(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
};
