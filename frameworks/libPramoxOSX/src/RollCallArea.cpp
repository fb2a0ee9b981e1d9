/*
 * Runs one roll call at a time for a class, from its start through the sign-ins to reminders for
 * those who have not signed. Requests enter through handle, which reads the clock once and judges
 * the whole request by that moment. The start time, the duration and the set of signed users are
 * the state behind every answer. They outlast the end of the roll call, so late and repeated
 * sign-ins can still be judged until the next start replaces them.
 */
#include "frameworks/libPramoxOSX/src/RollCallArea.h"

#include "frameworks/libPramoxOSX/src/Log.h"

namespace pramox {

namespace {
constexpr int64_t MinimumGapMs = 60 * 1000;
constexpr int32_t LongestRollCall = 3600;
} // namespace

bool RollCallArea::running(int64_t now) const
{
    // The end itself no longer counts: a roll call of 10 seconds started at 5000 runs up to 14999.
    // The 64-bit product keeps the milliseconds from overflowing.
    return m_start >= 0 && now >= m_start && now < m_start + int64_t(m_duration) * 1000;
}

Message RollCallArea::signIn(RoomCore &core, const Member &caller, int64_t now)
{
    // Before the first start m_start is -1 and this value has no meaning; the branch for m_start <
    // 0 comes before end is read.
    const int64_t end = m_start + int64_t(m_duration) * 1000;
    // A repeat of a sign-in the roll call has (the first call's answer came too late) is
    // answered as the first was, also after the end; the teacher side heard of it once.
    if (m_start >= 0 && m_signed.count(caller.id()))
        return reply(true);
    std::string why;
    if (caller.teacherSide())
        why = "the teacher side does not sign in";
    else if (m_start < 0)
        why = "no roll call was started in this class";
    else if (now < m_start)
        why = "the roll call starts " + std::to_string(m_start - now) + " ms later";
    else if (now >= end + SignInGraceMs)
        why = "the roll call ended " + std::to_string(now - end) + " ms before";
    if (!why.empty()) {
        logLine("roll call of class " + std::to_string(core.classId())
                + ": refused the sign-in of user " + std::to_string(caller.id()) + ": " + why);
        return reply(false);
    }
    m_signed.insert(caller.id());
    core.sendTeacherSide(msg::EvRollcallAck{.userId = caller.id()});
    return reply(true);
}

Message RollCallArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    const int64_t now = core.now();
    switch (request.type()) {
    case msg::Rollcall::Type: {
        const int32_t duration = request.as<msg::Rollcall>().seconds;
        if (!caller.teacherSide() || duration <= 0 || duration > LongestRollCall)
            return reply(false, Failed);
        if (running(now))
            return reply(false, Running);
        // The gap counts from the previous start, not from its end: after a roll call of 10
        // seconds, a new one is refused for another 50.
        if (m_start >= 0 && now - m_start < MinimumGapMs)
            return reply(false, TooSoon);
        m_start = now;
        m_duration = duration;
        // Without this, signIn would take last time's signers for repeats and the teacher side
        // would not hear of them.
        m_signed.clear();
        core.sendStudents(msg::EvRollcall{.seconds = duration});
        return reply(true, Started);
    }
    case msg::RollcallAck::Type:
        return signIn(core, caller, now);
    case msg::IsRollCalling::Type:
        return reply(true, running(now) ? 1 : 0);
    case msg::SaveRollcall::Type:
        return reply(caller.teacherSide() && m_start >= 0);
    case msg::PushNotSign::Type: {
        if (!caller.teacherSide() || !running(now))
            return reply(false);
        // Rounded up to whole seconds: with 500 ms left, (500 + 999) / 1000 gives 1. As the roll
        // call is running, the result is at least 1.
        const auto left
            = static_cast<int32_t>((m_start + int64_t(m_duration) * 1000 - now + 999) / 1000);
        for (const int64_t id : request.as<msg::PushNotSign>().users) {
            const Member *m = core.member(id);
            if (m && !m->teacherSide() && !m_signed.count(id))
                core.sendTo(id, msg::EvRollcall{.seconds = left});
        }
        return reply(true);
    }
    default:
        return reply(false);
    }
}

} // namespace pramox
