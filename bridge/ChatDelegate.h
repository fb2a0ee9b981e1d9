#pragma once

#include <cstdint>
#include <string>

// Receiver of the chat events (the room controller); every method defaults to doing nothing.
// Called on the main thread, inside the heart beat.
class chatDelegate
{
public:
    virtual ~chatDelegate() = default;

    virtual void OnChatJoinConfirm(bool /*success*/) {}
    virtual void OnChatEnable(bool /*enable*/) {}
    virtual void OnChatEmotionIconUpdate(const std::string & /*info*/) {}
    virtual void OnChatMessage(int64_t /*userId*/,
                               uint32_t /*role*/,
                               const std::string & /*userName*/,
                               int32_t /*msgType*/,
                               const std::string & /*msg*/,
                               const std::string & /*rich*/,
                               const std::string & /*msgID*/)
    {}
    virtual void OnChatCensor(int64_t /*userId*/) {}
    virtual void OnChatCensorStrmsgID(const std::string & /*msgID*/) {}
    // The own message msgID is sending, sent or not sent (ChatSendState of IChatEvent.h).
    virtual void OnChatSendState(const std::string & /*msgID*/, int32_t /*state*/) {}
};
