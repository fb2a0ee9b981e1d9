/*
 * Receives screen-sharing events on whatever thread they arrive and turns them into widget changes
 * on the main thread. Begin, end and join events wait in m_queue under m_eventMutex until drain()
 * passes them in order to handle(); frames from other threads go through m_frames, whose callback
 * drains that queue before showFrame() draws. Two sets of state run side by side: the m_arrived
 * fields follow events as they come in, while m_asBegin, m_shownShare and m_isDsBegin follow them
 * once handled. A share's number ties frames to their begin, so late ones are dropped.
 */
#include "sharing/AsView.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "platform/MainQueue.h"
#include "roomstate/RoomDataKeys.h"
#include "sharing/AsViewRoom.h"
#include "ui/Geometry.h"
#include "ui/SizeScale.h"
#include "video/AsDrawView.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int CaptionHeight = 30;
const char *const CaptionColor = "#343942";

// The frame view's area inside the viewer, measured from its bottom edge: 25 in from the sides and
// the bottom, the caption strip and 25 more from the top.
QRectF frameArea(QSize viewer)
{
    // The 80 taken from the height is 25 below, 30 for the caption and 25 between caption and
    // picture. An 850 x 680 viewer gives an area of 800 x 600 whose top lies 680 - 25 - 600 = 55
    // below the viewer's top edge.
    return QRectF(25, 25, viewer.width() - 50, viewer.height() - 80);
}

} // namespace

AsView::AsView(QWidget *parent, RoomManager *manager)
    : QWidget(parent)
    , m_access(manager)
    , m_frames([this](const StageFrame &frame) {
        // The events that came before the frame are handled first.
        drain();
        // The buffer goes along as the last argument so that the view can keep it instead of
        // copying the pixels; the pointer and size beside it refer to that same buffer.
        showFrame(frame.userId,
                  frame.bytes->data(),
                  frame.bytes->size(),
                  frame.width,
                  frame.height,
                  frame.bytes);
    })
    , m_gate(std::make_shared<AsViewGate>())
{
    setObjectName("asView");
    setAutoFillBackground(true);
    // Set before gate() can hand the gate to anyone, so this write needs no lock, unlike the one
    // in the destructor.
    m_gate->view = this;

    m_asContainer = new QWidget(this);
    m_asContainer->setObjectName("asContainer");
    m_asOpenglView = new AsDrawView(m_asContainer);
    m_asOpenglView->hide();

    m_backView = new QWidget(m_asContainer);
    m_backView->setObjectName("backView");
    m_backView->setAutoFillBackground(true);
    QPalette strip = m_backView->palette();
    strip.setColor(QPalette::Window, QColor(CaptionColor));
    m_backView->setPalette(strip);
    m_nameLabel = new QLabel(m_backView);
    m_nameLabel->setObjectName("nameLabel");
    // A user's name is outside text: never markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setStyleSheet("color: white");

    m_fullScreenButton = new QPushButton(m_asContainer);
    m_fullScreenButton->setObjectName("fullScreenButton");
    m_fullScreenButton->hide();
    connect(m_fullScreenButton, &QPushButton::clicked, this, &AsView::showAsFullScreen);

    // Qt::Window makes this a top-level window although it has a parent: it can cover a screen,
    // and the viewer still deletes it.
    m_fullAsView = new QWidget(this, Qt::Window | Qt::FramelessWindowHint);
    m_fullAsView->setObjectName("fullAsView");
    m_fullAsView->setAutoFillBackground(true);
    QPalette black = m_fullAsView->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_fullAsView->setPalette(black);
    // Without tracking, Qt reports moves only while a button is down. The window and the frame
    // view lying over it are both tracked and filtered, so a move over either brings the exit
    // button back in eventFilter().
    m_fullAsView->setMouseTracking(true);
    m_fullAsView->installEventFilter(this);
    m_fullOpenGLView = new AsDrawView(m_fullAsView);
    m_fullOpenGLView->hide();
    m_fullOpenGLView->setMouseTracking(true);
    m_fullOpenGLView->installEventFilter(this);
    m_exitFullBtn = new QPushButton(m_fullAsView);
    m_exitFullBtn->setObjectName("exitFullBtn");
    connect(m_exitFullBtn, &QPushButton::clicked, this, &AsView::exitFullScreenMode);

    m_timer = new QTimer(this);
    m_timer->setInterval(ExitButtonCheckMs);
    connect(m_timer, &QTimer::timeout, this, &AsView::checkExitButton);
    m_forceKeyTimer = new QTimer(this);
    m_forceKeyTimer->setInterval(ForceKeyIntervalMs);
    connect(m_forceKeyTimer, &QTimer::timeout, this, &AsView::publishForceKey);

    // drain() swaps these two vectors, so both get the same room up front and their storage is
    // reused from batch to batch.
    m_queue.reserve(16);
    m_handling.reserve(16);
    layoutParts();
    otherUserAsResetFrame();
}

AsView::~AsView()
{
    // Library threads find the view gone from here on; a call of theirs in progress ends first.
    std::lock_guard lock(m_gate->mutex);
    m_gate->view = nullptr;
}

void AsView::setAuxiliarySink(AsAuxiliarySink *sink)
{
    m_auxiliary = sink;
}

// --- events, on any thread ---------------------------------------------------------------------

void AsView::OnAsJoinConfirm(bool success)
{
    {
        std::lock_guard lock(m_eventMutex);
        enqueue({.kind = Event::JoinConfirm, .success = success});
    }
    // Called once the lock's block has ended: on the main thread dispatch() drains at once, and
    // drain() takes the same non-recursive mutex.
    dispatch();
}

void AsView::OnAsBegin(int64_t userId)
{
    {
        std::lock_guard lock(m_eventMutex);
        m_arrivedAsBegin = true;
        // A frame of the share before still waiting is never shown.
        m_frames.forget(m_arrivedShare);
        // The number and its event are made under one lock, so numbers rise in the order of the
        // begins in the queue. The first share gets 1; a frame numbered 1 no longer matches once
        // the begin of share 2 has been handled.
        ++m_arrivedShare;
        enqueue({.kind = Event::Begin, .userId = userId, .share = m_arrivedShare});
    }
    dispatch();
}

void AsView::OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height)
{
    // The length is unsigned: widened, never turned negative. A frame no frame view takes is
    // dropped before anything is copied.
    const int64_t bytes = AsDrawView::frameBytes(width, height, int64_t(dataLen));
    if (!data || bytes == 0)
        return;
    if (MainQueue::isMainThread()) {
        // After the events that came before it from other threads.
        drain();
        // Draining first lets the main-thread fields choose the receiver; the auxiliary camera
        // takes precedence over a share while it is on.
        showFrame(m_isDsBegin ? AuxiliaryFrames : m_shownShare, data, bytes, width, height);
        return;
    }
    // The auxiliary camera's frames belong to the media panel, the others to the share that
    // began last.
    std::lock_guard lock(m_eventMutex);
    // The arrival flags decide here because m_asBegin may lag behind. If a begin and a frame both
    // come in before the main thread runs, m_asBegin is still false but m_arrivedAsBegin is true,
    // so the frame is posted under the new number and the begin is handled before it is drawn.
    if (m_arrivedDsBegin)
        m_frames.post(AuxiliaryFrames, width, height, 0, 0, data, int32_t(bytes));
    else if (m_arrivedAsBegin)
        m_frames.post(m_arrivedShare, width, height, 0, 0, data, int32_t(bytes));
}

void AsView::OnAsEnd()
{
    {
        std::lock_guard lock(m_eventMutex);
        m_arrivedAsBegin = false;
        // Clearing the flag stops new posts and forgetting the slot drops a frame still waiting,
        // both under the lock that OnAsData() holds while it posts.
        m_frames.forget(m_arrivedShare);
        enqueue({.kind = Event::End});
    }
    dispatch();
}

void AsView::OnDsBegin(int64_t userId)
{
    {
        std::lock_guard lock(m_eventMutex);
        m_arrivedDsBegin = true;
        enqueue({.kind = Event::DsBegin, .userId = userId});
    }
    dispatch();
}

void AsView::OnDsEnd()
{
    {
        std::lock_guard lock(m_eventMutex);
        m_arrivedDsBegin = false;
        m_frames.forget(AuxiliaryFrames);
        enqueue({.kind = Event::DsEnd});
    }
    dispatch();
}

void AsView::enqueue(const Event &event)
{
    m_queue.push_back(event);
}

void AsView::dispatch()
{
    if (MainQueue::isMainThread()) {
        drain();
        return;
    }
    // The view outlives the call (the gate holds it off), and a call queued for a view destroyed
    // meanwhile is dropped; the next frame's hand-over may handle the events before it runs.
    QMetaObject::invokeMethod(
        this, [this] { drain(); }, Qt::QueuedConnection);
}

void AsView::drain()
{
    // An event handled here may bring another on this thread: the outer loop takes it in turn.
    if (m_draining)
        return;
    m_draining = true;
    for (;;) {
        {
            std::lock_guard lock(m_eventMutex);
            if (m_queue.empty())
                break;
            // The swap empties the queue in one step, and the batch is handled with the lock
            // released, so other threads can go on queueing and a handler can queue an event
            // itself without a deadlock.
            m_handling.swap(m_queue);
        }
        for (const Event &event : m_handling)
            handle(event);
        m_handling.clear();
    }
    m_draining = false;
}

// --- the events' view changes, on the main thread -----------------------------------------------

void AsView::handle(const Event &event)
{
    switch (event.kind) {
    case Event::JoinConfirm:
        // A successful join after a failover drops the share's picture: with m_asBegin false,
        // showFrame() ignores its frames until a share begins again. A failed join leaves the
        // share alone, and the failover mark is cleared either way.
        if (event.success && m_failover) {
            m_asOpenglView->hide();
            m_asBegin = false;
        }
        m_failover = false;
        return;
    case Event::Begin:
        m_shownShare = event.share;
        asBeginOnMain(event.userId);
        return;
    case Event::End:
        asEndOnMain();
        return;
    case Event::DsBegin:
        m_isDsBegin = true;
        if (m_auxiliary)
            m_auxiliary->onDsBegin();
        return;
    case Event::DsEnd:
        m_isDsBegin = false;
        if (m_auxiliary)
            m_auxiliary->onDsEnd();
        return;
    }
}

void AsView::showFrame(
    int64_t share, const uint8_t *data, int64_t bytes, int32_t width, int32_t height, FrameRef held)
{
    if (share == AuxiliaryFrames) {
        if (m_isDsBegin && m_auxiliary)
            m_auxiliary->OnAsData(data, uint32_t(bytes), width, height);
        return;
    }
    // A frame of a share that ended, or of one before the share shown, is not drawn.
    if (!m_asBegin || share != m_shownShare)
        return;
    AsDrawView *view = m_isFullMode ? m_fullOpenGLView : m_asOpenglView;
    const QRect rect(0, 0, width, height);
    // A handed-over buffer is moved in, while a frame from the main thread goes in by pointer.
    // Sizing and showing follow only if the view took the frame.
    if (held ? view->updateView(std::move(held), rect, bytes) : view->updateView(data, rect, bytes))
        asDataOnMain(width, height);
}

void AsView::asBeginOnMain(int64_t userId)
{
    m_asOwnerId = userId;
    m_asBegin = true;
    if (m_room)
        m_room->onAsSharing();
    const bool mine = userId == m_myUserId;
    if (mine) {
        m_imOnAs = true;
        // One key-frame timer per share: one left from an earlier share stops here.
        m_forceKeyTimer->start();
        if (m_room)
            m_room->hideVideoOperaView();
    } else {
        showCaption(m_access.facade().getUserFromId(userId));
        show();
        raise();
    }
    if (m_room)
        m_room->resetCursorStatus();
    otherUserAsResetFrame();
    if (m_room)
        m_room->setDocumentsVisible(mine);
    // Settles the visibility: a sharer's viewer ends up hidden even if it was showing somebody
    // else's share until now.
    setVisible(!mine);
}

void AsView::asDataOnMain(int32_t width, int32_t height)
{
    if (!m_asBegin)
        return;
    const QSize size(width, height);
    // Fitting is done only when the size changes. Frames of the same size reuse the geometry, and
    // resetAsviewFrame() fits again after a new layout.
    if (size != m_dataSize) {
        m_dataSize = size;
        openGLViewAdaptScreen(size);
        if (m_isFullMode)
            resetFullOpenGLViewFrame();
    }
    // The sharer is not shown its own picture. In full mode the windowed view is marked as shown
    // too, though its container is hidden, so it is there when full screen ends.
    if (!m_imOnAs) {
        m_asOpenglView->show();
        if (m_isFullMode)
            m_fullOpenGLView->show();
    }
}

void AsView::asEndOnMain()
{
    RoomManager *manager = &m_access.facade();
    // This and the next condition read m_imOnAs, so the flag may be cleared only after them.
    if (m_imOnAs)
        manager->ClearAsLodRunning();
    if (m_room && m_room->collaborativeMode() == 2
        && (manager->RoomGetPresentor() == m_myUserId || m_imOnAs))
        manager->RoomSetData(QString::fromLatin1(RoomDataKeys::CoBrowseMode), 0);
    m_asOwnerId = 0;
    m_asBegin = false;
    hide();
    if (m_room) {
        m_room->setDocumentsVisible(true);
        m_room->resetWindowView();
    }
    m_asOpenglView->hide();
    m_imOnAs = false;
    setMyUserInfo(m_myUser, true);
    exitFullScreenMode();
    m_forceKeyTimer->stop();
    // Comes last, so that the room already finds asBegin() false, no owner and full screen closed.
    if (m_room)
        m_room->onAsEnded();
}

void AsView::publishForceKey()
{
    m_access.facade().AsForceKey();
}

void AsView::setIsDsBegin(bool begin)
{
    m_isDsBegin = begin;
    // Other threads choose the slot by m_arrivedDsBegin, so both flags must change. With only the
    // first one cleared, their frames would still go to the auxiliary slot and showFrame() would
    // drop them.
    std::lock_guard lock(m_eventMutex);
    m_arrivedDsBegin = begin;
}

void AsView::setMyUserInfo(const UserInfo *user, bool /*update*/)
{
    if (!user)
        return;
    // The test needs the old record, so it comes before the assignment.
    if (m_myUser && m_asBegin && m_myUser->m_userId == m_asOwnerId)
        m_asOpenglView->hide();
    m_myUser = user;
}

// --- layout ------------------------------------------------------------------------------------------

void AsView::layoutParts()
{
    m_asContainer->setGeometry(rect());
    m_backView->setGeometry(0, 0, width(), CaptionHeight);
    // Starts 12 from the left and ends 48 before the right edge, which leaves 8 before the button
    // at width - 40. The lower bound keeps a viewer narrower than 60 from producing a negative
    // width.
    m_nameLabel->setGeometry(12, 0, qMax(0, width() - 60), CaptionHeight);
    m_fullScreenButton->setGeometry(width() - 40, 3, 24, 24);
}

void AsView::resetAsviewFrame()
{
    layoutParts();
    // Before the first frame m_dataSize is still the invalid default size, and there is nothing to
    // fit.
    if (m_dataSize.isValid() && !m_dataSize.isEmpty()) {
        otherUserAsResetFrame();
        openGLViewAdaptScreen(m_dataSize);
    }
}

void AsView::otherUserAsResetFrame()
{
    m_asRect = Geometry::fromBottomLeftRect(frameArea(size()), height());
}

void AsView::openGLViewAdaptScreen(QSize size)
{
    const QRectF area = frameArea(this->size());
    const QRectF fitted = SizeScale::getImageScaleFromRect(area.size(), QSizeF(size));
    // The fitted rectangle is relative to the area, so the area's origin is added before the flip.
    // In an 850 x 680 viewer a fit of 800 x 450 at (0, 75) lands at (25, 100) from the bottom,
    // which puts its top at 680 - 100 - 450 = 130.
    const QRectF frame(
        area.x() + fitted.x(), area.y() + fitted.y(), fitted.width(), fitted.height());
    m_asOpenglView->setGeometry(Geometry::fromBottomLeftRect(frame, height()));
}

void AsView::resetFullOpenGLViewFrame()
{
    const QSize full = m_fullAsView->size();
    const QRectF fitted = SizeScale::getImageScaleFromRect(
        QSizeF(full.width() - 24, full.height() - 100), QSizeF(m_dataSize));
    // The margins are 12 at each side and 50 above and below, so a 1920 x 1080 window leaves 1896
    // x 980. The exit button, from 10 to 40 below the top, fits in the upper margin.
    const QRectF frame(fitted.x() + 12, fitted.y() + 50, fitted.width(), fitted.height());
    m_fullOpenGLView->setGeometry(Geometry::fromBottomLeftRect(frame, full.height()));
    m_exitFullBtn->setGeometry(full.width() - 60, 10, 40, 30);
}

void AsView::showCaption(const UserInfo *owner)
{
    const QString name = owner ? QString::fromStdString(owner->m_name) : QString();
    const bool teacher = owner && UserInfoBits::isTeacherSide(*owner);
    // changeBrowerModeBegin() leaves the label on rich text, so plain text is set again before a
    // user's name goes in. An unknown owner gives an empty name.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setText(teacher ? QStringLiteral("%1(老师)正在桌面共享").arg(name)
                                 : QStringLiteral("%1正在桌面共享").arg(name));
    if (m_room && m_room->collaborativeMode() == 2)
        changeBrowerModeBegin();
}

// --- operations of the room ------------------------------------------------------------------------

void AsView::userWhowJoinRoom(const UserInfo *user)
{
    if (user && m_asBegin && user->m_userId == m_asOwnerId)
        hide();
}

void AsView::changeBrowerModeBegin()
{
    // Fixed text of our own: the name part bold, the mode part regular, both light grey.
    m_nameLabel->setTextFormat(Qt::RichText);
    m_nameLabel->setText(QStringLiteral(
        "<span style=\"font-size:12pt; color:#D9DEE6\"><b>协同浏览器 </b>-<span>共享模式</span>"
        "</span>"));
    if (m_room)
        m_room->setDocumentsVisible(false);
    show();
    raise();
    m_asOpenglView->show();
}

void AsView::changePresentorAsEnd()
{
    // m_asBegin is left alone, so frames may still update the frame view, but nothing of it is
    // seen while the viewer itself is hidden.
    hide();
    if (m_room) {
        m_room->setDocumentsVisible(true);
        m_room->resetWindowView();
    }
    m_asOpenglView->hide();
}

void AsView::networkReconnect()
{
    if (m_imOnAs)
        return;
    hide();
    if (m_room) {
        m_room->setDocumentsVisible(true);
        m_room->resetWindowView();
    }
}

// --- full screen ---------------------------------------------------------------------------------

void AsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void AsView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_myUser && UserInfoBits::isTeacherSide(*m_myUser) && m_asBegin && !m_imOnAs) {
        m_fullScreenButton->show();
        m_fullScreenButton->raise();
    }
}

void AsView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_fullScreenButton->hide();
}

void AsView::showAsFullScreen()
{
    if (m_isFullMode) {
        exitFullScreenMode();
        return;
    }
    m_asContainer->hide();
    // Placed on the primary screen first, so that full screen opens there.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_fullAsView->setGeometry(screen->geometry());
    m_fullAsView->showFullScreen();
    m_isFullMode = true;
    m_fullScreenButton->hide();
    resetFullOpenGLViewFrame();
    m_fullOpenGLView->show();
    m_exitFullBtn->show();
    m_exitFullBtn->raise();
    // Opening counts as a pointer move, which gives the exit button its time before
    // checkExitButton() can hide it.
    m_prevDate.start();
    m_timer->start();
}

void AsView::exitFullScreenMode()
{
    // asEndOnMain() calls this whether or not full screen is on.
    if (!m_isFullMode)
        return;
    m_isFullMode = false;
    m_asContainer->show();
    m_fullAsView->hide();
    m_timer->stop();
}

bool AsView::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_fullAsView || watched == m_fullOpenGLView)
        && event->type() == QEvent::MouseMove) {
        m_prevDate.start();
        m_exitFullBtn->show();
    }
    return QWidget::eventFilter(watched, event);
}

void AsView::checkExitButton()
{
    // The check runs every 3 s and tolerates 3 s without a move, so the button goes between 3 and
    // about 6 s after the last one. With a move at 1 s, the check at 3 s finds 2 s elapsed and
    // keeps it, and the check at 6 s finds 5 s and hides it.
    m_exitFullBtn->setVisible(!m_prevDate.isValid() || m_prevDate.elapsed() <= ExitButtonCheckMs);
}
