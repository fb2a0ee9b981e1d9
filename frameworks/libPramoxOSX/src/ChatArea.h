#pragma once

#include "frameworks/libPramoxOSX/src/RateAllowance.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <string>

namespace pramox {

// What the class allows its students: public chat (the room data "chat.mode") and private chat
// with other students (a site setting); the teacher side always may.
struct ChatRules
{
    bool studentsMayChat = true;
    bool studentsMayChatPrivately = false;
};

// Chat: public messages to everybody else, private ones to one user, panelist ones to the
// teacher side; recall of one message (by its sender or the teacher side) or of everything a
// user said; a user's chat right. Senders do not get their own messages back; a message with an
// id gets its sender a receipt (EvChatSendState), which settles it when the call's answer came too
// late, and a repeat of that id by its sender is taken once.
//
// A student writes at most BurstMessages in a row and MessagesPerSecond for long (the service's
// clock): a student that floods the chat is refused as a muted one is, and the class's history
// and everybody's chat stay free of the flood. The teacher side is not held.
//
// A user the teacher side mutes stays muted for the life of the class, as an ejection is kept:
// entering again, from this client or another, does not lift it.
class ChatArea
{
public:
    static constexpr double BurstMessages = 10;
    static constexpr double MessagesPerSecond = 2;

    Message handle(RoomCore &core, Member &caller, const Message &request, const ChatRules &rules);
    // Marks a joining user's record muted when the class mutes that user (before it is shown).
    void admit(UserInfo &user) const;
    // Tells a muted joiner that it may not chat.
    void welcome(RoomCore &core, const Member &joiner);

private:
    struct Sent
    {
        int64_t sender = 0;
        int32_t type = 0;
        int64_t receiver = 0;
        std::size_t content = 0; // hash of its texts: a repeat carries the same
        bool operator==(const Sent &) const = default;
    };

    struct Outgoing
    {
        const std::string &text;
        const std::string &rich;
        const std::string &id;
        int32_t type;
        int64_t receiver;
    };

    // Sends a message; extras are the request's further texts, checked for size.
    Message send(RoomCore &core,
                 Member &caller,
                 const Outgoing &out,
                 std::initializer_list<const std::string *> extras);
    // Tells the sender whether the class took its message (id) and passes the answer on.
    static Message
    settle(RoomCore &core, const Member &caller, const std::string &id, Message answer);
    // Whether the caller may write privately to that user.
    static bool mayWritePrivately(RoomCore &core,
                                  const Member &caller,
                                  int64_t receiver,
                                  const ChatRules &rules);
    Message recall(RoomCore &core, Member &caller, const std::string &id);
    Message enable(RoomCore &core, Member &caller, int64_t userId, bool enable);
    void remember(const std::string &id, Sent sent);
    // Whether a student may send one more message now (takes it from the student's allowance).
    bool allow(const Member &caller, int64_t nowMs);

    std::map<std::string, Sent> m_sent;
    std::deque<std::string> m_order;
    std::set<int64_t> m_muted;
    std::map<int64_t, RateAllowance> m_allowances; // by student
    int64_t m_nextId = 1;
};

} // namespace pramox
