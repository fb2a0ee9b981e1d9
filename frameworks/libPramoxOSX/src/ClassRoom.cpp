#include "frameworks/libPramoxOSX/src/ClassRoom.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/RecordCodec.h"

namespace pramox {

ClassRoom::ClassRoom(int64_t classId, std::function<int64_t()> clock, std::mt19937 &random)
    : m_core(classId, std::move(clock))
    , m_classState(m_core.now())
    , m_lottery(MsgType::EvLottery, random)
    , m_randomSelect(MsgType::EvRandomSelect, random)
{}

int32_t ClassRoom::join(int64_t connection,
                        std::shared_ptr<EventQueue> queue,
                        std::shared_ptr<FrameReceiver> frames,
                        const Message &request,
                        const SiteSettings &settings)
{
    const int64_t userId = request.num[1];
    const int64_t role = request.num[2];
    const int64_t clientType = request.num[3];
    if (userId <= 0 || !validName(request.text[0])
        || (role != 0 && role != UserRole::Teacher && role != UserRole::Assistant) || clientType < 0
        || clientType > 255 || request.text[1].size() > limits::NameBytes
        || !isCleanText(request.text[1], false) || !validText(request.text[2], limits::KeyBytes))
        return JoinResult::Refused;
    if (m_barred.count(userId))
        return JoinResult::Barred;
    if (m_classState.locked() && !isTeacherSide(static_cast<int32_t>(role)))
        return JoinResult::Locked;
    if (Member *earlier = m_core.member(userId)) {
        // The same user entered again from elsewhere: the earlier client goes.
        earlier->queue->post(numberEvent(MsgType::EvLeave, 5));
        removeMember(userId);
    }
    if (m_className.empty())
        m_className = request.text[1];

    Member member;
    member.connection = connection;
    member.queue = std::move(queue);
    member.frames = std::move(frames);
    UserInfo &user = member.user;
    user.m_userId = userId;
    user.m_name = request.text[0];
    user.m_role = static_cast<int32_t>(role);
    user.m_status = UserStatus::HasMicrophone | UserStatus::HasCamera;
    user.m_clientType = static_cast<int32_t>(clientType);
    user.m_appVersion = request.text[2];
    user.m_joinTime = m_core.now();
    Member &joiner = m_core.add(std::move(member));
    m_core.journal().entered(userId, m_core.now());

    Message joined = numberEvent(MsgType::EvJoin, JoinResult::Ok, userId);
    joined.record = encodeUser(joiner.user);
    m_core.forEach([&](Member &m) { joined.texts.push_back(encodeUser(m.user)); });
    m_core.sendTo(userId, std::move(joined));
    sendSettings(joiner, settings);
    m_core.forEach(
        [&](Member &m) { m_core.sendTo(userId, userEvent(MsgType::EvUserJoin, m.user)); });
    m_roomData.welcome(m_core, joiner);
    m_presence.welcome(m_core, joiner);
    m_classState.welcome(m_core, joiner);
    m_votes.welcome(m_core, joiner);
    m_cards.welcome(m_core, joiner);
    m_mediaFile.welcome(m_core, joiner);
    m_share.welcome(m_core, joiner);
    m_core.sendAllExcept(userId, userEvent(MsgType::EvUserJoin, joiner.user));
    return JoinResult::Ok;
}

void ClassRoom::sendSettings(const Member &joiner, const SiteSettings &settings)
{
    const int64_t id = joiner.id();
    const auto text = [&](const std::string &key, const std::string &value) {
        Message event(MsgType::EvSettingText);
        event.text[0] = key;
        event.text[1] = value;
        m_core.sendTo(id, std::move(event));
    };
    const auto integer = [&](const std::string &key, int64_t value) {
        m_core.sendTo(id, textEvent(MsgType::EvSettingInt, key, value));
    };
    for (const auto &[key, value] : settings.integers)
        integer(key, value);
    for (const auto &[key, value] : settings.texts)
        text(key, value);
    text("training.class.id", std::to_string(m_core.classId()));
    if (!m_className.empty())
        text("training.class.name", m_className);
    text("training.user.my.id", std::to_string(id));
    text("training.user.my.name", joiner.user.m_name);
}

void ClassRoom::removeMember(int64_t userId)
{
    m_core.journal().left(userId, m_core.now());
    m_core.remove(userId);
    m_core.sendAll(numberEvent(MsgType::EvUserLeave, userId));
    m_share.memberLeft(m_core, userId, m_classState.mediaToken());
    m_mediaFile.memberLeft(m_core, userId, m_classState.mediaToken());
    m_presence.memberLeft(m_core, userId);
    m_classState.memberLeft(m_core, userId);
}

void ClassRoom::drop(int64_t userId)
{
    if (m_core.member(userId))
        removeMember(userId);
}

Message ClassRoom::leave(Member &caller, bool endClass)
{
    const int64_t id = caller.id();
    caller.queue->post(numberEvent(MsgType::EvLeave, 0));
    if (endClass && caller.teacherSide()) {
        // Ending the class sends everybody else away with the class-ended reason.
        m_core.remove(id);
        m_core.forEach([](Member &m) { m.queue->post(numberEvent(MsgType::EvLeave, 3)); });
        m_ended = true;
        return reply(true);
    }
    removeMember(id);
    return reply(true);
}

Message ClassRoom::eject(Member &caller, int64_t userId, bool bar)
{
    Member *target = m_core.member(userId);
    if (!caller.teacherSide() || !target || userId == caller.id())
        return reply(false);
    if (bar)
        m_barred.insert(userId);
    target->queue->post(numberEvent(MsgType::EvLeave, 1));
    removeMember(userId);
    return reply(true);
}

bool ClassRoom::relayFrame(Member &sender, FrameKind kind, const PicturePtr &picture)
{
    switch (kind) {
    case FrameKind::Camera:
        return m_video.relay(m_core, sender, picture);
    case FrameKind::MediaFile:
        return m_mediaFile.relay(m_core, sender, picture);
    case FrameKind::Share:
        return m_share.relay(m_core, sender, picture);
    }
    return false;
}

Message ClassRoom::handle(Member &caller, const Message &request)
{
    switch (request.type) {
    case MsgType::Leave:
        return leave(caller, request.num[0] != 0);
    case MsgType::Eject:
        return eject(caller, request.num[0], request.num[1] != 0);
    case MsgType::SetPresenter:
    case MsgType::AnnotationRight:
    case MsgType::Topmost:
    case MsgType::UpgradeClient:
    case MsgType::Rename:
    case MsgType::GrantHost:
    case MsgType::UserAudio:
    case MsgType::UserVideo:
    case MsgType::Invite:
    case MsgType::Handup:
    case MsgType::Handdown:
        return m_presence.handle(m_core, caller, request);
    case MsgType::SetData:
    case MsgType::SetDataKey:
        return m_roomData.handle(m_core, caller, request);
    case MsgType::Rollcall:
    case MsgType::RollcallAck:
    case MsgType::IsRollCalling:
    case MsgType::SaveRollcall:
    case MsgType::PushNotSign:
        return m_rollCall.handle(m_core, caller, request);
    case MsgType::DrawBegin:
    case MsgType::DrawEnd:
    case MsgType::DrawCancel:
        return (request.num[0] == 0 ? m_lottery : m_randomSelect).handle(m_core, caller, request);
    case MsgType::ChatPublic:
    case MsgType::ChatPrivate:
    case MsgType::ChatPanelist:
    case MsgType::ChatCensorMsg:
    case MsgType::ChatCensorUser:
    case MsgType::ChatEnable:
        return m_chat.handle(
            m_core, caller, request, m_roomData.integer("chat.mode").value_or(1) != 0);
    case MsgType::VoteAdd:
    case MsgType::VoteDel:
    case MsgType::VotePublish:
    case MsgType::VotePublishResult:
    case MsgType::VoteSubmit:
    case MsgType::VoteDeadline:
    case MsgType::VoteThirdUrl:
    case MsgType::VoteImport:
    case MsgType::VoteExport:
    case MsgType::VoteClose:
        return m_votes.handle(m_core, caller, request);
    case MsgType::CardPublish:
    case MsgType::CardResult:
    case MsgType::CardSubmit:
    case MsgType::CardEnd:
    case MsgType::CardId:
        return m_cards.handle(m_core, caller, request);
    case MsgType::PraiseInfo:
    case MsgType::PraiseSetTotal:
    case MsgType::PraiseSend:
    case MsgType::PraiseRecvList:
    case MsgType::PraiseTotal:
        return m_praise.handle(m_core, caller, request);
    case MsgType::LodStart:
    case MsgType::LodSkip:
    case MsgType::LodPause:
    case MsgType::LodStop:
        return m_mediaFile.handle(m_core, caller, request, m_classState.mediaToken());
    case MsgType::AsBegin:
    case MsgType::AsEnd:
    case MsgType::AsForceKey:
        return m_share.handle(
            m_core, caller, request, m_presence.presenter(), m_classState.mediaToken());
    case MsgType::TaskUpload:
    case MsgType::TaskRequest:
        return m_behaviour.handle(m_core, caller, request);
    default:
        return m_classState.handle(m_core, caller, request, m_presence.presenter());
    }
}

} // namespace pramox
