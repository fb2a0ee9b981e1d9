#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>

// Receiver of the log upload's statuses: "Play", "End" or "Fail".
class PostLogsDelegate
{
public:
    virtual ~PostLogsDelegate() = default;
    virtual void postLogStatus(const QString & /*status*/) {}
};

// The diagnostic log upload service and keeper of the class's identity for its reports (site,
// user, role, class). It keeps the identity and the addresses the room hands it; it makes no
// archive and uploads nothing.
class PostService
{
public:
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
    QString webApiUrl() const { return m_webApiUrl; }
    void setWebApiUrl(const QString &url) { m_webApiUrl = url; }
    // The archive upload's address; only http and https addresses are taken.
    QUrl postUrl() const { return m_postUrl; }
    void setUploadUrl(const QString &url);
    PostLogsDelegate *postLogDelegate() const { return m_postLogDelegate; }
    void setPostLogDelegate(PostLogsDelegate *delegate) { m_postLogDelegate = delegate; }
    bool serverRequest() const { return m_serverRequest; }
    void setServerRequest(bool request) { m_serverRequest = request; }

private:
    PostService() = default;

    int32_t m_userSiteId = 0;
    int64_t m_myUsrId = 0;
    QString m_myName;
    int32_t m_myRole = 0;
    QString m_confId;
    QString m_confName;
    QString m_webApiUrl;
    QUrl m_postUrl;
    PostLogsDelegate *m_postLogDelegate = nullptr;
    bool m_serverRequest = false;
};
