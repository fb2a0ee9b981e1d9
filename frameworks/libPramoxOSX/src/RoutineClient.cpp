#include "frameworks/libPramoxOSX/src/RoutineClient.h"

#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/RecordCodec.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <algorithm>

namespace pramox {

namespace {
// Heart beats between two network reports: two seconds at the pump's 10 ms.
constexpr uint32_t BeatsPerNetworkReport = 200;
} // namespace

RoutineClient::RoutineClient(ClassService &service, bool serialised)
    : m_service(service)
    , m_serialised(serialised)
    , m_queue(std::make_shared<EventQueue>(serialised))
    , m_uploader([this](const Message &request) { return call(request); })
    , m_requester([this](const Message &request) { return call(request); })
{}

RoutineClient::~RoutineClient()
{
    m_media.detach();
}

void RoutineClient::resetSession()
{
    mediaLeft();
    m_media.detach();
    m_link.reset();
    m_queue->clear();
    m_queue = std::make_shared<EventQueue>(m_serialised);
    m_code.reset();
    m_joined = false;
    m_replica.clear();
    m_beats = 0;
    m_bytesIn = 0;
    m_bytesOut = 0;
}

Message RoutineClient::call(const Message &request)
{
    if (!m_link)
        return reply(false);
    m_bytesOut += request.approximateSize();
    Message answer = m_link->call(request);
    m_bytesIn += answer.approximateSize();
    if (isLineCut(answer)) {
        // The service no longer knows this client: it is out of its class.
        mediaLeft();
        m_media.detach();
        m_link.reset();
        m_joined = false;
        m_replica.clear();
    }
    return answer;
}

bool RoutineClient::simple(MsgType type, int64_t a, int64_t b, int64_t c)
{
    Message request(type);
    request.num[0] = a;
    request.num[1] = b;
    request.num[2] = c;
    return ok(request);
}

bool RoutineClient::withText(MsgType type, const std::string &text, int64_t a)
{
    Message request(type);
    request.text[0] = text;
    request.num[0] = a;
    return ok(request);
}

void RoutineClient::queueOwn(Message event)
{
    m_queue->post(std::move(event));
}

// --- heart beat ------------------------------------------------------------------------------

int32_t RoutineClient::HeartBeat()
{
    if (m_joined && ++m_beats >= BeatsPerNetworkReport) {
        m_beats = 0;
        reportNetwork();
    }
    const int32_t delivered = deliverQueued();
    mediaBeat();
    return delivered;
}

void RoutineClient::reportNetwork()
{
    const uint64_t seconds = BeatsPerNetworkReport / 100;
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
    Message event(MsgType::EvInit);
    event.num[0] = m_code ? 1 : 0;
    if (m_code && !m_link) {
        m_link = m_service.openLink(m_queue, m_serialised, m_media.mailbox);
        m_media.setLink(m_link.get());
    }
    queueOwn(std::move(event));
    return m_code.has_value();
}

bool RoutineClient::Join()
{
    if (!m_code || !m_link || m_joined) {
        if (!m_joined)
            queueOwn(numberEvent(MsgType::EvJoin, 1, 0));
        return false;
    }
    Message request(MsgType::Join);
    request.num[0] = m_code->classId;
    request.num[1] = m_code->userId;
    request.num[2] = m_code->role;
    request.num[3] = m_code->clientType;
    request.text[0] = m_code->name;
    request.text[1] = m_code->className;
    request.text[2] = m_appVersion;
    const Message answer = call(request);
    if (isLineCut(answer))
        queueOwn(numberEvent(MsgType::EvJoin, 1, 0)); // nobody else will answer
    return answer.num[0] != 0;
}

bool RoutineClient::Leave(bool endClass)
{
    if (!m_joined)
        return false;
    return simple(MsgType::Leave, endClass ? 1 : 0);
}

// --- sinks ---------------------------------------------------------------------------------------

void RoutineClient::SetRoomEvent(IRoomEvent *sink)
{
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
    return simple(MsgType::SetPresenter, userId);
}

bool RoutineClient::RoomEjectUser(int64_t userId, bool blockIP)
{
    return simple(MsgType::Eject, userId, blockIP);
}

bool RoutineClient::RoomSetAnnoPri(int64_t userId)
{
    return simple(MsgType::AnnotationRight, userId, 1);
}

bool RoutineClient::RoomCancelAnnoPri(int64_t userId)
{
    return simple(MsgType::AnnotationRight, userId, 0);
}

bool RoutineClient::RoomSetUserTopmost(int64_t userId, bool top)
{
    return simple(MsgType::Topmost, userId, top);
}

bool RoutineClient::RoomUpgradeUserClient(int64_t userId)
{
    return simple(MsgType::UpgradeClient, userId);
}

bool RoutineClient::RoomRename(int64_t userId, const std::string &newName, const std::string &extra)
{
    Message request(MsgType::Rename);
    request.num[0] = userId;
    request.text[0] = newName;
    request.text[1] = extra;
    return ok(request);
}

bool RoutineClient::RoomGrantHost(int64_t userId)
{
    return simple(MsgType::GrantHost, userId);
}

bool RoutineClient::RoomOpenUserAudio(int64_t userId)
{
    return simple(MsgType::UserAudio, userId, 1);
}

bool RoutineClient::RoomCloseUserAudio(int64_t userId)
{
    return simple(MsgType::UserAudio, userId, 0);
}

bool RoutineClient::RoomOpenUserVideo(int64_t userId)
{
    return simple(MsgType::UserVideo, userId, 1);
}

bool RoutineClient::RoomCloseUserVideo(int64_t userId)
{
    return simple(MsgType::UserVideo, userId, 0);
}

bool RoutineClient::RoomInvateUserAudio(int64_t userId, bool cancel)
{
    return simple(MsgType::Invite, userId, 1, cancel);
}

bool RoutineClient::RoomInvateUserVideo(int64_t userId, bool cancel)
{
    return simple(MsgType::Invite, userId, 2, cancel);
}

bool RoutineClient::RoomInvateUserAudioVideo(int64_t userId, bool cancel)
{
    return simple(MsgType::Invite, userId, 3, cancel);
}

// --- room data and state ---------------------------------------------------------------------------

bool RoutineClient::RoomSetData(const std::string &key, int64_t value)
{
    return withText(MsgType::SetData, key, value);
}

bool RoutineClient::RoomSetDataKey(const std::string &key, const std::string &value)
{
    Message request(MsgType::SetDataKey);
    request.text[0] = key;
    request.text[1] = value;
    return ok(request);
}

bool RoutineClient::RoomLock(bool lock)
{
    return simple(MsgType::Lock, lock);
}

bool RoutineClient::RoomRecord(STATE &state)
{
    return simple(MsgType::Record, state);
}

bool RoutineClient::RoomPublish(STATE &state)
{
    return simple(MsgType::Publish, state);
}

bool RoutineClient::SetRecordRemindInfo(bool show, uint32_t dwLastTime)
{
    return simple(MsgType::RecordRemind, show, dwLastTime);
}

void RoutineClient::RoomNewEntranceBitSet(int32_t bit)
{
    simple(MsgType::EntranceBitSet, bit);
}

bool RoutineClient::RoomNewEntranceBitGet(int32_t bit)
{
    Message request(MsgType::EntranceBitGet);
    request.num[0] = bit;
    return call(request).num[1] != 0;
}

uint32_t RoutineClient::RoomGetSvrTime()
{
    return static_cast<uint32_t>(call(Message(MsgType::ServerTime)).num[1]);
}

bool RoutineClient::RoomClassAlarm()
{
    return simple(MsgType::ClassAlarm);
}

bool RoutineClient::RoomStartLessonTimer()
{
    return simple(MsgType::LessonTimer, 0);
}

uint32_t RoutineClient::RoomGetLessonTime()
{
    return static_cast<uint32_t>(call(Message(MsgType::LessonTime)).num[1]);
}

bool RoutineClient::RoomPauseLessonTimer()
{
    return simple(MsgType::LessonTimer, 1);
}

bool RoutineClient::ResumeLessonTimer()
{
    return simple(MsgType::LessonTimer, 2);
}

bool RoutineClient::RoomPushUserList2Web(bool push)
{
    return simple(MsgType::PushUserList, push);
}

bool RoutineClient::RoomSetFakeUserBaseQuantity(uint32_t quantity)
{
    return simple(MsgType::SetFakeQuantity, quantity);
}

uint32_t RoutineClient::RoomGetFakeUserBaseQuantity()
{
    return static_cast<uint32_t>(call(Message(MsgType::GetFakeQuantity)).num[1]);
}

bool RoutineClient::RoomSetWebLayout(int32_t layout)
{
    return simple(MsgType::SetWebLayout, layout);
}

// --- hands and roll call -----------------------------------------------------------------------

bool RoutineClient::RoomHandup(const std::string &data)
{
    return withText(MsgType::Handup, data);
}

bool RoutineClient::RoomHanddown(bool all)
{
    return simple(MsgType::Handdown, all);
}

int32_t RoutineClient::RoomRollcall(int32_t duration)
{
    Message request(MsgType::Rollcall);
    request.num[0] = duration;
    const Message answer = call(request);
    if (answer.type != MsgType::Reply)
        return 3;
    return static_cast<int32_t>(answer.num[0] ? 0 : (answer.num[1] ? answer.num[1] : 3));
}

bool RoutineClient::RoomRollcallAck()
{
    return simple(MsgType::RollcallAck);
}

bool RoutineClient::IsRollCalling()
{
    return call(Message(MsgType::IsRollCalling)).num[1] != 0;
}

bool RoutineClient::RoomSaveRollcallResult()
{
    return simple(MsgType::SaveRollcall);
}

bool RoutineClient::PushNotSignRollcall(std::set<int64_t> users)
{
    Message request(MsgType::PushNotSign);
    request.list.assign(users.begin(), users.end());
    return ok(request);
}

// --- messages to the class -------------------------------------------------------------------------

bool RoutineClient::RoomNotifyBroadcastMsg(const std::string &msg, bool bBuffer)
{
    return withText(MsgType::BroadcastMsg, msg, bBuffer);
}

bool RoutineClient::RoomBroadcastCmd(const std::map<std::string, std::string> &cmd, bool bBuffer)
{
    Message request(MsgType::BroadcastCmd);
    request.map.assign(cmd.begin(), cmd.end());
    request.num[0] = bBuffer;
    return ok(request);
}

bool RoutineClient::Navigate(const std::string &url)
{
    return withText(MsgType::Navigate, url);
}

// --- data centres, layout, media token ---------------------------------------------------------------

bool RoutineClient::RoomIDCGetList(std::vector<IDCInfo> &list)
{
    const Message answer = call(Message(MsgType::IdcList));
    if (!answer.num[0])
        return false;
    list.clear();
    for (const auto &[id, name] : answer.map)
        list.push_back({id, name});
    return true;
}

bool RoutineClient::RoomIDCGetCurrent(std::string &idcId)
{
    const Message answer = call(Message(MsgType::IdcGet));
    if (!answer.num[0])
        return false;
    idcId = answer.text[0];
    return true;
}

bool RoutineClient::RoomIDCSetCurrent(const std::string &idcId)
{
    return withText(MsgType::IdcSet, idcId);
}

void RoutineClient::GetAllSyncLayout(std::vector<LayoutInfo> &layouts)
{
    const Message answer = call(Message(MsgType::LayoutGetAll));
    layouts.clear();
    for (const auto &bytes : answer.texts) {
        LayoutInfo layout;
        if (decodeLayout(bytes, layout))
            layouts.push_back(layout);
    }
}

bool RoutineClient::RoomLayoutSync(LayoutInfo &layout)
{
    Message request(MsgType::LayoutSync);
    request.record = encodeLayout(layout);
    return ok(request);
}

int32_t RoutineClient::RoomDetectToken()
{
    return static_cast<int32_t>(call(Message(MsgType::TokenDetect)).num[1]);
}

bool RoutineClient::RoomGetToken(int32_t code)
{
    return simple(MsgType::TokenGet, code);
}

bool RoutineClient::RoomReleaseToken()
{
    return simple(MsgType::TokenRelease);
}

IBhvUpload *RoutineClient::RoomGetBhvUploader()
{
    return &m_uploader;
}

IBhvRequest *RoutineClient::RoomGetBhvRequester()
{
    return &m_requester;
}

} // namespace pramox
