/*
 * Draws one seat as a stack of child widgets: a camera picture at the bottom, a black backdrop,
 * the video renderer, then marks and labels. The constructor builds the stack through initWithUI,
 * which resetOpenGlFrame runs again to lay it out afresh. Setting a user leads through showUser to
 * the microphone and video states, and incoming frames go through setVideoSizeChecked and
 * drawFrame. The renderer can be taken out and given back, so code that touches it copes with a
 * null pointer. The two subclasses differ in how they treat a user who leaves the seat, the room
 * or the video.
 */
#include "stage/StageTileView.h"

#include "bridge/UserInfoBits.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "stage/StageGeometry.h"
#include "stage/StageHost.h"
#include "ui/DataConver.h"
#include "ui/ElidedLabel.h"
#include "ui/Geometry.h"
#include "ui/GradientView.h"
#include "ui/SystemFont.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

namespace {

// How long a user's record may be missing before the tile says offline, in milliseconds.
constexpr int OfflineCheckMs = 3000;
// The pictures the camera picture and the microphone mark show.
QString CameraDefault()
{
    return QStringLiteral("默认图");
}
QString CameraOff()
{
    return QStringLiteral("默认视频关闭");
}
QString MicOn()
{
    return QStringLiteral("麦克风-开");
}
QString MicOff()
{
    return QStringLiteral("麦克风-关");
}
QString MicDisabled()
{
    return QStringLiteral("麦克风-禁用");
}

QLabel *pictureLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setScaledContents(true); // the picture fills the mark, axes independently
    if (!name.isEmpty())
        label->setPixmap(ImageCatalogue::imageNamed(name));
    return label;
}

QLabel *whiteText(QWidget *parent, QLabel *label)
{
    label->setParent(parent);
    // Plain text keeps a user name that contains markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// White text drawn over the video: a dark shade around its strokes keeps it readable over a
// light picture.
QLabel *shadedWhiteText(QWidget *parent, QLabel *label)
{
    whiteText(parent, label);
    auto *shade = new QGraphicsDropShadowEffect(label);
    shade->setOffset(1, 1);
    shade->setBlurRadius(3);
    shade->setColor(QColor(0, 0, 0, 220));
    label->setGraphicsEffect(shade);
    return label;
}

// Clients whose microphone shows in the device bit rather than the usual one.
bool micInDeviceBit(int32_t clientType)
{
    return clientType == 16 || clientType == 17 || clientType == 18;
}

} // namespace

StageTileView::StageTileView(Seat seat,
                             const QString &identifier,
                             QWidget *parent,
                             ShowVideoView::Drawing drawing)
    : QWidget(parent)
    , m_seat(seat)
    , m_identifier(identifier)
    , m_drawing(drawing)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_offlineCheck = new QTimer(this);
    // Starting the timer while it is pending begins the wait again, so at most one check is
    // outstanding, for the id that was looked up last.
    m_offlineCheck->setSingleShot(true);
    m_offlineCheck->setInterval(OfflineCheckMs);
    connect(m_offlineCheck, &QTimer::timeout, this, [this] {
        // The user is looked up again when the wait ends, so a record that arrived in the meantime
        // keeps the label hidden without the timer having to be stopped. The label doesn't exist
        // yet here, but initWithUI makes it before showUser can start the timer.
        if (!StageHost::current().user(m_offlineCheckId))
            m_offlineLabel->show();
    });
    initWithUI();
}

StageTileView::~StageTileView() = default;

QLabel *StageTileView::userNameLabel() const
{
    return m_userNameLabel;
}

qreal StageTileView::margin() const
{
    // Read from the host on each call, so it changes as soon as the wall is shown or hidden,
    // before the children are placed again.
    return StageHost::current().wallShown() ? 0 : 2;
}

void StageTileView::place(QWidget *view, const QRectF &frame) const
{
    // Flipping y needs the height of the view's own container, not the tile's. The count text, at
    // y 3 and 16 high in a count view 22 high, lands 3 from its top. A container must therefore
    // have its final height before its children are placed.
    const qreal parentHeight = view->parentWidget() ? view->parentWidget()->height() : height();
    view->setGeometry(Geometry::fromBottomLeftRect(frame, parentHeight));
}

void StageTileView::initWithUI()
{
    const bool rowLayout = !StageHost::current().wallShown();
    const StageGeometry::TileFrames f
        = StageGeometry::tileFrames(size(), QRectF(QPointF(0, 0), QSizeF(size())), rowLayout);
    const bool asker = m_seat == Seat::Asker;

    // Children are created on the first run only and placed on later runs too. Qt stacks a newer
    // sibling above the older ones, so the order of these blocks is also the drawing order: moving
    // the video below the marks would cover them.
    if (!m_cameraImage) {
        m_cameraImage = pictureLabel(this, {});
        showCameraPicture(CameraDefault());
    }
    place(m_cameraImage, f.video);
    m_cameraImage->show();

    if (!m_colorView) {
        m_colorView = new QWidget(this);
        m_colorView->setObjectName("colorView");
        m_colorView->setAutoFillBackground(true);
        QPalette palette = m_colorView->palette();
        palette.setColor(QPalette::Window, Qt::black);
        m_colorView->setPalette(palette);
        // An interactive tile starts out with the black backdrop covering the camera picture, a
        // teacher tile with the picture in view.
        m_colorView->setVisible(asker);
    }
    place(m_colorView, f.video);

    // The presenter mark doubles as the sign of a first run, since it is made just below. Without
    // that test, a layout while the renderer is lent out would find a null pointer and create a
    // second one. The block must stay ahead of the mark's own.
    if (!m_openGLView && !m_presentorImage) { // made once; later it may be lent out
        m_openGLView = new ShowVideoView(this, m_drawing);
        m_openGLView->setBgView(m_colorView);
    }
    // A renderer that now sits in another parent keeps the geometry it was given there.
    if (m_openGLView && m_openGLView->parentWidget() == this)
        place(m_openGLView, f.video);

    if (!m_presentorImage) {
        m_presentorImage = pictureLabel(this, QStringLiteral("演示权1"));
        m_presentorImage->hide();
    }
    place(m_presentorImage, f.presenter);

    if (!m_annoImage) {
        m_annoImage = pictureLabel(this, QStringLiteral("标注1"));
        m_annoImage->hide();
    }
    place(m_annoImage, f.anno);

    if (asker) {
        // A teacher tile never gets this mark, which is why placeHandUp tests for null.
        if (!m_handUpImage) {
            m_handUpImage = pictureLabel(this, QStringLiteral("举手"));
            m_handUpImage->hide();
        }
        place(m_handUpImage, f.handUp);
    }

    if (!m_micImage)
        m_micImage = pictureLabel(this, {});
    place(m_micImage, f.mic);

    if (!m_countView) {
        m_countView = new QWidget(this);
        m_countView->setObjectName(asker ? "mdedalView" : "favourView");
        m_countImage = pictureLabel(m_countView,
                                    asker ? QStringLiteral("列表10-1") : QStringLiteral("点赞数"));
        m_countNumber = whiteText(m_countView, new QLabel);
        m_countNumber->setFont(SystemFont::systemFontOfSize(12));
        m_countNumber->setText(QStringLiteral("0"));
    }
    // The count view goes first because place measures the icon and the text against its height.
    place(m_countView, f.count);
    place(m_countImage, f.countIcon);
    place(m_countNumber, f.countText);

    if (!m_userNameLabel)
        m_userNameLabel = static_cast<ElidedLabel *>(shadedWhiteText(this, new ElidedLabel));
    // The width is taken from the count view as placed, after rounding to whole pixels, so the
    // name keeps clear of it.
    const QRectF count = Geometry::toBottomLeft(m_countView->geometry(), height());
    place(m_userNameLabel, QRectF(f.name.x(), f.name.y(), count.x() - 30, f.name.height()));

    if (!m_offlineLabel) {
        m_offlineLabel = shadedWhiteText(this, new QLabel);
        m_offlineLabel->setObjectName("offlineLabel");
        m_offlineLabel->setFont(SystemFont::systemFontOfSize(12));
        m_offlineLabel->setText(Localized::string(QStringLiteral("已离线")));
        m_offlineLabel->hide();
    }
    place(m_offlineLabel, f.offline);

    if (m_speakLevelView)
        m_speakLevelView->raise();
}

ShowVideoView *StageTileView::takeOpenGLView()
{
    // Only the pointer is given up: the view stays a Qt child of this tile until the caller
    // reparents it. Until setOpenGLView gives a renderer back, drawFrame drops its frames and
    // resetPreviewFrame returns early.
    ShowVideoView *view = m_openGLView;
    m_openGLView = nullptr;
    return view;
}

void StageTileView::setOpenGLView(ShowVideoView *view)
{
    m_openGLView = view;
    if (!view)
        return;
    // Reparenting hides a widget and puts it on top of its new siblings. Hence it is stacked back
    // under the presenter mark, the next layer up when the tile was built, and shown explicitly at
    // the end.
    view->setParent(this);
    view->setBgView(m_colorView);
    view->setGeometry(m_colorView->geometry());
    view->stackUnder(m_presentorImage);
    view->show();
}

void StageTileView::showCameraPicture(const QString &name)
{
    // Skips loading a picture that is already up. This holds only while the picture is changed
    // through this method, which keeps the name and the pixmap in step.
    if (m_cameraImageName == name)
        return;
    m_cameraImageName = name;
    m_cameraImage->setPixmap(ImageCatalogue::imageNamed(name));
}

QString StageTileView::countText() const
{
    return m_countNumber->text();
}

void StageTileView::setCountText(const QString &text)
{
    m_countNumber->setText(text);
    // Must follow setText, because the widths are measured from the label's current text.
    getThumsViewWidth();
}

void StageTileView::getThumsViewWidth()
{
    const QFontMetricsF metrics(SystemFont::systemFontOfSize(12));
    // The 6 is padding around the text. A text 10 wide measures 16 and gets the minimum of 20 in a
    // view of 45; one 24 wide measures 30 and gets 30 in a view of 50. Only widths change, so the
    // view grows to the right.
    const auto widths = StageGeometry::countWidths(metrics.horizontalAdvance(countText()) + 6);
    QRect text = m_countNumber->geometry();
    text.setWidth(qRound(widths.text));
    m_countNumber->setGeometry(text);
    QRect view = m_countView->geometry();
    view.setWidth(qRound(widths.view));
    m_countView->setGeometry(view);
}

void StageTileView::resetLevelBar()
{
    // The bar is made on the first reset, and userAudioSpeakerLevel ignores levels until then. A
    // reset also brings the width back to 0, so the bar stays empty until the next level.
    if (!m_speakLevelView) {
        m_speakLevelView = new GradientView(this);
        m_speakLevelView->setObjectName("speakLevelView");
        m_speakLevelView->show();
    }
    m_speakLevelView->raise();
    place(m_speakLevelView, QRectF(0, margin(), 0, 2));
}

void StageTileView::resetOpenGlFrame()
{
    initWithUI();
    // initWithUI has just put the hand-up mark back in its default frame, so its real position has
    // to be worked out again.
    placeHandUp();
    // Forgetting the size makes the next frame count as a change, even at the same resolution, so
    // the renderer is framed again and the video parameters are sent again.
    m_videoSize = QSizeF(0, 0);
    resetLevelBar();
}

void StageTileView::resetPreviewFrame()
{
    // While the renderer is lent out, neither its frame nor the video parameters are touched.
    if (!m_openGLView || m_openGLView->parentWidget() != this)
        return;
    const qreal backdrop = m_colorView ? m_colorView->height() : 0;
    place(m_openGLView, StageGeometry::frameViewFrame(width(), 0, margin(), backdrop));
    setVideoReloultionAndFps();
}

void StageTileView::setVideoReloultionAndFps()
{
    StageHost &host = StageHost::current();
    if (m_seatUserId != host.myUserId() && host.joinSucess())
        return;
    const auto video = StageGeometry::videoParameters(host.resolutionIndex(), host.fps());
    host.videoSetParam(m_seatUserId, video.width, video.height, video.fps);
}

void StageTileView::userAudioSpeakerLevel(uint16_t level)
{
    if (!m_speakLevelView)
        return;
    const auto bar = StageGeometry::levelBar(width(), level);
    QRect frame = m_speakLevelView->geometry();
    // Only the width follows the level; the position stays as resetLevelBar set it.
    frame.setWidth(qRound(bar.width));
    m_speakLevelView->setGeometry(frame);
    m_speakLevelView->setEndColor(DataConver::getColor(QString::fromLatin1(bar.endColour)));
}

void StageTileView::showMic(const UserInfo &user)
{
    QString name = MicOff();
    // The order of the tests decides. Device-bit clients are judged by that bit alone. For the
    // others, a missing microphone or a media file in playback shows the off picture even when the
    // microphone is open, and a closed one keeps the initial value.
    if (micInDeviceBit(user.m_clientType))
        name
            = UserInfoBits::hasStatus(user, UserStatus::DeviceMicrophoneOpenB) ? MicOn() : MicOff();
    else if (!UserInfoBits::hasStatus(user, UserInfoBits::HasMicrophone))
        name = MicOff();
    else if (StageHost::current().lodStatus() == QLatin1String("start"))
        name = MicOff();
    else if (UserInfoBits::hasStatus(user, UserInfoBits::MicrophoneOpen))
        name = MicOn();
    showMicPicture(name);
}

void StageTileView::showMicPicture(const QString &name)
{
    if (m_micImageName == name)
        return;
    m_micImageName = name;
    m_micImage->setPixmap(ImageCatalogue::imageNamed(name));
}

void StageTileView::showNoVideo()
{
    if (m_openGLView) {
        // Hiding both the renderer and the backdrop uncovers the camera picture that lies beneath
        // them.
        m_openGLView->setVideoLeave(true);
        m_openGLView->hide();
    }
    m_colorView->hide();
    showCameraPicture(CameraOff());
}

void StageTileView::showVideo(const UserInfo &user)
{
    if (!UserInfoBits::hasStatus(user, UserInfoBits::HasCamera | UserInfoBits::CameraOpen)) {
        showNoVideo();
        return;
    }
    if (m_openGLView) {
        m_openGLView->setVideoLeave(false);
        m_openGLView->show();
    }
    // The backdrop has the same frame as the camera picture and lies above it, so an earlier
    // "camera off" picture needs no reset here.
    m_colorView->show();
}

bool StageTileView::showUser(int64_t userId, bool teacherName)
{
    StageHost &host = StageHost::current();
    m_presentorImage->setVisible(host.presenter() == userId);
    const UserInfo *user = host.user(userId);
    // Without a record the tile shows the bare id as the name and starts the offline wait. The
    // microphone mark keeps its last state. The result tells the caller whether a record was there
    // to read.
    if (!user) {
        showNoVideo();
        m_userNameLabel->setText(QString::number(userId));
        m_offlineCheckId = userId;
        m_offlineCheck->start();
        return false;
    }
    const QString name = QString::fromStdString(user->m_name);
    m_userNameLabel->setText(teacherName ? QStringLiteral("%1(老师)").arg(name) : name);
    m_offlineLabel->hide();
    showMic(*user);
    showVideo(*user);
    return true;
}

void StageTileView::setVideoSizeChecked(int32_t width, int32_t height)
{
    const QSizeF frame(width, height);
    // Runs for each incoming frame, so this test limits the new framing and the parameter request
    // to real changes of size.
    if (frame == m_videoSize)
        return;
    m_videoSize = frame;
    resetPreviewFrame();
}

void StageTileView::drawFrame(int32_t width, int32_t height, const FrameRef &bytes, int32_t length)
{
    if (!m_openGLView || !bytes)
        return;
    // The view holds the hand-over's pooled copy until the next frame replaces it: no copy of its
    // own. It never reads past the copy, whatever length came with it.
    m_openGLView->updateView(bytes, length, QRectF(0, 0, width, height));
}

void StageTileView::mousePressEvent(QMouseEvent *event)
{
    // Accepting the event keeps the press from travelling on to the parent widget.
    event->accept();
}

void StageTileView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    StageHost &host = StageHost::current();
    // On the wall a double click is swallowed without effect; on the row stage the tile hides and
    // the floating window takes over its user and count text.
    if (host.wallShown())
        return;
    hide();
    host.showViewPrewviewWindow(m_seatUserId, countText());
}

void StageTileView::enterEvent(QEnterEvent *event)
{
    event->accept();
}

void StageTileView::leaveEvent(QEvent *event)
{
    event->accept();
}

void StageTileView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

// --- the teacher-seat tile -------------------------------------------------------------------------

RostrumView::RostrumView(const QString &identifier, QWidget *parent, ShowVideoView::Drawing drawing)
    : StageTileView(Seat::Rostrum, identifier, parent, drawing)
{}

void RostrumView::setUserInfo(int64_t userId)
{
    showUser(userId, true);
}

void RostrumView::setRostuserOffStage(int64_t userId)
{
    // The tile itself stays visible as an empty seat: the count goes back to 0 and is hidden, the
    // name is cleared and the camera picture shows.
    setCountText(QStringLiteral("0"));
    countView()->hide();
    cameraImage()->show();
    userNameLabel()->setText(QString());
    if (ShowVideoView *view = openGLView()) {
        view->hide();
        view->setVideoLeave(true);
    }
    colorView()->hide();
    StageHost &host = StageHost::current();
    // The floating window is closed only when it shows this very user; it may be showing someone
    // else.
    if (host.previewWindowVisible() && host.previewId() == userId)
        host.hiddenVideoPreViewWindow(userId);
}

void RostrumView::userVideoLeave(bool leave)
{
    ShowVideoView *view = openGLView();
    if (leave) {
        if (view)
            view->hide();
        showCameraPicture(CameraOff());
        cameraImage()->show();
        colorView()->hide();
        if (view) {
            view->setVideoLeave(true);
            view->freeBuffer();
        }
        return;
    }
    const UserInfo *user = StageHost::current().user(rostrumId());
    // Only a missing record or a missing camera changes the picture. Otherwise the previous one
    // stays beneath the renderer until frames cover it.
    if (!user || !UserInfoBits::hasStatus(*user, UserInfoBits::HasCamera))
        showCameraPicture(CameraOff());
    cameraImage()->show();
    colorView()->hide();
    if (view) {
        view->setVideoLeave(false);
        view->show();
    }
}

void RostrumView::OnVideoData4Render(int32_t width,
                                     int32_t height,
                                     uint32_t /*format*/,
                                     float /*displayRatio*/,
                                     const FrameRef &bytes,
                                     int32_t length)
{
    // The size check goes first, so a frame of a new size is handed to a renderer that already has
    // its new place.
    setVideoSizeChecked(width, height);
    drawFrame(width, height, bytes, length);
}

// --- the interactive-seat tile ---------------------------------------------------------------------

CustomAskerView::CustomAskerView(const QString &identifier,
                                 QWidget *parent,
                                 ShowVideoView::Drawing drawing)
    : StageTileView(Seat::Asker, identifier, parent, drawing)
{}

void CustomAskerView::showAskeringUserInfo(int64_t userId)
{
    // Set before anything else, and kept even when showUser finds no record, so the seat still
    // knows whose it is.
    m_seatUserId = userId;
    micImage()->show();
    // The record is dereferenced below without a test, which relies on showUser having just found
    // it. On false, both marks keep their previous visibility.
    if (showUser(userId, false)) {
        const UserInfo *user = StageHost::current().user(userId);
        annoImage()->setVisible(UserInfoBits::hasStatus(*user, UserInfoBits::AnnotationRight));
        handUpImage()->setVisible(UserInfoBits::hasStatus(*user, UserInfoBits::HandRaised));
    }
    // Comes last because the hand-up mark's position depends on which of the two marks is shown.
    placeHandUp();
}

void StageTileView::placeHandUp()
{
    if (!m_handUpImage)
        return;
    const QRectF anno = Geometry::toBottomLeft(annoImage()->geometry(), height());
    QRectF hand = Geometry::toBottomLeft(handUpImage()->geometry(), height());
    // In a tile 200 wide the annotation mark is at 175. While it shows, the hand sits at 150 to
    // its left; with it hidden, a raised hand takes its place at 175. The test is isHidden, since
    // isVisible would also be false whenever the tile or one of its parents is hidden.
    hand.moveLeft(StageGeometry::handUpX(
        width(), anno.x(), !annoImage()->isHidden(), !handUpImage()->isHidden()));
    place(handUpImage(), hand);
}

void CustomAskerView::userLeaveRoom(int64_t userId)
{
    userNameLabel()->setText(Localized::string(QStringLiteral("user.drop")));
    cameraImage()->show();
    // The seat stays assigned to the user who dropped out; userGoOffStage is what clears it.
    m_seatUserId = userId;
    showMicPicture(MicDisabled());
    countView()->hide();
}

void CustomAskerView::userGoOffStage(int64_t userId)
{
    // Unlike a teacher seat, which stays as an empty place, an interactive tile disappears with
    // its user, and its id goes back to 0.
    hide();
    if (ShowVideoView *view = openGLView()) {
        view->hide();
        view->freeBuffer();
    }
    colorView()->hide();
    StageHost &host = StageHost::current();
    if (host.previewWindowVisible() && host.previewId() == userId)
        host.hiddenVideoPreViewWindow(userId);
    m_seatUserId = 0;
}

void CustomAskerView::userVideoLeave(bool leave)
{
    ShowVideoView *view = openGLView();
    if (leave) {
        if (view)
            view->hide();
        showCameraPicture(CameraOff());
        cameraImage()->show();
        colorView()->hide();
        if (view) {
            view->setVideoLeave(true);
            view->freeBuffer();
        }
        return;
    }
    const UserInfo *user = StageHost::current().user(askerUserId());
    // The null test comes first, so a user without a record counts as having no video and gets the
    // backdrop over the camera picture.
    const bool videoOn
        = user
          && UserInfoBits::hasStatus(*user, UserInfoBits::HasCamera | UserInfoBits::CameraOpen);
    cameraImage()->show();
    colorView()->setVisible(!videoOn);
    if (view) {
        view->setVideoLeave(false);
        view->show();
    }
}

void CustomAskerView::OnVideoData4Render(int32_t width,
                                         int32_t height,
                                         uint32_t /*format*/,
                                         float /*displayRatio*/,
                                         const FrameRef &bytes,
                                         int32_t length)
{
    // The opposite order to the teacher tile: the frame is handed over first, and a change of size
    // moves the renderer afterwards.
    drawFrame(width, height, bytes, length);
    setVideoSizeChecked(width, height);
}
