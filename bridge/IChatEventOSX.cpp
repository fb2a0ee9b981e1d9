/*
 * Relays chat callbacks to the chat receiver that the RoomManager holds when the event arrives.
 * The handlers keep no messages and do not filter or reorder them, so matching a send state or a
 * censor event to an earlier message is left to the receiver. Events without a receiver are lost.
 */
#include "bridge/IChatEventOSX.h"

#include "bridge/RoomManager.h"

IChatEventOSX::IChatEventOSX(RoomManager *manager)
    : m_manager(manager)
{}

void IChatEventOSX::OnChatJoinConfirm(bool success)
{
    if (const auto receiver = m_manager->chatReceiver())
        receiver->OnChatJoinConfirm(success);
}

void IChatEventOSX::OnChatEnable(bool enable)
{
    if (const auto receiver = m_manager->chatReceiver())
        receiver->OnChatEnable(enable);
}

void IChatEventOSX::OnChatEmotionIconUpdate(const std::string &info)
{
    if (const auto receiver = m_manager->chatReceiver())
        receiver->OnChatEmotionIconUpdate(info);
}

void IChatEventOSX::OnChatMessage(int64_t userId,
                                  uint32_t role,
                                  const std::string &userName,
                                  int32_t msgType,
                                  const std::string &msg,
                                  const std::string &rich,
                                  const std::string &msgID)
{
    // The last three arguments are all strings, so a mix-up of msg, rich and msgID would not be
    // caught by their types. Keep the order.
    if (const auto receiver = m_manager->chatReceiver())
        receiver->OnChatMessage(userId, role, userName, msgType, msg, rich, msgID);
}

void IChatEventOSX::OnChatCensor(int64_t userId)
{
    if (const auto receiver = m_manager->chatReceiver())
        receiver->OnChatCensor(userId);
}

void IChatEventOSX::OnChatCensorStrmsgID(const std::string &msgID)
{
    if (const auto receiver = m_manager->chatReceiver())
        receiver->OnChatCensorStrmsgID(msgID);
}

void IChatEventOSX::OnChatSendState(const std::string &msgID, int32_t state)
{
    if (const auto receiver = m_manager->chatReceiver())
        receiver->OnChatSendState(msgID, state);
}
