#pragma once

#include <cstdint>
#include <string>

// The room's one-byte recording and publishing state, passed by reference.
// Recording: 1 asks to start or resume and is reported while recording, 2 stop and stopped,
// 3 pause and paused.
typedef uint8_t STATE;

namespace RecordState {
constexpr STATE Recording = 1;
constexpr STATE Stopped = 2;
constexpr STATE Paused = 3;
} // namespace RecordState

// One data-centre line of the class service.
struct IDCInfo
{
    std::string id;
    std::string name; // UTF-8
};

// One synchronised window layout of the room (the media-file panel, the auxiliary camera).
struct LayoutInfo
{
    int32_t m_module = 0; // 1 media-file panel, 3 auxiliary camera
    int32_t m_index = 0;
    float m_fl = 0; // left, fraction of the document area
    float m_ft = 0; // top
    float m_fw = 0; // width
    float m_fh = 0; // height
    int32_t m_zorder = 0;
    bool m_changed = false;
    bool m_visible = false;
    uint64_t m_owner = 0; // user id of the owner
    int32_t m_state = 0;  // 0 normal, 1 minimised, 3 maximised
};

// One absent student, as the absence report lists them.
struct AbsenceInfo
{
    int64_t m_userId = 0;
    std::string m_name;
    uint32_t m_leaveTime = 0; // server time of leaving, seconds
    uint32_t m_duration = 0;  // seconds absent
};
