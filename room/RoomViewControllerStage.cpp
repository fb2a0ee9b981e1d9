/*
 * Connects the room window with its stage in both directions. RoomStageHost answers the stage's
 * questions by reading the room's views and passes its requests back to the room or the stage
 * controller. The userGoOn and userGoOff methods bring each seat change to the row stage and the
 * wall, then move or hide the tile menu, whose place depends on the order of the tiles. The
 * floating window borrows a tile's video view and receives that user's frames through the stage
 * controller, so the view must go back to its tile before another user's is taken.
 */
#include "DeviceDetection/VideoPreviewWindow.h"
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "documents/DocView.h"
#include "documents/LodView.h"
#include "documents/NoteView.h"
#include "participants/EjectUserWindow.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/DialogAnswer.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "sharing/AsView.h"
#include "sharing/DesktopAsWindow.h"
#include "sharing/StartSharingWindow.h"
#include "stage/StageController.h"
#include "stage/StageGeometry.h"
#include "stage/StageHost.h"
#include "stage/StageView.h"
#include "stage/StageWallView.h"
#include "stage/VideoOperationView.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/Geometry.h"

#include <QPointer>
#include <QWindow>

#include <utility>

// The room's stage side: what the seat coordinator asks of the room, the seat entries handed to
// both layouts, the tile menu kept on its tile, and the floating video window.

namespace {

// Follows the chain from the child room to the sharer's tool window and gives null as soon as one
// link is missing. A non-null result therefore proves that the tab bar and the share chooser exist
// too.
DesktopAsWindow *toolWindow(ChildRoomViewController *child)
{
    TabBarView *bar = child ? child->tabbarView() : nullptr;
    StartSharingWindow *sharing = bar ? bar->startSharingWindow() : nullptr;
    return sharing ? sharing->desktopAsWindow() : nullptr;
}

// A null window counts as not visible, so callers can test a window that may not have been made
// yet and use it in the same condition.
bool visible(const QWidget *window)
{
    return window && window->isVisible();
}

// The user's tile on the row stage: the teacher tile, else the interactive one.
StageTileView *stageTile(const StageView *stage, int64_t userId)
{
    if (!stage)
        return nullptr;
    if (StageTileView *tile = stage->getRostrumView(userId))
        return tile;
    return stage->getAskView(userId);
}

// The stage's questions, answered by the room controller.
class RoomStageHost : public StageHost
{
public:
    // Keeps a plain pointer to the room and reads it afresh on every question, so the host must
    // not be used after the room is gone.
    explicit RoomStageHost(RoomViewController *room)
        : m_room(room)
    {}

    int64_t myUserId() const override { return m_room->myUserId(); }
    bool joinSucess() const override { return m_room->joinSucess(); }
    int64_t resolutionIndex() const override { return m_room->resolutionIndex(); }
    int64_t fps() const override { return m_room->fps(); }
    QString rostrumIdStr() const override { return m_room->rostrumIdStr(); }
    QString askerIdStr() const override { return m_room->askerIdStr(); }
    bool anno() const override { return m_room->anno(); }
    int64_t isStart() const override { return m_room->isStart(); }
    // The wall counts as shown when the main view exists and was itself hidden. isHidden() is used
    // because isVisible() would also be false while only the surrounding window is hidden.
    bool wallShown() const override { return m_room->mainView() && m_room->mainView()->isHidden(); }
    QString lodStatus() const override { return m_room->lodStatus(); }
    bool isNeedSetPresentor() const override { return m_room->isNeedSetPresentor(); }
    void resetPresentorEndAsBroswer(int64_t userId) override
    {
        m_room->resetPresentorEndAsBroswer(userId);
    }
    // The part of the room left over by the note and document views; a missing view takes no
    // height. A room of 1200 by 800 with notes 40 high and documents 560 high leaves 1200 by 200.
    QSizeF placeholderArea() const override
    {
        const qreal notes = m_room->noteView() ? m_room->noteView()->height() : 0;
        const qreal documents = m_room->docView() ? m_room->docView()->height() : 0;
        return QSizeF(m_room->width(), m_room->height() - notes - documents);
    }

    void showViewPrewviewWindow(int64_t userId, const QString &countText) override
    {
        m_room->showViewPrewviewWindow(userId, countText);
    }
    void hiddenVideoPreViewWindow(int64_t userId) override
    {
        m_room->hiddenVideoPreViewWindow(userId);
    }
    int64_t previewId() const override
    {
        const VideoPreviewWindow *window = m_room->videoPrewviewWindow();
        // Zero stands for nobody, both here and in showViewPrewviewWindow, so a window not yet
        // made reads like an empty one.
        return window ? window->previewId() : 0;
    }
    bool previewWindowVisible() const override { return visible(m_room->videoPrewviewWindow()); }

    void showViewOperaView(int64_t userId, const QRectF &frame) override
    {
        m_room->showViewOperaView(userId, frame);
    }
    void hiddenVideoOperationView() override { m_room->hiddenVideoOperationView(); }
    bool videoOperaViewHidden() const override
    {
        // A menu that does not exist is reported as hidden.
        return !m_room->videoOperaView() || m_room->videoOperaView()->isHidden();
    }
    bool isInVideoOperation() const override { return m_room->isInVideoOperation(); }
    bool shareShowsRaisedHands() const override
    {
        const DesktopAsWindow *tool = toolWindow(ChildRoomViewController::shareRoomUI());
        return visible(tool) && tool->handupViewCol() && !tool->handupViewCol()->isHidden();
    }

    void getoffRostrum(int64_t userId) override
    {
        m_room->stageController()->getoffRostrum(userId);
    }
    void getoffAsker(int64_t userId) override { m_room->stageController()->getoffAsker(userId); }
    // Only asks the open lists to repaint through update(), which Qt carries out later from the
    // event loop. Either list may be missing.
    void reloadUserLists() override
    {
        ChildRoomViewController *child = ChildRoomViewController::shareRoomUI();
        TabBarView *bar = child ? child->tabbarView() : nullptr;
        if (!bar)
            return;
        if (bar->userListWindow())
            bar->userListWindow()->update();
        if (bar->stuUserListWindow() && bar->stuUserListWindow()->userTableView())
            bar->stuUserListWindow()->userTableView()->update();
    }
    void stopMyScreenShare() override
    {
        DesktopAsWindow *tool = toolWindow(ChildRoomViewController::shareRoomUI());
        if (visible(tool))
            tool->stopAs();
    }
    void resetCursorStatus() override
    {
        if (m_room->docView())
            m_room->docView()->resetCursorStatus(1);
    }
    void hideGuideView() override { m_room->hideGuideView(); }
    void showClassGuideView() override
    {
        m_room->showClassGuideView();
        m_room->setIsMyOpera(true);
    }

    // The tile menus' presenter questions share one confirmation window, over the window the
    // asking menu is in; its notice goes to the room's prompt strip.
    void confirmPresenterChange(int64_t tipType,
                                int64_t userId,
                                QWidget *over,
                                std::function<void(bool)> done) override
    {
        // The question belongs to the top-level window of the asking menu, which during a share
        // may not be the room's; without a widget to go by, the room is the parent.
        QWidget *parent = over ? over->window() : m_room;
        // The QPointer turns null when the window is destroyed, for example together with a former
        // parent, and the next question then makes a new one. The signal is connected only at
        // creation, so repeated questions do not repeat the notice.
        if (!m_presenterConfirmation) {
            m_presenterConfirmation = new EjectUserWindow("EjectUserWindow", parent);
            QObject::connect(m_presenterConfirmation,
                             &EjectUserWindow::showTipsView,
                             m_room,
                             &RoomViewController::showTipsView);
        } else if (m_presenterConfirmation->parentWidget() != parent) {
            // The flags are passed along because setParent with the parent alone resets them, and
            // the dialog would become a plain child widget. Changing the parent also hides the
            // window, so showWindow has to come after this.
            m_presenterConfirmation->setParent(parent, m_presenterConfirmation->windowFlags());
        }
        EjectUserWindow *window = m_presenterConfirmation;
        window->showWindow();
        window->getEjectUser(userId);
        window->getTipTypeAbouTips(tipType);
        // done is moved into the pending answer and must not be used in this method afterwards.
        DialogAnswer::of(window, window->configureBtn(), {window->cancleBtn()})
            ->ask(std::move(done));
    }
    // The presenter question's window; null before the first question.
    EjectUserWindow *presenterConfirmation() const { return m_presenterConfirmation; }

private:
    RoomViewController *m_room;
    QPointer<EjectUserWindow> m_presenterConfirmation;
};

} // namespace

// RoomStageHost is local to this source, so other code gets one here and sees only the StageHost
// interface.
std::unique_ptr<StageHost> RoomViewController::makeStageHost(RoomViewController *room)
{
    return std::make_unique<RoomStageHost>(room);
}

// Two separate windows can be open: the room's own presenter notice and the question asked from a
// tile menu, which the stage host keeps. The cast gives null when there is no host or it is of
// another class, and the second part is then skipped.
void RoomViewController::closeEjectUserWindow()
{
    if (m_ejectUserWindow && m_ejectUserWindow->isVisible())
        m_ejectUserWindow->close();
    const auto *host = dynamic_cast<const RoomStageHost *>(m_stageHost.get());
    EjectUserWindow *menuDialog = host ? host->presenterConfirmation() : nullptr;
    if (menuDialog && menuDialog->isVisible())
        menuDialog->close();
}

// What the seat coordinator asks the room about the stage: whether the row stage holds the user's
// tile, and whether my microphone and camera were open when the connection was lost.

bool RoomViewController::stageHasTile(int64_t userId, bool rostrum) const
{
    if (!m_stageView)
        return false;
    if (rostrum)
        return m_stageView->getRostrumView(userId) != nullptr;
    return m_stageView->getAskView(userId) != nullptr;
}

// Passes the request on without touching a tile; the tiles are taken away in userGoOffRostrum.
void RoomViewController::getoffRostrum(int64_t userId)
{
    m_stageController->getoffRostrum(userId);
}

void RoomViewController::getoffAsker(int64_t userId)
{
    m_stageController->getoffAsker(userId);
}

// True only for the exact status "start"; a missing child room or media panel counts as not
// playing.
bool RoomViewController::mediaPlaying() const
{
    ChildRoomViewController *child = childRoom();
    return child && child->lodView() && child->lodView()->lodStatus() == QLatin1String("start");
}

QList<std::shared_ptr<RoomUserInfo>> RoomViewController::userListArray() const
{
    return ToolBoxDataManager::sharedInstance()->userList();
}

bool RoomViewController::rememberedMicOpen() const
{
    return m_isOpenAudio;
}

bool RoomViewController::rememberedCameraOpen() const
{
    return m_isOpenCamera;
}

// --- seat entries ------------------------------------------------------------------------------------

namespace {

// Puts the menu over the tile of a row whose id is `matchId`: x from the tile's index in the row,
// y at the top edge of the document strip.
bool replaceMenuOverRow(RoomViewController *room,
                        const QList<QWidget *> &row,
                        const QWidget *back,
                        int64_t matchId,
                        int64_t shownId,
                        bool frameSize)
{
    // The first tile with the id wins, and without a match the menu stays where it is. Callers can
    // therefore try the teacher row and the interactive row in turn without knowing which one
    // holds the user.
    for (int i = 0; i < row.size(); ++i) {
        const QWidget *tile = row.at(i);
        if (StageBaseView::entryId(tile) != matchId)
            continue;
        // The tile as the row places it, its bottom on the top edge of the document strip, in
        // the window's content coordinates as the stage hands tile frames over.
        const QWidget *notes = room->noteView();
        // Without a note view the tile's bottom is placed on the room's bottom edge.
        const qreal noteTop = notes ? notes->mapTo(room, QPoint(0, 0)).y() : room->height();
        // For a tile embedded in a row both sizes agree, since only top-level windows have a frame
        // around them.
        const QSizeF size = frameSize ? QSizeF(tile->frameGeometry().size()) : QSizeF(tile->size());
        QRectF frame(
            i * tile->width() + back->x(), noteTop - size.height(), size.width(), size.height());
        // With tiles 160 wide, the row starting at x 20 and index 2, x is 340; a strip top at 300
        // and a tile 90 high give y 210. If the room lies 30 below the top of the window's
        // content, the result is (340, 240).
        frame.translate(room->mapTo(room->window(), QPoint(0, 0)));
        room->showViewOperaView(shownId, frame);
        return true;
    }
    return false;
}

// Copies the tiles into a list of plain widgets, because a QList of CustomAskerView pointers does
// not convert to one of QWidget pointers. The stage must not be null.
QList<QWidget *> askRow(const StageView *stage)
{
    QList<QWidget *> row;
    for (CustomAskerView *tile : stage->askViewArray())
        row.append(tile);
    return row;
}

} // namespace

void RoomViewController::userGoOnRostrum(int64_t userId)
{
    // For my own seat the camera index is handed over first, before either layout is told to add
    // my tile.
    if (userId == m_myUserId)
        m_stageController->setCameraIndex(cameraIndex());
    // Both layouts are told of every change, whichever is on screen, so they hold the same users
    // when the view switches.
    m_stageView->userGoRostrumStage(userId);
    m_stageWallView->userGoRostrumStage(userId);
    if (DesktopAsWindow *tool = toolWindow(childRoom());
        visible(tool) && tool->videoOperationView())
        tool->videoOperationView()->hide();
    // The menu is moved only while the rows are on screen and it is open. A new tile can shift the
    // others, and the menu's x follows the tile's index.
    if (m_mainView->isHidden() || !m_videoOperaView || m_videoOperaView->isHidden())
        return;
    const int64_t operated = m_videoOperaView->operationId();
    replaceMenuOverRow(this,
                       m_stageView->rostromViewArray(),
                       m_stageView->rostrumBackView(),
                       operated,
                       operated,
                       false);
    replaceMenuOverRow(
        this, askRow(m_stageView), m_stageView->askBackView(), operated, operated, false);
}

void RoomViewController::userGoOnAkser(int64_t userId)
{
    if (userId == m_myUserId)
        m_stageController->setCameraIndex(cameraIndex());
    m_stageView->userWhoGoAskerStage(userId);
    m_stageWallView->userWhoGoAskerStage(userId);
    if (DesktopAsWindow *tool = toolWindow(childRoom());
        visible(tool) && tool->videoOperationView())
        tool->videoOperationView()->hide();
    if (m_mainView->isHidden() || !m_videoOperaView || m_videoOperaView->isHidden()
        || !m_videoOperaView->operationUser())
        return;
    const int64_t operated = m_videoOperaView->operationId();
    replaceMenuOverRow(
        this, askRow(m_stageView), m_stageView->askBackView(), operated, operated, false);
    // A user shown in the floating window has a hidden tile in the row. Moving the menu there
    // would pull it away from the floating video, so the teacher row is skipped for that user.
    const int64_t floating = m_videoPrewviewWindow ? m_videoPrewviewWindow->previewId() : 0;
    if (operated != floating) {
        replaceMenuOverRow(this,
                           m_stageView->rostromViewArray(),
                           m_stageView->rostrumBackView(),
                           operated,
                           operated,
                           false);
    }
}

void RoomViewController::userGoOffRostrum(int64_t userId)
{
    const bool me = userId == m_myUserId;
    if (me && m_docView && m_docView->syncTipView() && m_docView->syncTipView()->isVisible())
        m_docView->syncTipView()->hide();
    if (me && manager()->RoomGetPresentor() == userId)
        showPresenterSeatNotice(userId);
    m_stageView->userOffRostrumStage(userId);
    m_stageWallView->userOffRostrumStage(userId);
    if (me && m_titleView && visible(m_titleView->videoSettingWindow()))
        m_titleView->videoSettingWindow()->testCameraVideo(uint32_t(cameraIndex()));

    // On the wall the menu closes only if it belongs to the leaving user. In the rows it also
    // closes when its user is no longer known; otherwise it follows its tile, which may have moved
    // up.
    if (m_videoOperaView) {
        const int64_t operated = m_videoOperaView->operationId();
        if (m_mainView->isHidden()) {
            if (!m_videoOperaView->isHidden() && operated == userId)
                hiddenVideoOperationView();
        } else if (!m_videoOperaView->isHidden()) {
            if (operated == userId || !m_videoOperaView->operationUser()) {
                hiddenVideoOperationView();
            } else {
                replaceMenuOverRow(this,
                                   m_stageView->rostromViewArray(),
                                   m_stageView->rostrumBackView(),
                                   operated,
                                   operated,
                                   false);
                replaceMenuOverRow(this,
                                   askRow(m_stageView),
                                   m_stageView->askBackView(),
                                   operated,
                                   operated,
                                   false);
            }
        }
    }
    // Losing my teacher seat also ends my running screen share. userGoOffAkser has no such step.
    if (me && m_asView && m_asView->imOnAs())
        clickStopAs();
}

void RoomViewController::showPresenterSeatNotice(int64_t userId)
{
    // The signals are connected only when the window is made; connecting on each notice would run
    // the presenter change and the tip several times.
    if (!m_ejectUserWindow) {
        m_ejectUserWindow = new EjectUserWindow("EjectUserWindow", this);
        connect(m_ejectUserWindow,
                &EjectUserWindow::presenterChanged,
                this,
                &RoomViewController::resetPresentorEndAsBroswer);
        connect(m_ejectUserWindow,
                &EjectUserWindow::showTipsView,
                this,
                &RoomViewController::showTipsView);
    }
    m_ejectUserWindow->showWindow();
    m_ejectUserWindow->getTipTypeAbouTips(7);
    m_ejectUserWindow->getEjectUser(userId);
}

void RoomViewController::userGoOffAkser(int64_t userId)
{
    m_stageView->userWhoOffAskerStage(userId);
    m_stageWallView->userWhoOffAskerStage(userId);
    if (userId == m_myUserId && m_titleView && visible(m_titleView->stuVideoSettingWindow()))
        m_titleView->stuVideoSettingWindow()->testCameraVideo(uint32_t(cameraIndex()));
    if (!m_videoOperaView)
        return;
    const int64_t operated = m_videoOperaView->operationId();
    // On the wall there is no check whether the menu is open, as hiding a hidden widget changes
    // nothing.
    if (m_mainView->isHidden()) {
        if (operated == userId)
            hiddenVideoOperationView();
    } else if (!m_videoOperaView->isHidden()) {
        if (operated == userId || !m_videoOperaView->operationUser()) {
            hiddenVideoOperationView();
        } else {
            replaceMenuOverRow(
                this, askRow(m_stageView), m_stageView->askBackView(), operated, operated, true);
            replaceMenuOverRow(this,
                               m_stageView->rostromViewArray(),
                               m_stageView->rostrumBackView(),
                               operated,
                               operated,
                               true);
        }
    }
}

// --- the tile menu -----------------------------------------------------------------------------------

void RoomViewController::showViewOperaView(int64_t userId, const QRectF &frame)
{
    // Id 0 means no user. The menu itself is not made here, so without one the call has no effect.
    if (userId == 0 || !m_videoOperaView)
        return;
    DesktopAsWindow *tool = toolWindow(childRoom());
    // The menu may sit in another window. It is brought back to the room unless the sharer's tool
    // window is on screen. setParent hides it, and the update below shows it again.
    if (m_videoOperaView->parentWidget() != this && !visible(tool))
        m_videoOperaView->setParent(this);
    updateRoomViewOperationViewFrame(userId, frame);
}

void RoomViewController::updateRoomViewOperationViewFrame(int64_t userId, const QRectF &frame)
{
    m_videoOperaView->show();
    m_videoOperaView->raise();
    m_videoOperaView->setMyUser(m_myUser);
    // The layout for the user is set before the width is read, because the width comes from the
    // panel visible at that moment.
    m_videoOperaView->setViewLayout(userId);
    const qreal width
        = StageGeometry::menuWidth(m_videoOperaView->visiblePanel(), m_videoOperaView->width());
    // The tile in the window's content coordinates with the origin at the bottom left.
    const qreal windowHeight = window() ? window()->height() : height();
    // In a window 800 high, a tile at y 200 and 90 high has its bottom edge 510 above the window's
    // bottom.
    const QRectF tile = Geometry::toBottomLeft(frame, windowHeight);
    const QPoint roomOrigin = mapTo(window(), QPoint(0, 0));
    const bool sharing = m_asView && m_asView->asBegin() && m_asView->asOwnerId() == m_myUserId
                         && visible(toolWindow(childRoom()));
    // The room's left offset is taken off, so a tile at x 340 in a room starting at 60 gives 280.
    // During my own share, with the tool window on screen, x is used as it is.
    const qreal baseX = sharing ? tile.x() : tile.x() - roomOrigin.x();
    // The menu in the room view's coordinates: under the tile, or at the bottom edge.
    QRectF menu = StageGeometry::menuFrame(tile, baseX, width);
    // The gap between the room's bottom and the window's. With a window 800 high and a room from
    // 30 down to 770 it is 30, so a menu at 470 moves to 440. A menu already at the bottom edge, y
    // 0, is not pushed below it.
    const qreal roomBottom = windowHeight - (roomOrigin.y() + height());
    if (menu.y() > 0)
        menu.translate(0, -roomBottom);
    m_videoOperaView->setGeometry(Geometry::fromBottomLeftRect(menu, height()));
}

void RoomViewController::hiddenVideoOperationView()
{
    if (m_videoOperaView)
        m_videoOperaView->hide();
}

// --- the floating video window ---------------------------------------------------------------------

void RoomViewController::showViewPrewviewWindow(int64_t userId, const QString &countText)
{
    if (!m_videoPrewviewWindow) {
        // A remembered frame without width or height counts as none, and a default is worked out
        // from the window's position and the room's size.
        if (m_floatWindowRect.width() == 0 || m_floatWindowRect.height() == 0) {
            const QPoint origin = window() ? window()->pos() : QPoint();
            m_floatWindowRect = StageGeometry::floatDefaultFrame(origin, size());
        }
        m_videoPrewviewWindow
            = new VideoPreviewWindow("VideoPreviewWindow", m_floatWindowRect.toRect(), this);
        // The handlers tie the window back to the room: giving up the floating video, passing on
        // its frame for the next showing, and setting the tile menu up for the floating user.
        m_videoPrewviewWindow->setHandlers(
            {[this](int64_t id) { hiddenVideoPreViewWindow(id); },
             [this](const QRect &frame) { setFloatWindowRect(QRectF(frame)); },
             [this](int64_t id) {
                 if (!m_videoOperaView)
                     return;
                 m_videoOperaView->setMyUser(myUser());
                 m_videoOperaView->setViewLayout(id);
             }});
        m_videoPrewviewWindow->setOperationMenu(m_videoOperaView, this);
    }
    m_videoPrewviewWindow->setGeometry(m_floatWindowRect.toRect());
    const int64_t shown = m_videoPrewviewWindow->previewId();
    // The window holds one video view, so the previous user's goes back to its tile before the
    // next is taken. If the same user is asked for again, the view returns to the tile and is
    // taken from it once more.
    if (shown != 0)
        giveFloatingVideoBack(shown);
    // Without a tile for the user no view is taken, but the window still opens and the frame
    // observer is still set.
    if (StageTileView *tile = stageTile(m_stageView, userId))
        m_videoPrewviewWindow->takeVideoView(tile->takeOpenGLView());
    if (m_videoPrewviewWindow->favourNumber())
        m_videoPrewviewWindow->favourNumber()->setText(countText);
    m_videoPrewviewWindow->setPreviewId(userId);
    // The seat coordinator hands the user's frames to the window; the tile it came from is hidden
    // and takes none.
    VideoPreviewWindow *floating = m_videoPrewviewWindow;
    // The callback holds the window as a plain pointer, so it must not run once the window has
    // been destroyed.
    m_stageController->setFrameObserver(floating, userId, [floating](const StageFrame &frame) {
        floating->OnVideoData4Render(frame.width,
                                     frame.height,
                                     frame.format,
                                     frame.displayRatio,
                                     frame.bytes->data(),
                                     int32_t(frame.bytes->size()));
    });
    m_videoPrewviewWindow->setUserInfo(userId);
    m_videoPrewviewWindow->resetVideoOperaView();
    m_videoPrewviewWindow->show();
    hiddenVideoOperationView();
    // At the floating window's first showing, my share's tool window, when it shows the stage,
    // puts its borders back and docks the stage again.
    if (!std::exchange(m_floatingWindowShown, true)) {
        // The flag is already set at this point, whether or not a tool window is on screen. A
        // share started later does not make up for the missed step.
        if (DesktopAsWindow *tool = toolWindow(childRoom());
            visible(tool) && tool->isShowStageView())
            tool->isShowImageBorder(false);
    }
    m_stageView->resetView();
}

void RoomViewController::myShareStarted()
{
    ChildRoomViewController *child = childRoom();
    DesktopAsWindow *tool = toolWindow(child);
    if (!tool)
        return;
    // The tool window makes its own menu through the room, which answers it from here on.
    hostStartSharingWindow(child->tabbarView()->startSharingWindow());
    tool->resetVideoOperaView(m_myUserId);
    // The same tool window can serve several shares, and this runs at each start. Without the
    // unique connection a second share would call clickStopAs twice when it stops.
    connect(tool,
            &DesktopAsWindow::shareStopped,
            child->tabbarView(),
            &TabBarView::clickStopAs,
            Qt::UniqueConnection);
}

void RoomViewController::giveFloatingVideoBack(int64_t userId)
{
    StageTileView *tile = stageTile(m_stageView, userId);
    // If the tile has gone, the view stays in the floating window. It is released only when a tile
    // is there to take it, so it is not left without a place.
    if (!tile || !m_videoPrewviewWindow)
        return;
    // The tile is hidden while its video floats, so it has to be shown again.
    tile->show();
    if (ShowVideoView *view = m_videoPrewviewWindow->releaseVideoView())
        tile->setOpenGLView(view);
}
