/*
 * Answers requests that change who presents, a member's status bits, name or role, and whose hand
 * is up. handle picks the case by message type; the case checks the caller's rights, changes the
 * state, tells those concerned through the core and returns the reply. Members live in the
 * RoomCore passed with each call, and the one thing kept here is the presenter's id, 0 for nobody.
 * That id stays true only if welcome is called for each joiner and memberLeft for each user who
 * goes.
 */
#include "frameworks/libPramoxOSX/src/PresenceArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"

namespace pramox {

namespace {
constexpr std::size_t HandupDataBytes = 1024;
}

// Rights are checked case by case, not once at the top, because a student may use some requests,
// such as raising its own hand. A new case therefore needs its own check, made before it changes
// anything, so that a refused request leaves no trace.
Message PresenceArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    switch (request.type()) {
    case msg::SetPresenter::Type:
        return setPresenter(core, caller, request.as<msg::SetPresenter>().userId);
    case msg::AnnotationRight::Type: {
        const auto &right = request.as<msg::AnnotationRight>();
        return setStatusBit(core, caller, right.userId, UserStatus::AnnotationRight, right.grant);
    }
    case msg::UserAudio::Type: {
        const auto &audio = request.as<msg::UserAudio>();
        return setStatusBit(core, caller, audio.userId, UserStatus::MicrophoneOpen, audio.open);
    }
    case msg::UserVideo::Type: {
        const auto &video = request.as<msg::UserVideo>();
        return setStatusBit(core, caller, video.userId, UserStatus::CameraOpen, video.open);
    }
    case msg::Topmost::Type:
        return acceptFor(core, caller, request.as<msg::Topmost>().userId);
    case msg::Invite::Type:
        return acceptFor(core, caller, request.as<msg::Invite>().userId);
    case msg::UpgradeClient::Type: {
        const int64_t target = request.as<msg::UpgradeClient>().userId;
        if (!caller.teacherSide() || !core.member(target))
            return reply(false);
        // Only the target hears of this; nothing in the room's state changes.
        core.sendTo(target, msg::EvUpgrade{});
        return reply(true);
    }
    case msg::Rename::Type: {
        // Names are the teacher side's to change: a student keeps the name its launch code gives
        // it, so that nobody can pass for another (the teacher among them).
        const auto &rename = request.as<msg::Rename>();
        Member *m = core.member(rename.userId);
        if (!caller.teacherSide() || !m || !validName(rename.name))
            return reply(false);
        // Unlike a status bit, a name is announced even when it equals the old one.
        m->user.m_name = rename.name;
        core.announceUpdate(*m, UpdateFlag::Name);
        return reply(true);
    }
    case msg::GrantHost::Type: {
        Member *m = core.member(request.as<msg::GrantHost>().userId);
        if (!caller.teacherSide() || !m)
            return reply(false);
        // The bit is added to the roles the member already has, and the caller keeps its own.
        m->user.m_role |= UserRole::Teacher;
        core.announceUpdate(*m, UpdateFlag::Role);
        return reply(true);
    }
    case msg::Handup::Type:
        return handup(core, caller, request.as<msg::Handup>().data);
    case msg::Handdown::Type:
        return handdown(core, caller, request.as<msg::Handdown>().all);
    default:
        return reply(false);
    }
}

Message PresenceArea::acceptFor(RoomCore &core, Member &caller, int64_t target)
{
    // Accepted for a present user other than the caller; nothing to tell anybody.
    return reply(caller.teacherSide() && target != caller.id() && core.member(target));
}

Message PresenceArea::setPresenter(RoomCore &core, Member &caller, int64_t userId)
{
    // 0 means that nobody presents, so it skips the member lookup: 0 clears the presenter, while 7
    // is accepted only if user 7 is in the room.
    if (!caller.teacherSide() || (userId != 0 && !core.member(userId)))
        return reply(false);
    m_presenter = userId;
    core.sendAll(msg::EvPresenter{.userId = userId});
    return reply(true);
}

// Sets or clears one bit for target. A student 5 who opens the camera of 5 passes if HasCamera is
// set; the same request for user 6 is refused, as teacherOnly is then true.
Message
PresenceArea::setStatusBit(RoomCore &core, Member &caller, int64_t target, uint32_t bit, bool on)
{
    Member *m = core.member(target);
    if (!m)
        return reply(false);
    // The annotation right is the teacher side's to give; a user opens or closes its own
    // microphone and camera, if it has them.
    uint32_t needs = 0;
    // Strict by default: a bit not named below stays with the teacher side.
    bool teacherOnly = true;
    if (bit == UserStatus::MicrophoneOpen || bit == UserStatus::CameraOpen) {
        needs
            = bit == UserStatus::MicrophoneOpen ? UserStatus::HasMicrophone : UserStatus::HasCamera;
        teacherOnly = target != caller.id();
    }
    if (teacherOnly && !caller.teacherSide())
        return reply(false);
    // Only opening needs the device; closing goes through without it. For the annotation right
    // needs is 0 and the test is skipped.
    if (on && needs && !(m->user.m_status & needs))
        return reply(false);
    const uint32_t before = m->user.m_status;
    m->user.m_status = on ? (before | bit) : (before & ~bit);
    // Repeating a request succeeds but announces nothing.
    if (m->user.m_status != before)
        core.announceUpdate(*m, UpdateFlag::Status);
    return reply(true);
}

Message PresenceArea::handup(RoomCore &core, Member &caller, const std::string &data)
{
    if (!validText(data, HandupDataBytes))
        return reply(false);
    if (caller.user.m_status & UserStatus::HandRaised)
        return reply(true); // already up: nothing new to tell
    // The bit is set before anybody is told, and a second request then stops at the check above,
    // so one raised hand is journaled and sent once. The text goes out with the event and is not
    // kept in the member.
    caller.user.m_status |= UserStatus::HandRaised;
    core.journal().handRaised(caller.id());
    core.sendAll(msg::EvHandup{.userId = caller.id(), .data = data});
    core.announceUpdate(caller, UpdateFlag::Status);
    return reply(true);
}

// A student who asks for all is not refused: the request falls through and lowers the student's
// own hand.
Message PresenceArea::handdown(RoomCore &core, Member &caller, bool all)
{
    if (all && caller.teacherSide()) {
        core.forEach([&](Member &m) { lowerHand(core, m); });
        return reply(true);
    }
    lowerHand(core, caller);
    return reply(true);
}

// Does nothing for a hand that is down, so lowering all hands sends events just for those that
// were up.
void PresenceArea::lowerHand(RoomCore &core, Member &member)
{
    if (!(member.user.m_status & UserStatus::HandRaised))
        return;
    member.user.m_status &= ~UserStatus::HandRaised;
    core.sendAll(msg::EvHanddown{.userId = member.id()});
    core.announceUpdate(member, UpdateFlag::Status);
}

// A known presenter is told to whoever joins. With none, only a joiner on the teacher side is
// prompted, and a student gets no message.
void PresenceArea::welcome(RoomCore &core, Member &joiner)
{
    if (m_presenter != 0)
        core.sendTo(joiner.id(), msg::EvPresenter{.userId = m_presenter});
    else if (joiner.teacherSide())
        core.sendTo(joiner.id(), msg::EvNeedPresenter{});
}

void PresenceArea::memberLeft(RoomCore &core, int64_t userId)
{
    // Anybody else leaving changes nothing here. No successor is chosen; the id goes back to 0 so
    // that later joiners are not pointed to someone who has gone.
    if (m_presenter != userId)
        return;
    m_presenter = 0;
    core.sendAll(msg::EvPresenter{.userId = 0});
}

} // namespace pramox
