#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <QString>

#include <cstdint>
#include <memory>

// The program's participant record for lists: its own copy of the library's record, and the
// figures the lists show.
class RoomUserInfo
{
public:
    RoomUserInfo() = default;
    RoomUserInfo(const RoomUserInfo &other);
    RoomUserInfo &operator=(const RoomUserInfo &other);

    // A record holding a copy of the library's record (read at once; the copy is unaffected by
    // later changes to the library's), with its name and client type. Null gives an empty record.
    // The user id stays 0.
    static std::shared_ptr<RoomUserInfo> userInfoWithData(const UserInfo *data);

    bool isImport() const { return m_isImport; }
    void setIsImport(bool isImport) { m_isImport = isImport; }
    int32_t clientType() const { return m_clientType; }
    void setClientType(int32_t clientType) { m_clientType = clientType; }
    // The owned copy; null for an empty record.
    const UserInfo *userInfo() const { return m_userInfo.get(); }
    // Keeps a copy of the record (null drops it).
    void setUserInfo(const UserInfo *userInfo);
    int64_t userId() const { return m_userId; }
    void setUserId(int64_t userId) { m_userId = userId; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &userName) { m_userName = userName; }
    int64_t number() const { return m_number; }
    void setNumber(int64_t number) { m_number = number; }
    QString durationStr() const { return m_durationStr; }
    void setDurationStr(const QString &durationStr) { m_durationStr = durationStr; }
    int64_t duration() const { return m_duration; }
    void setDuration(int64_t duration) { m_duration = duration; }
    int64_t goStageNumber() const { return m_goStageNumber; }
    void setGoStageNumber(int64_t goStageNumber) { m_goStageNumber = goStageNumber; }
    QString likeNumber() const { return m_likeNumber; }
    void setLikeNumber(const QString &likeNumber) { m_likeNumber = likeNumber; }

private:
    bool m_isImport = false;
    int32_t m_clientType = 0;
    std::unique_ptr<UserInfo> m_userInfo;
    int64_t m_userId = 0;
    QString m_userName;
    int64_t m_number = 0;
    QString m_durationStr;
    int64_t m_duration = 0;
    int64_t m_goStageNumber = 0;
    QString m_likeNumber;
};
