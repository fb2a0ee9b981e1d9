#include "frameworks/libPramoxOSX/src/ClassStateArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/RecordCodec.h"

#include <set>

namespace pramox {

ClassStateArea::ClassStateArea(int64_t createdAt)
    : m_remindLast(static_cast<uint32_t>(createdAt))
{}

Message
ClassStateArea::handle(RoomCore &core, Member &caller, const Message &request, int64_t presenter)
{
    const bool teacher = caller.teacherSide();
    const int64_t n = request.num[0];
    switch (request.type) {
    case MsgType::Lock:
        if (!teacher)
            return reply(false);
        m_locked = n != 0;
        core.sendAll(numberEvent(MsgType::EvLock, m_locked ? 1 : 0));
        return reply(true);
    case MsgType::Record:
        if (!teacher || n < RecordState::Recording || n > RecordState::Paused)
            return reply(false);
        m_record = static_cast<STATE>(n);
        core.sendAll(numberEvent(MsgType::EvRecord, m_record));
        return reply(true);
    case MsgType::Publish:
        if (!teacher || n < 0 || n > 255)
            return reply(false);
        m_publish = static_cast<STATE>(n);
        core.sendAll(numberEvent(MsgType::EvPublish, m_publish));
        return reply(true);
    case MsgType::RecordRemind:
        if (!teacher)
            return reply(false);
        m_remindShow = n != 0;
        m_remindLast = static_cast<uint32_t>(request.num[1]);
        core.sendTeacherSide(numberEvent(MsgType::EvRecordRemind, 1, m_remindShow, m_remindLast));
        return reply(true);
    case MsgType::EntranceBitSet:
        if (!teacher || n < 0 || n > 31)
            return reply(false);
        m_entranceBits |= 1u << n;
        core.sendAll(numberEvent(MsgType::EvEntranceBits, m_entranceBits));
        return reply(true);
    case MsgType::EntranceBitGet:
        return reply(n >= 0 && n <= 31, n >= 0 && n <= 31 ? (m_entranceBits >> n) & 1 : 0);
    case MsgType::ServerTime:
        return reply(true, static_cast<uint32_t>(core.now()));
    case MsgType::ClassAlarm:
        if (!teacher)
            return reply(false);
        core.sendAll(numberEvent(MsgType::EvClassAlarm, static_cast<uint32_t>(core.now())));
        return reply(true);
    case MsgType::LessonTimer:
        return lessonTimer(core, caller, n);
    case MsgType::LessonTime:
        return reply(true, lessonSeconds(core.now()));
    case MsgType::PushUserList:
        if (!teacher)
            return reply(false);
        m_pushUserList = n != 0;
        core.sendAll(numberEvent(MsgType::EvPushList, m_pushUserList));
        return reply(true);
    case MsgType::SetFakeQuantity:
        if (!teacher || n < 0 || n > UINT32_MAX)
            return reply(false);
        m_fakeQuantity = static_cast<uint32_t>(n);
        return reply(true);
    case MsgType::GetFakeQuantity:
        return reply(true, m_fakeQuantity);
    case MsgType::SetWebLayout:
        if (!teacher || n < INT32_MIN || n > INT32_MAX)
            return reply(false);
        m_webLayout = static_cast<int32_t>(n);
        m_webLayoutSet = true;
        core.sendAll(numberEvent(MsgType::EvWebLayout, m_webLayout));
        return reply(true);
    case MsgType::BroadcastMsg:
        if (!teacher || !validText(request.text[0]))
            return reply(false);
        if (n != 0) {
            if (m_announcements.size() >= limits::BufferedAnnouncements)
                m_announcements.pop_front();
            m_announcements.push_back(request.text[0]);
        }
        core.sendAll(textEvent(MsgType::EvBroadcastMsg, request.text[0]));
        return reply(true);
    case MsgType::BroadcastCmd:
        return broadcastCmd(core, caller, request);
    case MsgType::Navigate:
        if ((!teacher && caller.id() != presenter) || request.text[0].empty()
            || !validUrl(request.text[0]))
            return reply(false);
        core.sendAll(textEvent(MsgType::EvNavigate, request.text[0]));
        return reply(true);
    case MsgType::LayoutSync:
        return layoutSync(core, caller, request, presenter);
    case MsgType::LayoutGetAll: {
        Message answer = reply(true);
        for (const auto &[key, layout] : m_layouts)
            answer.texts.push_back(encodeLayout(layout));
        return answer;
    }
    case MsgType::TokenDetect:
    case MsgType::TokenGet:
    case MsgType::TokenRelease:
        return token(caller, request, presenter);
    default:
        return reply(false);
    }
}

Message ClassStateArea::lessonTimer(RoomCore &core, Member &caller, int64_t operation)
{
    if (!caller.teacherSide())
        return reply(false);
    const int64_t now = core.now();
    switch (operation) {
    case 0: // start from zero
        m_lessonStarted = true;
        m_lessonRunning = true;
        m_lessonSince = now;
        m_lessonMs = 0;
        return reply(true);
    case 1: // pause
        if (!m_lessonRunning)
            return reply(false);
        m_lessonMs += now - m_lessonSince;
        m_lessonRunning = false;
        core.sendAll(numberEvent(MsgType::EvLessonPaused, 1));
        return reply(true);
    case 2: // resume
        if (!m_lessonStarted || m_lessonRunning)
            return reply(false);
        m_lessonRunning = true;
        m_lessonSince = now;
        core.sendAll(numberEvent(MsgType::EvLessonPaused, 0));
        return reply(true);
    default:
        return reply(false);
    }
}

int64_t ClassStateArea::lessonSeconds(int64_t now) const
{
    const int64_t ms = m_lessonMs + (m_lessonRunning ? now - m_lessonSince : 0);
    return ms < 0 ? 0 : ms / 1000;
}

Message ClassStateArea::broadcastCmd(RoomCore &core, Member &caller, const Message &request)
{
    if (request.map.empty() || request.map.size() > limits::MapEntries)
        return reply(false);
    std::set<std::string> keys;
    std::map<std::string, std::string> cmd;
    for (const auto &[key, value] : request.map) {
        if (!validKey(key) || !validText(value, limits::MapValueBytes) || !keys.insert(key).second)
            return reply(false);
        cmd[key] = value;
    }
    const auto value = [&cmd](const char *key) {
        const auto it = cmd.find(key);
        return it == cmd.end() ? std::string() : it->second;
    };
    const std::string type = value("type");
    if (!caller.teacherSide()) {
        // A student takes part in a buzzer turn, answering in its own name; every other
        // command (publishing or closing a turn, count-downs, …) is the teacher side's.
        const bool ownAnswer = type == "Responder" && value("ROperation") == "responder"
                               && value("RId") == std::to_string(caller.id());
        if (!ownAnswer)
            return reply(false);
    }
    Message event(MsgType::EvBroadcastCmd);
    event.map.assign(cmd.begin(), cmd.end());
    // A buzzer turn is a live race: a late joiner must not start one that is long over.
    if (request.num[0] != 0 && caller.teacherSide() && type != "Responder")
        m_commands[type] = event;
    core.sendAll(event);
    return reply(true);
}

Message ClassStateArea::layoutSync(RoomCore &core,
                                   Member &caller,
                                   const Message &request,
                                   int64_t presenter)
{
    LayoutInfo layout;
    if ((!caller.teacherSide() && caller.id() != presenter)
        || !decodeLayout(request.record, layout))
        return reply(false);
    const auto key = std::make_pair(layout.m_module, layout.m_index);
    if (!m_layouts.count(key) && m_layouts.size() >= limits::Layouts)
        return reply(false);
    m_layouts[key] = layout;
    Message event(MsgType::EvLayoutSync);
    event.record = request.record;
    core.sendAllExcept(caller.id(), event);
    return reply(true);
}

Message ClassStateArea::token(Member &caller, const Message &request, int64_t presenter)
{
    if (request.type == MsgType::TokenDetect)
        return reply(true, m_token.code);
    if (request.type == MsgType::TokenGet) {
        // A screen share is the presenter's; a media file the teacher side's.
        const int64_t code = request.num[0];
        const bool allowed = (code == MediaToken::ScreenShare && caller.id() == presenter)
                             || (code == MediaToken::MediaFile && caller.teacherSide());
        if (!allowed || !m_token.take(caller.id(), static_cast<int32_t>(code)))
            return reply(false);
        return reply(true);
    }
    if (m_token.holder == 0 || (m_token.holder != caller.id() && !caller.teacherSide()))
        return reply(false);
    m_token = MediaToken();
    return reply(true);
}

void ClassStateArea::welcome(RoomCore &core, Member &joiner)
{
    const int64_t id = joiner.id();
    if (m_locked)
        core.sendTo(id, numberEvent(MsgType::EvLock, 1));
    if (m_publish)
        core.sendTo(id, numberEvent(MsgType::EvPublish, m_publish));
    if (m_record)
        core.sendTo(id, numberEvent(MsgType::EvRecord, m_record));
    if (joiner.teacherSide())
        core.sendTo(id, numberEvent(MsgType::EvRecordRemind, 1, m_remindShow, m_remindLast));
    core.sendTo(id, numberEvent(MsgType::EvEntranceBits, m_entranceBits));
    if (m_lessonStarted && !m_lessonRunning)
        core.sendTo(id, numberEvent(MsgType::EvLessonPaused, 1));
    if (m_pushUserList)
        core.sendTo(id, numberEvent(MsgType::EvPushList, 1));
    if (m_webLayoutSet)
        core.sendTo(id, numberEvent(MsgType::EvWebLayout, m_webLayout));
    for (const auto &[key, layout] : m_layouts) {
        Message event(MsgType::EvLayoutSync);
        event.record = encodeLayout(layout);
        core.sendTo(id, std::move(event));
    }
    for (const auto &text : m_announcements)
        core.sendTo(id, textEvent(MsgType::EvBroadcastMsg, text));
    for (const auto &[type, event] : m_commands)
        core.sendTo(id, Message(event));
}

void ClassStateArea::memberLeft(RoomCore &, int64_t userId)
{
    if (m_token.holder == userId)
        m_token = MediaToken();
}

} // namespace pramox
