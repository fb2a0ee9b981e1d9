#include "chat/ChatDataManager.h"

#include "bridge/RoomManager.h"

ChatDataManager *ChatDataManager::sharedInstanced()
{
    static ChatDataManager *instance = new ChatDataManager;
    return instance;
}

void ChatDataManager::setChatMode()
{
    RoomManager::shareRoomManager()->RoomSetData("chat.mode", m_isAllowAllStuChat ? 1 : 0);
}
