#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <cstdint>

// What the program reads from a participant record's role, status and client type. The bits are
// the library's (UserRole, UserStatus, ClientType in UserInfo.h); these name the program's
// questions.
namespace UserInfoBits {

// Role bit 0 on its own: the class's teacher (the recording reminder asks this).
constexpr int32_t TeacherRole = UserRole::Teacher;
// Any of the low three role bits: a teacher or an assistant.
constexpr int32_t TeacherSideRoles = UserRole::TeacherSideMask;
// Role bit 4: a classroom device, whose microphone and camera show in status bits 11 and 12.
constexpr int32_t DeviceRole = UserRole::Device;
constexpr uint32_t DeviceSwitchStatus
    = UserStatus::DeviceMicrophoneOpenA | UserStatus::DeviceMicrophoneOpenB;

using UserStatus::AnnotationRight;
using UserStatus::CameraOpen;
using UserStatus::HandRaised;
using UserStatus::HasCamera;
using UserStatus::HasMicrophone;
using UserStatus::MicrophoneOpen;

constexpr bool isTeacher(const UserInfo &user)
{
    return (user.m_role & TeacherRole) != 0;
}
constexpr bool isTeacherSide(const UserInfo &user)
{
    return (user.m_role & TeacherSideRoles) != 0;
}
constexpr bool isDevice(const UserInfo &user)
{
    return (user.m_role & DeviceRole) != 0;
}
constexpr bool hasStatus(const UserInfo &user, uint32_t bits)
{
    return (user.m_status & bits) == bits;
}

// Client types the participant list shows a device picture for: Windows (0), Mac (11), iPad (7),
// iPhone (8) and Android (9, 10).
constexpr bool hasDeviceIcon(int32_t clientType)
{
    return clientType == ClientType::Windows || clientType == ClientType::Mac
           || (clientType >= ClientType::Ipad && clientType <= ClientType::AndroidPad);
}

// Client types whose microphone and camera are opened by invitation rather than directly.
constexpr bool opensByInvitation(int32_t clientType)
{
    return clientType == 1 || clientType == 2 || clientType == 16 || clientType == 17;
}

} // namespace UserInfoBits
