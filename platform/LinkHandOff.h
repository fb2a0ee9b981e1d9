#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Hands a class link from a second start of the program to the one already running, over a
// per-user local socket in a private (0700) folder.
class LinkHandOff : public QObject
{
    Q_OBJECT
public:
    explicit LinkHandOff(QObject *parent = nullptr);
    ~LinkHandOff() override;

    // The socket path: <private temporary folder>/orvandale-link.
    static QString socketPath();
    // Called by a second start: sends link to the running program. False when none is running.
    static bool sendToRunning(const QString &link, int timeoutMs = 1000);
    // Called by the first start: begins listening; false when another instance already listens.
    bool listen();

signals:
    void linkReceived(const QString &link);

private:
    QLocalServer *m_server = nullptr;
};
