/*
 * Shows one user's video in a small frameless window that stays on top, with marks for role, hand,
 * annotation and microphone, a count badge and a speech level bar. The video view is borrowed:
 * takeVideoView() moves it in from elsewhere and returnVideoView() puts it into a tile again. The
 * operation menu is borrowed too, while the pointer is over the picture, and two flags with a
 * short timer decide when it goes home. Frames arrive through OnVideoData4Render(), which refits
 * the view when their size changes.
 */
#include "DeviceDetection/VideoPreviewWindow.h"

#include "DeviceDetection/DeviceCheckRules.h"
#include "DeviceDetection/FloatWindowRules.h"
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "platform/ImageCatalogue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/DataConver.h"
#include "ui/GradientView.h"
#include "video/ShowVideoView.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

namespace {

// The drag surface lies this far inside the window on every side.
constexpr int CoverMargin = 3;
constexpr int LevelBarHeight = 2;
constexpr int MenuHeight = 40;

const QString VideoOff = QStringLiteral("默认视频关闭");

// Client types whose microphone shows in status bit 0x1000.
bool microphoneOpen(const UserInfo &user)
{
    if (user.m_clientType >= 16 && user.m_clientType <= 18)
        return (user.m_status & UserStatus::DeviceMicrophoneOpenB) != 0;
    return (user.m_status & UserStatus::MicrophoneOpen) != 0;
}

// Makes a small icon label that lets the mouse through, so a press on it still reaches the drag
// surface beneath.
QLabel *mark(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(20, 20);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// The default lookups ask the shared RoomManager at the time of use, not here, and setUserLookup()
// can replace them. The children are made from back to front, since a later sibling lies above an
// earlier one; takeVideoView() relies on that order.
VideoPreviewWindow::VideoPreviewWindow(const QString &windowName,
                                       const QRect &rect,
                                       QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_user([](int64_t userId) { return RoomManager::shareRoomManager()->getUserFromId(userId); })
    , m_presenter([] { return RoomManager::shareRoomManager()->RoomGetPresentor(); })
{
    setObjectName(windowName);
    // Qt leaves this window out when it decides whether the last window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(160, 120);
    resize(507, 350);

    m_coverView = new QWidget(this);
    m_coverView->setObjectName("coverView");
    // Tracking makes the cover report moves with no button pressed, which eventFilter() turns into
    // the hover checks for the menu.
    m_coverView->setMouseTracking(true);
    m_coverView->installEventFilter(this);

    m_floatView = new CastFloatView(m_coverView);
    m_floatView->setObjectName("floatView");
    m_floatView->setFloatMouseDelegate(this);

    m_colorView = new QWidget(m_floatView);
    m_colorView->setObjectName("colorView");
    m_colorView->setAttribute(Qt::WA_StyledBackground);
    m_colorView->setStyleSheet("background: black");
    m_colorView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_cameraImage = new QLabel(m_floatView);
    m_cameraImage->setObjectName("cameraImage");
    m_cameraImage->setAlignment(Qt::AlignCenter);
    m_cameraImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cameraImage->setStyleSheet("background: #25262A");

    // This is the first of the marks and so the lowest; the video view is later placed right under
    // it, above the camera-off picture and below the marks.
    m_presentorImage = mark(m_floatView, "presentorImage");
    showImage(m_presentorImage, QStringLiteral("浮窗-主讲"));
    m_annoImage = mark(m_floatView, "annoImage");
    showImage(m_annoImage, QStringLiteral("浮窗-标注"));
    m_handupImage = mark(m_floatView, "handupImage");
    showImage(m_handupImage, QStringLiteral("举手2"));
    m_micImage = mark(m_floatView, "micImage");
    for (QLabel *label : {m_presentorImage.data(), m_annoImage.data(), m_handupImage.data()})
        label->hide();

    m_userNameLabel = new QLabel(m_floatView);
    m_userNameLabel->setObjectName("userNameLabel");
    m_userNameLabel->setStyleSheet("color: white; background: rgba(0, 0, 0, 90); padding: 1px 4px");
    m_userNameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_offlineLabel = new QLabel(QStringLiteral("已离开教室"), m_floatView);
    m_offlineLabel->setObjectName("offlineLabel");
    m_offlineLabel->setStyleSheet("color: #A9ADB3");
    m_offlineLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_offlineLabel->hide();

    m_favourView = new QWidget(m_floatView);
    m_favourView->setObjectName("favourView");
    m_favourView->setAttribute(Qt::WA_StyledBackground);
    m_favourView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_favourView->setStyleSheet(
        "#favourView { background: rgba(0, 0, 0, 90); border-radius: 9px; }");
    m_favourImage = new QLabel(m_favourView);
    m_favourImage->setObjectName("favourImage");
    m_favourImage->setGeometry(2, 1, 16, 16);
    m_favourNumber = new QLabel(QStringLiteral("0"), m_favourView);
    m_favourNumber->setObjectName("favourNumber");
    m_favourNumber->setStyleSheet("color: white");
    QFont countFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    countFont.setPointSizeF(12);
    m_favourNumber->setFont(countFont);
    m_favourView->setGeometry(0, 0, 40, 18);
    m_favourNumber->setGeometry(20, 0, 20, 18);

    m_speakLevelView = new GradientView(m_floatView);
    m_speakLevelView->setObjectName("speakLevelView");
    m_speakLevelView->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The callbacks capture this window, so the destructor has to remove them from the centre.
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    centre.addObserver(this,
                       QString::fromLatin1(NotificationNames::GetCurrentMedalNumber),
                       [this](const QVariantMap &userInfo) { getCurrentMedalNumber(userInfo); });
    centre.addObserver(this,
                       QString::fromLatin1(NotificationNames::GetThumsLabelNumber),
                       [this](const QVariantMap &userInfo) { GetThumsLabelNumber(userInfo); });

    // A frame of no size keeps the window's own.
    if (rect.width() != 0 && rect.height() != 0)
        setGeometry(rect);
    layoutViews();
    m_colorView->hide();
    showImage(m_cameraImage, VideoOff);
}

VideoPreviewWindow::~VideoPreviewWindow()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // A borrowed menu is the room's: it goes home rather than with the window.
    giveMenuBack();
}

void VideoPreviewWindow::setOperationMenu(QWidget *menu, QWidget *home)
{
    // Only notes the two widgets; the menu changes parent when the pointer moves over the float
    // view.
    m_videoOperationView = menu;
    m_menuHome = home;
}

void VideoPreviewWindow::setUserLookup(std::function<const UserInfo *(int64_t)> user,
                                       std::function<int64_t()> presenter)
{
    // Either function may be empty: setUserInfo() then takes the presenter as 0 or the user as
    // unknown.
    m_user = std::move(user);
    m_presenter = std::move(presenter);
}

QString VideoPreviewWindow::imageName(const QLabel *label)
{
    return label->property("imageName").toString();
}

void VideoPreviewWindow::showImage(QLabel *label, const QString &name)
{
    // A pixmap does not carry its catalogue name, so the name is kept as a property for
    // imageName() to read back.
    label->setProperty("imageName", name);
    const int side = name == VideoOff ? 48 : 16;
    label->setPixmap(ImageCatalogue::iconNamed(name).pixmap(side, side));
}

// --- layout --------------------------------------------------------------------------------------

void VideoPreviewWindow::layoutViews()
{
    // The level bar is the last child the constructor makes, so while it is null the widgets used
    // below may not all exist yet.
    if (!m_speakLevelView)
        return;
    m_coverView->setGeometry(rect());
    // A window of 507 by 350 leaves a float view of 501 by 344.
    m_floatView->setGeometry(rect().adjusted(CoverMargin, CoverMargin, -CoverMargin, -CoverMargin));
    const QRect surface = m_floatView->rect();
    m_colorView->setGeometry(surface);
    m_cameraImage->setGeometry(surface);
    int x = 8;
    for (QLabel *label :
         {m_micImage.data(), m_presentorImage.data(), m_annoImage.data(), m_handupImage.data()}) {
        // The marks sit at x = 8, 32, 56 and 80 whether shown or hidden, so one that appears does
        // not push the others along.
        label->move(x, 8);
        x += 24;
    }
    m_userNameLabel->adjustSize();
    m_userNameLabel->move(8, surface.height() - m_userNameLabel->height() - 8);
    m_offlineLabel->adjustSize();
    m_offlineLabel->move((surface.width() - m_offlineLabel->width()) / 2,
                         surface.height() / 2 + 30);
    m_favourView->move(surface.width() - m_favourView->width() - 8, 8);
    // The bar keeps its present width, which belongs to userAudioSpeakerLevel(); just its place at
    // the bottom is renewed.
    m_speakLevelView->setGeometry(
        0, surface.height() - LevelBarHeight, m_speakLevelView->width(), LevelBarHeight);
    m_speakLevelView->raise();
}

void VideoPreviewWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
    // layoutViews() does not place the borrowed menu, so it is centred along the new bottom edge
    // here.
    if (menuBorrowed())
        m_videoOperationView->move((width() - m_videoOperationView->width()) / 2,
                                   m_coverView->height() - m_videoOperationView->height());
    // Until a first frame has arrived there is no video size to fit.
    if (m_videoSize.width() == 0 || m_videoSize.height() == 0)
        return;
    // After the window system has finished the resize step.
    QTimer::singleShot(0, this, [this] {
        // The size is read when the timer fires, so a frame that came in between is taken into
        // account. With this window as context, the call is dropped if the window is destroyed
        // first.
        resetPreviewFrame(static_cast<int32_t>(m_videoSize.width()),
                          static_cast<int32_t>(m_videoSize.height()));
    });
}

// --- opening and docking ---------------------------------------------------------------------------

void VideoPreviewWindow::takeVideoView(ShowVideoView *view)
{
    // Takes the view into the float view, which thereby becomes its Qt parent: a view still here
    // when the window is destroyed is deleted with it. Null just forgets the present view.
    m_openGLView = view;
    // Clearing the size makes the next frame count as a new one, so it is fitted to this window
    // even if the stream's size is unchanged.
    m_videoSize = QSizeF(0, 0);
    if (!view)
        return;
    view->setParent(m_floatView);
    view->setGeometry(m_colorView->geometry());
    // Presses on the picture must fall through to the drag surface; releaseVideoView() undoes this
    // for the next place.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->stackUnder(m_presentorImage);
    if (!view->videoLeave())
        view->show();
}

ShowVideoView *VideoPreviewWindow::releaseVideoView()
{
    // Lets go of the view without changing its parent, so the caller must give it a new one, as
    // returnVideoView() does.
    ShowVideoView *view = m_openGLView;
    m_openGLView = nullptr;
    if (view)
        view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return view;
}

void VideoPreviewWindow::returnVideoView(QWidget *tile, const QRect &frame, QWidget *below)
{
    // Without a tile the view stays here, still held.
    if (!m_openGLView || !tile)
        return;
    ShowVideoView *view = releaseVideoView();
    view->setParent(tile);
    view->setGeometry(frame);
    // Stacking has a meaning between siblings only, so a widget from another parent is ignored.
    if (below && below->parentWidget() == tile)
        view->stackUnder(below);
    if (!view->videoLeave())
        view->show();
}

// --- the shown user --------------------------------------------------------------------------------

void VideoPreviewWindow::showVideoOff()
{
    if (m_openGLView) {
        // The flag outlives the hiding: takeVideoView() and returnVideoView() read it and leave a
        // view without video hidden.
        m_openGLView->setVideoLeave(true);
        m_openGLView->hide();
    }
    m_colorView->hide();
    showImage(m_cameraImage, VideoOff);
}

bool VideoPreviewWindow::isVideoStopped() const
{
    return !m_openGLView || m_openGLView->videoLeave();
}

void VideoPreviewWindow::setUserInfo(int64_t userId)
{
    // The user is looked up again on each call, so call this after a change of status to refresh
    // the marks. It does not set m_previewId, against which the count notifications are matched.
    const int64_t presenter = m_presenter ? m_presenter() : 0;
    const UserInfo *user = m_user ? m_user(userId) : nullptr;
    m_presentorImage->setVisible(user && presenter == userId);
    if (!user) {
        showVideoOff();
        // For a user the lookup does not know, the ID stands in for the name.
        m_userNameLabel->setText(QString::number(userId));
        setWindowTitle(m_userNameLabel->text());
        m_offlineLabel->show();
        layoutViews();
        return;
    }
    m_userNameLabel->setText(
        QString::fromUtf8(user->m_name.data(), static_cast<qsizetype>(user->m_name.size())));
    // A window list names the floating picture after whom it shows.
    setWindowTitle(m_userNameLabel->text());
    m_offlineLabel->hide();
    const bool teacherSide = UserInfoBits::isTeacherSide(*user);
    if (teacherSide) {
        showImage(m_favourImage, QStringLiteral("点赞数"));
    } else {
        showImage(m_favourImage, QStringLiteral("列表10-1"));
        m_handupImage->setVisible((user->m_status & UserStatus::HandRaised) != 0);
    }
    m_annoImage->setVisible(!teacherSide && (user->m_status & UserStatus::AnnotationRight) != 0);
    showImage(m_micImage,
              microphoneOpen(*user) ? QStringLiteral("麦克风-开") : QStringLiteral("麦克风-关"));
    // A user without a camera is switched to the off picture, but having one does not bring the
    // video back; that is left to onvideoLeave().
    if ((user->m_status & UserStatus::HasCamera) == 0)
        showVideoOff();
    // The name's length may have changed, and the labels are sized to their text there.
    layoutViews();
}

void VideoPreviewWindow::userAudioSpeakerLevel(uint16_t level)
{
    // The level becomes a bar width through the shared rules, and the width in turn selects the
    // colour, so the width must be worked out first.
    const double barWidth = FloatWindowRules::levelBarWidth(width(), level);
    m_speakLevelView->setGeometry(m_speakLevelView->x(),
                                  m_speakLevelView->y(),
                                  static_cast<int>(std::lround(barWidth)),
                                  m_speakLevelView->height());
    m_speakLevelView->setEndColor(
        DataConver::getColor(FloatWindowRules::levelBarColour(m_floatView->width(), barWidth)));
}

void VideoPreviewWindow::onvideoLeave(int64_t /*userId*/, int32_t level)
{
    if (!m_openGLView)
        return;
    // Any level but 0 means the video has left; 0 brings the view back.
    const bool left = level != 0;
    m_openGLView->setVideoLeave(left);
    m_openGLView->setVisible(!left);
}

void VideoPreviewWindow::OnVideoData4Render(
    int32_t width, int32_t height, uint32_t, float, const uint8_t *data, int32_t length)
{
    // The buffer must hold two bytes a pixel: 640 by 480 needs 614,400. The product is taken in 64
    // bits so that large dimensions cannot overflow and pass the test.
    if (!m_openGLView || !data || width <= 0 || height <= 0
        || int64_t(length) < int64_t(width) * height * 2)
        return;
    m_openGLView->updateView(data, length, QRectF(0, 0, width, height));
    // Refitting is left to size changes; otherwise the geometry stays as it is from frame to
    // frame.
    if (m_videoSize != QSizeF(width, height)) {
        m_videoSize = QSizeF(width, height);
        resetPreviewFrame(width, height);
    }
}

void VideoPreviewWindow::resetPreviewFrame(int32_t width, int32_t height)
{
    if (!m_openGLView)
        return;
    const QRectF frame = DeviceCheckRules::fitPreview(width, height, m_floatView->size());
    // An empty fit leaves the view where it was.
    if (!frame.isEmpty())
        m_openGLView->setGeometry(frame.toRect());
}

// --- counts ----------------------------------------------------------------------------------------

void VideoPreviewWindow::getCurrentMedalNumber(const QVariantMap &userInfo)
{
    // Both notifications carry their count in the same form and feed the one badge.
    countChanged(userInfo);
}

void VideoPreviewWindow::GetThumsLabelNumber(const QVariantMap &userInfo)
{
    countChanged(userInfo);
}

void VideoPreviewWindow::countChanged(const QVariantMap &userInfo)
{
    // The notifications may concern other users, so those for a different ID are dropped.
    if (userInfo.value("userId").toLongLong() != m_previewId)
        return;
    // A result other than 0 shows "0" rather than leaving the earlier count standing.
    m_favourNumber->setText(userInfo.value("result").toInt() == 0
                                ? userInfo.value("number").toString()
                                : QStringLiteral("0"));
    getThumsViewWidth();
}

void VideoPreviewWindow::getThumsViewWidth()
{
    const double measured
        = QFontMetricsF(m_favourNumber->font()).horizontalAdvance(m_favourNumber->text());
    const FloatWindowRules::BadgeWidths widths = FloatWindowRules::badgeWidths(measured);
    // Widths are rounded up, as cutting off the fraction could clip the last digit.
    m_favourNumber->resize(static_cast<int>(std::ceil(widths.text)), m_favourNumber->height());
    m_favourView->resize(static_cast<int>(std::ceil(widths.badge)), m_favourView->height());
    // The badge is anchored on the right, so a new width needs a new x: in a float view 501 wide,
    // a badge of 40 starts at 453.
    m_favourView->move(m_floatView->width() - m_favourView->width() - 8, m_favourView->y());
}

// --- the borrowed menu -----------------------------------------------------------------------------

bool VideoPreviewWindow::menuBorrowed() const
{
    // Being visible is part of the test, so a menu that is parented here but hidden does not count
    // as borrowed.
    return m_videoOperationView && m_videoOperationView->parentWidget() == m_coverView
           && m_videoOperationView->isVisible();
}

bool VideoPreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The filter watches without consuming: the event goes on to the cover afterwards. Positions
    // are mapped to window coordinates, which mouseMoved() expects.
    if (watched == m_coverView) {
        if (event->type() == QEvent::MouseMove)
            mouseMoved(
                m_coverView->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()));
        else if (event->type() == QEvent::Leave)
            mouseExited();
    }
    return QWidget::eventFilter(watched, event);
}

void VideoPreviewWindow::mouseMoved(const QPointF &location)
{
    // Over the picture the menu is borrowed and m_isContain records the visit. In the narrow
    // margin outside it, the pointer is either on the menu, which is noted, or on its way out.
    if (m_floatView->geometry().translated(m_coverView->pos()).contains(location.toPoint())) {
        resetVideoOperaView();
        m_isContain = true;
        return;
    }
    if (!menuBorrowed())
        return;
    if (m_videoOperationView->geometry()
            .translated(m_coverView->pos())
            .contains(location.toPoint()))
        m_isInOperationView = true;
    else
        isHidenSuspensionView();
}

void VideoPreviewWindow::mouseExited()
{
    giveMenuBack();
}

void VideoPreviewWindow::pointerEntered(const QPoint &globalLocation)
{
    if (!menuBorrowed())
        return;
    // The same decision as in mouseMoved(), but in screen coordinates, for a pointer reported from
    // outside the cover.
    const QRect menu(m_videoOperationView->mapToGlobal(QPoint(0, 0)), m_videoOperationView->size());
    if (menu.contains(globalLocation))
        m_isInOperationView = true;
    else
        isHidenSuspensionView();
}

void VideoPreviewWindow::resetVideoOperaView()
{
    QWidget *menu = m_videoOperationView;
    if (!menu)
        return;
    // This runs on each move over the picture, and setParent() hides a widget, so the parent is
    // changed only when it differs; show() below is needed for the same reason.
    if (menu->parentWidget() != m_coverView)
        menu->setParent(m_coverView);
    // The layout may change the menu's width, so it comes before the centring that uses it.
    setVideoOperaView();
    // Centred along the bottom edge.
    menu->move((width() - menu->width()) / 2, m_coverView->height() - menu->height());
    menu->show();
    menu->raise();
}

void VideoPreviewWindow::setVideoOperaView()
{
    QWidget *menu = m_videoOperationView;
    // The handler lays the menu out for the shown user; the height is then set to 40 whatever it
    // chose. The menu must not be null here, which resetVideoOperaView() has checked.
    if (m_handlers.layOutMenu)
        m_handlers.layOutMenu(m_previewId);
    menu->resize(menu->width(), MenuHeight);
}

void VideoPreviewWindow::giveMenuBack()
{
    QWidget *menu = m_videoOperationView;
    // Tests the parent and not menuBorrowed(), so that a hidden menu goes home too. This makes a
    // repeated call harmless once the menu has left the cover.
    if (!menu || menu->parentWidget() != m_coverView)
        return;
    menu->hide();
    // With no home set, the menu stays a hidden child of the cover.
    if (m_menuHome)
        menu->setParent(m_menuHome);
}

void VideoPreviewWindow::isHidenSuspensionView()
{
    // A pointer that has not been on the menu may still be heading for it, so the decision is put
    // off. One that has been there and left again sends the menu home at once.
    if (!m_isInOperationView) {
        setSuspensionTimer();
        return;
    }
    giveMenuBack();
    m_isInOperationView = false;
}

void VideoPreviewWindow::setSuspensionTimer()
{
    // One visit to the picture starts one delayed check: the flag is cleared here and set again
    // when the pointer returns, so further moves in the margin do not keep restarting the 100 ms.
    if (!m_isContain)
        return;
    m_isContain = false;
    // An earlier check still pending is dropped; only the newest one looks.
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &VideoPreviewWindow::refleshMousePoint);
    m_timer->start();
}

void VideoPreviewWindow::refleshMousePoint()
{
    // If the pointer reached the menu within the delay, the menu stays.
    if (!m_isInOperationView)
        giveMenuBack();
    if (m_timer) {
        m_timer->stop();
        // This runs inside the timer's own signal, so its deletion waits for the event loop;
        // clearing the pointer keeps setSuspensionTimer() from deleting it as well.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

// --- the drag surface's reports --------------------------------------------------------------------

void VideoPreviewWindow::floatViewMoveAtPoint(const QPointF &origin)
{
    // The window moves first, so the handler is given the geometry after the step.
    move(origin.toPoint());
    if (m_handlers.frameChanged)
        m_handlers.frameChanged(geometry());
}

void VideoPreviewWindow::mouseDown(const QPointF &, int clickCount)
{
    // Exactly the second click docks, so a third in a row does not ask again.
    if (clickCount == 2 && m_handlers.dock)
        m_handlers.dock(m_previewId);
}
