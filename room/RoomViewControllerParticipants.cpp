/*
 * Lets the participant lists act on the room without knowing its view controller. An adapter
 * behind the UserListHost interface forwards each request to the room, its stage controller or the
 * chat panel. The room creates the adapter on first demand, keeps ownership in m_participantsHost
 * and registers the bare pointer with UserListHost, so the registration has to end when the
 * adapter does.
 */
#include "DeviceDetection/VideoPreviewWindow.h"
#include "chat/ChatMainView.h"
#include "participants/UserListHost.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomLayout.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "stage/StageController.h"
#include "ui/Geometry.h"

namespace {

// The room's answers to the participant lists and their confirmation dialog.
class ParticipantsRoom : public UserListHost
{
public:
    explicit ParticipantsRoom(RoomViewController *room)
        : m_room(room)
    {}
    ~ParticipantsRoom() override
    {
        // Only its own registration is withdrawn; a host installed by someone else in the meantime
        // stays in place.
        if (UserListHost::installed() == this)
            UserListHost::install(nullptr);
    }

    bool stageHasTile(int64_t userId, bool rostrum) const override
    {
        return m_room->stageHasTile(userId, rostrum);
    }
    void getoffRostrum(int64_t userId) override
    {
        // Without a stage controller the request is dropped silently.
        if (m_room->stageController())
            m_room->stageController()->getoffRostrum(userId);
    }
    void getoffAsker(int64_t userId) override
    {
        if (m_room->stageController())
            m_room->stageController()->getoffAsker(userId);
    }
    void resetPresentorEndAsBroswer() override { m_room->resetPresentorEndAsBroswer(0); }
    void stopStageTimer() override { m_room->stopStageTimer(); }
    void userGoOffRostrum(int64_t userId) override { m_room->userGoOffRostrum(userId); }
    void userGoRostrumOrAskView(const UserInfo *user) override
    {
        m_room->userGoRostrumOrAskView(user);
    }
    void stuInUserListGoOnAkser(const UserInfo *user) override
    {
        m_room->stuInUserListGoOnAkser(user);
    }
    void userOffAskView(const QStringList &entries) override { m_room->userOffAskView(entries); }
    void privateChatWithUser(const UserInfo *user) override
    {
        // The chat panel beside the side tab bar, as the tab bar's chat button places it, on the
        // private tab with the user.
        ChildRoomViewController *child = ChildRoomViewController::shareRoomUI();
        TabBarView *bar = child ? child->tabbarView() : nullptr;
        ChatMainView *chat = child ? child->chatView() : nullptr;
        if (!user || !bar || !chat)
            return;
        // chatFrame works with a bar rectangle measured from the bottom left, while Qt measures
        // from the top, hence the parent's height. The bar must therefore have a parent widget.
        const QRectF sideBar
            = Geometry::toBottomLeft(QRectF(bar->geometry()), bar->parentWidget()->height());
        m_room->showChatView(
            RoomLayout::chatFrame(QSizeF(RoomLayout::ChatWidth, RoomLayout::ChatHeight), sideBar));
        chat->privateChatWithUser(user->m_userId, QString::fromStdString(user->m_name));
    }
    void hiddenVideoPreViewWindow(int64_t userId) override
    {
        m_room->hiddenVideoPreViewWindow(userId);
    }
    bool videoPreviewShown() const override
    {
        return m_room->videoPrewviewWindow() && m_room->videoPrewviewWindow()->isVisible();
    }

private:
    // Not owned: the room owns this adapter and not the reverse.
    RoomViewController *m_room;
};

} // namespace

UserListHost *RoomViewController::participantsHost()
{
    // Installation happens only together with creation; later calls return the same adapter and
    // leave the registration alone.
    if (!m_participantsHost) {
        m_participantsHost = std::make_unique<ParticipantsRoom>(this);
        UserListHost::install(m_participantsHost.get());
    }
    return m_participantsHost.get();
}
