// The room controller's chat events: it does no chat logic itself, it hands each event to the
// chat store and tells the chat panel which list to reload.
#include "chat/ChatDataManager.h"
#include "chat/ChatInbox.h"
#include "chat/ChatMainView.h"
#include "participants/EjectUserWindow.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomToolWindows.h"
#include "room/RoomViewController.h"
#include "tools/ToolBoxDataManager.h"

namespace {

// The room's answers to the chat: the participant list the side tab bar hands the tools after each
// join and leave, and the room's note of the pointer over the panel.
class ChatRoom : public ChatHost
{
public:
    explicit ChatRoom(RoomViewController *room)
        : m_room(room)
    {}
    ~ChatRoom() override
    {
        if (ChatHost::installed() == this)
            ChatHost::install(nullptr);
    }
    QList<std::shared_ptr<RoomUserInfo>> userList() const override
    {
        return ToolBoxDataManager::sharedInstance()->userList();
    }
    void setIsinchatview(bool in) override { m_room->setIsinchatview(in); }

private:
    RoomViewController *m_room;
};

} // namespace

std::unique_ptr<ChatHost> RoomViewController::makeChatHost(RoomViewController *room)
{
    auto host = std::make_unique<ChatRoom>(room);
    ChatHost::install(host.get());
    return host;
}

// The room's chat inbox, made on first use: messages and recalls are filed into the store a slice
// at a time on later turns, and the panel reloads the lists they changed.
ChatInbox *RoomViewController::chatInbox()
{
    if (!m_chatInbox) {
        m_chatInbox = new ChatInbox(
            [this](int32_t list) {
                if (ChildRoomViewController *child = childRoom())
                    child->chatView()->updateChatData(list);
            },
            this);
    }
    return m_chatInbox;
}

void RoomViewController::OnChatMessage(int64_t userId,
                                       uint32_t role,
                                       const std::string &userName,
                                       int32_t msgType,
                                       const std::string &msg,
                                       const std::string &rich,
                                       const std::string &msgID)
{
    // The store files it into its list (or drops a kind it does not keep) and reads the texts
    // as outside input.
    chatInbox()->message(userId, role, userName, msgType, msg, rich, msgID);
}

void RoomViewController::OnChatEnable(bool enable)
{
    ChatDataManager::sharedInstanced()->setIsAllowStuChat(enable);
    if (ChildRoomViewController *child = childRoom())
        child->chatView()->enableSendMessage();
}

void RoomViewController::OnChatCensorStrmsgID(const std::string &msgID)
{
    // In order with the messages queued before it.
    chatInbox()->recall(msgID);
}

void RoomViewController::OnChatSendState(const std::string &msgID, int32_t state)
{
    if (ChildRoomViewController *child = childRoom())
        child->chatView()->sendStateChanged(msgID, state);
    else
        ChatDataManager::sharedInstanced()->setSendState(msgID, state);
}

void RoomViewController::chatUserLeave(int64_t userId)
{
    // Only the partner's own leaving ends a private chat.
    ChatDataManager *store = ChatDataManager::sharedInstanced();
    if (!store->priUserBean() || store->priUserBean()->userId() != userId)
        return;
    store->setPriUserBean(nullptr);
    if (ChildRoomViewController *child = childRoom())
        child->chatView()->updateChatData(ChatDataManager::PrivateList);
}
