#include "frameworks/libPramoxOSX/src/CardArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"

#include <algorithm>
#include <set>

namespace pramox {

Message CardArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    switch (request.type) {
    case MsgType::CardPublish:
        return publish(core, caller, request);
    case MsgType::CardSubmit:
        return submit(core, caller, request);
    case MsgType::CardResult:
        return result(core, caller, request);
    case MsgType::CardEnd:
        if (!caller.teacherSide() || !m_running)
            return reply(false);
        m_running = false;
        m_id.clear();
        core.sendAll(Message(MsgType::EvCardEnd));
        return reply(true);
    case MsgType::CardId: {
        Message answer = reply(true);
        answer.text[0] = m_running ? m_id : std::string();
        return answer;
    }
    default:
        return reply(false);
    }
}

bool CardArea::isOption(int64_t id) const
{
    return std::find(m_optionIds.begin(), m_optionIds.end(), id) != m_optionIds.end();
}

Message CardArea::publishEvent() const
{
    Message event(MsgType::EvCardPublish);
    event.num[0] = m_type;
    event.num[1] = m_timeout;
    event.list = m_optionIds;
    event.texts = m_optionTexts;
    return event;
}

Message CardArea::publish(RoomCore &core, Member &caller, const Message &request)
{
    const int64_t type = request.num[0];
    const int64_t timeout = request.num[1];
    const auto &ids = request.list;
    if (!caller.teacherSide() || (type != 1 && type != 2) || timeout < 0 || timeout > INT32_MAX
        || ids.size() < 2 || ids.size() > limits::CardOptions || ids.size() != request.texts.size())
        return reply(false);
    std::set<int64_t> unique;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] <= 0 || ids[i] > INT32_MAX || !unique.insert(ids[i]).second
            || request.texts[i].empty() || !validText(request.texts[i], limits::CardOptionBytes))
            return reply(false);
    }
    m_running = true;
    m_id = "card-" + std::to_string(m_nextId++);
    m_publisher = caller.id();
    m_type = static_cast<int32_t>(type);
    m_timeout = static_cast<int32_t>(timeout);
    m_optionIds = ids;
    m_optionTexts = request.texts;
    m_submissions.clear();
    // The publisher's own window runs the card; only the others are told.
    core.sendAllExcept(caller.id(), publishEvent());
    Message answer = reply(true);
    answer.text[0] = m_id;
    return answer;
}

Message CardArea::submit(RoomCore &core, Member &caller, const Message &request)
{
    if (!m_running || caller.teacherSide())
        return reply(false);
    std::set<int64_t> unique;
    for (const int64_t id : request.list) {
        if (!isOption(id) || !unique.insert(id).second)
            return reply(false);
    }
    if (m_type == 1 && request.list.size() > 1)
        return reply(false);
    m_submissions[caller.id()] = request.list;
    core.journal().answered(caller.id());
    Message event(MsgType::EvCardSubmit);
    event.num[0] = caller.id();
    event.list = request.list;
    core.sendTeacherSide(event);
    return reply(true);
}

Message CardArea::result(RoomCore &core, Member &caller, const Message &request)
{
    if (!caller.teacherSide() || !m_running)
        return reply(false);
    for (const int64_t id : request.list) {
        if (!isOption(id))
            return reply(false);
    }
    Message event(MsgType::EvCardResult);
    event.num[0] = m_type;
    event.num[1] = static_cast<int64_t>(m_submissions.size());
    for (const int64_t option : m_optionIds) {
        int64_t chosen = 0;
        for (const auto &[user, ids] : m_submissions)
            chosen += std::count(ids.begin(), ids.end(), option);
        const bool right
            = std::find(request.list.begin(), request.list.end(), option) != request.list.end();
        event.list.push_back(chosen);
        event.list.push_back(right ? 1 : 0);
    }
    core.sendAll(event);
    return reply(true);
}

void CardArea::welcome(RoomCore &core, Member &joiner)
{
    if (m_running && !joiner.teacherSide())
        core.sendTo(joiner.id(), publishEvent());
}

} // namespace pramox
