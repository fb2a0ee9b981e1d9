/*
 * Turns class members' requests into changes of class-wide state, events for the members concerned
 * and an answer for the caller. handle checks the caller's role and the arguments before it writes
 * a field, then announces the new value; welcome later replays what is still in force to a joiner,
 * so state that a latecomer must know needs a place in both. memberLeft frees the media token of a
 * holder who goes. Nothing here takes a lock, so calls must come one at a time.
 */
#include "frameworks/libPramoxOSX/src/ClassStateArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"

#include <set>

namespace pramox {

// The creation time stands in for the last reminder until a RecordRemind replaces it, so a
// teacher-side joiner gets a value from the start.
ClassStateArea::ClassStateArea(int64_t createdAt)
    : m_remindLast(static_cast<uint32_t>(createdAt))
{}

// presenter is the id of the member presenting now, kept by the caller of this method; only
// Navigate, LayoutSync and TokenGet depend on it. A request type without a case is refused.
Message
ClassStateArea::handle(RoomCore &core, Member &caller, const Message &request, int64_t presenter)
{
    const bool teacher = caller.teacherSide();
    switch (request.type()) {
    case msg::Lock::Type:
        if (!teacher)
            return reply(false);
        m_locked = request.as<msg::Lock>().locked;
        core.sendAll(msg::EvLock{.locked = m_locked});
        return reply(true);
    case msg::Record::Type: {
        const int32_t state = request.as<msg::Record>().state;
        // The range is tested on the int32_t, before the cast to STATE could change an outside
        // value into an accepted one.
        if (!teacher || state < RecordState::Recording || state > RecordState::Paused)
            return reply(false);
        m_record = static_cast<STATE>(state);
        core.sendAll(msg::EvRecord{.state = m_record});
        return reply(true);
    }
    case msg::Publish::Type: {
        const int32_t state = request.as<msg::Publish>().state;
        // 0 to 255 pass and 256 is refused rather than cast. State 0 is also the starting value,
        // which welcome does not send.
        if (!teacher || state < 0 || state > 255)
            return reply(false);
        m_publish = static_cast<STATE>(state);
        core.sendAll(msg::EvPublish{.state = m_publish});
        return reply(true);
    }
    case msg::RecordRemind::Type: {
        if (!teacher)
            return reply(false);
        const auto &remind = request.as<msg::RecordRemind>();
        m_remindShow = remind.show;
        m_remindLast = remind.lastTime;
        core.sendTeacherSide(remindEvent());
        return reply(true);
    }
    case msg::EntranceBitSet::Type: {
        const int32_t bit = request.as<msg::EntranceBitSet>().bit;
        if (!teacher || bit < 0 || bit > 31)
            return reply(false);
        // Bits are only added, and the whole mask goes out: with bit 0 set, a request for bit 3
        // gives 1 | 8 = 9. The unsigned 1u keeps the shift defined for bit 31.
        m_entranceBits |= 1u << bit;
        core.sendAll(msg::EvEntranceBits{.bits = m_entranceBits});
        return reply(true);
    }
    case msg::EntranceBitGet::Type: {
        const int32_t bit = request.as<msg::EntranceBitGet>().bit;
        // The range must be known before the shift, which is undefined for a negative bit or one
        // above 31. With mask 9, bit 3 answers 1 and bit 1 answers 0.
        const bool valid = bit >= 0 && bit <= 31;
        return reply(valid, valid ? (m_entranceBits >> bit) & 1 : 0);
    }
    case msg::ServerTime::Type:
        return reply(true, static_cast<uint32_t>(core.now()));
    case msg::ClassAlarm::Type:
        if (!teacher)
            return reply(false);
        core.sendAll(msg::EvClassAlarm{.time = static_cast<uint32_t>(core.now())});
        return reply(true);
    case msg::LessonTimer::Type:
        return lessonTimer(core, caller, request.as<msg::LessonTimer>().operation);
    case msg::LessonTime::Type:
        // Whole seconds, rounded down: 1999 ms answers 1. Before the first start the answer is 0.
        return reply(true, lessonMs(core.now()) / 1000);
    case msg::PushUserList::Type:
        if (!teacher)
            return reply(false);
        m_pushUserList = request.as<msg::PushUserList>().push;
        core.sendAll(msg::EvPushList{.push = m_pushUserList});
        return reply(true);
    case msg::SetFakeQuantity::Type:
        if (!teacher)
            return reply(false);
        // No event goes out: clients learn this number only by asking with GetFakeQuantity.
        m_fakeQuantity = request.as<msg::SetFakeQuantity>().quantity;
        return reply(true);
    case msg::GetFakeQuantity::Type:
        return reply(true, m_fakeQuantity);
    case msg::SetWebLayout::Type:
        if (!teacher)
            return reply(false);
        m_webLayout = request.as<msg::SetWebLayout>().layout;
        // The flag is needed because 0 is the starting value of m_webLayout and may also be a
        // layout somebody set; welcome could not tell the two apart.
        m_webLayoutSet = true;
        core.sendAll(msg::EvWebLayout{.layout = m_webLayout});
        return reply(true);
    case msg::BroadcastMsg::Type: {
        const auto &broadcast = request.as<msg::BroadcastMsg>();
        if (!teacher || !validText(broadcast.message))
            return reply(false);
        if (broadcast.buffer) {
            // At the limit the oldest announcement makes room for the new one, so the queue stays
            // bounded and in order of sending. Unbuffered messages reach only those present.
            if (m_announcements.size() >= limits::BufferedAnnouncements)
                m_announcements.pop_front();
            m_announcements.push_back(broadcast.message);
        }
        core.sendAll(msg::EvBroadcastMsg{.message = broadcast.message});
        return reply(true);
    }
    case msg::BroadcastCmd::Type:
        return broadcastCmd(core, caller, request.as<msg::BroadcastCmd>());
    case msg::Navigate::Type: {
        const std::string &url = request.as<msg::Navigate>().url;
        // Viewers follow the presenter's browser: nobody else's address goes out.
        if (caller.id() != presenter || url.empty() || !validUrl(url))
            return reply(false);
        // The address is not stored, so welcome has nothing to repeat to a later joiner.
        core.sendAll(msg::EvNavigate{.url = url});
        return reply(true);
    }
    case msg::LayoutSync::Type:
        return layoutSync(core, caller, request.as<msg::LayoutSync>().layout, presenter);
    case msg::LayoutGetAll::Type: {
        msg::Layouts answer;
        for (const auto &[key, layout] : m_layouts)
            answer.layouts.push_back(layout);
        return answer;
    }
    case msg::TokenDetect::Type:
        return reply(true, m_token.code);
    case msg::TokenGet::Type:
        return takeToken(caller, request.as<msg::TokenGet>().code, presenter);
    case msg::TokenRelease::Type:
        return releaseToken(caller);
    default:
        return reply(false);
    }
}

msg::EvRecordRemind ClassStateArea::remindEvent() const
{
    return {.ok = true, .show = m_remindShow, .lastTime = m_remindLast};
}

// The lesson clock has two parts: m_lessonMs holds the runs already finished, m_lessonSince the
// start of the current one. Each accepted operation updates both the parts it needs and the flags
// before clockEvent reads them.
Message ClassStateArea::lessonTimer(RoomCore &core, Member &caller, int64_t operation)
{
    if (!caller.teacherSide())
        return reply(false);
    const int64_t now = core.now();
    switch (operation) {
    // Allowed in any state: a running or paused lesson loses its time and begins again at 0.
    case 0: // start from zero
        m_lessonStarted = true;
        m_lessonRunning = true;
        m_lessonSince = now;
        m_lessonMs = 0;
        core.sendAll(clockEvent(now));
        return reply(true);
    case 1: // pause
        // A second pause is refused, since it would add the paused stretch to the lesson.
        if (!m_lessonRunning)
            return reply(false);
        // The run is banked and the flag cleared before clockEvent is called; with the flag still
        // set, lessonMs would count this run twice.
        m_lessonMs += now - m_lessonSince;
        m_lessonRunning = false;
        core.sendAll(msg::EvLessonPaused{.paused = true});
        core.sendAll(clockEvent(now));
        return reply(true);
    case 2: // resume
        // Resuming a running lesson would move m_lessonSince forward and lose the time since the
        // last start, so it is refused, as is resuming one never started.
        if (!m_lessonStarted || m_lessonRunning)
            return reply(false);
        m_lessonRunning = true;
        m_lessonSince = now;
        core.sendAll(msg::EvLessonPaused{.paused = false});
        core.sendAll(clockEvent(now));
        return reply(true);
    default:
        return reply(false);
    }
}

// Started at 1000, paused at 61000 and resumed at 100000, the lesson stands at 60000 + 30000 =
// 90000 ms when now is 130000.
int64_t ClassStateArea::lessonMs(int64_t now) const
{
    const int64_t ms = m_lessonMs + (m_lessonRunning ? now - m_lessonSince : 0);
    // If the clock was set back behind m_lessonSince the sum can be negative; it is then reported
    // as 0.
    return ms < 0 ? 0 : ms;
}

msg::EvLessonClock ClassStateArea::clockEvent(int64_t now) const
{
    return {.lessonMs = lessonMs(now), .running = m_lessonRunning};
}

Message
ClassStateArea::broadcastCmd(RoomCore &core, Member &caller, const msg::BroadcastCmd &request)
{
    if (request.command.empty() || request.command.size() > limits::MapEntries)
        return reply(false);
    std::set<std::string> keys;
    std::map<std::string, std::string> cmd;
    for (const auto &[key, value] : request.command) {
        // One bad or repeated key refuses the whole command, before the buzzer or the buffer is
        // touched.
        if (!validKey(key) || !validText(value, limits::MapValueBytes) || !keys.insert(key).second)
            return reply(false);
        cmd[key] = value;
    }
    // A missing key reads as empty text, so the comparisons below need no separate test for
    // presence.
    const auto value = [&cmd](const char *key) {
        const auto it = cmd.find(key);
        return it == cmd.end() ? std::string() : it->second;
    };
    const std::string type = value("type");
    const int64_t now = core.now();
    if (!caller.teacherSide()) {
        // A student takes part in a buzzer turn, answering in its own name while the turn takes
        // answers; every other command (publishing or closing a turn, count-downs, …) is the
        // teacher side's.
        const bool ownAnswer = type == "Responder" && value("ROperation") == "responder"
                               && value("RId") == std::to_string(caller.id())
                               && m_buzzer.takes(value("ROwnerId"), now);
        if (!ownAnswer)
            return reply(false);
    } else if (type == "Responder") {
        // Only "publish" opens a turn; every other teacher-side operation is handed to ended with
        // its owner id.
        if (value("ROperation") == "publish")
            m_buzzer.publish(value("ROwnerId"), now);
        else
            m_buzzer.ended(value("ROperation"), value("ROwnerId"));
    }
    msg::EvBroadcastCmd body;
    body.command.assign(cmd.begin(), cmd.end());
    // The sender's id comes from the connection's member, not from the command's own pairs, so
    // receivers can rely on it.
    body.senderId = caller.id();
    const Message event = std::move(body);
    // A buzzer turn is a live race: a late joiner must not start one that is long over.
    if (request.buffer && caller.teacherSide() && type != "Responder")
        m_commands[type] = event;
    core.sendAll(event);
    return reply(true);
}

Message ClassStateArea::layoutSync(RoomCore &core,
                                   Member &caller,
                                   const LayoutInfo &layout,
                                   int64_t presenter)
{
    if (!caller.teacherSide() && caller.id() != presenter)
        return reply(false);
    const auto key = std::make_pair(layout.m_module, layout.m_index);
    // The limit counts new (module, index) pairs only; a layout already known can still be updated
    // when the map is full.
    if (!m_layouts.count(key) && m_layouts.size() >= limits::Layouts)
        return reply(false);
    m_layouts[key] = layout;
    core.sendAllExcept(caller.id(), msg::EvLayoutSync{.layout = layout});
    return reply(true);
}

Message ClassStateArea::takeToken(Member &caller, int32_t code, int64_t presenter)
{
    // A screen share is the presenter's; a media file the teacher side's.
    const bool allowed = (code == MediaToken::ScreenShare && caller.id() == presenter)
                         || (code == MediaToken::MediaFile && caller.teacherSide());
    // take is tried only when the role fits the code, and it may still refuse. Codes other than
    // these two are refused.
    if (!allowed || !m_token.take(caller.id(), code))
        return reply(false);
    return reply(true);
}

Message ClassStateArea::releaseToken(Member &caller)
{
    // Holder 0 means that the token is free. The teacher side may also release a token that
    // another member holds.
    if (m_token.holder == 0 || (m_token.holder != caller.id() && !caller.teacherSide()))
        return reply(false);
    m_token = MediaToken();
    return reply(true);
}

// Values still at their defaults are mostly left out, since a joiner is expected to start from
// them. The replay changes nothing here and goes to the joiner alone.
void ClassStateArea::welcome(RoomCore &core, Member &joiner)
{
    const int64_t id = joiner.id();
    if (m_locked)
        core.sendTo(id, msg::EvLock{.locked = true});
    if (m_publish)
        core.sendTo(id, msg::EvPublish{.state = m_publish});
    if (m_record)
        core.sendTo(id, msg::EvRecord{.state = m_record});
    if (joiner.teacherSide())
        core.sendTo(id, remindEvent());
    core.sendTo(id, msg::EvEntranceBits{.bits = m_entranceBits});
    // Sent only for a lesson that was started and then paused; the clock event alone says "not
    // running" for a lesson never started as well.
    if (m_lessonStarted && !m_lessonRunning)
        core.sendTo(id, msg::EvLessonPaused{.paused = true});
    // Always, started or not: a client back after the service started again counts from what
    // this service holds, not from the lesson it knew.
    core.sendTo(id, clockEvent(core.now()));
    if (m_pushUserList)
        core.sendTo(id, msg::EvPushList{.push = true});
    if (m_webLayoutSet)
        core.sendTo(id, msg::EvWebLayout{.layout = m_webLayout});
    for (const auto &[key, layout] : m_layouts)
        core.sendTo(id, msg::EvLayoutSync{.layout = layout});
    for (const auto &text : m_announcements)
        core.sendTo(id, msg::EvBroadcastMsg{.message = text});
    // These go out in order of type, not of sending, unlike the announcements above, which keep
    // their order.
    for (const auto &[type, event] : m_commands)
        core.sendTo(id, event);
}

// Without this the token would stay taken in the name of a member who is gone.
void ClassStateArea::memberLeft(RoomCore &, int64_t userId)
{
    if (m_token.holder == userId)
        m_token = MediaToken();
}

} // namespace pramox
