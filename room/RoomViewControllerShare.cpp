#include "bridge/RoomManager.h"
#include "documents/DocView.h"
#include "documents/LodView.h"
#include "documents/NoteView.h"
#include "participants/HandRaiseStuViewController.h"
#include "participants/HandRaiseViewController.h"
#include "participants/HandupModel.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/AsFrameSupply.h"
#include "sharing/AsShareReceiver.h"
#include "sharing/AsView.h"
#include "sharing/AsViewRoom.h"
#include "sharing/StartSharingWindow.h"
#include "stage/StageHost.h"
#include "stage/StageTileView.h"
#include "stage/StageView.h"
#include "stage/VideoOperationView.h"

namespace {

// What the share view asks of the room, answered by the room's own views.
class RoomAsViewLink : public AsViewRoom
{
public:
    explicit RoomAsViewLink(RoomViewController *room)
        : m_room(room)
    {}

    void onAsSharing() override
    {
        if (ChildRoomViewController *child = ChildRoomViewController::shareRoomUI())
            child->tabbarView()->onAsSharing();
        // My share takes the choice with the room's flags as they are now.
        m_room->updateAsShareChoice();
    }
    void hideVideoOperaView() override
    {
        if (VideoOperationView *menu = m_room->videoOperaView())
            menu->hide();
    }
    void resetCursorStatus() override
    {
        if (DocView *doc = m_room->docView())
            doc->resetCursorStatus(1);
    }
    void setDocumentsVisible(bool visible) override
    {
        if (DocView *doc = m_room->docView())
            doc->setVisible(visible);
        if (NoteView *note = m_room->noteView())
            note->setVisible(visible);
    }
    void resetWindowView() override { m_room->resetWindowView(); }
    int64_t collaborativeMode() const override { return m_room->collaborativeMode(); }
    void onAsEnded() override
    {
        // A share ended anywhere: my chooser's key-frame requests stop with it.
        ChildRoomViewController *child = ChildRoomViewController::shareRoomUI();
        if (StartSharingWindow *chooser
            = child ? child->tabbarView()->startSharingWindow() : nullptr)
            chooser->stopAsRunning();
    }

private:
    RoomViewController *m_room;
};

// What the share chooser asks of the room when a share starts.
class RoomStartSharingLink : public StartSharingHost
{
public:
    explicit RoomStartSharingLink(RoomViewController *room)
        : m_room(room)
    {}

    QString lodStatus() const override { return m_room->lodStatus(); }
    void closeWindow() override
    {
        // The room window is ordered out, not closed: a close would ask to leave the class.
        QWidget *window = m_room->window();
        if (window->isFullScreen())
            window->showNormal();
        window->hide();
    }

private:
    RoomViewController *m_room;
};

// What the sharer's tool window asks of the room and the application during a share.
class RoomDesktopAsLink : public DesktopAsHost
{
public:
    explicit RoomDesktopAsLink(RoomViewController *room)
        : m_room(room)
    {}

    const UserInfo *myUser() const override
    {
        return RoomManager::shareRoomManager()->getUserFromId(m_room->myUserId());
    }
    int32_t handupNum() const override { return m_room->handupNum(); }
    int64_t raisedStudentHands() const override { return HandupModel::getHandupCount(m_room); }

    QWidget *stageView() const override { return m_room->stageView(); }
    void resetStageView() override
    {
        if (StageView *stage = m_room->stageView())
            stage->resetView();
    }
    void setStageHidden(bool hidden) override
    {
        if (StageView *stage = m_room->stageView())
            stage->setHidden(hidden);
    }
    QList<QWidget *> rostrumTiles() const override
    {
        const StageView *stage = m_room->stageView();
        return stage ? stage->rostromViewArray() : QList<QWidget *>();
    }
    QList<QWidget *> askTiles() const override
    {
        QList<QWidget *> tiles;
        if (const StageView *stage = m_room->stageView()) {
            for (CustomAskerView *tile : stage->askViewArray())
                tiles.append(tile);
        }
        return tiles;
    }
    int64_t tileUser(const QWidget *tile) const override
    {
        const auto *seat = qobject_cast<const StageTileView *>(tile);
        const int64_t userId = seat ? seat->identifierId() : 0;
        return userId != 0 && StageHost::current().user(userId) ? userId : 0;
    }

    void showAsChatWindow() override { m_room->showAsChatWindow(); }
    void hidenAsChatWindow() override { m_room->hidenAsChatWindow(); }
    QWidget *makeHandRaisePane(bool teacherPane, QWidget *parent) override
    {
        if (teacherPane)
            return new HandRaiseViewController(m_room, parent);
        return new HandRaiseStuViewController(m_room, parent);
    }

    QWidget *videoOperaView() const override { return m_room->videoOperaView(); }
    QWidget *makeOperationMenu(QWidget *parent) override
    {
        auto *menu = new VideoOperationView(parent);
        menu->setOperationHost(m_room);
        return menu;
    }
    void resetOperationMenu(QWidget *menu, int64_t myUserId) override
    {
        if (auto *operations = qobject_cast<VideoOperationView *>(menu)) {
            operations->initView();
            operations->setMyUserId(myUserId);
        }
    }

private:
    RoomViewController *m_room;
};

// Hands the share view's auxiliary camera to the media-file panel, on the main thread. A child of
// the panel: it goes with the panel's parts, after the panel has left the share view.
class LodAuxiliaryLink
    : public QObject
    , public AsAuxiliarySink
{
public:
    static constexpr const char *Name = "lodAuxiliaryLink";

    explicit LodAuxiliaryLink(LodView *lod)
        : QObject(lod)
        , m_lod(lod)
    {
        setObjectName(QString::fromLatin1(Name));
    }

    // The panel's link, made on first use.
    static LodAuxiliaryLink *of(LodView *lod)
    {
        if (auto *found
            = lod->findChild<QObject *>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly))
            return static_cast<LodAuxiliaryLink *>(found);
        return new LodAuxiliaryLink(lod);
    }

    void OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height) override
    {
        m_lod->OnAsData(data, dataLen, width, height);
    }
    void onDsBegin() override { m_lod->onDsBegin(); }
    void onDsEnd() override { m_lod->onDsEnd(); }

private:
    LodView *m_lod;
};

} // namespace

void RoomViewController::connectLodAuxiliary()
{
    // The auxiliary camera's frames go to the media-file panel on the main thread (the share view
    // hands those of other threads over first); the panel takes itself out of the share view
    // before any of its parts goes.
    ChildRoomViewController *child = childRoom();
    LodView *lod = child ? child->lodView() : nullptr;
    if (!lod || !m_asView)
        return;
    m_asView->setAuxiliarySink(LodAuxiliaryLink::of(lod));
    disconnect(lod, &LodView::destroying, m_asView, nullptr);
    QPointer<AsView> view = m_asView;
    connect(
        lod,
        &LodView::destroying,
        m_asView,
        [view] {
            if (view)
                view->setAuxiliarySink(nullptr);
        },
        Qt::DirectConnection);
}

std::shared_ptr<AsShareReceiver> RoomViewController::asShareReceiver()
{
    if (m_asShareReceiver)
        return m_asShareReceiver;
    m_asFrameSupply = std::make_shared<AsFrameSupply>();
    m_asViewRoom = std::make_shared<RoomAsViewLink>(this);
    m_asView->setRoom(m_asViewRoom.get());
    m_asShareReceiver = std::make_shared<AsShareReceiver>(m_asFrameSupply, m_asView->gate());
    if (ChildRoomViewController *child = childRoom()) {
        connect(child->tabbarView(),
                &TabBarView::asChoiceChanged,
                this,
                &RoomViewController::updateAsShareChoice,
                Qt::UniqueConnection);
    }
    updateAsShareChoice();
    return m_asShareReceiver;
}

void RoomViewController::updateAsShareChoice()
{
    ChildRoomViewController *child = childRoom();
    if (!m_asFrameSupply || !child)
        return;
    const TabBarView *bar = child->tabbarView();
    AsShareChoice choice;
    choice.windowId = bar->windowId();
    choice.asRect = bar->asRect().toRect();
    choice.asWindow = bar->asWindow();
    choice.selectStatus = bar->selectStatus();
    choice.isWebSharing = m_isWebSharing;
    choice.roomOrigin = window()->geometry().topLeft();
    m_asFrameSupply->setChoice(choice);

    // The share's annotations follow their window into the frames: its picture now, and again
    // after every change; nothing once no annotation window is chosen.
    AsAnnoWindow *anno = bar->asAnnoWindow();
    if (anno == m_asAnnoSource)
        return;
    if (m_asAnnoSource)
        disconnect(m_asAnnoSource, &AsAnnoWindow::annotationCacheChanged, this, nullptr);
    m_asAnnoSource = anno;
    m_asFrameSupply->setAnnotationCache(anno ? anno->annotationCache() : QImage());
    if (anno) {
        connect(anno, &AsAnnoWindow::annotationCacheChanged, this, [this](const QImage &cache) {
            if (m_asFrameSupply)
                m_asFrameSupply->setAnnotationCache(cache);
        });
    }
}

void RoomViewController::hostStartSharingWindow(StartSharingWindow *chooser)
{
    if (!chooser)
        return;
    if (!m_startSharingHost)
        m_startSharingHost = std::make_unique<RoomStartSharingLink>(this);
    if (!m_desktopAsHost)
        m_desktopAsHost = std::make_unique<RoomDesktopAsLink>(this);
    chooser->setStartSharingHost(m_startSharingHost.get());
    chooser->desktopAsWindow()->setDesktopAsHost(m_desktopAsHost.get());
}

void RoomViewController::showAsChatWindow()
{
    if (m_showAsChatWindow)
        m_showAsChatWindow();
}

void RoomViewController::hidenAsChatWindow()
{
    if (m_hidenAsChatWindow)
        m_hidenAsChatWindow();
}
