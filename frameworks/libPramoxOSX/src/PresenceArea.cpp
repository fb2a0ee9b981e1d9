#include "frameworks/libPramoxOSX/src/PresenceArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"

namespace pramox {

namespace {
constexpr std::size_t HandupDataBytes = 1024;
}

Message PresenceArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    const int64_t target = request.num[0];
    switch (request.type) {
    case MsgType::SetPresenter:
        return setPresenter(core, caller, target);
    case MsgType::AnnotationRight:
    case MsgType::UserAudio:
    case MsgType::UserVideo:
        return setStatusBit(core, caller, request);
    case MsgType::Topmost:
    case MsgType::Invite:
        // Accepted for a present user other than the caller; nothing to tell anybody.
        return reply(caller.teacherSide() && target != caller.id() && core.member(target));
    case MsgType::UpgradeClient: {
        if (!caller.teacherSide() || !core.member(target))
            return reply(false);
        core.sendTo(target, textEvent(MsgType::EvUpgrade, std::string()));
        return reply(true);
    }
    case MsgType::Rename: {
        Member *m = core.member(target);
        if (!m || (target != caller.id() && !caller.teacherSide()) || !validName(request.text[0]))
            return reply(false);
        m->user.m_name = request.text[0];
        core.announceUpdate(*m, UpdateFlag::Name);
        return reply(true);
    }
    case MsgType::GrantHost: {
        Member *m = core.member(target);
        if (!caller.teacherSide() || !m)
            return reply(false);
        m->user.m_role |= UserRole::Teacher;
        core.announceUpdate(*m, UpdateFlag::Role);
        return reply(true);
    }
    case MsgType::Handup:
        return handup(core, caller, request.text[0]);
    case MsgType::Handdown:
        return handdown(core, caller, request.num[0] != 0);
    default:
        return reply(false);
    }
}

Message PresenceArea::setPresenter(RoomCore &core, Member &caller, int64_t userId)
{
    if (!caller.teacherSide() || (userId != 0 && !core.member(userId)))
        return reply(false);
    m_presenter = userId;
    core.sendAll(numberEvent(MsgType::EvPresenter, userId));
    return reply(true);
}

Message PresenceArea::setStatusBit(RoomCore &core, Member &caller, const Message &request)
{
    const int64_t target = request.num[0];
    const bool on = request.num[1] != 0;
    Member *m = core.member(target);
    if (!m)
        return reply(false);
    uint32_t bit = 0;
    uint32_t needs = 0;
    bool teacherOnly = true;
    switch (request.type) {
    case MsgType::AnnotationRight:
        bit = UserStatus::AnnotationRight;
        break;
    case MsgType::UserAudio:
        bit = UserStatus::MicrophoneOpen;
        needs = UserStatus::HasMicrophone;
        teacherOnly = target != caller.id();
        break;
    default:
        bit = UserStatus::CameraOpen;
        needs = UserStatus::HasCamera;
        teacherOnly = target != caller.id();
        break;
    }
    if (teacherOnly && !caller.teacherSide())
        return reply(false);
    if (on && needs && !(m->user.m_status & needs))
        return reply(false);
    const uint32_t before = m->user.m_status;
    m->user.m_status = on ? (before | bit) : (before & ~bit);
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
    caller.user.m_status |= UserStatus::HandRaised;
    core.journal().handRaised(caller.id());
    Message event = textEvent(MsgType::EvHandup, data, caller.id());
    core.sendAll(event);
    core.announceUpdate(caller, UpdateFlag::Status);
    return reply(true);
}

Message PresenceArea::handdown(RoomCore &core, Member &caller, bool all)
{
    if (all && caller.teacherSide()) {
        core.forEach([&](Member &m) { lowerHand(core, m); });
        return reply(true);
    }
    lowerHand(core, caller);
    return reply(true);
}

void PresenceArea::lowerHand(RoomCore &core, Member &member)
{
    if (!(member.user.m_status & UserStatus::HandRaised))
        return;
    member.user.m_status &= ~UserStatus::HandRaised;
    core.sendAll(numberEvent(MsgType::EvHanddown, member.id()));
    core.announceUpdate(member, UpdateFlag::Status);
}

void PresenceArea::welcome(RoomCore &core, Member &joiner)
{
    if (m_presenter != 0)
        core.sendTo(joiner.id(), numberEvent(MsgType::EvPresenter, m_presenter));
    else if (joiner.teacherSide())
        core.sendTo(joiner.id(), Message(MsgType::EvNeedPresenter));
}

void PresenceArea::memberLeft(RoomCore &core, int64_t userId)
{
    if (m_presenter != userId)
        return;
    m_presenter = 0;
    core.sendAll(numberEvent(MsgType::EvPresenter, 0));
}

} // namespace pramox
