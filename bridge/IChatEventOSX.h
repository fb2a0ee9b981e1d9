/*
 * Declares the chat adapter, which stands between the library's chat interface and the facade and
 * has no state beyond the facade pointer. Messages are identified by a string id, which the
 * message, censor and send-state events share.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IChatEvent.h"

class RoomManager;

// Forwards the library's chat events to the facade's chat receiver.
class IChatEventOSX final : public IChatEvent
{
public:
    explicit IChatEventOSX(RoomManager *manager);

    void OnChatJoinConfirm(bool success) override;
    void OnChatEnable(bool enable) override;
    void OnChatEmotionIconUpdate(const std::string &info) override;
    void OnChatMessage(int64_t userId,
                       uint32_t role,
                       const std::string &userName,
                       int32_t msgType,
                       const std::string &msg,
                       const std::string &rich,
                       const std::string &msgID) override;
    // Names a user, whereas the variant below names a single message by its id.
    void OnChatCensor(int64_t userId) override;
    void OnChatCensorStrmsgID(const std::string &msgID) override;
    void OnChatSendState(const std::string &msgID, int32_t state) override;

private:
    RoomManager *m_manager;
};
