#include "DeviceDetection/VideoPreviewWindow.h"
#include "bridge/RoomManager.h"
#include "chat/ChatMainView.h"
#include "collab/CollaborativeTipsWindow.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/StuCollabrativeWebView.h"
#include "documents/DocView.h"
#include "documents/LodView.h"
#include "documents/NoteView.h"
#include "participants/HandRaiseStuViewController.h"
#include "participants/HandRaiseViewController.h"
#include "participants/UserListWindow.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/MinTabbarView.h"
#include "room/RoomLayout.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "roomstate/SeatList.h"
#include "sharing/AsView.h"
#include "sharing/StartSharingWindow.h"
#include "stage/StageController.h"
#include "stage/StageView.h"
#include "stage/StageWallView.h"
#include "stage/VideoOperationView.h"
#include "ui/Geometry.h"
#include "ui/GuideView.h"
#include "ui/SystemFont.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>

#include <cstdio>
#include <limits>

namespace {

// Frames of this room are given with the origin at the bottom left of the parent view.
QRectF bottomLeftFrame(const QWidget *view)
{
    return Geometry::toBottomLeft(QRectF(view->geometry()), view->parentWidget()->height());
}

void setBottomLeftFrame(QWidget *view, const QRectF &frame)
{
    view->setGeometry(Geometry::fromBottomLeftRect(frame, view->parentWidget()->height()));
}

constexpr int PromptMilliseconds = 3000;
constexpr int TipMilliseconds = 1500;

// The text cut to the lines that fit, the last visible line ending in an ellipsis.
QString elidedToLines(const QString &text, const QFont &font, double width, int maxLines)
{
    if (maxLines < 1 || width <= 0)
        return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QList<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(line);
        if (lines.size() > maxLines)
            break;
    }
    layout.endLayout();
    if (lines.size() <= maxLines)
        return text;
    const QTextLine last = lines.at(maxLines - 1);
    const QString kept = text.left(last.textStart());
    const QString rest = text.mid(last.textStart());
    return kept + QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
}

} // namespace

void RoomViewController::resetWindowView()
{
    const double W = width();
    const double H = height();
    const QSizeF view(W, H);
    m_mainView->setGeometry(rect());
    // 1. The tile operation view waits for the pointer again.
    if (m_videoOperaView)
        m_videoOperaView->hide();

    // 2. The document area along the bottom.
    QRectF doc(0, 0, W, 0);
    doc.setHeight(RoomLayout::documentHeight(W, H, doc.width()));
    setBottomLeftFrame(m_docView, doc);
    m_docView->resetDocView();

    ChildRoomViewController *child = childRoom();
    if (child && child != m_attachedChild) {
        // The pointer over the hand-raise button opens the teacher's panes.
        child->handRaiseButton()->installEventFilter(this);
        m_attachedChild = child;
    }
    TabBarView *bar = child ? child->tabbarView() : nullptr;
    MinTabbarView *minBar = child ? child->minTabbar() : nullptr;

    // 3 and 4. The side and collapsed bars, whichever is in view 10 points from the right edge.
    if (m_barSlide)
        m_barSlide->stop();
    QRectF barFrame;
    QRectF minBarFrame;
    if (bar) {
        barFrame = RoomLayout::sideBarFrame(QSizeF(bar->size()), view, m_isHiddenTabbar);
        setBottomLeftFrame(bar, barFrame);
    }
    if (minBar) {
        minBarFrame = RoomLayout::minBarFrame(
            QSizeF(minBar->size()), barFrame.height(), view, m_isHiddenTabbar);
        setBottomLeftFrame(minBar, minBarFrame);
    }

    // 5. The page strip on top of the document area.
    const QRectF note(doc.x(), doc.bottom(), doc.width(), RoomLayout::PageStripHeight);
    setBottomLeftFrame(m_noteView, note);
    m_noteView->resetView();

    // 6. The share viewer and the students' collaborative browser over both.
    const QRectF share(doc.x(), 0, doc.width(), note.bottom());
    setBottomLeftFrame(m_asView, share);
    m_asView->resetAsviewFrame();
    setBottomLeftFrame(m_stuCollabrativeWebView, share);
    m_stuCollabrativeWebView->resetAsviewFrame();

    // 7. The collaborative browser's title bar under the share viewer's top edge.
    QRectF collabTitle = bottomLeftFrame(m_collaborativeTitleView);
    collabTitle.setWidth(W);
    collabTitle.setHeight(36);
    collabTitle.moveTop(share.bottom() - 66);
    setBottomLeftFrame(m_collaborativeTitleView, collabTitle);

    // 8. The stage above, unless the sharer's tool window shows it during my share.
    const bool sharerWindowShown = sharerToolWindowVisible(bar);
    if (!sharerWindowShown) {
        const QRectF stage(0, share.bottom(), W, H - share.bottom());
        setBottomLeftFrame(m_stageView, stage);
        m_stageView->resetView();
    }

    // 9. The video wall over everything.
    m_videoWallView->setGeometry(rect());
    m_stageWallView->setGeometry(m_videoWallView->rect());
    m_stageWallView->resetStageWllView();

    // 10. The media-file view by the last layout taken in.
    if (child && child->lodView() && !child->lodView()->isHidden())
        resetLodView(&m_layoutInfo);

    // 11. The quick-seat view on an empty teacher seat.
    if (m_rostrumIdStr.isEmpty() && m_stageView->fastGoStageView())
        m_stageView->setFastGoStageView();

    if (!child || !bar)
        return;
    // 12. The chat panel beside the bar, until it has been opened once.
    ChatMainView *chat = child->chatView();
    if (chat && !sharerWindowShown && !m_hasShowed)
        setBottomLeftFrame(chat, RoomLayout::chatFrame(QSizeF(chat->size()), barFrame));

    // 13. The prompt strip at the height of the bar in view; one at rest stays left of that bar.
    if (QWidget *strip = child->brocastMsgView()) {
        QRectF stripFrame = bottomLeftFrame(strip);
        stripFrame.moveTop(
            RoomLayout::stripY(stripFrame.height(), barFrame, minBarFrame, m_isHiddenTabbar));
        if (!strip->isHidden() && !m_promptSlide)
            stripFrame.moveLeft(
                RoomLayout::stripX(stripFrame.width(), barFrame, minBarFrame, m_isHiddenTabbar));
        setBottomLeftFrame(strip, stripFrame);
    }

    // 14. The tool box under the bar's top edge, to the bar's left.
    if (ToolBoxView *toolBox = child->toolBoxView()) {
        QRectF boxFrame = bottomLeftFrame(toolBox);
        boxFrame.moveTo(barFrame.x() - boxFrame.width() - RoomLayout::BarMargin,
                        RoomLayout::toolBoxY(boxFrame.height(), barFrame));
        setBottomLeftFrame(toolBox, boxFrame);
    }
}

bool RoomViewController::sharerToolWindowVisible(TabBarView *bar) const
{
    StartSharingWindow *sharing = bar ? bar->startSharingWindow() : nullptr;
    DesktopAsWindow *tool = sharing ? sharing->desktopAsWindow() : nullptr;
    return tool && tool->isVisible();
}

namespace {

// What the media-file panel asks of the room, answered by the room's own views and records.
class RoomLodViewLink : public LodViewRoom
{
public:
    explicit RoomLodViewLink(RoomViewController *room)
        : m_room(room)
    {}

    void resetLodView(const LayoutInfo &layout) override { m_room->resetLodView(&layout); }
    LayoutInfo layoutInfo() const override { return m_room->layoutInfo(); }
    void setIsDsBegin(bool begin) override
    {
        if (AsView *view = m_room->asView())
            view->setIsDsBegin(begin);
    }
    void resetCursorStatus() override
    {
        if (DocView *doc = m_room->docView())
            doc->resetCursorStatus(0);
    }
    uint32_t myUserStatus() const override
    {
        RoomManager *facade = RoomManager::shareRoomManager();
        const UserInfo *me = facade ? facade->getUserFromId(m_room->myUserId()) : nullptr;
        return me ? me->m_status : 0;
    }
    void showPromptWindowWithMsg(const QString &message) override
    {
        m_room->showPromptWindowWithMsg(message);
    }

private:
    RoomViewController *m_room;
};

} // namespace

void RoomViewController::wireLodView()
{
    ChildRoomViewController *child = childRoom();
    LodView *lod = child ? child->lodView() : nullptr;
    if (!lod)
        return;
    if (!m_lodViewRoom)
        m_lodViewRoom = std::make_shared<RoomLodViewLink>(this);
    lod->setRoom(m_lodViewRoom.get());
    // The panel's frame until a synchronised layout places it (a class whose layout holds no place
    // for it keeps this one), so that a file played there shows over the document area.
    lod->setGeometry(320, 130, 640, 390);
    // The media stream is nobody's seat: the seat coordinator hands its frames to the panel.
    m_stageController->setFrameObserver(lod, AuxiliaryStreamUserId, [lod](const StageFrame &frame) {
        lod->OnVideoData4Render(
            frame.width, frame.height, frame.format, frame.displayRatio, frame.bytes);
    });
    connectLodAuxiliary();
    // The document management window lists the class's media files, and follows them while open.
    TabBarView *bar = child->tabbarView();
    if (bar)
        bar->setLodView(lod);
    connect(lod, &LodView::mediaFilesChanged, this, [this, lod] {
        ChildRoomViewController *room = childRoom();
        TabBarView *tabs = room ? room->tabbarView() : nullptr;
        if (tabs && tabs->docManageWindow())
            tabs->docManageWindow()->setMediaFiles(lod->mediaFiles());
    });
}

QString RoomViewController::lodStatus() const
{
    // The panel keeps the media file's state; the room reports it as it stands.
    ChildRoomViewController *child = childRoom();
    return child && child->lodView() ? child->lodView()->lodStatus() : QString();
}

void RoomViewController::resetLodView(const LayoutInfo *layout)
{
    if (!layout || !RoomLayout::isMediaLayout(*layout))
        return;
    if (!RoomLayout::isPlaceable(*layout)) {
        std::fprintf(stdout, "[Room] layout record dropped: fractions out of range\n");
        return;
    }
    m_layoutInfo = *layout;
    std::fprintf(stdout,
                 "1LayoutInfo:module=%d,state=%d,top=%.2f,left=%.2f,width=%.2f,height=%.2f\n",
                 layout->m_module,
                 layout->m_state,
                 double(layout->m_ft),
                 double(layout->m_fl),
                 double(layout->m_fw),
                 double(layout->m_fh));
    ChildRoomViewController *child = childRoom();
    LodView *lod = child ? child->lodView() : nullptr;
    if (!lod)
        return;
    const QRectF doc = bottomLeftFrame(m_docView);
    const auto placement = RoomLayout::lodPlacement(
        *layout, doc.width(), doc.height(), bottomLeftFrame(m_noteView).height());
    if (!placement)
        return;
    if (placement->resetCursor)
        m_docView->resetCursorStatus(0);
    setBottomLeftFrame(lod, placement->frame);
    lod->resetMinlodView(placement->minimised);
}

// --- the two tab bars --------------------------------------------------------------------------------

void RoomViewController::showTabarView()
{
    m_isHiddenTabbar = false;
    ChildRoomViewController *child = childRoom();
    if (child && child->tabbarView())
        slideBarIn(child->tabbarView());
}

void RoomViewController::showMinTabbarView()
{
    m_isHiddenTabbar = true;
    ChildRoomViewController *child = childRoom();
    if (!child || !child->minTabbar())
        return;
    child->minTabbar()->button()->setText(QString());
    slideBarIn(child->minTabbar());
}

void RoomViewController::slideBarIn(QWidget *bar)
{
    if (m_barSlide)
        m_barSlide->stop();
    const double W = width();
    bar->show();
    bar->raise();
    m_barSlide = new QPropertyAnimation(bar, "pos", bar);
    m_barSlide->setDuration(BarSlideInMilliseconds);
    m_barSlide->setStartValue(QPoint(int(RoomLayout::slideStartX(W, bar->width())), bar->y()));
    m_barSlide->setEndValue(QPoint(int(RoomLayout::slideEndX(W, bar->width())), bar->y()));
    connect(m_barSlide, &QPropertyAnimation::finished, this, [this] { animationDidStop(true); });
    m_barSlide->start(QAbstractAnimation::DeleteWhenStopped);
}

void RoomViewController::animationDidStop(bool /*finished*/)
{
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    QWidget *bar = m_isHiddenTabbar ? static_cast<QWidget *>(child->minTabbar())
                                    : static_cast<QWidget *>(child->tabbarView());
    if (bar)
        bar->move(int(RoomLayout::slideEndX(width(), bar->width())), bar->y());
    // A prompt at rest moves beside the bar now in view.
    QWidget *strip = child->brocastMsgView();
    if (strip && !strip->isHidden() && !m_promptSlide)
        setBottomLeftFrame(strip, promptStripTarget(promptStripRestX()));
}

void RoomViewController::showChatView(const QRectF &frame)
{
    ChildRoomViewController *child = childRoom();
    if (!child || !child->chatView())
        return;
    setBottomLeftFrame(child->chatView(), frame);
    child->chatView()->show();
    child->chatView()->raise();
    m_hasShowed = true;
}

void RoomViewController::closeMainWindow()
{
    ChildRoomViewController *child = childRoom();
    TabBarView *bar = child ? child->tabbarView() : nullptr;
    if (bar) {
        for (QWidget *window : {static_cast<QWidget *>(bar->docManageWindow()),
                                static_cast<QWidget *>(bar->startSharingWindow()),
                                static_cast<QWidget *>(bar->userListWindow()),
                                static_cast<QWidget *>(bar->stuUserListWindow())}) {
            if (window)
                window->hide();
        }
    }
    if (m_titleView) {
        if (auto *settings = m_titleView->videoSettingWindow())
            settings->hide();
        if (auto *settings = m_titleView->stuVideoSettingWindow())
            settings->hide();
    }
}

void RoomViewController::resetWindowFrame()
{
    if (m_resetWindowFrameHandler)
        m_resetWindowFrameHandler();
}

void RoomViewController::addASVideoOperationView()
{
    ChildRoomViewController *child = childRoom();
    TabBarView *bar = child ? child->tabbarView() : nullptr;
    StartSharingWindow *sharing = bar ? bar->startSharingWindow() : nullptr;
    DesktopAsWindow *tool = sharing ? sharing->desktopAsWindow() : nullptr;
    QWidget *menu = tool ? tool->videoOperationView() : nullptr;
    if (menu && menu->parentWidget() != this)
        menu->setParent(this);
}

void RoomViewController::putStageBackOverDocuments()
{
    const QRectF note = bottomLeftFrame(m_noteView);
    const QRectF stage(note.x(), note.bottom(), note.width(), height() - m_asView->height());
    if (m_stageView->parentWidget() != m_mainView)
        m_stageView->setParent(m_mainView);
    setBottomLeftFrame(m_stageView, stage);
    m_stageView->show();
    m_stageView->resetView();
    m_stageView->setStyleSheet("#stageView { border: 1px solid #22252B; background: #252A33; }");
}

void RoomViewController::showCollaborativeTipsWindow(const QString &text)
{
    if (!m_collaborativeTipsWindow)
        m_collaborativeTipsWindow = new CollaborativeTipsWindow(this);
    m_collaborativeTipsWindow->showWindow();
    m_collaborativeTipsWindow->setTipsLabelString(text);
}

// --- the prompt strip ------------------------------------------------------------------------------

void RoomViewController::showPromptWindowWithMsg(const QString &message)
{
    if (!m_mainView || m_mainView->isHidden())
        return;
    m_messageArray.append(message);
    if (m_messageArray.size() > 1 + MaxWaitingPrompts)
        m_messageArray.removeAt(1);
    // The queue is empty exactly while the strip is idle; its first entry is the one on screen.
    if (m_messageArray.size() == 1)
        showNextPromptWindowWithMsg(m_messageArray.first());
}

void RoomViewController::showNextPromptWindowWithMsg(const QString &message)
{
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    if (!m_mainView || m_mainView->isHidden()) {
        // Prompts meant for a hidden room are dropped, the waiting ones with them, so that the
        // strip starts afresh when the room shows again.
        m_messageArray.clear();
        return;
    }
    QLabel *field = child->brocastMsgTF();
    field->setText(
        elidedToLines(message,
                      field->font(),
                      field->width(),
                      int(field->height() / QFontMetricsF(field->font()).lineSpacing())));
    setBrocasrMsgWidth(message);
    showPromptWindow();
}

void RoomViewController::setBrocasrMsgWidth(const QString &text)
{
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    QLabel *field = child->brocastMsgTF();
    QWidget *strip = child->brocastMsgView();
    const double textHeight = getTextHeight(text, float(field->width()));
    const int stripHeight = int(RoomLayout::stripHeight(textHeight));
    // The strip keeps its bottom-left origin and its width.
    strip->setGeometry(
        strip->x(), strip->geometry().bottom() + 1 - stripHeight, strip->width(), stripHeight);
    field->move(field->x(), int((stripHeight - field->height()) * 0.5));
}

QRectF RoomViewController::promptStripTarget(double x) const
{
    ChildRoomViewController *child = childRoom();
    QWidget *strip = child->brocastMsgView();
    const QRectF bar = child->tabbarView() ? bottomLeftFrame(child->tabbarView()) : QRectF();
    const QRectF minBar = child->minTabbar() ? bottomLeftFrame(child->minTabbar()) : QRectF();
    return QRectF(x,
                  RoomLayout::stripY(strip->height(), bar, minBar, m_isHiddenTabbar),
                  strip->width(),
                  strip->height());
}

double RoomViewController::promptStripRestX() const
{
    ChildRoomViewController *child = childRoom();
    const QRectF bar = child->tabbarView() ? bottomLeftFrame(child->tabbarView()) : QRectF();
    const QRectF minBar = child->minTabbar() ? bottomLeftFrame(child->minTabbar()) : QRectF();
    return RoomLayout::stripX(child->brocastMsgView()->width(), bar, minBar, m_isHiddenTabbar);
}

void RoomViewController::slidePromptStrip(double x, int milliseconds, bool hideAtEnd)
{
    ChildRoomViewController *child = childRoom();
    QWidget *strip = child->brocastMsgView();
    if (m_promptSlide)
        m_promptSlide->stop();
    const QPoint end
        = Geometry::fromBottomLeftRect(promptStripTarget(x), child->height()).topLeft();
    m_promptSlide = new QPropertyAnimation(strip, "pos", strip);
    m_promptSlide->setDuration(milliseconds);
    m_promptSlide->setEndValue(end);
    if (hideAtEnd)
        connect(m_promptSlide, &QPropertyAnimation::finished, strip, [this, strip] {
            if (m_messageArray.isEmpty())
                strip->hide();
        });
    m_promptSlide->start(QAbstractAnimation::DeleteWhenStopped);
}

void RoomViewController::showPromptWindow()
{
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    QWidget *strip = child->brocastMsgView();
    strip->show();
    strip->raise();
    // The strip comes in from the right edge under the bar in view, whose buttons stay on top.
    QWidget *bar = m_isHiddenTabbar ? static_cast<QWidget *>(child->minTabbar())
                                    : static_cast<QWidget *>(child->tabbarView());
    if (bar)
        bar->raise();
    // The tool box hangs over the strip's place: an open one stays on top, or the strip coming in
    // under the teacher's pointer would take it out of the box, which then closes, and take the
    // press meant for a tool.
    if (QWidget *toolBox = child->toolBoxView())
        toolBox->raise();
    slidePromptStrip(promptStripRestX(), PromptSlideInMilliseconds, false);
    if (!m_promptTimer) {
        m_promptTimer = new QTimer(this);
        m_promptTimer->setSingleShot(true);
        m_promptTimer->setInterval(PromptMilliseconds);
        connect(m_promptTimer, &QTimer::timeout, this, &RoomViewController::hidePromptWindow);
    }
    m_promptTimer->start();
}

void RoomViewController::hidePromptWindow()
{
    if (m_promptTimer)
        m_promptTimer->stop();
    if (!m_messageArray.isEmpty())
        m_messageArray.removeFirst();
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    if (m_messageArray.isEmpty()) {
        // The last one slides out and the strip hides when it is out of sight.
        slidePromptStrip(width() + 20, PromptSlideOutMilliseconds, true);
        return;
    }
    // The next one comes in from the right edge at once.
    QWidget *strip = child->brocastMsgView();
    if (m_promptSlide)
        m_promptSlide->stop();
    setBottomLeftFrame(strip, promptStripTarget(width() + 20));
    showNextPromptWindowWithMsg(m_messageArray.first());
}

double RoomViewController::getTextHeight(const QString &text, double width)
{
    // Laid out line by line as the strip's field draws it: a line that holds Chinese is drawn
    // in the taller fallback font, which the main font's metrics alone leave out, and the strip
    // chosen from them then cuts the text at its bottom.
    QTextLayout layout(text, SystemFont::systemFontOfSize(12));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setLeadingIncluded(true);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// --- the tip box ---------------------------------------------------------------------------------

void RoomViewController::postLogStatus(const QString &status)
{
    if (status == QLatin1String("End"))
        showTipsView(QStringLiteral("故障报告发送成功"));
    else if (status == QLatin1String("Fail"))
        showTipsView(QStringLiteral("故障报告发送失败"));
}

void RoomViewController::showTipsView(const QString &text)
{
    m_tipsArray.append(text);
    if (m_tipsArray.size() != 1)
        return;
    ChildRoomViewController *child = childRoom();
    if (child) {
        child->setTipsText(text);
        child->tipsView()->show();
        child->tipsView()->raise();
    }
    if (!m_tipsTimer) {
        m_tipsTimer = new QTimer(this);
        m_tipsTimer->setSingleShot(true);
        connect(m_tipsTimer, &QTimer::timeout, this, &RoomViewController::hidenTipsLabel);
    }
    m_tipsTimer->start(TipMilliseconds);
}

void RoomViewController::hidenTipsLabel()
{
    ChildRoomViewController *child = childRoom();
    if (child)
        child->tipsView()->hide();
    if (!m_tipsArray.isEmpty())
        m_tipsArray.removeFirst();
    if (m_tipsArray.isEmpty())
        return;
    if (child) {
        child->setTipsText(m_tipsArray.first());
        child->tipsView()->show();
    }
    m_tipsTimer->start(TipMilliseconds);
}

// --- the first-use guide ---------------------------------------------------------------------------

void RoomViewController::showGuideView(int64_t kind)
{
    // The kind first: showing the guide may lay the room out again (its first picture takes what
    // lies under it from the window), which places the guide by its kind.
    m_guideFlag = kind;
    if (!m_guideView)
        m_guideView = new GuideView(this);
    updateGuideFrame();
    m_guideView->show();
    m_guideView->raise();
}

void RoomViewController::showClassGuideView()
{
    showGuideView(2);
}

void RoomViewController::hideGuideView()
{
    if (m_guideView)
        m_guideView->hide();
}

void RoomViewController::updateGuideFrame()
{
    if (!m_guideView)
        return;
    QRectF frame;
    if (m_guideFlag == 2) {
        frame = QRectF(width() - 266, height() - 70, 100, 100);
    } else if (m_guideFlag == 1) {
        const QRectF stage = bottomLeftFrame(m_stageView);
        frame = QRectF((stage.width() - 100) / 2, stage.y() - 40, 100, 100);
    }
    setBottomLeftFrame(m_guideView, frame);
}

void RoomViewController::updateOfflineViewFrame()
{
    ChildRoomViewController *child = childRoom();
    if (child && child->offlineView())
        child->offlineView()->updateFrame();
}

// --- pointer over the hand-raise area ----------------------------------------------------------------

void RoomViewController::hiddenVideoPreViewWindow(int64_t userId)
{
    // The frame view goes back to the tile of the user the window shows.
    if (m_videoPrewviewWindow && m_videoPrewviewWindow->previewId() != 0)
        giveFloatingVideoBack(m_videoPrewviewWindow->previewId());
    else if (m_videoPrewviewWindow)
        giveFloatingVideoBack(userId);
    if (m_videoOperaView)
        m_videoOperaView->hide();
    if (!m_videoPrewviewWindow)
        return;
    // The next opening comes back with this size and place.
    m_floatWindowRect = QRectF(m_videoPrewviewWindow->geometry());
    m_stageController->removeFrameObserver(m_videoPrewviewWindow);
    m_videoPrewviewWindow->setPreviewId(0);
    m_videoPrewviewWindow->close();
    m_stageView->resetView();
    // My share's tool window hides its own copy of the menu, and the room's menu stays hidden.
    ChildRoomViewController *child = childRoom();
    TabBarView *bar = child ? child->tabbarView() : nullptr;
    StartSharingWindow *sharing = bar ? bar->startSharingWindow() : nullptr;
    DesktopAsWindow *tool = sharing ? sharing->desktopAsWindow() : nullptr;
    if (tool && tool->isVisible() && tool->videoOperationView())
        tool->videoOperationView()->hide();
    hiddenVideoOperationView();
    m_stageView->resetView();
}

bool RoomViewController::pointerInHandArea() const
{
    const QPoint pointer = QCursor::pos();
    ChildRoomViewController *child = childRoom();
    if (child) {
        const QPushButton *button = child->handRaiseButton();
        const QRect area = button->geometry().adjusted(-20, 0, 0, 0);
        if (area.contains(child->mapFromGlobal(pointer)))
            return true;
    }
    for (const QWidget *pane : {static_cast<const QWidget *>(m_handupViewCol.data()),
                                static_cast<const QWidget *>(m_handupStuViewCol.data())}) {
        if (pane && pane->isVisible() && pane->rect().contains(pane->mapFromGlobal(pointer)))
            return true;
    }
    return false;
}

void RoomViewController::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_videoPrewviewWindow)
        m_videoPrewviewWindow->pointerEntered(QCursor::pos());
}

bool RoomViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_videoOperaView) {
        if (event->type() == QEvent::Enter) {
            m_isInVideoOperation = true;
        } else if (event->type() == QEvent::Leave && m_isInVideoOperation) {
            m_videoOperaView->hide();
            m_isInVideoOperation = false;
        }
    }
    ChildRoomViewController *child = childRoom();
    const bool isButton = child && watched == child->handRaiseButton();
    const bool isPane = watched == m_handupViewCol || watched == m_handupStuViewCol;
    if (isButton && event->type() == QEvent::Enter && iAmTeacherSide())
        pointerEnteredHandArea();
    if ((isButton || isPane) && event->type() == QEvent::Leave && !pointerInHandArea())
        pointerLeftHandArea();
    return QWidget::eventFilter(watched, event);
}
