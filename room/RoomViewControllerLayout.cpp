#include "DeviceDetection/VideoPreviewWindow.h"
#include "chat/ChatMainView.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/StuCollabrativeWebView.h"
#include "documents/DocView.h"
#include "documents/NoteView.h"
#include "participants/HandRaiseStuViewController.h"
#include "participants/HandRaiseViewController.h"
#include "participants/UserListWindow.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "roomstate/SeatList.h"
#include "sharing/AsView.h"
#include "sharing/StartSharingWindow.h"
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
#include <QTimer>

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

} // namespace

void RoomViewController::resetWindowView()
{
    const double W = width();
    const double H = height();
    m_mainView->setGeometry(rect());
    if (m_videoOperaView)
        m_videoOperaView->hide();

    // Document area along the bottom, with the page strip above it and the stage at the top.
    QRectF doc(0, 0, W, 0);
    doc.setHeight(doc.width() == 1280 ? 560 : H - (W / 7) * 9 / 16 - 25);
    setBottomLeftFrame(m_docView, doc);
    m_docView->resetDocView();

    ChildRoomViewController *child = childRoom();
    if (child && child != m_attachedChild) {
        // The pointer over the hand-raise button opens the teacher's panes.
        child->handRaiseButton()->installEventFilter(this);
        m_attachedChild = child;
    }
    TabBarView *bar = child ? child->tabbarView() : nullptr;
    QRectF barFrame;
    if (bar) {
        const double childW = child->width();
        const double childH = child->height();
        barFrame = bottomLeftFrame(bar);
        barFrame.moveTo(m_isHiddenTabbar ? childW : childW - barFrame.width() - 10,
                        (childH - barFrame.height()) / 2);
        setBottomLeftFrame(bar, barFrame);
    }

    const QRectF note(doc.x(), doc.bottom(), doc.width(), 25);
    setBottomLeftFrame(m_noteView, note);
    m_noteView->resetView();

    const QRectF share(doc.x(), 0, doc.width(), note.bottom());
    setBottomLeftFrame(m_asView, share);
    m_asView->resetAsviewFrame();
    setBottomLeftFrame(m_stuCollabrativeWebView, share);
    m_stuCollabrativeWebView->resetAsviewFrame();

    QRectF collabTitle = bottomLeftFrame(m_collaborativeTitleView);
    collabTitle.setWidth(W);
    collabTitle.setHeight(36);
    collabTitle.moveTop(share.bottom() - 66);
    setBottomLeftFrame(m_collaborativeTitleView, collabTitle);

    const QRectF stage(0, share.bottom(), W, H - share.bottom());
    setBottomLeftFrame(m_stageView, stage);
    m_stageView->resetView();

    m_videoWallView->setGeometry(rect());
    m_stageWallView->setGeometry(m_videoWallView->rect());
    m_stageWallView->resetStageWllView();

    if (m_rostrumIdStr.isEmpty() && m_stageView->fastGoStageView())
        m_stageView->setFastGoStageView();

    if (child && bar) {
        ChatMainView *chat = child->chatView();
        if (chat && !m_hasShowed) {
            QRectF chatFrame = bottomLeftFrame(chat);
            chatFrame.moveTo(barFrame.x() - 10 - 320,
                             barFrame.y() - (chatFrame.height() - barFrame.height()) / 2);
            setBottomLeftFrame(chat, chatFrame);
        }
        if (QWidget *strip = child->brocastMsgView()) {
            QRectF stripFrame = bottomLeftFrame(strip);
            stripFrame.moveTop(barFrame.y() + 60 - stripFrame.height() / 2);
            setBottomLeftFrame(strip, stripFrame);
        }
    }
}

void RoomViewController::closeMainWindow()
{
    ChildRoomViewController *child = childRoom();
    TabBarView *bar = child ? child->tabbarView() : nullptr;
    if (!bar)
        return;
    for (QWidget *window : {static_cast<QWidget *>(bar->docManageWindow()),
                            static_cast<QWidget *>(bar->startSharingWindow()),
                            static_cast<QWidget *>(bar->userListWindow()),
                            static_cast<QWidget *>(bar->stuUserListWindow())}) {
        if (window)
            window->hide();
    }
}

// --- the prompt strip ------------------------------------------------------------------------------

void RoomViewController::showPromptWindowWithMsg(const QString &message)
{
    if (!m_mainView || m_mainView->isHidden())
        return;
    m_messageArray.append(message);
    ChildRoomViewController *child = childRoom();
    if (child && child->brocastMsgView()->isHidden())
        showNextPromptWindowWithMsg(m_messageArray.first());
}

void RoomViewController::showNextPromptWindowWithMsg(const QString &message)
{
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    QLabel *field = child->brocastMsgTF();
    field->setText(message);
    QWidget *strip = child->brocastMsgView();
    const double textHeight = getTextHeight(message, field->width());
    const int stripHeight = std::max(40, int(textHeight) + 8);
    strip->resize(strip->width(), stripHeight);
    field->setGeometry(field->x(), 4, field->width(), stripHeight - 8);
    showPromptWindow();
}

void RoomViewController::showPromptWindow()
{
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    QWidget *strip = child->brocastMsgView();
    strip->show();
    strip->raise();
    QRectF frame = bottomLeftFrame(strip);
    const QRectF bar = bottomLeftFrame(child->tabbarView());
    frame.moveTo(width() - 210, bar.y() + 60 - frame.height() / 2);
    auto *slide = new QPropertyAnimation(strip, "pos", strip);
    slide->setDuration(400);
    slide->setEndValue(Geometry::fromBottomLeftRect(frame, child->height()).topLeft());
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    if (!m_promptTimer) {
        m_promptTimer = new QTimer(this);
        m_promptTimer->setSingleShot(true);
        connect(m_promptTimer, &QTimer::timeout, this, &RoomViewController::hidePromptWindow);
    }
    m_promptTimer->start(PromptMilliseconds);
}

void RoomViewController::hidePromptWindow()
{
    ChildRoomViewController *child = childRoom();
    if (child) {
        QWidget *strip = child->brocastMsgView();
        QRectF frame = bottomLeftFrame(strip);
        frame.moveLeft(width() + 20);
        setBottomLeftFrame(strip, frame);
        strip->hide();
    }
    if (!m_messageArray.isEmpty())
        m_messageArray.removeFirst();
    if (!m_messageArray.isEmpty())
        showNextPromptWindowWithMsg(m_messageArray.first());
}

double RoomViewController::getTextHeight(const QString &text, double width)
{
    const QFontMetricsF metrics(SystemFont::systemFontOfSize(12));
    return metrics
        .boundingRect(QRectF(0, 0, width, std::numeric_limits<int>::max()), Qt::TextWordWrap, text)
        .height();
}

// --- the tip box ---------------------------------------------------------------------------------

void RoomViewController::showTipsView(const QString &text)
{
    m_tipsArray.append(text);
    if (m_tipsArray.size() != 1)
        return;
    ChildRoomViewController *child = childRoom();
    if (child) {
        child->tipsLabel()->setText(text);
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
        child->tipsLabel()->setText(m_tipsArray.first());
        child->tipsView()->show();
    }
    m_tipsTimer->start(TipMilliseconds);
}

// --- the first-use guide ---------------------------------------------------------------------------

void RoomViewController::showGuideView(const QRectF &rect)
{
    if (!m_guideView)
        m_guideView = new GuideView(this);
    setBottomLeftFrame(m_guideView, rect);
    m_guideView->show();
    m_guideView->raise();
}

void RoomViewController::showClassGuideView()
{
    showGuideView(QRectF(width() - 266, height() - 70, 100, 100));
    m_guideFlag = 2;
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

void RoomViewController::hiddenVideoPreViewWindow(int64_t /*userId*/)
{
    if (m_videoOperaView)
        m_videoOperaView->hide();
    if (!m_videoPrewviewWindow)
        return;
    // The next opening comes back with this size and place.
    m_floatWindowRect = QRectF(m_videoPrewviewWindow->geometry());
    m_videoPrewviewWindow->setPreviewId(0);
    m_videoPrewviewWindow->close();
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

bool RoomViewController::eventFilter(QObject *watched, QEvent *event)
{
    ChildRoomViewController *child = childRoom();
    const bool isButton = child && watched == child->handRaiseButton();
    const bool isPane = watched == m_handupViewCol || watched == m_handupStuViewCol;
    if (isButton && event->type() == QEvent::Enter && iAmTeacherSide())
        pointerEnteredHandArea();
    if ((isButton || isPane) && event->type() == QEvent::Leave && !pointerInHandArea())
        pointerLeftHandArea();
    return QWidget::eventFilter(watched, event);
}
