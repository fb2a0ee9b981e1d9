/*
 * Runs one classroom on the server side: it admits and removes members and hands each request to
 * the part that owns that feature. join() checks a newcomer, adds it to m_core and replays the
 * room's current state to it, and handle() then dispatches its messages by type. The parts do not
 * hold the member list; they are passed m_core with each call and send their events through it.
 * Departures pass through removeMember(), except when a class is ended. What must outlive a
 * member, such as bars, lost connections and kept annotation rights, is stored here by user id.
 */
#include "frameworks/libPramoxOSX/src/ClassRoom.h"

#include "frameworks/libPramoxOSX/src/Checks.h"

#include <algorithm>

namespace pramox {

namespace {

// Room data key that handle() watches in SetData and endBrowseModeWithoutItsPresenter() resets;
// both must use the same key, or the recorded owner and the stored value drift apart.
constexpr char BrowseModeKey[] = "co.browse.mode";

// Reads the tool from whichever draw message this is. The default branch takes the request to be a
// DrawCancel, so call it only with the three draw types, as handle() does.
int32_t drawTool(const Message &request)
{
    switch (request.type()) {
    case msg::DrawBegin::Type:
        return request.as<msg::DrawBegin>().tool;
    case msg::DrawEnd::Type:
        return request.as<msg::DrawEnd>().tool;
    default:
        return request.as<msg::DrawCancel>().tool;
    }
}

} // namespace

// m_classState takes its start time from m_core.now(), so m_core must be declared before it in the
// class: members are initialised in declaration order, not in the order of this list.
ClassRoom::ClassRoom(int64_t classId,
                     std::function<int64_t()> clock,
                     std::mt19937 &random,
                     std::shared_ptr<const MediaFolder> mediaFolder,
                     MediaFileArea::PlayerFactory makePlayer)
    : m_core(classId, std::move(clock))
    , m_classState(m_core.now())
    , m_lottery(DrawTool::Lottery, random)
    , m_randomSelect(DrawTool::RandomSelect, random)
    , m_documents(random)
    , m_mediaFile(std::move(mediaFolder), std::move(makePlayer))
{}

int32_t ClassRoom::join(int64_t connection,
                        std::shared_ptr<EventQueue> queue,
                        std::shared_ptr<FrameReceiver> frames,
                        const msg::Join &request,
                        const SiteSettings &settings)
{
    const int64_t userId = request.userId;
    const int32_t role = request.role;
    const int32_t clientType = request.clientType;
    // These checks and the two below run before anything changes, so a turned-away join leaves the
    // room as it was, including an earlier client of the same user. Ids must be positive because 0
    // stands for "nobody" in m_browseOwner.
    if (userId <= 0 || !validName(request.name)
        || (role != 0 && role != UserRole::Teacher && role != UserRole::Assistant) || clientType < 0
        || clientType > 255 || request.className.size() > limits::NameBytes
        || !isCleanText(request.className, false)
        || !validText(request.appVersion, limits::KeyBytes))
        return JoinResult::Refused;
    if (m_barred.count(userId))
        return JoinResult::Barred;
    if (m_classState.locked() && !isTeacherSide(role))
        return JoinResult::Locked;
    // The leave event is posted before removeMember(), since the queue is reached through the
    // record that is about to go. If that client held the annotation right, the removal notes it
    // in m_annotatorsAway, where the code below finds it again.
    if (Member *earlier = m_core.member(userId)) {
        // The same user entered again from elsewhere: the earlier client goes.
        earlier->queue->post(msg::EvLeave{.reason = 5});
        removeMember(userId);
    }
    // The first non-empty name given by an admitted member stays for the life of the room; later
    // joiners cannot change it.
    if (m_className.empty())
        m_className = request.className;

    Member member;
    member.connection = connection;
    member.queue = std::move(queue);
    member.frames = std::move(frames);
    UserInfo &user = member.user;
    user.m_userId = userId;
    user.m_name = request.name;
    user.m_role = role;
    user.m_status = UserStatus::HasMicrophone | UserStatus::HasCamera;
    // A student back on the seat it kept gets the annotation right it had there.
    const std::vector<int64_t> seated = m_roomData.seated();
    // The erase comes first, so the note is used up by this join even when the user has lost the
    // seat and gets no right back.
    if (m_annotatorsAway.erase(userId) > 0
        && std::find(seated.begin(), seated.end(), userId) != seated.end())
        user.m_status |= UserStatus::AnnotationRight;
    user.m_clientType = clientType;
    user.m_appVersion = request.appVersion;
    user.m_joinTime = m_core.now();
    m_chat.admit(user);
    // The local record is moved from here, so later code must use joiner and no longer member or
    // user.
    Member &joiner = m_core.add(std::move(member));
    m_core.journal().entered(userId, m_core.now());

    // An id is in m_lost only if lose() removed the user, so failover is true for a return after a
    // lost connection and false after an ordinary leave. Erasing it makes the flag count once.
    const bool failover = m_lost.erase(userId) > 0;
    msg::EvJoin joined{
        .result = JoinResult::Ok, .myId = userId, .failover = failover, .mine = joiner.user};
    // The newcomer is already in m_core, so the list of those present includes it.
    m_core.forEach([&](Member &m) { joined.present.push_back(m.user); });
    m_core.sendTo(userId, std::move(joined));
    sendSettings(joiner, settings);
    m_core.forEach([&](Member &m) { m_core.sendTo(userId, msg::EvUserJoin{.user = m.user}); });
    m_roomData.welcome(m_core, joiner);
    m_presence.welcome(m_core, joiner);
    m_chat.welcome(m_core, joiner);
    m_classState.welcome(m_core, joiner);
    m_votes.welcome(m_core, joiner);
    m_cards.welcome(m_core, joiner);
    m_documents.welcome(m_core, joiner);
    m_mediaFile.welcome(m_core, joiner);
    m_share.welcome(m_core, joiner);
    // The others hear of the newcomer only after its own replay has been queued; it is left out
    // here because the loop above already sent it its own entry.
    m_core.sendAllExcept(userId, msg::EvUserJoin{.user = joiner.user});
    return JoinResult::Ok;
}

// Sends the site's settings first and the class and user values after them, one event per key. The
// class name is left out while no member has supplied one.
void ClassRoom::sendSettings(const Member &joiner, const SiteSettings &settings)
{
    const int64_t id = joiner.id();
    const auto text = [&](const std::string &key, const std::string &value) {
        m_core.sendTo(id, msg::EvSettingText{.key = key, .value = value});
    };
    const auto integer = [&](const std::string &key, int32_t value) {
        m_core.sendTo(id, msg::EvSettingInt{.key = key, .value = value});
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

// Common path for leaving, ejection, loss and replacement. The status bits must be read before
// m_core.remove() destroys the record, and the leave event follows the removal so that it goes to
// those who remain. The browse mode check comes last because it depends on who is presenter once
// m_presence has dealt with the departure.
void ClassRoom::removeMember(int64_t userId)
{
    if (const Member *m = m_core.member(userId);
        m && (m->user.m_status & UserStatus::AnnotationRight))
        m_annotatorsAway.insert(userId);
    else
        m_annotatorsAway.erase(userId);
    m_core.journal().left(userId, m_core.now());
    m_core.remove(userId);
    m_audio.memberLeft(userId);
    m_core.sendAll(msg::EvUserLeave{.userId = userId});
    m_share.memberLeft(m_core, userId, m_classState.mediaToken());
    m_mediaFile.memberLeft(m_core, userId, m_classState.mediaToken());
    m_presence.memberLeft(m_core, userId);
    m_classState.memberLeft(m_core, userId);
    endBrowseModeWithoutItsPresenter();
}

// Sets browse mode back to 0 once the user who turned it on is not the presenter. For example,
// user 7 turns it on and the presenter becomes 9: 7 and 9 differ, so the owner is cleared and the
// value reset. With owner 0 there is nothing to end.
void ClassRoom::endBrowseModeWithoutItsPresenter()
{
    if (m_browseOwner == 0 || m_presence.presenter() == m_browseOwner)
        return;
    m_browseOwner = 0;
    m_roomData.resetInteger(m_core, BrowseModeKey, 0);
}

void ClassRoom::drop(int64_t userId)
{
    if (m_core.member(userId))
        removeMember(userId);
}

// Like drop(), but remembers the id so that the next join() reports a failover. Unknown ids return
// early and are not recorded.
void ClassRoom::lose(int64_t userId)
{
    if (!m_core.member(userId))
        return;
    removeMember(userId);
    m_lost.insert(userId);
}

// The id is copied first because the caller's record is removed before the end. An endClass flag
// from someone not on the teacher side is ignored and treated as a plain leave.
Message ClassRoom::leave(Member &caller, bool endClass)
{
    const int64_t id = caller.id();
    caller.queue->post(msg::EvLeave{.reason = 0});
    if (endClass && caller.teacherSide()) {
        // Ending the class sends everybody else away with the class-ended reason.
        m_core.remove(id);
        // The caller was removed just before, so it gets reason 0 and not reason 3 as well. The
        // others stay in m_core here; only their queues are told.
        m_core.forEach([](Member &m) { m.queue->post(msg::EvLeave{.reason = 3}); });
        m_ended = true;
        return reply(true);
    }
    removeMember(id);
    return reply(true);
}

// Only the teacher side may eject, and not itself. With bar set, the id goes into m_barred, which
// makes join() answer Barred from then on.
Message ClassRoom::eject(Member &caller, int64_t userId, bool bar)
{
    Member *target = m_core.member(userId);
    if (!caller.teacherSide() || !target || userId == caller.id())
        return reply(false);
    if (bar)
        m_barred.insert(userId);
    target->queue->post(msg::EvLeave{.reason = 1});
    removeMember(userId);
    return reply(true);
}

ChatRules ClassRoom::chatRules(const SiteSettings &settings)
{
    // Students chat privately with one another only where the site says so, as their clients
    // offer it only then.
    const auto attendeePrivate = settings.integers.find("chat.disable.attendee.private");
    // A room without "chat.mode" counts as 1, so students may chat until it is set to 0. Private
    // chat is the reverse: a missing site setting means no, and only an explicit 0 allows it.
    return {.studentsMayChat = m_roomData.integer("chat.mode").value_or(1) != 0,
            .studentsMayChatPrivately
            = attendeePrivate != settings.integers.end() && attendeePrivate->second == 0};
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
    // Reached only by a kind outside the enumerators above, which is not relayed.
    return false;
}

Message ClassRoom::handle(Member &caller, const Message &request, const SiteSettings &settings)
{
    if (isDocMessage(request.type()))
        return m_documents.handle(m_core, caller, request, m_presence.presenter());
    switch (request.type()) {
    case msg::Leave::Type:
        return leave(caller, request.as<msg::Leave>().endClass);
    case msg::Eject::Type: {
        const auto &eject = request.as<msg::Eject>();
        return this->eject(caller, eject.userId, eject.bar);
    }
    case msg::SetPresenter::Type: {
        // The presenter is read again after m_presence has handled the request, so sharing and
        // browse mode follow the new one. Both steps also run when the request was refused.
        Message answer = m_presence.handle(m_core, caller, request);
        m_share.presenterChanged(m_core, m_presence.presenter(), m_classState.mediaToken());
        endBrowseModeWithoutItsPresenter();
        return answer;
    }
    case msg::AnnotationRight::Type:
    case msg::Topmost::Type:
    case msg::UpgradeClient::Type:
    case msg::Rename::Type:
    case msg::GrantHost::Type:
    case msg::UserAudio::Type:
    case msg::UserVideo::Type:
    case msg::Invite::Type:
    case msg::Handup::Type:
    case msg::Handdown::Type:
        return m_presence.handle(m_core, caller, request);
    case msg::SetData::Type: {
        Message answer = m_roomData.handle(m_core, caller, request);
        const auto &data = request.as<msg::SetData>();
        // Ownership changes only when the room data accepted the value. A non-zero value makes the
        // caller the owner, replacing an earlier one; 0 clears it.
        if (const msg::Reply *r = answer.find<msg::Reply>();
            r && r->ok && data.key.view() == BrowseModeKey)
            m_browseOwner = data.value != 0 ? caller.id() : 0;
        return answer;
    }
    case msg::SetDataKey::Type:
        return m_roomData.handle(m_core, caller, request);
    case msg::Rollcall::Type:
    case msg::RollcallAck::Type:
    case msg::IsRollCalling::Type:
    case msg::SaveRollcall::Type:
    case msg::PushNotSign::Type:
        return m_rollCall.handle(m_core, caller, request);
    case msg::DrawBegin::Type:
    case msg::DrawEnd::Type:
    case msg::DrawCancel::Type:
        // Any tool value other than Lottery ends up at m_randomSelect.
        return (drawTool(request) == DrawTool::Lottery ? m_lottery : m_randomSelect)
            .handle(m_core, caller, request);
    case msg::ChatPublic::Type:
    case msg::ChatPrivate::Type:
    case msg::ChatPanelist::Type:
    case msg::ChatCensorMsg::Type:
    case msg::ChatCensorUser::Type:
    case msg::ChatEnable::Type:
        // The rules are worked out anew for each request, so a change of "chat.mode" applies from
        // the next chat message.
        return m_chat.handle(m_core, caller, request, chatRules(settings));
    case msg::VoteAdd::Type:
    case msg::VoteDel::Type:
    case msg::VotePublish::Type:
    case msg::VotePublishResult::Type:
    case msg::VoteSubmit::Type:
    case msg::VoteDeadline::Type:
    case msg::VoteThirdUrl::Type:
    case msg::VoteImport::Type:
    case msg::VoteExport::Type:
    case msg::VoteClose::Type:
        return m_votes.handle(m_core, caller, request);
    case msg::CardPublish::Type:
    case msg::CardResult::Type:
    case msg::CardSubmit::Type:
    case msg::CardEnd::Type:
    case msg::CardId::Type:
        return m_cards.handle(m_core, caller, request);
    case msg::PraiseInfo::Type:
    case msg::PraiseSetTotal::Type:
    case msg::PraiseSend::Type:
    case msg::PraiseRecvList::Type:
    case msg::PraiseTotal::Type:
        return m_praise.handle(m_core, caller, request);
    case msg::LodStart::Type:
    case msg::LodSkip::Type:
    case msg::LodPause::Type:
    case msg::LodStop::Type:
    case msg::LodAdd::Type:
    case msg::LodRemove::Type:
        // The callback lets the media file area notify m_share without knowing about it.
        return m_mediaFile.handle(m_core, caller, request, m_classState.mediaToken(), [this] {
            m_share.mediaFileStarting(m_core);
        });
    case msg::AsBegin::Type:
    case msg::AsEnd::Type:
    case msg::AsForceKey::Type:
    case msg::DsBegin::Type:
    case msg::DsEnd::Type:
        return m_share.handle(
            m_core, caller, request, m_presence.presenter(), m_classState.mediaToken());
    case msg::VideoSyncDisplay::Type:
        if (!caller.teacherSide())
            return reply(false);
        // The seats are read at this moment and sent along with the flag.
        m_core.sendAll(msg::EvVideoSyncDisplay{.sync = request.as<msg::VideoSyncDisplay>().sync,
                                               .seated = m_roomData.seated()});
        return reply(true);
    case msg::TaskUpload::Type:
    case msg::TaskRequest::Type:
        return m_behaviour.handle(m_core, caller, request);
    default:
        // Types not listed above, including unknown ones, end here, so a new message for another
        // part needs its own case.
        return m_classState.handle(m_core, caller, request, m_presence.presenter());
    }
}

} // namespace pramox
