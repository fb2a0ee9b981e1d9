#pragma once

#include "bridge/UserInfoBits.h"

#include <QString>

#include <cstdint>

// The participant lists' readings of a library record, named once for the lists, their actions
// and the confirmation dialog.
namespace ParticipantRules {

// The microphone counts as open: status bit 0x4, or for a classroom device either of its own
// microphone bits.
constexpr bool microphoneOn(const UserInfo &user)
{
    return (user.m_status & UserStatus::MicrophoneOpen) != 0
           || (UserInfoBits::isDevice(user)
               && (user.m_status
                   & (UserStatus::DeviceMicrophoneOpenA | UserStatus::DeviceMicrophoneOpenB))
                      != 0);
}

// The camera counts as open: status bit 0x8, or for a classroom device either of its own camera
// bits.
constexpr bool cameraOn(const UserInfo &user)
{
    return (user.m_status & UserStatus::CameraOpen) != 0
           || (UserInfoBits::isDevice(user)
               && (user.m_status & (UserStatus::DeviceCameraOpenA | UserStatus::DeviceCameraOpenB))
                      != 0);
}

constexpr bool hasMicrophone(const UserInfo &user)
{
    return UserInfoBits::hasStatus(user, UserStatus::HasMicrophone);
}
constexpr bool hasCamera(const UserInfo &user)
{
    return UserInfoBits::hasStatus(user, UserStatus::HasCamera);
}
constexpr bool holdsAnnotationRight(const UserInfo &user)
{
    return UserInfoBits::hasStatus(user, UserStatus::AnnotationRight);
}
constexpr bool chatBanned(const UserInfo &user)
{
    return UserInfoBits::hasStatus(user, UserStatus::ChatBanned);
}

// The device picture of a client type; empty for a type without one.
QString deviceImage(int32_t clientType);
// Online seconds as the list shows them: "1分15秒" for 75.
QString durationText(int64_t seconds);
// A count text read as a number for sorting and for the take-medal rule; text that is no number
// counts 0.
int64_t countValue(const QString &text);
// The name as a row shows it: "%1(老师)" on the teacher side.
QString rowName(const QString &userName, bool teacherSide);

} // namespace ParticipantRules
