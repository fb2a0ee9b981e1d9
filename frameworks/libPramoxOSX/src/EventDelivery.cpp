#include "frameworks/libPramoxOSX/src/EventDelivery.h"

#include "frameworks/libPramoxOSX/src/RecordCodec.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"
#include "frameworks/libPramoxOSX/src/Utf8.h"

#include <iterator>

// How the client hands each queued event to its sinks. Events whose sink is not registered,
// and events whose records do not decode, are dropped.

namespace pramox {

void PendingEvents::take(EventQueue &queue)
{
    queue.takeAll(m_taken);
    m_events.insert(m_events.end(),
                    std::make_move_iterator(m_taken.begin()),
                    std::make_move_iterator(m_taken.end()));
    m_taken.clear();
}

void PendingEvents::endBeat()
{
    if (--m_depth > 0)
        return;
    m_events.clear();
    m_next = 0;
}

// A beat inside a handler's beat continues with the events the outer one has not handed out yet;
// only when none is left does it take the queue's newer events.
int32_t RoutineClient::deliverQueued()
{
    const std::shared_ptr<EventQueue> queue = m_queue; // a reset inside an event swaps it
    if (!m_pending.hasNext()) {
        if (!queue->hasEvents())
            return 0;
        m_pending.take(*queue);
    }
    m_pending.beginBeat();
    int32_t delivered = 0;
    while (Message *event = m_pending.next()) {
        m_bytesIn += event->approximateSize();
        deliver(*event);
        ++delivered;
        if (queue != m_queue) {
            m_pending.dropRest();
            break;
        }
    }
    m_pending.endBeat();
    return delivered;
}

namespace {

constexpr std::size_t AppVersionBytes = 64;

bool decodeUsers(const std::vector<std::string> &records, std::vector<UserInfo> &users)
{
    users.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!decodeUser(records[i], users[i]))
            return false;
    }
    return true;
}

} // namespace

void RoutineClient::deliver(Message &event)
{
    if (event.type >= MsgType::EvLodStart && event.type <= MsgType::EvSpeaker) {
        deliverMedia(event);
        return;
    }
    if (event.type >= MsgType::EvChatEnable && event.type <= MsgType::EvCardEnd) {
        deliverChatAndVote(event);
        return;
    }
    if (event.type >= MsgType::EvPraiseSet && event.type <= MsgType::EvTaskAnswer) {
        deliverPraiseAndTasks(event);
        return;
    }
    deliverRoom(event);
}

void RoutineClient::deliverRoom(Message &event)
{
    IRoomEvent *room = m_sinks.room;
    const int64_t a = event.num[0];
    switch (event.type) {
    case MsgType::EvInit:
        // The service learns the client's version with the join; the room receiver knows it.
        if (room) {
            std::string version;
            if (a != 0 && room->OnSettingQuery("app.version", version)
                && version.size() <= AppVersionBytes && isCleanText(version, false))
                m_appVersion = version;
            room->OnInit(a != 0);
        }
        return;
    case MsgType::EvJoin: {
        if (a == 0) {
            UserInfo mine;
            std::vector<UserInfo> present;
            if (!decodeUser(event.record, mine) || !decodeUsers(event.texts, present))
                return;
            m_replica.joined(mine.m_userId, present);
            m_joined = true;
            m_beats = 0;
            if (room)
                room->OnRoomJoin(static_cast<int32_t>(a), event.num[1], false);
            mediaJoined(present);
            return;
        }
        if (room)
            room->OnRoomJoin(static_cast<int32_t>(a), 0, false);
        return;
    }
    case MsgType::EvLeave:
        mediaLeft();
        if (room)
            room->OnRoomLeave(static_cast<int32_t>(a));
        m_joined = false;
        m_replica.clear();
        return;
    case MsgType::EvUserJoin:
    case MsgType::EvUserUpdate: {
        UserInfo user;
        if (!decodeUser(event.record, user))
            return;
        const UserInfo *known = m_replica.find(user.m_userId);
        const uint32_t statusBefore = known ? known->m_status : 0;
        const UserInfo *record = m_replica.update(user);
        if (room) {
            if (event.type == MsgType::EvUserJoin)
                room->OnRoomUserJoin(record);
            else
                room->OnRoomUserUpdate(record, static_cast<int32_t>(a));
        }
        userMediaChanged(*record, statusBefore);
        return;
    }
    case MsgType::EvUserLeave:
        // The record stays readable while the receiver handles the leave.
        if (room)
            room->OnRoomUserLeave(a);
        if (const UserInfo *gone = m_replica.find(a)) {
            UserInfo closed = *gone;
            const uint32_t statusBefore = closed.m_status;
            closed.m_status = 0;
            userMediaChanged(closed, statusBefore);
        }
        m_replica.remove(a);
        return;
    case MsgType::EvPresenter:
        m_replica.setPresenter(a);
        if (room)
            room->OnRoomPresentorChanged(a);
        return;
    default:
        break;
    }
    if (!room)
        return;
    switch (event.type) {
    case MsgType::EvLock:
        room->OnRoomLock(a != 0);
        break;
    case MsgType::EvPublish:
    case MsgType::EvRecord: {
        STATE state = static_cast<STATE>(a);
        if (event.type == MsgType::EvPublish)
            room->OnRoomPublish(state);
        else
            room->OnRoomRecord(state);
        break;
    }
    case MsgType::EvData:
        room->OnRoomData(event.text[0], a);
        break;
    case MsgType::EvDataKey:
        room->OnRoomDataKey(event.text[0], event.text[1]);
        break;
    case MsgType::EvBroadcastMsg:
        room->OnRoomBroadcastMsg(event.text[0]);
        break;
    case MsgType::EvRollcall:
        room->OnRoomRollcall(static_cast<int32_t>(a));
        break;
    case MsgType::EvRollcallAck:
        room->OnRoomRollcallAck(a);
        break;
    case MsgType::EvHandup:
        room->OnRoomHandup(a, event.text[0]);
        break;
    case MsgType::EvHanddown:
        room->OnRoomHanddown(a);
        break;
    case MsgType::EvSendLog:
        room->OnRoomSendLog();
        break;
    case MsgType::EvSettingInt:
        room->OnSettingSet(event.text[0], static_cast<int32_t>(a));
        break;
    case MsgType::EvSettingText:
        room->OnSettingSet(event.text[0], event.text[1]);
        break;
    case MsgType::EvUpgrade:
        room->OnUpgradeNotify(event.text[0]);
        break;
    case MsgType::EvLottery:
        room->OnLottery(static_cast<uint8_t>(a), event.text[0]);
        break;
    case MsgType::EvRandomSelect:
        room->OnRandomSelect(static_cast<uint8_t>(a), event.text[0]);
        break;
    case MsgType::EvWebLayout:
        room->OnRoomWebLayoutChange(static_cast<int32_t>(a));
        break;
    case MsgType::EvPushQuantity:
        room->OnRoomPushUserQuantity2WebChange(a != 0);
        break;
    case MsgType::EvPushList:
        room->OnRoomPushUserList2WebChange(a != 0);
        break;
    case MsgType::EvLessonPaused:
        room->OnLessonTimerPaused(a != 0);
        break;
    case MsgType::EvRollcallAdd:
        room->OnRoomRollcallAddNotify();
        break;
    case MsgType::EvRecordRemind:
        room->OnSetRecordRemindInfo(a != 0, event.num[1] != 0, static_cast<uint32_t>(event.num[2]));
        break;
    case MsgType::EvClassAlarm:
        room->OnRoomClassAlarm(static_cast<uint32_t>(a));
        break;
    case MsgType::EvBroadcastCmd: {
        const std::map<std::string, std::string> cmd(event.map.begin(), event.map.end());
        room->OnRoomBroadcastCmd(cmd);
        break;
    }
    case MsgType::EvLayoutSync: {
        LayoutInfo layout;
        if (decodeLayout(event.record, layout))
            room->OnLayoutSync(layout);
        break;
    }
    case MsgType::EvNeedPresenter:
        room->OnRoomNeedSetPresentor();
        break;
    case MsgType::EvEntranceBits:
        room->OnRoomNewEntranceBitData(static_cast<uint32_t>(a));
        break;
    case MsgType::EvNavigate:
        room->OnRoomNavigate(event.text[0]);
        break;
    default:
        break;
    }
}

void RoutineClient::deliverChatAndVote(Message &event)
{
    IChatEvent *chat = m_sinks.chat;
    IVoteEvent *vote = m_sinks.vote;
    const int64_t a = event.num[0];
    switch (event.type) {
    case MsgType::EvChatEnable:
        if (chat)
            chat->OnChatEnable(a != 0);
        return;
    case MsgType::EvChatMessage:
        if (chat && !event.texts.empty())
            chat->OnChatMessage(a,
                                static_cast<uint32_t>(event.num[1]),
                                event.texts[0],
                                static_cast<int32_t>(event.num[2]),
                                event.text[0],
                                event.text[1],
                                event.text[2]);
        return;
    case MsgType::EvChatCensorUser:
        if (chat)
            chat->OnChatCensor(a);
        return;
    case MsgType::EvChatCensorMsg:
        if (chat)
            chat->OnChatCensorStrmsgID(event.text[0]);
        return;
    default:
        break;
    }
    if (!vote)
        return;
    switch (event.type) {
    case MsgType::EvVoteAdd:
    case MsgType::EvVoteDel:
    case MsgType::EvVotePublish:
    case MsgType::EvVoteResult:
    case MsgType::EvVoteSubmit:
    case MsgType::EvVoteDeadline: {
        CVoteGroup group;
        if (!decodeVoteGroup(event.record, group))
            return;
        switch (event.type) {
        case MsgType::EvVoteAdd:
            vote->OnVoteAdd(group, a);
            break;
        case MsgType::EvVoteDel:
            vote->OnVoteDel(group, a);
            break;
        case MsgType::EvVotePublish:
            vote->OnVotePublish(group, a);
            break;
        case MsgType::EvVoteResult:
            vote->OnVotePublishResult(group, a);
            break;
        case MsgType::EvVoteSubmit:
            vote->OnVoteSubmit(group, a);
            break;
        default:
            vote->OnVoteDeadline(group, a);
            break;
        }
        return;
    }
    case MsgType::EvVotePostUrl:
        vote->OnVotePostUrl(event.text[0], a);
        return;
    case MsgType::EvVoteClose:
        vote->OnVoteClose();
        return;
    case MsgType::EvCardPublish: {
        if (event.list.size() != event.texts.size())
            return;
        CardItemList items;
        for (std::size_t i = 0; i < event.list.size(); ++i)
            items.emplace_back(static_cast<int32_t>(event.list[i]), event.texts[i]);
        vote->OnCardPublish(static_cast<int32_t>(a), items, static_cast<int32_t>(event.num[1]));
        return;
    }
    case MsgType::EvCardResult: {
        if (event.list.size() % 2 != 0)
            return;
        CardResultList items;
        for (std::size_t i = 0; i < event.list.size(); i += 2)
            items.emplace_back(static_cast<int32_t>(event.list[i]), event.list[i + 1] != 0);
        vote->OnCardResultPublish(
            static_cast<int32_t>(a), static_cast<int32_t>(event.num[1]), items);
        return;
    }
    case MsgType::EvCardSubmit: {
        CardIdList ids;
        for (const int64_t id : event.list)
            ids.push_back(static_cast<int32_t>(id));
        vote->OnCardSubmit(a, ids);
        return;
    }
    case MsgType::EvCardEnd:
        vote->OnCardEnd();
        return;
    default:
        return;
    }
}

void RoutineClient::deliverPraiseAndTasks(Message &event)
{
    if (event.type == MsgType::EvTaskAnswer) {
        if (IBhvRquestSink *sink = m_requester.sink()) {
            sink->OnRequestResultString(event.text[0], event.text[1]);
            sink->OnRequestResult(event.text[0],
                                  static_cast<int32_t>(event.num[0]),
                                  static_cast<int32_t>(event.num[1]));
        }
        return;
    }
    IMedalPraiseEvent *praise = m_sinks.praise;
    if (!praise)
        return;
    const auto result = static_cast<int32_t>(event.num[0]);
    const std::string &type = event.text[0];
    switch (event.type) {
    case MsgType::EvPraiseSet:
    case MsgType::EvPraiseInfo:
    case MsgType::EvPraiseSend:
    case MsgType::EvPraiseBatch: {
        CPraiseUserInfo info;
        if (!decodePraiseUser(event.record, info))
            return;
        if (event.type == MsgType::EvPraiseSet)
            praise->OnSetPraiseInfo(result, type, info);
        else if (event.type == MsgType::EvPraiseInfo)
            praise->OnGetPraiseInfo(result, type, info);
        else if (event.type == MsgType::EvPraiseSend)
            praise->OnSendPraise(result, type, info);
        else
            praise->OnSendPraiseBatch(result, type, info);
        return;
    }
    case MsgType::EvPraiseTotal:
        praise->OnGetPraiseTotal(result, type, static_cast<uint32_t>(event.num[1]));
        return;
    case MsgType::EvPraiseList: {
        std::list<CPraiseInfo> list;
        for (const auto &bytes : event.texts) {
            CPraiseInfo info;
            if (!decodePraise(bytes, info))
                return;
            list.push_back(std::move(info));
        }
        praise->OnGetPraiseRecvList(result, type, list);
        return;
    }
    case MsgType::EvPraiseNotify: {
        CPraiseUserInfo src;
        CPraiseUserInfo dst;
        if (event.texts.size() != 2 || !decodePraiseUser(event.texts[0], src)
            || !decodePraiseUser(event.texts[1], dst))
            return;
        praise->OnSendPraiseNotify(type,
                                   event.num[0],
                                   event.num[1],
                                   static_cast<uint32_t>(event.num[2]),
                                   src,
                                   dst,
                                   event.text[1],
                                   static_cast<int32_t>(event.num[3]));
        return;
    }
    default:
        return;
    }
}

} // namespace pramox
