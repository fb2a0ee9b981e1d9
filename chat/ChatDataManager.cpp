#include "chat/ChatDataManager.h"

#include "bridge/RoomManager.h"
#include "roomstate/RoomDataKeys.h"

ChatDataManager *ChatDataManager::sharedInstanced()
{
    static ChatDataManager *instance = new ChatDataManager;
    return instance;
}

void ChatDataManager::setChatMode()
{
    RoomManager::shareRoomManager()->RoomSetData(RoomDataKeys::ChatMode,
                                                 m_isAllowAllStuChat ? 1 : 0);
}
