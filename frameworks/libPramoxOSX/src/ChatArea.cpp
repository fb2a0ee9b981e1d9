#include "frameworks/libPramoxOSX/src/ChatArea.h"

#include "frameworks/libPramoxOSX/include/IChatEvent.h"
#include "frameworks/libPramoxOSX/src/Checks.h"

namespace pramox {

Message
ChatArea::handle(RoomCore &core, Member &caller, const Message &request, bool studentsMayChat)
{
    switch (request.type) {
    case MsgType::ChatPublic:
    case MsgType::ChatPrivate:
    case MsgType::ChatPanelist:
        return send(core, caller, request, studentsMayChat);
    case MsgType::ChatCensorMsg:
        return recall(core, caller, request.text[0]);
    case MsgType::ChatCensorUser:
        if (!caller.teacherSide())
            return reply(false);
        core.sendAll(numberEvent(MsgType::EvChatCensorUser, request.num[0]));
        return reply(true);
    case MsgType::ChatEnable:
        return enable(core, caller, request.num[0], request.num[1] != 0);
    default:
        return reply(false);
    }
}

Message ChatArea::send(RoomCore &core, Member &caller, const Message &request, bool studentsMayChat)
{
    const std::string &msg = request.text[0];
    const std::string &rich = request.text[1];
    std::string id = request.text[2];
    if (!validText(msg) || !validText(rich) || (caller.user.m_status & UserStatus::ChatBanned))
        return reply(false);
    for (const auto &extra : request.texts) {
        if (!validText(extra, limits::KeyBytes))
            return reply(false);
    }
    if (id.empty()) {
        do {
            id = "msg-" + std::to_string(m_nextId++);
        } while (m_sent.count(id));
    } else if (!validKey(id) || m_sent.count(id)) {
        return reply(false); // an id in use would let its recall reach someone else's message
    }
    Sent sent{caller.id(), ChatType::Public, 0};
    if (request.type == MsgType::ChatPrivate) {
        sent.type = ChatType::Private;
        sent.receiver = request.num[0];
        if (sent.receiver == caller.id() || !core.member(sent.receiver))
            return reply(false);
    } else if (request.type == MsgType::ChatPanelist) {
        sent.type = ChatType::Panelist;
    } else if (!caller.teacherSide() && !studentsMayChat) {
        return reply(false);
    }

    Message event(MsgType::EvChatMessage);
    event.num[0] = caller.id();
    event.num[1] = static_cast<uint32_t>(caller.user.m_role);
    event.num[2] = sent.type;
    event.text[0] = msg;
    event.text[1] = rich;
    event.text[2] = id;
    event.texts.push_back(caller.user.m_name);
    if (sent.type == ChatType::Private) {
        core.sendTo(sent.receiver, std::move(event));
    } else if (sent.type == ChatType::Panelist) {
        core.forEach([&](Member &m) {
            if (m.teacherSide() && m.id() != caller.id())
                m.queue->post(Message(event));
        });
    } else {
        core.sendAllExcept(caller.id(), event);
    }
    remember(id, sent);
    Message answer = reply(true);
    answer.text[0] = id;
    return answer;
}

void ChatArea::remember(const std::string &id, Sent sent)
{
    if (m_order.size() >= limits::ChatLogEntries) {
        m_sent.erase(m_order.front());
        m_order.pop_front();
    }
    m_sent[id] = sent;
    m_order.push_back(id);
}

Message ChatArea::recall(RoomCore &core, Member &caller, const std::string &id)
{
    const auto it = m_sent.find(id);
    if (it == m_sent.end() || (it->second.sender != caller.id() && !caller.teacherSide()))
        return reply(false);
    const Sent sent = it->second;
    const Message event = textEvent(MsgType::EvChatCensorMsg, id);
    if (sent.type == ChatType::Private) {
        core.sendTo(sent.sender, Message(event));
        core.sendTo(sent.receiver, Message(event));
    } else {
        core.sendAll(event);
    }
    return reply(true);
}

Message ChatArea::enable(RoomCore &core, Member &caller, int64_t userId, bool enable)
{
    Member *m = core.member(userId);
    if (!caller.teacherSide() || !m)
        return reply(false);
    const uint32_t before = m->user.m_status;
    m->user.m_status
        = enable ? (before & ~UserStatus::ChatBanned) : (before | UserStatus::ChatBanned);
    core.sendTo(userId, numberEvent(MsgType::EvChatEnable, enable ? 1 : 0));
    if (m->user.m_status != before)
        core.announceUpdate(*m, UpdateFlag::Status);
    return reply(true);
}

} // namespace pramox
