/*
 * Takes a client's queued messages in batches and turns them into sink calls, keeping the client's
 * own state in step on the way. deliverQueued fills PendingEvents, walks it with next() and passes
 * each event to deliver(), which switches on the message type and leaves document and media events
 * to deliverDocs and deliverMedia. The join, leave and line events share m_wantsClass, m_joined
 * and m_lineLostInClass, which decide whether a lost line leads to a new join. A handler may beat
 * again or reset the session, so taken batches stay in place until the outermost beat ends.
 */
#include "frameworks/libPramoxOSX/src/EventDelivery.h"

#include "frameworks/libPramoxOSX/src/RoutineClient.h"
#include "frameworks/libPramoxOSX/src/Utf8.h"

// How the client hands each queued event to its sinks. Events whose sink is not registered are
// dropped.

namespace pramox {

void PendingEvents::take(EventQueue &queue)
{
    // Slots from m_filled on were emptied by endBeat and are used again; the list grows only when
    // every slot holds events. With one batch in use and one slot, a second slot is added and
    // m_filled becomes 2.
    if (m_filled == m_batches.size())
        m_batches.emplace_back();
    std::vector<Message> &batch = m_batches[m_filled];
    // takeAll swaps rather than appends, so the slot must be empty here: anything left in it would
    // land in the queue as if newly posted.
    queue.takeAll(batch);
    // A take that brought nothing is not counted. hasNext relies on this, since it takes the mere
    // existence of a later batch as proof of another event.
    if (!batch.empty())
        ++m_filled;
}

// Walks the batches in the order they were taken. With batches of 3 and 2 events it gives the
// three, moves to the second batch with m_next back at 0, gives the two, then null. By then
// m_batch equals m_filled, the very slot the next take fills, so a later call goes on with the new
// events.
Message *PendingEvents::next()
{
    for (; m_batch < m_filled; ++m_batch, m_next = 0) {
        std::vector<Message> &batch = m_batches[m_batch];
        // The place moves on before the event is handed out, so a beat inside its handler starts
        // with the following event and not with the same one again.
        if (m_next < batch.size())
            return &batch[m_next++];
    }
    return nullptr;
}

// Only the position moves to the end; the messages stay until endBeat, because the handler that
// caused the reset may still be using its arguments. A later take then starts at its own first
// event.
void PendingEvents::dropRest()
{
    m_batch = m_filled;
    m_next = 0;
}

void PendingEvents::endBeat()
{
    // Pairs with beginBeat. With one beat inside another the depth goes from 2 to 1 and nothing is
    // cleared; only the step to 0 forgets the events.
    if (--m_depth > 0)
        return;
    for (std::size_t i = 0; i < m_filled; ++i)
        m_batches[i].clear();
    m_filled = 0;
    m_batch = 0;
    m_next = 0;
}

// A beat inside a handler's beat continues with the events the outer one has not handed out yet;
// only when none is left does it take the queue's newer events.
[[gnu::hot]] int32_t RoutineClient::deliverQueued()
{
    // An idle beat only looks: it holds nothing, not even the queue.
    if (!m_pending.hasNext() && !m_queue->hasEvents())
        return 0;
    const std::shared_ptr<EventQueue> queue = m_queue; // a reset inside an event swaps it
    // The queue is asked once, before the loop. Events that handlers post meanwhile wait for a
    // later or inner beat, so posting alone cannot keep this loop running.
    if (!m_pending.hasNext())
        m_pending.take(*queue);
    // The depth must rise before the first handler runs, or an inner endBeat would reach 0 and
    // clear the event still being handled.
    m_pending.beginBeat();
    int32_t delivered = 0;
    while (Message *event = m_pending.next()) {
        // Counted before delivery and whatever the sinks are, so events dropped for want of a sink
        // are in the sum too.
        m_bytesIn += event->approximateSize();
        deliver(*event);
        ++delivered;
        // The events left belong to the session that was reset. Holding the old queue in a
        // shared_ptr also keeps its address in use, so a new queue cannot compare equal to it by
        // chance.
        if (queue != m_queue) {
            m_pending.dropRest();
            break;
        }
    }
    m_pending.endBeat();
    // Events handed out by inner beats are in those beats' own results, not in this one.
    return delivered;
}

namespace {

// A limit in bytes, not characters, as it is compared with size(): a text of 64 bytes is taken,
// one of 65 is not.
constexpr std::size_t AppVersionBytes = 64;

} // namespace

// Every event the service sends, by type. The participants' picture is kept up to date whether
// or not a room sink is registered.
void RoutineClient::deliver(const Message &event)
{
    // The sinks are looked up anew for each event; null means none is registered. State that must
    // stay right without a sink is therefore updated outside the null checks below.
    IRoomEvent *room = m_sinks.room;
    IChatEvent *chat = m_sinks.chat;
    IVoteEvent *vote = m_sinks.vote;
    IMedalPraiseEvent *praise = m_sinks.praise;
    switch (event.type()) {
    // --- joining and leaving, the participants -----------------------------------------------
    case msg::EvInit::Type: {
        const bool ok = event.as<msg::EvInit>().ok;
        // The service learns the client's version with the join; the room receiver knows it.
        if (room) {
            // The version is replaced only when the service started, the room answers and the text
            // passes both checks; otherwise m_appVersion keeps what it had.
            std::string version;
            if (ok && room->OnSettingQuery("app.version", version)
                && version.size() <= AppVersionBytes && isCleanText(version, false))
                m_appVersion = version;
            // Called after the version is stored, because a receiver may join from inside OnInit
            // and the join carries that version.
            room->OnInit(ok);
        }
        return;
    }
    case msg::EvJoin::Type: {
        const auto &join = event.as<msg::EvJoin>();
        // Any answer, a refusal included, ends the retrying of an unanswered join.
        m_joinTries = 0;
        m_joinRetryIn = 0;
        m_joinUnsent = false;
        if (join.result == 0) {
            // The participants are in place before the room hears OnRoomJoin, so its handler can
            // already look them up.
            m_replica.joined(join.mine.m_userId, join.present);
            m_joined = true;
            m_beats = 0;
        } else {
            // A refusal ends the wish to be in the class, so the link is told not to stay
            // connected and a line coming back posts no join.
            m_wantsClass = false;
        }
        // In a class, a line that goes comes back by itself, and the client joins again.
        if (m_link)
            m_link->stayConnected(m_wantsClass);
        if (room)
            room->OnRoomJoin(
                join.result, join.result == 0 ? join.myId : 0, join.result == 0 && join.failover);
        // Back after a lost line in a class the service no longer had: what the room shows of
        // the old class goes; the welcome that follows brings the class as it is now.
        if (join.result == 0 && m_lineLostInClass && !join.failover) {
            // A first join has no old class to drop, and with failover set both the shown state
            // and the documents are kept.
            m_shown.forget(room);
            // So do its documents: the welcome opens those the class has now.
            for (const uint32_t docId : m_docs.openIds()) {
                // Closed here before the sink is told, so a handler that looks finds the document
                // gone.
                m_docs.close(docId);
                if (m_sinks.doc)
                    m_sinks.doc->OnDocClosed(docId);
            }
        }
        // Cleared by every answer. Left set, it would make a later first join look like a return,
        // and a line lost before that join's answer would not reach firstJoinLost.
        m_lineLostInClass = false;
        // Media starts last, after the old class's data and documents have been dropped.
        if (join.result == 0)
            mediaJoined(join.present);
        return;
    }
    case msg::EvLeave::Type:
        mediaLeft();
        if (room)
            room->OnRoomLeave(event.as<msg::EvLeave>().reason);
        m_joined = false;
        m_wantsClass = false;
        m_lineLostInClass = false;
        // Receipts that still arrive for these messages find no entry and are dropped under
        // EvChatSendState.
        m_chatSending.clear();
        m_shown.clear();
        if (m_link)
            m_link->stayConnected(false);
        // Cleared only after OnRoomLeave, so the receiver can still read the participants while it
        // handles the leave.
        m_replica.clear();
        m_docs.clear();
        m_lessonClock.reset();
        return;
    case msg::EvLineLost::Type:
        // The service has taken the user out; the records stay readable until the new join
        // answer replaces them. A message still sending is not sent: the line went first.
        unsettleChat(chat);
        // The first loss in a class clears m_joined and sets the mark. A second loss before the
        // new join answer fits neither branch, so the room hears OnRoomReconnecting once. The
        // other branch is for a line that went before the first join was answered.
        if (m_joined) {
            m_joined = false;
            m_lineLostInClass = true;
            mediaLeft();
            if (room)
                room->OnRoomReconnecting();
        } else if (m_wantsClass && !m_lineLostInClass && m_link) {
            firstJoinLost(room);
        }
        return;
    case msg::EvLineBack::Type:
        // After a leave or a refused join m_wantsClass is false, so a returning line does not
        // bring the user back into the class.
        if (m_wantsClass && !m_joined)
            postJoin();
        return;
    case msg::EvUserJoin::Type:
    case msg::EvUserUpdate::Type: {
        const bool joining = event.type() == msg::EvUserJoin::Type;
        const UserInfo &user
            = joining ? event.as<msg::EvUserJoin>().user : event.as<msg::EvUserUpdate>().user;
        const UserInfo *known = m_replica.find(user.m_userId);
        // The status is copied out before update, which may overwrite the very record known points
        // to. A user not yet known counts as 0, so whatever the new status has on is a change.
        const uint32_t statusBefore = known ? known->m_status : 0;
        // The sink gets the replica's record, not the one inside the event, so it sees the same
        // data as a later lookup.
        const UserInfo *record = m_replica.update(user);
        if (room) {
            if (joining)
                room->OnRoomUserJoin(record);
            else
                room->OnRoomUserUpdate(record, event.as<msg::EvUserUpdate>().flags);
        }
        userMediaChanged(*record, statusBefore);
        return;
    }
    case msg::EvUserLeave::Type: {
        const int64_t userId = event.as<msg::EvUserLeave>().userId;
        // The record stays readable while the receiver handles the leave.
        if (room)
            room->OnRoomUserLeave(userId);
        // Looked up after the room's handler, which may have run an inner beat and changed the
        // replica. A user who is not there has no media to close.
        if (const UserInfo *gone = m_replica.find(userId)) {
            UserInfo closed = *gone;
            const uint32_t statusBefore = closed.m_status;
            // A copy with status 0 lets the ordinary change path close the media: a status of 5
            // before and 0 now reads as everything switched off.
            closed.m_status = 0;
            userMediaChanged(closed, statusBefore);
        }
        // Comes last because gone points at the record being removed.
        m_replica.remove(userId);
        return;
    }
    case msg::EvPresenter::Type: {
        const int64_t userId = event.as<msg::EvPresenter>().userId;
        // Set before the call, so a handler asking the replica finds the new presenter.
        m_replica.setPresenter(userId);
        if (room)
            room->OnRoomPresentorChanged(userId);
        return;
    }

    // --- the room ----------------------------------------------------------------------------
    case msg::EvLock::Type:
        if (room)
            room->OnRoomLock(event.as<msg::EvLock>().locked);
        return;
    case msg::EvPublish::Type:
        if (room) {
            // The sink gets a local copy, so nothing it does to the state reaches the event.
            STATE state = event.as<msg::EvPublish>().state;
            room->OnRoomPublish(state);
        }
        return;
    case msg::EvRecord::Type:
        if (room) {
            STATE state = event.as<msg::EvRecord>().state;
            // Noted only when a room hears it, so that m_shown holds just what forget has to take
            // back after a return to a new class. The integer and text data below follow the same
            // rule.
            m_shown.record(state);
            room->OnRoomRecord(state);
        }
        return;
    case msg::EvData::Type:
        if (room) {
            const auto &data = event.as<msg::EvData>();
            m_shown.integer(data.key, data.value);
            room->OnRoomData(data.key, data.value);
        }
        return;
    case msg::EvDataKey::Type:
        if (room) {
            const auto &data = event.as<msg::EvDataKey>();
            m_shown.text(data.key, data.value);
            room->OnRoomDataKey(data.key, data.value);
        }
        return;
    case msg::EvBroadcastMsg::Type:
        if (room)
            room->OnRoomBroadcastMsg(event.as<msg::EvBroadcastMsg>().message);
        return;
    case msg::EvRollcall::Type:
        if (room)
            room->OnRoomRollcall(event.as<msg::EvRollcall>().seconds);
        return;
    case msg::EvRollcallAck::Type:
        if (room)
            room->OnRoomRollcallAck(event.as<msg::EvRollcallAck>().userId);
        return;
    case msg::EvHandup::Type:
        if (room) {
            const auto &handup = event.as<msg::EvHandup>();
            room->OnRoomHandup(handup.userId, handup.data);
        }
        return;
    case msg::EvHanddown::Type:
        if (room)
            room->OnRoomHanddown(event.as<msg::EvHanddown>().userId);
        return;
    case msg::EvSendLog::Type:
        if (room)
            room->OnRoomSendLog();
        return;
    case msg::EvSettingInt::Type:
        if (room) {
            const auto &setting = event.as<msg::EvSettingInt>();
            room->OnSettingSet(setting.key, setting.value);
        }
        return;
    case msg::EvSettingText::Type:
        if (room) {
            const auto &setting = event.as<msg::EvSettingText>();
            room->OnSettingSet(setting.key, setting.value);
        }
        return;
    case msg::EvUpgrade::Type:
        if (room)
            room->OnUpgradeNotify(event.as<msg::EvUpgrade>().info);
        return;
    case msg::EvLottery::Type:
        if (room) {
            const auto &draw = event.as<msg::EvLottery>();
            // Begin, end and cancel of a draw all come through this one call, so the sink has to
            // tell them apart by the step. The random pick below works the same way.
            room->OnLottery(static_cast<uint8_t>(draw.step), draw.payload);
        }
        return;
    case msg::EvRandomSelect::Type:
        if (room) {
            const auto &draw = event.as<msg::EvRandomSelect>();
            room->OnRandomSelect(static_cast<uint8_t>(draw.step), draw.payload);
        }
        return;
    case msg::EvWebLayout::Type:
        if (room)
            room->OnRoomWebLayoutChange(event.as<msg::EvWebLayout>().layout);
        return;
    case msg::EvPushQuantity::Type:
        if (room)
            room->OnRoomPushUserQuantity2WebChange(event.as<msg::EvPushQuantity>().push);
        return;
    case msg::EvPushList::Type:
        if (room)
            room->OnRoomPushUserList2WebChange(event.as<msg::EvPushList>().push);
        return;
    case msg::EvLessonPaused::Type:
        if (room)
            room->OnLessonTimerPaused(event.as<msg::EvLessonPaused>().paused);
        return;
    case msg::EvLessonClock::Type: {
        const auto &clock = event.as<msg::EvLessonClock>();
        // No sink is called here; the client's own lesson clock takes the reading, whether or not
        // a room is registered.
        m_lessonClock.heard(clock.lessonMs, clock.running);
        return;
    }
    case msg::EvRollcallAdd::Type:
        if (room)
            room->OnRoomRollcallAddNotify();
        return;
    case msg::EvRecordRemind::Type:
        if (room) {
            const auto &remind = event.as<msg::EvRecordRemind>();
            room->OnSetRecordRemindInfo(remind.ok, remind.show, remind.lastTime);
        }
        return;
    case msg::EvClassAlarm::Type:
        if (room)
            room->OnRoomClassAlarm(event.as<msg::EvClassAlarm>().time);
        return;
    case msg::EvBroadcastCmd::Type:
        if (room) {
            const auto &broadcast = event.as<msg::EvBroadcastCmd>();
            // The map gives the sink one entry per key in key order, whatever order the message
            // carried.
            room->OnRoomBroadcastCmdFrom(broadcast.senderId,
                                         std::map<std::string, std::string>(
                                             broadcast.command.begin(), broadcast.command.end()));
        }
        return;
    case msg::EvLayoutSync::Type:
        if (room)
            room->OnLayoutSync(event.as<msg::EvLayoutSync>().layout);
        return;
    case msg::EvNeedPresenter::Type:
        if (room)
            room->OnRoomNeedSetPresentor();
        return;
    case msg::EvEntranceBits::Type:
        if (room)
            room->OnRoomNewEntranceBitData(event.as<msg::EvEntranceBits>().bits);
        return;
    case msg::EvNavigate::Type:
        if (room)
            room->OnRoomNavigate(event.as<msg::EvNavigate>().url);
        return;

    // --- chat --------------------------------------------------------------------------------
    case msg::EvChatEnable::Type:
        if (chat)
            chat->OnChatEnable(event.as<msg::EvChatEnable>().enabled);
        return;
    case msg::EvChatMessage::Type:
        if (chat) {
            const auto &m = event.as<msg::EvChatMessage>();
            chat->OnChatMessage(
                m.sender, m.senderRole, m.senderName, m.chatType, m.text, m.rich, m.id);
        }
        return;
    case msg::EvChatCensorUser::Type:
        if (chat)
            chat->OnChatCensor(event.as<msg::EvChatCensorUser>().userId);
        return;
    case msg::EvChatCensorMsg::Type:
        if (chat)
            chat->OnChatCensorStrmsgID(event.as<msg::EvChatCensorMsg>().id);
        return;
    case msg::EvChatSendState::Type: {
        // Only a message whose answer was late is reported; a receipt after a settled one (or
        // ahead of the client's own "sending") is dropped.
        const auto &sent = event.as<msg::EvChatSendState>();
        const auto it = m_chatSending.find(sent.id);
        if (it == m_chatSending.end())
            return;
        // Sending keeps the entry, since a final state is still to come; any other state removes
        // it, so a repeated receipt is dropped. The removal comes before the sink call, so an
        // inner beat cannot report the message twice, and from here on only sent may be used, not
        // it.
        if (sent.state != ChatSendState::Sending)
            m_chatSending.erase(it);
        if (chat)
            chat->OnChatSendState(sent.id, sent.state);
        return;
    }

    // --- votes and answer cards --------------------------------------------------------------
    case msg::EvVoteAdd::Type:
        if (vote) {
            const auto &e = event.as<msg::EvVoteAdd>();
            vote->OnVoteAdd(e.paper, e.actor);
        }
        return;
    case msg::EvVoteDel::Type:
        if (vote) {
            const auto &e = event.as<msg::EvVoteDel>();
            vote->OnVoteDel(e.paper, e.actor);
        }
        return;
    case msg::EvVotePublish::Type:
        if (vote) {
            const auto &e = event.as<msg::EvVotePublish>();
            vote->OnVotePublish(e.paper, e.actor);
        }
        return;
    case msg::EvVoteResult::Type:
        if (vote) {
            const auto &e = event.as<msg::EvVoteResult>();
            vote->OnVotePublishResult(e.paper, e.actor);
        }
        return;
    case msg::EvVoteSubmit::Type:
        if (vote) {
            const auto &e = event.as<msg::EvVoteSubmit>();
            vote->OnVoteSubmit(e.paper, e.actor);
        }
        return;
    case msg::EvVoteDeadline::Type:
        if (vote) {
            const auto &e = event.as<msg::EvVoteDeadline>();
            vote->OnVoteDeadline(e.paper, e.actor);
        }
        return;
    case msg::EvVotePostUrl::Type:
        if (vote) {
            const auto &e = event.as<msg::EvVotePostUrl>();
            vote->OnVotePostUrl(e.url, e.userId);
        }
        return;
    case msg::EvVoteClose::Type:
        if (vote)
            vote->OnVoteClose();
        return;
    case msg::EvCardPublish::Type:
        if (vote) {
            const auto &card = event.as<msg::EvCardPublish>();
            // The list is a temporary that ends with the call, so a sink that needs the options
            // later must keep its own copy.
            vote->OnCardPublish(card.cardType,
                                CardItemList(card.options.begin(), card.options.end()),
                                card.timeout);
        }
        return;
    case msg::EvCardResult::Type:
        if (vote) {
            const auto &card = event.as<msg::EvCardResult>();
            vote->OnCardResultPublish(
                card.cardType, card.total, CardResultList(card.counts.begin(), card.counts.end()));
        }
        return;
    case msg::EvCardSubmit::Type:
        if (vote) {
            const auto &card = event.as<msg::EvCardSubmit>();
            vote->OnCardSubmit(card.userId, CardIdList(card.ids.begin(), card.ids.end()));
        }
        return;
    case msg::EvCardEnd::Type:
        if (vote)
            vote->OnCardEnd();
        return;

    // --- praise and behaviour requests -------------------------------------------------------
    case msg::EvPraiseSet::Type:
        // The result is handed on without being looked at, here and in the praise answers below,
        // so failures reach the sink through the same call as successes.
        if (praise) {
            const auto &e = event.as<msg::EvPraiseSet>();
            praise->OnSetPraiseInfo(e.result, e.kind, e.info);
        }
        return;
    case msg::EvPraiseInfo::Type:
        if (praise) {
            const auto &e = event.as<msg::EvPraiseInfo>();
            praise->OnGetPraiseInfo(e.result, e.kind, e.info);
        }
        return;
    case msg::EvPraiseSend::Type:
        if (praise) {
            const auto &e = event.as<msg::EvPraiseSend>();
            praise->OnSendPraise(e.result, e.kind, e.info);
        }
        return;
    case msg::EvPraiseBatch::Type:
        if (praise) {
            const auto &e = event.as<msg::EvPraiseBatch>();
            praise->OnSendPraiseBatch(e.result, e.kind, e.info);
        }
        return;
    case msg::EvPraiseTotal::Type:
        if (praise) {
            const auto &e = event.as<msg::EvPraiseTotal>();
            praise->OnGetPraiseTotal(e.result, e.kind, e.total);
        }
        return;
    case msg::EvPraiseList::Type:
        if (praise) {
            const auto &e = event.as<msg::EvPraiseList>();
            praise->OnGetPraiseRecvList(
                e.result, e.kind, std::list<CPraiseInfo>(e.list.begin(), e.list.end()));
        }
        return;
    case msg::EvPraiseNotify::Type:
        if (praise) {
            const auto &e = event.as<msg::EvPraiseNotify>();
            praise->OnSendPraiseNotify(
                e.kind, e.from, e.to, e.time, e.giver, e.receiver, e.comment, e.action);
        }
        return;
    case msg::EvTaskAnswer::Type:
        // This sink is registered with the requester, not in m_sinks.
        if (IBhvRquestSink *sink = m_requester.sink()) {
            const auto &answer = event.as<msg::EvTaskAnswer>();
            // The text goes first, so the sink already has the answer's content when the code
            // arrives.
            sink->OnRequestResultString(answer.key, answer.json);
            sink->OnRequestResult(answer.key, answer.requestType, answer.code);
        }
        return;
    default:
        // Whatever has no case above and is no document message goes to deliverMedia, so a new
        // room, chat or vote event needs its own case here.
        if (isDocMessage(event.type()))
            deliverDocs(event);
        else
            deliverMedia(event);
        return;
    }
}

} // namespace pramox
