#pragma once

#include "bridge/RoomUserInfo.h"

#include <memory>

// The process's chat store: it keeps the chat permissions and the private partner, and writes
// the class's chat mode. It holds no messages.
class ChatDataManager
{
public:
    static ChatDataManager *sharedInstanced();

    // Students may chat in public (mirror of the room data "chat.mode").
    bool isAllowAllStuChat() const { return m_isAllowAllStuChat; }
    void setIsAllowAllStuChat(bool allow) { m_isAllowAllStuChat = allow; }
    // The local user's own chat permission.
    bool isAllowStuChat() const { return m_isAllowStuChat; }
    void setIsAllowStuChat(bool allow) { m_isAllowStuChat = allow; }
    // The private chat partner; null clears it.
    const std::shared_ptr<RoomUserInfo> &priUserBean() const { return m_priUserBean; }
    void setPriUserBean(std::shared_ptr<RoomUserInfo> user) { m_priUserBean = std::move(user); }

    // Writes the room data "chat.mode": 1 when all students may chat, else 0.
    void setChatMode();

private:
    ChatDataManager() = default;

    bool m_isAllowAllStuChat = true;
    bool m_isAllowStuChat = true;
    std::shared_ptr<RoomUserInfo> m_priUserBean;
};
