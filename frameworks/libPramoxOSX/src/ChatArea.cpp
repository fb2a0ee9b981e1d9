/*
 * Takes the class's chat requests, checks them against the sender's rights and passes accepted
 * messages to those they are for. A message goes through send(), whose checks run from the texts
 * over the id and the allowance to the receiver, then out as an event and into the log m_sent,
 * where repeats and recalls are looked up. settle() wraps the answers of the three message kinds,
 * so a sender that gave an id hears the outcome by event too. m_muted outlives a user's stay,
 * while send() tests the ChatBanned bit in the user's record.
 */
#include "frameworks/libPramoxOSX/src/ChatArea.h"

#include "frameworks/libPramoxOSX/include/IChatEvent.h"
#include "frameworks/libPramoxOSX/src/Checks.h"

#include <algorithm>
#include <functional>

namespace pramox {

Message
ChatArea::handle(RoomCore &core, Member &caller, const Message &request, const ChatRules &rules)
{
    switch (request.type()) {
    case msg::ChatPublic::Type: {
        const auto &chat = request.as<msg::ChatPublic>();
        if (!caller.teacherSide() && !rules.studentsMayChat)
            return settle(core, caller, chat.id, reply(false));
        return settle(core,
                      caller,
                      chat.id,
                      send(core,
                           caller,
                           {chat.text, chat.rich, chat.id, ChatType::Public, 0},
                           {&chat.subClass, &chat.group, &chat.contentType}));
    }
    case msg::ChatPrivate::Type: {
        const auto &chat = request.as<msg::ChatPrivate>();
        if (!mayWritePrivately(core, caller, chat.to, rules))
            return settle(core, caller, chat.id, reply(false));
        return settle(core,
                      caller,
                      chat.id,
                      send(core,
                           caller,
                           {chat.text, chat.rich, chat.id, ChatType::Private, chat.to},
                           {&chat.contentType}));
    }
    case msg::ChatPanelist::Type: {
        // No rule is asked here: a student barred from public chat may still write to the teacher
        // side, unless it is muted.
        const auto &chat = request.as<msg::ChatPanelist>();
        return settle(core,
                      caller,
                      chat.id,
                      send(core,
                           caller,
                           {chat.text, chat.rich, chat.id, ChatType::Panelist, 0},
                           {&chat.contentType}));
    }
    case msg::ChatCensorMsg::Type:
        return recall(core, caller, request.as<msg::ChatCensorMsg>().id);
    case msg::ChatCensorUser::Type:
        if (!caller.teacherSide())
            return reply(false);
        // Nothing is looked up or stored: the id goes to everybody as it came, so a user who has
        // left can be named as well.
        core.sendAll(msg::EvChatCensorUser{.userId = request.as<msg::ChatCensorUser>().userId});
        return reply(true);
    case msg::ChatEnable::Type: {
        const auto &enable = request.as<msg::ChatEnable>();
        // this-> is needed, as the local enable hides the method of that name.
        return this->enable(core, caller, enable.userId, enable.enable);
    }
    default:
        return reply(false);
    }
}

void ChatArea::admit(UserInfo &user) const
{
    if (m_muted.count(user.m_userId))
        user.m_status |= UserStatus::ChatBanned;
}

void ChatArea::welcome(RoomCore &core, const Member &joiner)
{
    if (m_muted.count(joiner.id()))
        core.sendTo(joiner.id(), msg::EvChatEnable{.enabled = false});
}

bool ChatArea::mayWritePrivately(RoomCore &core,
                                 const Member &caller,
                                 int64_t receiver,
                                 const ChatRules &rules)
{
    if (caller.teacherSide() || rules.studentsMayChatPrivately)
        return true;
    // A student writes privately to the teacher side only. An unknown receiver is refused
    // further on.
    const Member *to = core.member(receiver);
    return !to || to->teacherSide();
}

Message ChatArea::send(RoomCore &core,
                       Member &caller,
                       const Outgoing &out,
                       std::initializer_list<const std::string *> extras)
{
    if (!validText(out.text) || !validText(out.rich)
        || (caller.user.m_status & UserStatus::ChatBanned))
        return reply(false);
    for (const std::string *extra : extras) {
        if (!validText(*extra, limits::KeyBytes))
            return reply(false);
    }
    std::string id = out.id;
    // The rich text's hash is shifted by one bit so that swapping the two texts gives another
    // value and two equal texts do not cancel to 0.
    const Sent sent{caller.id(),
                    out.type,
                    out.receiver,
                    std::hash<std::string>{}(out.text) ^ (std::hash<std::string>{}(out.rich) << 1)};
    if (id.empty()) {
        do {
            // A client may have chosen an id such as "msg-7" itself, so numbers whose id is in the
            // log are passed over.
            id = "msg-" + std::to_string(m_nextId++);
        } while (m_sent.count(id));
    } else if (!validKey(id)) {
        return reply(false);
    } else if (const auto known = m_sent.find(id); known != m_sent.end()) {
        // The sender's repeat of a message the class has (its first answer came too late) is
        // taken once: it is answered as the first was and reaches nobody again. Another message
        // under an id in use is refused, since the id's recall would reach the first.
        if (known->second == sent)
            return msg::Reply{.ok = true, .text = id};
        return reply(false);
    }
    // Asked after the check for repeats, so a repeat costs the student nothing; a private message
    // to an unknown receiver, refused below, does use up allowance.
    if (!allow(caller, core.now()))
        return reply(false);
    if (sent.type == ChatType::Private
        && (sent.receiver == caller.id() || !core.member(sent.receiver)))
        return reply(false);

    const Message event
        = msg::EvChatMessage{.sender = caller.id(),
                             .senderRole = static_cast<uint32_t>(caller.user.m_role),
                             .senderName = caller.user.m_name,
                             .chatType = sent.type,
                             .text = out.text,
                             .rich = out.rich,
                             .id = id};
    if (sent.type == ChatType::Private) {
        core.sendTo(sent.receiver, event);
    } else if (sent.type == ChatType::Panelist) {
        core.forEach([&](Member &m) {
            if (m.teacherSide() && m.id() != caller.id())
                m.queue->post(Message(event));
        });
    } else {
        core.sendAllExcept(caller.id(), event);
    }
    // Logged last, so a refused message leaves its id free for another try.
    remember(id, sent);
    return msg::Reply{.ok = true, .text = id};
}

Message
ChatArea::settle(RoomCore &core, const Member &caller, const std::string &id, Message answer)
{
    // A message sent without an id gets no event; the id made for it comes back in Reply.text.
    if (!id.empty())
        core.sendTo(caller.id(),
                    msg::EvChatSendState{.id = id,
                                         .state = replyOk(answer) ? ChatSendState::Sent
                                                                  : ChatSendState::NotSent});
    return answer;
}

bool ChatArea::allow(const Member &caller, int64_t nowMs)
{
    // The allowance is made at a student's first message and kept by user id, so leaving and
    // coming back does not bring a new one.
    return caller.teacherSide()
           || m_allowances.try_emplace(caller.id(), MessagesPerSecond, BurstMessages)
                  .first->second.take(nowMs);
}

void ChatArea::remember(const std::string &id, Sent sent)
{
    // The oldest entry makes room. m_order holds the ids of m_sent in the order of sending; an id
    // dropped here can no longer be recalled and may be used anew.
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
    // The entry stays in the log, so a recalled message's id remains in use, and recalling it
    // again sends the event again.
    const Sent sent = it->second;
    const Message event = msg::EvChatCensorMsg{.id = id};
    if (sent.type == ChatType::Private) {
        core.sendTo(sent.sender, event);
        core.sendTo(sent.receiver, event);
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
    if (enable)
        m_muted.erase(userId);
    else
        m_muted.insert(userId);
    const uint32_t before = m->user.m_status;
    m->user.m_status
        = enable ? (before & ~UserStatus::ChatBanned) : (before | UserStatus::ChatBanned);
    // The user is told even when nothing changed, but the class hears of it only when the status
    // did.
    core.sendTo(userId, msg::EvChatEnable{.enabled = enable});
    if (m->user.m_status != before)
        core.announceUpdate(*m, UpdateFlag::Status);
    return reply(true);
}

} // namespace pramox
