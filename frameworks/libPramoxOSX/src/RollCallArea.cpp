#include "frameworks/libPramoxOSX/src/RollCallArea.h"

namespace pramox {

namespace {
constexpr int64_t MinimumGapMs = 60 * 1000;
constexpr int32_t LongestRollCall = 3600;
} // namespace

bool RollCallArea::running(int64_t now) const
{
    return m_start >= 0 && now >= m_start && now < m_start + int64_t(m_duration) * 1000;
}

Message RollCallArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    const int64_t now = core.now();
    switch (request.type) {
    case MsgType::Rollcall: {
        const int64_t duration = request.num[0];
        if (!caller.teacherSide() || duration <= 0 || duration > LongestRollCall)
            return reply(false, Failed);
        if (running(now))
            return reply(false, Running);
        if (m_start >= 0 && now - m_start < MinimumGapMs)
            return reply(false, TooSoon);
        m_start = now;
        m_duration = static_cast<int32_t>(duration);
        m_signed.clear();
        core.sendStudents(numberEvent(MsgType::EvRollcall, duration));
        return reply(true, Started);
    }
    case MsgType::RollcallAck:
        if (caller.teacherSide() || !running(now) || !m_signed.insert(caller.id()).second)
            return reply(false);
        core.sendTeacherSide(numberEvent(MsgType::EvRollcallAck, caller.id()));
        return reply(true);
    case MsgType::IsRollCalling:
        return reply(true, running(now) ? 1 : 0);
    case MsgType::SaveRollcall:
        return reply(caller.teacherSide() && m_start >= 0);
    case MsgType::PushNotSign: {
        if (!caller.teacherSide() || !running(now))
            return reply(false);
        const int64_t left = (m_start + int64_t(m_duration) * 1000 - now + 999) / 1000;
        for (const int64_t id : request.list) {
            const Member *m = core.member(id);
            if (m && !m->teacherSide() && !m_signed.count(id))
                core.sendTo(id, numberEvent(MsgType::EvRollcall, left));
        }
        return reply(true);
    }
    default:
        return reply(false);
    }
}

} // namespace pramox
