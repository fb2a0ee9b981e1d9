#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTemporaryDir;

// Receiver of the log upload's statuses: "Play", "End" or "Fail".
class PostLogsDelegate
{
public:
    virtual ~PostLogsDelegate() = default;
    virtual void postLogStatus(const QString & /*status*/) {}
};

// The diagnostic log upload and keeper of the class's identity for its reports (site, user,
// role, class). An upload packs the recent log files and an information file into a zip archive,
// sends it to the diagnosis server as a form and then files an XML report that points to the
// stored archive. Statuses go to the receiver unless the class service asked for the logs.
//
// The archive and the form's body are made on a worker thread, in a private folder of their own
// that is removed when the upload ends; the log files are only read. Everything else runs on the
// main thread.
class PostService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *Boundary = "----WebKitFormBoundaryh9XfB2sVd7GuJ4aE----";
    static constexpr const char *DefaultDescription = "Mac Orvandale Log";
    static constexpr int SendDelayMs = 2000;
    static constexpr qint64 ReplyCap = 1024 * 1024;
    static constexpr int TimeoutMs = 60 * 1000;

    static PostService *sharePostService();

    int32_t userSiteId() const { return m_userSiteId; }
    void setUserSiteId(int32_t siteId) { m_userSiteId = siteId; }
    int64_t myUsrId() const { return m_myUsrId; }
    void setMyUsrId(int64_t userId) { m_myUsrId = userId; }
    QString myName() const { return m_myName; }
    void setMyName(const QString &name) { m_myName = name; }
    int32_t myRole() const { return m_myRole; }
    void setMyRole(int32_t role) { m_myRole = role; }
    QString confId() const { return m_confId; }
    void setConfId(const QString &id) { m_confId = id; }
    QString confName() const { return m_confName; }
    void setConfName(const QString &name) { m_confName = name; }
    QString inpuStr() const { return m_inpuStr; }
    void setInpuStr(const QString &text) { m_inpuStr = text; }
    // The report's address; only http and https addresses are taken.
    QString webApiUrl() const { return m_webApiUrl; }
    void setWebApiUrl(const QString &url);
    // The archive upload's address; only http and https addresses are taken.
    QUrl postUrl() const { return m_postUrl; }
    void setUploadUrl(const QString &url);
    PostLogsDelegate *postLogDelegate() const { return m_postLogDelegate; }
    void setPostLogDelegate(PostLogsDelegate *delegate) { m_postLogDelegate = delegate; }
    // The class service asked for the logs: the next upload reports no statuses. It holds for that
    // upload only; a report the user sends later shows its result.
    bool serverRequest() const { return m_serverRequest; }
    void setServerRequest(bool request) { m_serverRequest = request; }

    // Starts an upload and returns at once; after SendDelayMs the receiver gets "Play" and the
    // archive is sent, then "End" or "Fail".
    void getSendData();

    // --- the pieces of an upload, for tests and the benchmark --------------------------------------
    // The information file's dictionary at now.
    QVariantMap infoDictionary(const QDateTime &now) const;
    // {"type": "linux", "version": VERSION_ID of the os-release file when it names one}.
    static QVariantMap osDictionary(const QString &osReleasePath);
    // Whether a log file made at created is recent enough at now: at most 3 whole days old
    // (3 days 23 hours is, 4 days is not).
    static bool isRecentLog(const QDateTime &created, const QDateTime &now);
    // The log files of folder an upload takes: names beginning with "Orvandale", recent, made at
    // their birth time (the last change where the file system keeps no birth time).
    static QStringList recentLogs(const QString &folder, const QDateTime &now);
    // The form around the archive's bytes: head and tail.
    static QByteArray uploadBodyHead(const QString &uploadFileName);
    static QByteArray uploadBodyTail();
    // The XML report for the stored archive's address.
    QByteArray reportXml(const QString &fileAddress) const;
    // The status a report reply gives: "End" for character data "ok", "Fail" for "fail" (the
    // last such run decides), nothing otherwise; "Fail" for a reply that is not XML.
    static std::optional<QString> reportStatus(const QByteArray &reply);

    struct UploadJob
    {
        QString folder;   // the upload's private folder; the archive and the body go there
        QString infoPath; // the information file, added under its own name
        QStringList logs; // log files, added under their own names
        QString uploadFileName;
    };
    struct UploadBody
    {
        bool ok = false;
        QString path; // the form's body: head, archive, tail
        qint64 size = 0;
    };
    // Makes the archive and the form's body; runs on any thread.
    static UploadBody buildUploadBody(const UploadJob &job);

    // Test settings: the log folder (the program's by default), the os-release file and the delay
    // before sending.
    void setLogFolder(const QString &folder) { m_logFolder = folder; }
    void setOsReleasePath(const QString &path) { m_osReleasePath = path; }
    void setSendDelayMs(int milliseconds) { m_sendDelayMs = milliseconds; }

private:
    PostService();

    struct Upload;
    void send(const std::shared_ptr<Upload> &upload);
    void fileReport(const std::shared_ptr<Upload> &upload, const QString &fileAddress);
    void report(const std::shared_ptr<Upload> &upload, const QString &status);

    int32_t m_userSiteId = 0;
    int64_t m_myUsrId = 0;
    QString m_myName;
    int32_t m_myRole = 0;
    QString m_confId;
    QString m_confName;
    QString m_inpuStr;
    QString m_webApiUrl;
    QUrl m_postUrl;
    PostLogsDelegate *m_postLogDelegate = nullptr;
    bool m_serverRequest = false;

    QString m_logFolder;
    QString m_osReleasePath = QStringLiteral("/etc/os-release");
    int m_sendDelayMs = SendDelayMs;
    QNetworkAccessManager *m_manager;
};
