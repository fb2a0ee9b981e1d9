/*
 * Builds and copies participant records that own their data. Library records are copied field by
 * field and their names decoded, while copying one RoomUserInfo to another duplicates the whole
 * owned record, so no two share one.
 */
#include "bridge/RoomUserInfo.h"

#include <QStringDecoder>

namespace {

// The fields the program keeps of a library record; the last two stay empty.
std::unique_ptr<UserInfo> copyOf(const UserInfo &data)
{
    auto copy = std::make_unique<UserInfo>();
    copy->m_userId = data.m_userId;
    copy->m_name = data.m_name;
    copy->m_role = data.m_role;
    copy->m_groupId = data.m_groupId;
    copy->m_status = data.m_status;
    copy->m_clientType = data.m_clientType;
    copy->m_appVersion = data.m_appVersion;
    copy->m_joinTime = data.m_joinTime;
    return copy;
}

// Empty when the bytes are not UTF-8: a name half replaced by substitutes would mislead.
QString decodedName(const std::string &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error: the bytes 41 C3 give an
    // empty name, not "A".
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Declaring QString forces the decoding here; with auto it would be delayed, and hasError
    // would be asked too early.
    QString name = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return decoder.hasError() ? QString() : name;
}

} // namespace

RoomUserInfo::RoomUserInfo(const RoomUserInfo &other)
{
    *this = other;
}

RoomUserInfo &RoomUserInfo::operator=(const RoomUserInfo &other)
{
    if (this == &other)
        return *this;
    m_isImport = other.m_isImport;
    m_clientType = other.m_clientType;
    m_userInfo = other.m_userInfo ? std::make_unique<UserInfo>(*other.m_userInfo) : nullptr;
    m_userId = other.m_userId;
    m_userName = other.m_userName;
    m_number = other.m_number;
    m_durationStr = other.m_durationStr;
    m_duration = other.m_duration;
    m_goStageNumber = other.m_goStageNumber;
    m_likeNumber = other.m_likeNumber;
    return *this;
}

std::shared_ptr<RoomUserInfo> RoomUserInfo::userInfoWithData(const UserInfo *data)
{
    auto record = std::make_shared<RoomUserInfo>();
    if (!data)
        return record;
    record->m_userInfo = copyOf(*data);
    // The undecoded bytes remain in the copy's m_name even when this comes out empty.
    record->m_userName = decodedName(data->m_name);
    record->m_clientType = data->m_clientType;
    return record;
}

void RoomUserInfo::setUserInfo(const UserInfo *userInfo)
{
    // Replaces only the owned record; the name and client type set earlier stay.
    m_userInfo = userInfo ? copyOf(*userInfo) : nullptr;
}
