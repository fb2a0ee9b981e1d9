/*
 * Gives the application its class client: methods become request messages to a class service, and
 * events come back through a queue that HeartBeat delivers. Init parses the launch code and opens
 * a line, Join enters the class on it, and HeartBeat must then be called steadily, since it also
 * drives join retries and network reports. Requests that need an answer pass through call, which
 * counts traffic and tears the session down when the service has dropped this client. User lookups
 * and the lesson time come from local copies, without asking the service.
 */
#include "frameworks/libPramoxOSX/src/RoutineClient.h"

#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"

#include <algorithm>
#include <utility>

namespace pramox {

namespace {
// Heart beats between two network reports: two seconds at the pump's 10 ms.
constexpr uint32_t BeatsPerNetworkReport = 200;
} // namespace

// The uploader and the requester send through call, so their traffic is counted and they are
// refused with everything else while the line is lost. Their callbacks hold this, which ties them
// to this object's address.
RoutineClient::RoutineClient(ClassService &service, bool serialised)
    : m_service(service)
    , m_serialised(serialised)
    , m_queue(std::make_shared<EventQueue>(serialised))
    , m_uploader([this](const Message &request) { return call(request); })
    , m_requester([this](const Message &request) { return call(request); })
{}

RoutineClient::~RoutineClient()
{
    // The picture threads send on the line, so they must stop before the members are destroyed.
    m_media.detach();
}

// Returns the client to its state before Init, keeping the sinks. Media is detached before the
// line goes, for the picture threads still use it.
void RoutineClient::resetSession()
{
    mediaLeft();
    m_media.detach();
    m_link.reset();
    m_queue->clear();
    // The line was given a share of the old queue. With a fresh one, an event posted late by the
    // former session cannot turn up in the next.
    m_queue = std::make_shared<EventQueue>(m_serialised);
    m_linkService.clear();
    m_code.reset();
    m_joined = false;
    m_wantsClass = false;
    m_joinTries = 0;
    m_joinRetryIn = 0;
    m_joinUnsent = false;
    m_tellConnecting = false;
    m_replica.clear();
    m_docs.clear();
    m_lessonClock.reset();
    m_beats = 0;
    m_bytesIn = 0;
    m_bytesOut = 0;
}

Message RoutineClient::call(const Message &request)
{
    // While the line comes back after a loss in a class, nothing but the join can be answered:
    // the call is refused at once instead of waiting on a line that is not there.
    if (!m_link || (m_lineLostInClass && request.type() != msg::Join::Type))
        return reply(false);
    // Sizes are estimates of the messages, summed until reportNetwork turns them into a rate and
    // starts again from zero.
    m_bytesOut += request.approximateSize();
    Message answer = m_link->call(request);
    m_bytesIn += answer.approximateSize();
    if (isLineCut(answer)) {
        // The service no longer knows this client: it is out of its class.
        mediaLeft();
        // Detached before the line is destroyed, as in openLink. m_code stays, but Join also needs
        // m_link, so a new Init has to open a line first.
        m_media.detach();
        m_link.reset();
        m_joined = false;
        m_replica.clear();
        m_docs.clear();
        m_lessonClock.reset();
    }
    return answer;
}

void RoutineClient::queueOwn(Message event)
{
    m_queue->post(std::move(event));
}

// --- heart beat ------------------------------------------------------------------------------

[[gnu::hot]] int32_t RoutineClient::HeartBeat()
{
    // Beats count only while joined, so the first report comes 200 beats after entry, unless beats
    // are left over from an earlier stay.
    if (m_joined && ++m_beats >= BeatsPerNetworkReport) {
        m_beats = 0;
        reportNetwork();
    }
    // The exchange stands first so that the flag is used up even when no room sink is set; a sink
    // set later gets no stale notice.
    if (std::exchange(m_tellConnecting, false) && m_sinks.room)
        m_sinks.room->OnRoomReconnecting();
    // Counts a pause down by one per beat and acts on the beat that reaches zero. What follows
    // depends on how the join failed: one that never went out is sent again here, one whose line
    // broke waits for the line.
    if (m_joinRetryIn > 0 && --m_joinRetryIn == 0 && m_wantsClass && !m_joined && m_link) {
        if (std::exchange(m_joinUnsent, false)) {
            (void) joinAnswered(sendJoin());
        } else {
            // The line comes back by itself, and the join goes out again with it (EvLineBack).
            m_link->stayConnected(true);
        }
    }
    // Comes after the retry, so a join failure queued by it is already in the queue when delivery
    // begins.
    const int32_t delivered = deliverQueued();
    mediaBeat();
    return delivered;
}

void RoutineClient::reportNetwork()
{
    const uint64_t seconds = BeatsPerNetworkReport / 100;
    // Bits per second over the two seconds of a report: 50,000 bytes give 50,000 * 8 / 2 =
    // 200,000. Larger rates stop at the 32-bit maximum instead of wrapping.
    const auto bps = [seconds](uint64_t bytes) {
        return static_cast<uint32_t>(std::min<uint64_t>(bytes * 8 / seconds, UINT32_MAX));
    };
    const uint32_t send = bps(m_bytesOut);
    const uint32_t receive = bps(m_bytesIn);
    m_bytesIn = 0;
    m_bytesOut = 0;
    // The embedded service is on this machine: the line is always at its best.
    if (m_sinks.room) {
        m_sinks.room->OnNetworkReport(100);
        m_sinks.room->OnNetworkBandwidth(send, receive);
    }
}

// --- class life cycle --------------------------------------------------------------------------

bool RoutineClient::Init(const std::string &launchCode)
{
    if (m_joined)
        return false;
    // The launch code is the class link's secret: it is parsed, kept in memory, never logged.
    m_code = parseLaunchCode(launchCode);
    // openLink reads m_code, so the parse result is tested first. If either step fails the code is
    // dropped, and Join then refuses for want of it.
    const bool ok = m_code && openLink();
    if (!ok)
        m_code.reset();
    else
        m_link->rest(); // reached; the join connects again when the user enters
    // The outcome is told twice, at once by the return value and through the queue as an event.
    queueOwn(msg::EvInit{.ok = ok});
    return ok;
}

bool RoutineClient::openLink()
{
    // A second Init for the same service keeps the open line. After a failed attempt m_link is
    // null, so the line is tried again although the name matches.
    if (m_link && m_linkService == m_code->service)
        return true;
    // The picture threads stop before the line they send on goes.
    m_media.detach();
    m_link.reset();
    m_linkService = m_code->service;
    // An empty service name selects the service in this process; otherwise the name must give a
    // loopback address. If it does not, m_link stays null from the reset above and the call
    // returns false.
    if (m_code->service.empty()) {
        m_link = m_service.openLink(m_queue, m_serialised, m_media.mailbox);
    } else if (const auto address = loopbackAddress(m_code->service)) {
        auto link = SocketLink::open(*address, m_queue, m_media.mailbox);
        if (link && m_linkFaults)
            link->setFaultHook(m_linkFaults);
        m_link = std::move(link);
    }
    // Runs on failure too, with a null line, so that media does not keep a pointer to the one just
    // destroyed.
    m_media.setLink(m_link.get());
    return m_link != nullptr;
}

bool RoutineClient::cutLine()
{
    if (!m_link)
        return false;
    // The link object survives the cut, which is what lets letLineBack work on the same one.
    m_link->cut();
    return true;
}

bool RoutineClient::letLineBack()
{
    if (!m_link)
        return false;
    m_link->letBack();
    return true;
}

bool RoutineClient::Join()
{
    // Without a code or a line the failure is also queued as a join event. A client already in the
    // class just gets false, since a failure event would contradict its being there.
    if (!m_code || !m_link || m_joined) {
        if (!m_joined)
            queueOwn(msg::EvJoin{.result = 1});
        return false;
    }
    // Starts a fresh round: the retries begin again at the first pause, and a countdown left from
    // an earlier Join is dropped.
    m_wantsClass = true;
    m_joinTries = 0;
    m_joinRetryIn = 0;
    m_joinUnsent = false;
    return joinAnswered(sendJoin());
}

// Sorts the answer to a join, for Join and for the retry in HeartBeat. True means that the join is
// accepted or still under way, so the caller has to wait for the join event to know that it is in.
bool RoutineClient::joinAnswered(const Message &answer)
{
    if (isLineCut(answer)) {
        queueOwn(msg::EvJoin{.result = 1}); // nobody else will answer
        return false;
    }
    if (m_link && !m_joined)
        m_link->stayConnected(true); // the line watches the service until the answer comes
    // Not a failure yet: joinNotSent plans another try, or queues the failing join event when the
    // pauses are used up.
    if (answer.type() == msg::NotSent::Type) {
        joinNotSent();
        return true;
    }
    // A join whose answer came too late for the call is not refused: the service has the
    // request, and its join event lets the user in or tells the refusal when it comes.
    return replyOk(answer) || answer.type() == msg::Unanswered::Type;
}

// Plans the next try of a join that never left this machine. m_joinTries counts the pauses already
// used, so a table of two pauses would allow three tries: the first, and one after each pause.
void RoutineClient::joinNotSent()
{
    if (m_joinTries >= std::size(JoinRetryBeats)) {
        logLine("the join could not go out to the class service in "
                + std::to_string(m_joinTries + 1) + " tries; the join fails");
        m_joinTries = 0;
        queueOwn(msg::EvJoin{.result = 1});
        return;
    }
    m_joinRetryIn = JoinRetryBeats[m_joinTries++];
    // Tells HeartBeat to send the join itself when the pause ends, rather than wait for the line
    // to return.
    m_joinUnsent = true;
    logLine("the join could not go out to the class service (its line was busy); asking again in "
            + std::to_string(m_joinRetryIn * 10) + " ms");
    // The notice is left to the next HeartBeat, so the sink is not called from inside Join. It
    // goes out on the first failure of a round, not on each.
    if (m_joinTries == 1)
        m_tellConnecting = true;
}

// Plans the next try when the line broke before the join was answered. It shares the counter and
// the pauses with joinNotSent, so mixed failures use up one common allowance. m_link must be set.
void RoutineClient::firstJoinLost(IRoomEvent *room)
{
    // With this off, the end of the pause makes HeartBeat turn stayConnected back on instead of
    // sending the join.
    m_joinUnsent = false;
    m_link->stayConnected(false); // no knocking again before the pause is over
    if (m_joinTries >= std::size(JoinRetryBeats)) {
        logLine("the class service did not take the join in " + std::to_string(m_joinTries + 1)
                + " tries; the join fails");
        m_joinTries = 0;
        queueOwn(msg::EvJoin{.result = 1});
        return;
    }
    m_joinRetryIn = JoinRetryBeats[m_joinTries++];
    logLine("the line went before the class service answered the join; asking again in "
            + std::to_string(m_joinRetryIn * 10) + " ms");
    // Called directly, unlike in joinNotSent, on the sink the caller passed in.
    if (room && m_joinTries == 1)
        room->OnRoomReconnecting();
}

// Needs m_code; Join and postJoin test it before they come here.
msg::Join RoutineClient::joinRequest() const
{
    return msg::Join{.classId = m_code->classId,
                     .userId = m_code->userId,
                     .role = m_code->role,
                     .clientType = m_code->clientType,
                     .name = m_code->name,
                     .className = m_code->className,
                     .appVersion = m_appVersion,
                     .mac = m_code->mac};
}

Message RoutineClient::sendJoin()
{
    return call(joinRequest());
}

// Sends the join without waiting for its answer, so nothing here passes through joinAnswered and
// the result has to come as an event.
void RoutineClient::postJoin()
{
    if (m_link && m_code)
        m_link->post(joinRequest());
}

bool RoutineClient::Leave(bool endClass)
{
    if (!m_joined)
        return false;
    return ok(msg::Leave{.endClass = endClass});
}

// --- sinks ---------------------------------------------------------------------------------------

void RoutineClient::SetRoomEvent(IRoomEvent *sink)
{
    // Kept as a plain pointer and not owned: the sink must stay alive until another, or null, is
    // set. HeartBeat tests for null before it calls.
    m_sinks.room = sink;
}
void RoutineClient::SetChatEvent(IChatEvent *sink)
{
    m_sinks.chat = sink;
}
void RoutineClient::SetDocEvent(IDocEvent *sink)
{
    m_sinks.doc = sink;
}
void RoutineClient::SetAudioEvent(IAudioEvent *sink)
{
    m_sinks.audio = sink;
}
void RoutineClient::SetVideoEvent(IVideoEvent *sink)
{
    m_sinks.video = sink;
    // The mailbox is what openLink hands to the line, so it needs the video sink as well as
    // m_sinks; the two must change together.
    m_media.mailbox->setVideoSink(sink);
}
void RoutineClient::SetVoteEvent(IVoteEvent *sink)
{
    m_sinks.vote = sink;
}
void RoutineClient::SetLodEvent(ILodEvent *sink)
{
    m_sinks.lod = sink;
}
void RoutineClient::SetAsEvent(IAsEvent *sink)
{
    m_sinks.as = sink;
    m_media.setAsSink(sink);
}
void RoutineClient::SetHongbaoEvent(IHongbaoEvent *sink)
{
    m_sinks.hongbao = sink;
}
void RoutineClient::SetMedalPraiseEvent(IMedalPraiseEvent *sink)
{
    m_sinks.praise = sink;
}
void RoutineClient::SetQaEvent(IQaEvent *sink)
{
    m_sinks.qa = sink;
}
void RoutineClient::SetFtEvent(IFtEvent *sink)
{
    m_sinks.ft = sink;
}

// --- participants ----------------------------------------------------------------------------------

const UserInfo *RoutineClient::getUserFromId(int64_t userId)
{
    // Answered from the replica without a request. The replica is cleared on a cut line and by
    // resetSession, so use the pointer at once rather than keep it.
    return m_replica.find(userId);
}

const UserInfo *RoutineClient::getMyUserInfo()
{
    return m_replica.mine();
}

void RoutineClient::RoomGetUserList(std::vector<UserInfo> &users)
{
    m_replica.list(users);
}

int64_t RoutineClient::RoomGetPresentor()
{
    return m_replica.presenter();
}

bool RoutineClient::RoomSetPresentor(int64_t userId)
{
    return ok(msg::SetPresenter{.userId = userId});
}

bool RoutineClient::RoomEjectUser(int64_t userId, bool blockIP)
{
    return ok(msg::Eject{.userId = userId, .bar = blockIP});
}

bool RoutineClient::RoomSetAnnoPri(int64_t userId)
{
    return ok(msg::AnnotationRight{.userId = userId, .grant = true});
}

bool RoutineClient::RoomCancelAnnoPri(int64_t userId)
{
    return ok(msg::AnnotationRight{.userId = userId, .grant = false});
}

bool RoutineClient::RoomSetUserTopmost(int64_t userId, bool top)
{
    return ok(msg::Topmost{.userId = userId, .top = top});
}

bool RoutineClient::RoomUpgradeUserClient(int64_t userId)
{
    return ok(msg::UpgradeClient{.userId = userId});
}

bool RoutineClient::RoomRename(int64_t userId, const std::string &newName, const std::string &extra)
{
    return ok(msg::Rename{.userId = userId, .name = newName, .extra = extra});
}

bool RoutineClient::RoomGrantHost(int64_t userId)
{
    return ok(msg::GrantHost{.userId = userId});
}

bool RoutineClient::RoomOpenUserAudio(int64_t userId)
{
    return ok(msg::UserAudio{.userId = userId, .open = true});
}

bool RoutineClient::RoomCloseUserAudio(int64_t userId)
{
    return ok(msg::UserAudio{.userId = userId, .open = false});
}

bool RoutineClient::RoomOpenUserVideo(int64_t userId)
{
    return ok(msg::UserVideo{.userId = userId, .open = true});
}

bool RoutineClient::RoomCloseUserVideo(int64_t userId)
{
    return ok(msg::UserVideo{.userId = userId, .open = false});
}

bool RoutineClient::RoomInvateUserAudio(int64_t userId, bool cancel)
{
    return ok(msg::Invite{.userId = userId, .media = 1, .cancel = cancel});
}

bool RoutineClient::RoomInvateUserVideo(int64_t userId, bool cancel)
{
    return ok(msg::Invite{.userId = userId, .media = 2, .cancel = cancel});
}

bool RoutineClient::RoomInvateUserAudioVideo(int64_t userId, bool cancel)
{
    // The value 3 combines 1 for audio and 2 for video.
    return ok(msg::Invite{.userId = userId, .media = 3, .cancel = cancel});
}

// --- room data and state ---------------------------------------------------------------------------

bool RoutineClient::RoomSetData(const std::string &key, int64_t value)
{
    return ok(msg::SetData{.key = Text::referring(key), .value = value});
}

bool RoutineClient::RoomSetDataKey(const std::string &key, const std::string &value)
{
    return ok(msg::SetDataKey{.key = key, .value = value});
}

bool RoutineClient::RoomLock(bool lock)
{
    return ok(msg::Lock{.locked = lock});
}

bool RoutineClient::RoomRecord(STATE &state)
{
    // The state is only sent: despite the reference, nothing is written back to the caller's
    // variable.
    return ok(msg::Record{.state = state});
}

bool RoutineClient::RoomPublish(STATE &state)
{
    return ok(msg::Publish{.state = state});
}

bool RoutineClient::SetRecordRemindInfo(bool show, uint32_t dwLastTime)
{
    return ok(msg::RecordRemind{.show = show, .lastTime = dwLastTime});
}

void RoutineClient::RoomNewEntranceBitSet(int32_t bit)
{
    // The result is dropped, so a caller of this method cannot tell a refusal from success.
    ok(msg::EntranceBitSet{.bit = bit});
}

bool RoutineClient::RoomNewEntranceBitGet(int32_t bit)
{
    return result(msg::EntranceBitGet{.bit = bit}) != 0;
}

uint32_t RoutineClient::RoomGetSvrTime()
{
    return static_cast<uint32_t>(result(msg::ServerTime{}));
}

bool RoutineClient::RoomClassAlarm()
{
    return ok(msg::ClassAlarm{});
}

// Sends a lesson timer operation even while the service is silent, where an ordinary call would be
// refused. True means that the request was handed on, not that the class has carried it out; a
// refusal, or a line lost in the class, gives false.
bool RoutineClient::goesOutThroughSilence(const Message &request)
{
    if (!m_link || m_lineLostInClass)
        return false;
    // The line waits for a silent service to be heard from again and refuses calls meanwhile:
    // the request goes out without waiting for its answer.
    if (m_link->awaitingService()) {
        m_link->post(request);
        return true;
    }
    // An answer that comes too late still leaves the request with the class, which does it.
    const Message answer = call(request);
    // The tests use the local answer and not m_link, which call may have reset meanwhile.
    return replyOk(answer) || answer.type() == msg::Unanswered::Type;
}

bool RoutineClient::RoomStartLessonTimer()
{
    return goesOutThroughSilence(msg::LessonTimer{.operation = 0});
}

uint32_t RoutineClient::RoomGetLessonTime()
{
    // Read from the local clock, so asking often puts no load on the line.
    return m_lessonClock.seconds();
}

bool RoutineClient::RoomPauseLessonTimer()
{
    return goesOutThroughSilence(msg::LessonTimer{.operation = 1});
}

bool RoutineClient::ResumeLessonTimer()
{
    return goesOutThroughSilence(msg::LessonTimer{.operation = 2});
}

bool RoutineClient::RoomPushUserList2Web(bool push)
{
    return ok(msg::PushUserList{.push = push});
}

bool RoutineClient::RoomSetFakeUserBaseQuantity(uint32_t quantity)
{
    return ok(msg::SetFakeQuantity{.quantity = quantity});
}

uint32_t RoutineClient::RoomGetFakeUserBaseQuantity()
{
    return static_cast<uint32_t>(result(msg::GetFakeQuantity{}));
}

bool RoutineClient::RoomSetWebLayout(int32_t layout)
{
    return ok(msg::SetWebLayout{.layout = layout});
}

// --- hands and roll call -----------------------------------------------------------------------

bool RoutineClient::RoomHandup(const std::string &data)
{
    return ok(msg::Handup{.data = data});
}

bool RoutineClient::RoomHanddown(bool all)
{
    return ok(msg::Handdown{.all = all});
}

int32_t RoutineClient::RoomRollcall(int32_t duration)
{
    const Message answer = call(msg::Rollcall{.seconds = duration});
    // The pointer refers into answer, which has to live until the result is computed. Answers of
    // another type, such as one saying that the request was not sent, have no Reply and become 3.
    const msg::Reply *r = answer.find<msg::Reply>();
    if (!r)
        return 3;
    // Success is 0, and a refusal passes on its own code, such as 1 for a roll call still running
    // or 2 for one too soon. A refusal with code 0 would look like success, so it becomes 3, the
    // general failure.
    return static_cast<int32_t>(r->ok ? 0 : (r->result ? r->result : 3));
}

bool RoutineClient::RoomRollcallAck()
{
    return ok(msg::RollcallAck{});
}

bool RoutineClient::IsRollCalling()
{
    return result(msg::IsRollCalling{}) != 0;
}

bool RoutineClient::RoomSaveRollcallResult()
{
    return ok(msg::SaveRollcall{});
}

bool RoutineClient::PushNotSignRollcall(std::set<int64_t> users)
{
    // The set gives the ids in ascending order without repeats. The class skips those who have
    // signed in meanwhile, so a slightly old list does no harm.
    return ok(msg::PushNotSign{.users = {users.begin(), users.end()}});
}

// --- messages to the class -------------------------------------------------------------------------

bool RoutineClient::RoomNotifyBroadcastMsg(const std::string &msg, bool bBuffer)
{
    return ok(msg::BroadcastMsg{.message = msg, .buffer = bBuffer});
}

bool RoutineClient::RoomBroadcastCmd(const std::map<std::string, std::string> &cmd, bool bBuffer)
{
    return ok(msg::BroadcastCmd{.command = {cmd.begin(), cmd.end()}, .buffer = bBuffer});
}

bool RoutineClient::Navigate(const std::string &url)
{
    return ok(msg::Navigate{.url = url});
}

// --- data centres, layout, media token ---------------------------------------------------------------

bool RoutineClient::RoomIDCGetList(std::vector<IDCInfo> &list)
{
    const Message answer = call(msg::IdcList{});
    const auto *lines = answer.find<msg::IdcLines>();
    if (!lines)
        return false;
    // Cleared only once the answer is known to hold the lines; on failure the caller keeps its old
    // list.
    list.clear();
    for (const auto &[id, name] : lines->lines)
        list.push_back({id, name});
    return true;
}

bool RoutineClient::RoomIDCGetCurrent(std::string &idcId)
{
    const Message answer = call(msg::IdcGet{});
    if (!replyOk(answer))
        return false;
    // Written on success only, so a failed call leaves the caller's id as it was.
    idcId = answer.as<msg::Reply>().text;
    return true;
}

bool RoutineClient::RoomIDCSetCurrent(const std::string &idcId)
{
    return ok(msg::IdcSet{.id = idcId});
}

void RoutineClient::GetAllSyncLayout(std::vector<LayoutInfo> &layouts)
{
    const Message answer = call(msg::LayoutGetAll{});
    // Cleared whatever the answer is. With no return value, an empty result can mean either that
    // there are no layouts or that the call failed.
    layouts.clear();
    if (const auto *all = answer.find<msg::Layouts>())
        layouts = all->layouts;
}

bool RoutineClient::RoomLayoutSync(LayoutInfo &layout)
{
    return ok(msg::LayoutSync{.layout = layout});
}

int32_t RoutineClient::RoomDetectToken()
{
    return static_cast<int32_t>(result(msg::TokenDetect{}));
}

bool RoutineClient::RoomGetToken(int32_t code)
{
    return ok(msg::TokenGet{.code = code});
}

bool RoutineClient::RoomReleaseToken()
{
    return ok(msg::TokenRelease{});
}

IBhvUpload *RoutineClient::RoomGetBhvUploader()
{
    // Points at a member of this client: the caller must not delete it or use it after the client
    // is gone.
    return &m_uploader;
}

IBhvRequest *RoutineClient::RoomGetBhvRequester()
{
    return &m_requester;
}

} // namespace pramox
