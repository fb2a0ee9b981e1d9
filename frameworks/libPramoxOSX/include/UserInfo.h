#pragma once

#include <cstdint>
#include <string>

// The library's record of one participant. The library owns every record it hands out: one
// record per user, kept at the same address for as long as the user is in the room (and for the
// rest of the session after the user left, so a pointer read on another thread never dangles).
// The heart-beat thread updates the numeric fields in place; other threads may read them at any
// time. Text fields change only through a rename, on the heart-beat thread.
struct UserInfo
{
    int64_t m_userId = 0;     // 0 is no user
    std::string m_name;       // display name, UTF-8
    int32_t m_role = 0;       // role bits, see UserRole
    int64_t m_groupId = 0;    // sub-class group of the user; 0 for the whole class
    uint32_t m_status = 0;    // status bits, see UserStatus
    int32_t m_clientType = 0; // see ClientType
    std::string m_appVersion; // the client program's version, as its room receiver reports it
    int64_t m_joinTime = 0;   // when the user entered the room, milliseconds since 1970
    std::string m_avatarUrl;  // not filled by this library
    std::string m_extData;    // not filled by this library
};

// Role bits of UserInfo::m_role. A user is on the teacher side when any of the low three bits
// is set.
namespace UserRole {
constexpr int32_t Teacher = 0x1;   // the host of the class
constexpr int32_t Assistant = 0x2; // helps the host; teacher side
constexpr int32_t TeacherSideMask = 0x7;
constexpr int32_t Device = 0x10; // a classroom device (its microphone and camera bits differ)
} // namespace UserRole

inline bool isTeacherSide(int32_t role)
{
    return (role & UserRole::TeacherSideMask) != 0;
}

// Status bits of UserInfo::m_status.
namespace UserStatus {
constexpr uint32_t HasMicrophone = 0x1;
constexpr uint32_t HasCamera = 0x2;
constexpr uint32_t MicrophoneOpen = 0x4;
constexpr uint32_t CameraOpen = 0x8;
constexpr uint32_t ChatBanned = 0x80;
constexpr uint32_t DeviceMicrophoneOpenA = 0x800;
constexpr uint32_t DeviceMicrophoneOpenB = 0x1000;
constexpr uint32_t HandRaised = 0x8000;
constexpr uint32_t DeviceCameraOpenA = 0x10000;
constexpr uint32_t DeviceCameraOpenB = 0x20000;
constexpr uint32_t AnnotationRight = 0x40000;
} // namespace UserStatus

// Client types of UserInfo::m_clientType.
namespace ClientType {
constexpr int32_t Windows = 0;
constexpr int32_t Ipad = 7;
constexpr int32_t Iphone = 8;
constexpr int32_t Android = 9;
constexpr int32_t AndroidPad = 10;
constexpr int32_t Mac = 11; // the desktop client, this program
} // namespace ClientType
