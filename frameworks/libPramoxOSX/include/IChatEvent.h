#pragma once

#include <cstdint>
#include <string>

// Chat message types as OnChatMessage passes them.
namespace ChatType {
constexpr int32_t Public = 0;
constexpr int32_t Panelist = 1; // to the teacher side only
constexpr int32_t Private = 2;
} // namespace ChatType

// Where the local user's own message stands, as OnChatSendState passes it.
namespace ChatSendState {
constexpr int32_t Sending = 0; // it went out, but the class's answer is late
constexpr int32_t Sent = 1;    // the class took it
constexpr int32_t NotSent = 2; // the class refused it, or the line went before its answer came
} // namespace ChatSendState

// Chat events, delivered inside the client's heart beat. A sender does not receive its own
// messages back. A send operation answers true when the class took the message, and also when
// the message went out but the class's answer did not come in time: then OnChatSendState tells
// that it is sending, and later whether it was sent; a message is never reported not sent while
// the class may still take it.
class IChatEvent
{
public:
    virtual ~IChatEvent() = default;
    virtual void OnChatJoinConfirm(bool success) = 0;
    virtual void OnChatEnable(bool enable) = 0; // the own user may (not) chat
    virtual void OnChatEmotionIconUpdate(const std::string &info) = 0;
    virtual void OnChatMessage(int64_t userId,
                               uint32_t role,
                               const std::string &userName,
                               int32_t msgType,
                               const std::string &msg,
                               const std::string &rich,
                               const std::string &msgID)
        = 0;
    virtual void OnChatCensor(int64_t userId) = 0; // every message of that user was recalled
    virtual void OnChatCensorStrmsgID(const std::string &msgID) = 0;
    // The own message msgID is sending, sent or not sent (ChatSendState).
    virtual void OnChatSendState(const std::string &msgID, int32_t state)
    {
        (void) msgID;
        (void) state;
    }
};
