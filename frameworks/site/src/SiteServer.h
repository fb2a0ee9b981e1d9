#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;
class QTemporaryDir;

// The local stand-in for the class site's web servers, on 127.0.0.1 at a free port: the version
// file, the picture server (upload under a random name, download), the diagnostic archive upload
// (each archive served at the address the upload answers) and the diagnosis report. What it is
// sent stays in a private folder of its own, removed with it; the archives there are bounded in
// number and in bytes, the oldest going first.
class SiteServer : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *VersionFilePath = "/download/orvandale/config/mac/mac.ver";
    static constexpr qint64 MaximumPictureBytes = 50 * 1024 * 1024;
    static constexpr qint64 MaximumArchiveBytes = 256 * 1024 * 1024;
    static constexpr qint64 MaximumReportBytes = 1024 * 1024;
    // The archives kept at most: this many, of this many bytes in all.
    static constexpr int MaximumStoredArchives = 16;
    static constexpr qint64 MaximumStoredArchiveBytes = 512 * 1024 * 1024;
    // Lowers the caps on pictures and archives (tests).
    void setMaximumFormBytes(qint64 bytes)
    {
        m_pictureLimit = std::min(bytes, MaximumPictureBytes);
        m_archiveLimit = std::min(bytes, MaximumArchiveBytes);
    }
    // Lowers the bounds on the archives kept (tests).
    void setStoredArchiveBounds(int count, qint64 bytes)
    {
        m_storedArchiveLimit = std::clamp(count, 1, MaximumStoredArchives);
        m_storedArchiveByteLimit = std::clamp<qint64>(bytes, 1, MaximumStoredArchiveBytes);
    }

    // A diagnosis report as the site read it.
    struct Report
    {
        QString siteId;
        QString userId;
        QString confId;
        QString userName;
        QString desc;
        QString file;
    };

    explicit SiteServer(QObject *parent = nullptr);
    ~SiteServer() override;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool listen();
    // http://127.0.0.1:<port>; empty before listen().
    QUrl baseUrl() const { return m_baseUrl; }
    QUrl versionFileUrl() const { return address(VersionFilePath); }
    QUrl diagnoseUploadUrl() const { return address("/traupload"); }
    QUrl webApiUrl() const { return address("/api/clientDiagnosis"); }
    // The collaborative browser's start page: a page with links to a few more pages of the site,
    // so that a presenter has pages to show the class without the wider web.
    QUrl collaborativeStartPageUrl() const { return address("/collab/start"); }
    // The site settings a class service pushes to every client that joins, with this site's
    // addresses: "pic.server.address", "diagnose.upload.url", "web.api.url",
    // "collaborative.start.page"; none before listen().
    QList<std::pair<QString, QString>> siteSettings() const;
    // Hands siteSettings() to the embedded class service.
    void publishSiteSettings() const;

    // The version file served; by default it names the running version.
    QJsonObject versionFile() const { return m_versionFile; }
    void setVersionFile(const QJsonObject &file) { m_versionFile = file; }

    // What arrived: stored picture names, the archives still kept (their bytes, read from the
    // folder) and reports, in order.
    int pictureCount() const { return m_pictures.size(); }
    QList<QByteArray> archives() const;
    QList<Report> reports() const { return m_reports; }
    // The private folder that holds what was sent; empty when there is none.
    QString folder() const;

private:
    QUrl address(const QString &path) const;
    QHttpServerResponse uploadPicture(const QHttpServerRequest &request);
    QHttpServerResponse downloadPicture(const QString &name) const;
    QHttpServerResponse uploadArchive(const QHttpServerRequest &request);
    QHttpServerResponse downloadArchive(const QString &fileName) const;
    QString archivePath(const QString &fileName) const;
    // Removes the oldest archives until one of bytes more fits the bounds.
    void makeRoomForArchive(qint64 bytes);
    QHttpServerResponse fileReport(const QHttpServerRequest &request);
    // A fresh random name for something stored: 32 hexadecimal digits.
    static QString randomName();

    std::unique_ptr<QHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    QUrl m_baseUrl;
    QJsonObject m_versionFile;
    QMap<QString, QString> m_pictures; // image key -> stored name
    struct StoredArchive
    {
        QString fileName; // 32 hexadecimal digits and ".zip"
        qint64 bytes = 0;
    };
    QList<StoredArchive> m_archives; // oldest first
    qint64 m_archiveBytes = 0;
    QList<Report> m_reports;
    qint64 m_pictureLimit = MaximumPictureBytes;
    qint64 m_archiveLimit = MaximumArchiveBytes;
    int m_storedArchiveLimit = MaximumStoredArchives;
    qint64 m_storedArchiveByteLimit = MaximumStoredArchiveBytes;
};
