#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <cstdint>

// What the program reads from a participant record's role, status and client type. The bit values
// are the library's (UserRole, UserStatus, ClientType); these name the program's questions.
namespace UserInfoBits {

// Role bit 0 on its own: the class's teacher (the recording reminder asks this).
constexpr int32_t TeacherRole = 0x1;
// Any of the low three role bits: a teacher or an assistant.
constexpr int32_t TeacherSideRoles = 0x7;
// Role bit 4: a classroom device, whose microphone and camera show in status bits 11 and 12.
constexpr int32_t DeviceRole = 0x10;
constexpr uint32_t DeviceSwitchStatus = 0x1800;

constexpr uint32_t HasMicrophone = 0x1;
constexpr uint32_t HasCamera = 0x2;
constexpr uint32_t MicrophoneOpen = 0x4;
constexpr uint32_t CameraOpen = 0x8;
constexpr uint32_t HandRaised = 0x8000;
constexpr uint32_t AnnotationRight = 0x40000;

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
    return clientType == 0 || clientType == 11 || (clientType >= 7 && clientType <= 10);
}

// Client types whose microphone and camera are opened by invitation rather than directly.
constexpr bool opensByInvitation(int32_t clientType)
{
    return clientType == 1 || clientType == 2 || clientType == 16 || clientType == 17;
}

} // namespace UserInfoBits
