#pragma once

#include <cstdint>
#include <string>

// Chat message types as OnChatMessage passes them.
namespace ChatType {
constexpr int32_t Public = 0;
constexpr int32_t Panelist = 1; // to the teacher side only
constexpr int32_t Private = 2;
} // namespace ChatType

// Chat events, delivered inside the client's heart beat. A sender does not receive its own
// messages back.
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
};
