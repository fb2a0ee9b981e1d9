#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Hands a class link from a second start of the program to the one already running, or asks the
// running one to bring its window forward, over a per-user local socket in a private (0700) folder.
//
// On the wire a request is one byte naming it: 'L' is followed by a 4-byte big-endian length and
// that many bytes of UTF-8 (a link); 'R' (raise the window) by nothing. The running program
// answers one byte when it took the request. Anything else is dropped.
class LinkHandOff : public QObject
{
    Q_OBJECT
public:
    // Longest link accepted, in bytes of UTF-8.
    static constexpr int MaximumLinkBytes = 8 * 1024;

    // How a request to the running program went.
    enum class Reply {
        Taken,
        // A program runs but did not take the request (a link empty, too long or not text, or no
        // answer in time).
        Refused,
        NobodyRunning,
    };

    explicit LinkHandOff(QObject *parent = nullptr);
    ~LinkHandOff() override;

    // The socket path: <private temporary folder>/orvandale-link.
    static QString socketPath();
    // Called by a second start: sends link to the running program.
    static Reply sendToRunning(const QString &link, int timeoutMs = 1000);
    // Called by a second start without a link: asks the running program to show its window.
    static Reply raiseRunning(int timeoutMs = 1000);
    // Called by the first start: begins listening; false when another instance already listens.
    // A socket file left behind by a program that is gone is removed first.
    bool listen();
    bool isListening() const;

signals:
    void linkReceived(const QString &link);
    void raiseRequested();

private:
    static Reply request(const QByteArray &message, int timeoutMs);
    void serve(QLocalSocket *socket);
    void readRequest(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
};
