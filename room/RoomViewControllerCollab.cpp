#include "bridge/RoomManager.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebHost.h"
#include "collab/CollaborativeWebView.h"
#include "collab/CollaborativeWebWindow.h"
#include "collab/StuCollabrativeWebView.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "roomstate/RoomDataKeys.h"

#include <QObject>
#include <QPointer>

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
    ~RoomCollaborativeLink() override
    {
        if (m_browser)
            m_browser->setHost(nullptr);
        if (m_student)
            m_student->setHost(nullptr);
    }

    // The browsers this link answers; their page windows follow the child room view's controls.
    void follow(CollaborativeWebView *browser,
                StuCollabrativeWebView *student,
                ChildRoomViewController *child)
    {
        if (browser && browser != m_browser)
            browser->setHost(this);
        if (student && student != m_student)
            student->setHost(this);
        m_browser = browser;
        m_student = student;
        if (child && child != m_child) {
            if (m_child)
                disconnect(m_child, nullptr, this, nullptr);
            m_child = child;
            connect(child,
                    &ChildRoomViewController::controlsChanged,
                    this,
                    &RoomCollaborativeLink::controlsChanged);
        }
    }
    void controlsChanged()
    {
        if (m_browser)
            m_browser->roomControlsChanged();
        if (m_student)
            m_student->roomControlsChanged();
    }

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
    // The child room view lies over the room, and its visible views (the side and collapsed tab
    // bars, the tool box, the hand button, the chat panel, the buzzer panels...) stay over the
    // pages, as they do over the rest of the room.
    QRegion roomControlsRegion() const override
    {
        if (!m_child || !m_child->isVisible())
            return {};
        return m_child->controlsRegion().translated(m_child->mapToGlobal(QPoint(0, 0)));
    }

private:
    RoomViewController *m_room;
    QPointer<CollaborativeWebView> m_browser;
    QPointer<StuCollabrativeWebView> m_student;
    QPointer<ChildRoomViewController> m_child;
};

} // namespace

void RoomViewController::wireCollaborative()
{
    if (!m_collaborativeLink)
        m_collaborativeLink = new RoomCollaborativeLink(this);
    CollaborativeWebView *browser
        = m_collaborativeWebWindow ? m_collaborativeWebWindow->collaborativeWebView() : nullptr;
    static_cast<RoomCollaborativeLink *>(m_collaborativeLink)
        ->follow(browser, m_stuCollabrativeWebView, ChildRoomViewController::shareRoomUI());
    if (m_collaborativeTitleView) {
        m_collaborativeTitleView->setHost(m_collaborativeLink);
        m_collaborativeTitleView->setBrowser(browser);
    }
    if (browser)
        browser->setTitleView(m_collaborativeTitleView);
}
