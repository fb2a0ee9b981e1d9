#include "bridge/RoomManager.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebHost.h"
#include "collab/CollaborativeWebView.h"
#include "collab/CollaborativeWebWindow.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "roomstate/RoomDataKeys.h"

#include <QObject>

namespace {

// The room's answers to the collaborative browser, its title bar and its dialogs.
class RoomCollaborativeLink
    : public QObject
    , public CollaborativeWebHost
{
public:
    explicit RoomCollaborativeLink(RoomViewController *room)
        : QObject(room)
        , m_room(room)
    {}

    void navigate(const std::string &address) override
    {
        RoomManager::shareRoomManager()->Navigate(address);
    }
    // A window share of the browser's page window: the tab bar's choice names that one window, so
    // the capture takes its pictures from it alone.
    void startWindowShare(QWidget *window) override
    {
        ChildRoomViewController *child = ChildRoomViewController::shareRoomUI();
        if (!child)
            return;
        TabBarView *bar = child->tabbarView();
        bar->selectWindowAs(uint32_t(window->winId()));
        bar->setAsRect(QRectF(window->geometry()), true, QStringLiteral("window"), nullptr);
        m_room->setIsWebSharing(true);
        RoomManager *manager = RoomManager::shareRoomManager();
        manager->SetAsRunning();
        manager->AsBegin();
    }
    bool isShareRunning() const override { return RoomManager::shareRoomManager()->IsAsRunning(); }
    void stopShare() override
    {
        if (ChildRoomViewController *child = ChildRoomViewController::shareRoomUI())
            child->tabbarView()->clickStopAs();
        m_room->setIsWebSharing(false);
    }
    void forceKeyFrame() override { RoomManager::shareRoomManager()->AsForceKey(); }
    void writeBrowseMode(int64_t value) override
    {
        RoomManager::shareRoomManager()->RoomSetData(RoomDataKeys::CoBrowseMode, value);
        if (value != 0)
            m_room->setCollaborativeMode(value);
    }
    void setIsWebSharing(bool sharing) override { m_room->setIsWebSharing(sharing); }

private:
    RoomViewController *m_room;
};

} // namespace

void RoomViewController::wireCollaborative()
{
    if (!m_collaborativeLink)
        m_collaborativeLink = new RoomCollaborativeLink(this);
    CollaborativeWebView *browser
        = m_collaborativeWebWindow ? m_collaborativeWebWindow->collaborativeWebView() : nullptr;
    if (m_collaborativeTitleView) {
        m_collaborativeTitleView->setHost(m_collaborativeLink);
        m_collaborativeTitleView->setBrowser(browser);
    }
    if (browser) {
        browser->setHost(m_collaborativeLink);
        browser->setTitleView(m_collaborativeTitleView);
    }
}
