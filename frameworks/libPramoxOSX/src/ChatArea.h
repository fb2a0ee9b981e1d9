#pragma once

#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <deque>
#include <initializer_list>
#include <map>
#include <string>

namespace pramox {

// Chat: public messages to everybody else, private ones to one user, panelist ones to the
// teacher side; recall of one message (by its sender or the teacher side) or of everything a
// user said; a user's chat right. Students may not chat publicly while the room data
// "chat.mode" is 0. Senders do not get their own messages back.
class ChatArea
{
public:
    Message handle(RoomCore &core, Member &caller, const Message &request, bool studentsMayChat);

private:
    struct Sent
    {
        int64_t sender = 0;
        int32_t type = 0;
        int64_t receiver = 0;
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
    Message recall(RoomCore &core, Member &caller, const std::string &id);
    Message enable(RoomCore &core, Member &caller, int64_t userId, bool enable);
    void remember(const std::string &id, Sent sent);

    std::map<std::string, Sent> m_sent;
    std::deque<std::string> m_order;
    int64_t m_nextId = 1;
};

} // namespace pramox
