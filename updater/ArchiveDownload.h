#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

namespace updater {

// Downloads the new version's archive into a file. Only https addresses are fetched, and plain
// http only from this machine (tests and local mirrors); redirects must keep to the same rule.
// The server must answer with a 2xx status and the whole announced body; the size is capped and
// the transfer gives up when no data comes for a while or when it takes too long overall, and at
// once on an error status. The file is replaced only by a complete download, and only by a new
// file: whatever had the name before, a symbolic link included, is never written through.
class ArchiveDownload : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        qint64 maximumBytes = qint64(512) * 1024 * 1024;
        int inactivityTimeoutMs = 60 * 1000;
        int totalTimeoutMs = 60 * 60 * 1000;
    };

    explicit ArchiveDownload(QObject *parent = nullptr);
    ~ArchiveDownload() override;

    void setLimits(const Limits &limits);
    static bool isAllowedUrl(const QUrl &url);
    // Starts downloading url into the file at path; finished() follows, also for a refused address.
    void download(const QUrl &url, const QString &path);
    // Stops a running download without reporting it.
    void abort();
    bool isRunning() const;

signals:
    void progress(qint64 received, qint64 total);
    void finished(bool ok, const QString &error);

private:
    void onMetaData();
    void onReadyRead();
    void onRedirected(const QUrl &url);
    void onFinished();
    void fail(const QString &message);
    // Fails the current download from the event loop, outside the reply's own signals.
    void failLater(const QString &message);
    void finish(bool ok, const QString &message);
    // Gives the complete download the archive's name; the error, or empty.
    QString commitFile();
    // Closes the connection at once; what it still held is dropped.
    void dropReply();
    void stop(bool keepFile);

    Limits m_limits;
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_path;
    QTemporaryFile *m_file = nullptr;
    QTimer m_deadline;
    qint64 m_received = 0;
    bool m_running = false;
    quint64 m_generation = 0; // which download a queued failure belongs to
};

} // namespace updater
