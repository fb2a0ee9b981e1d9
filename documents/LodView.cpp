/*
 * Shows a media file played in the room, or the auxiliary camera in its place, with a name strip,
 * paused notice, sliding time bar, minimised bar and play panel. The OnLod events drive the state:
 * start, pause and stop set m_lodStatus, and progress reports refresh the times and the panel. The
 * panel's buttons only send requests to RoomManager; what the user sees changes when the matching
 * event comes back. Frames are checked, handed to their view, and laid out again when their size
 * changes. resetMinlodView switches between full and minimised forms and zeroes the remembered
 * sizes, which makes the next frame lay itself out afresh.
 */
#include "documents/LodView.h"

#include "bridge/RoomManager.h"
#include "documents/VedioSliderCell.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "video/AsDrawView.h"
#include "video/FrameRules.h"
#include "video/ShowVideoView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

// Tested as a bit of the user's status, so other bits set beside it do not matter.
constexpr uint32_t MicrophoneOpen = 4;
constexpr int32_t MediaModule = 1;
constexpr int32_t AuxiliaryModule = 3;
constexpr int32_t MinimisedState = 1;
// The lowest strip of the panel in which the pointer brings the time bar in.
constexpr double TimeBarHotHeight = 100;

// The message text itself serves as the key handed to Localized::string.
const QString MicrophoneOffKey
    = QStringLiteral("播放媒体文件时，麦克风会被禁用，结束播放后将会自动打开");

// The rule is bound to the widget's object name, so that name must be set before the call. Without
// the selector the border would spread to the child widgets too.
void setLayerColours(QWidget *view, const QString &background, const QString &border, int width)
{
    view->setStyleSheet(QStringLiteral("#%1 { background-color: #%2; border: %3px solid #%4; }")
                            .arg(view->objectName(), background)
                            .arg(width)
                            .arg(border));
}

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
    return label;
}

} // namespace

LodView::LodView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("lodView");
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Move events must arrive with no button pressed, or the time bar could not react to a
    // hovering pointer.
    setMouseTracking(true);
    setLayerColours(this, "383B42", "383B42", 1);

    // The picture area: its background, the background picture, the two frame views.
    m_cokorView = new QWidget(this);
    m_cokorView->setObjectName("cokorView");
    m_cokorView->setAttribute(Qt::WA_StyledBackground);
    m_backImageView = new QLabel(this);
    m_backImageView->setObjectName("backImageView");
    m_backImageView->setAlignment(Qt::AlignCenter);
    m_backImageView->setStyleSheet(QStringLiteral("background-color: #000000;"));
    m_openGLView = new ShowVideoView(this);
    m_openGLView->setObjectName("openGLView");
    m_openGLView->setBgView(m_cokorView);
    m_asDrawView = new AsDrawView(this);
    m_asDrawView->setObjectName("asDrawView");
    m_asDrawView->hide();
    m_openGLView->setGeometry(m_cokorView->geometry());
    m_asDrawView->setGeometry(m_cokorView->geometry());

    m_nameLabel = makeLabel(this, "nameLabel");

    // The paused notice, above the auxiliary view.
    m_tipView = new QWidget(this);
    m_tipView->setObjectName("tipView");
    m_tipView->setAttribute(Qt::WA_StyledBackground);
    m_tipView->setStyleSheet(
        QStringLiteral("#tipView { background-color: #14161A; border-radius: 5px; }"));
    QLabel *tipText = makeLabel(m_tipView, "tipText");
    tipText->setText(QStringLiteral("插播已暂停"));
    tipText->setAlignment(Qt::AlignCenter);
    tipText->setGeometry(0, 0, 120, 36);
    m_tipView->resize(120, 36);
    m_tipView->hide();
    m_tipView->raise();

    // The minimised bar.
    m_minBackView = new QWidget(this);
    m_minBackView->setObjectName("minBackView");
    m_minBackView->setAttribute(Qt::WA_StyledBackground);
    setLayerColours(m_minBackView, "383B42", "383B42", 1);
    m_minNameLabel = makeLabel(m_minBackView, "minNameLabel");
    m_minNameLabel->setGeometry(10, 8, 189, 24);
    m_minLodStatus = makeLabel(m_minBackView, "minLodStatus");
    m_minLodStatus->setGeometry(10, 40, 45, 20);
    m_minPlaytime = makeLabel(m_minBackView, "minPlaytime");
    m_minPlaytime->setGeometry(55, 40, 140, 20);
    // The moving picture runs inside a clip the size of one phase.
    auto *clip = new QWidget(m_minBackView);
    clip->setObjectName("processClip");
    clip->setGeometry(170, 8, 14, 13);
    m_processImageView = new QLabel(clip);
    m_processImageView->setObjectName("processImageView");
    m_processImageView->setGeometry(0, 0, 42, 13);
    m_processImageView->hide();
    m_minBackView->hide();
    m_minBackView->raise();

    // The time bar, hidden below the bottom edge until the pointer calls it.
    m_playTimeView = new QWidget(this);
    m_playTimeView->setObjectName("playTimeView");
    m_playTimeView->setAttribute(Qt::WA_StyledBackground);
    m_playTimeView->setStyleSheet(QStringLiteral(
        "#playTimeView { background-color: rgba(0, 0, 0, 128); border: 1px solid #383B42; }"));
    m_playTimeLabel = makeLabel(m_playTimeView, "playTimeLabel");
    m_playTimeView->raise();

    // The play panel in the name strip's right end: pause or play on, stop, and the time line a
    // press on which moves the file there. It shows only for the user who plays the file.
    m_playPanel = new QWidget(this);
    m_playPanel->setObjectName("playPanel");
    m_pauseButton = new QPushButton(m_playPanel);
    m_pauseButton->setObjectName("pauseButton");
    m_endButton = new QPushButton(QStringLiteral("停止"), m_playPanel);
    m_endButton->setObjectName("endButton");
    m_endButton->setToolTip(QStringLiteral("停止"));
    m_playtimeline = new VedioSliderCell(m_playPanel);
    m_playtimeline->setAccessibleName(QStringLiteral("播放进度"));
    for (QPushButton *button : {m_pauseButton, m_endButton}) {
        // A click on the panel leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #5F6370; "
                                             "border-radius: 4px; background: #2F9AFF; "
                                             "color: #FFFFFF; }"));
    }
    setPauseButtonText(false);
    m_pauseButton->setGeometry(0, 2, 48, 26);
    m_endButton->setGeometry(54, 2, 48, 26);
    m_playtimeline->setGeometry(110, 0, 200, 30);
    m_playPanel->resize(310, 30);
    connect(m_pauseButton, &QPushButton::clicked, this, &LodView::playPause);
    connect(m_endButton, &QPushButton::clicked, this, &LodView::playStop);
    connect(m_playtimeline, &VedioSliderCell::positionChosen, this, &LodView::changeLodProgress);
    m_playPanel->hide();

    // Set before layoutParts, which reads it to put the time bar below the bottom edge.
    // layoutParts itself comes after all parts are made because it uses them without null checks.
    m_isHiddenTimeView = true;
    layoutParts();
    hide();
}

LodView::~LodView()
{
    // Sent from the destructor's body, while the members and child widgets still exist for
    // directly connected slots.
    emit destroying();
}

// --- geometry ----------------------------------------------------------------------------------

QRectF LodView::fullFit(const QSizeF &area, const QSizeF &frame)
{
    const double W = area.width();
    const double H = area.height();
    // Before the first frame the size is 0 x 0; 16:9 then stands in, so the view still gets a
    // usable place and nothing is divided by zero.
    const bool known = frame.width() > 0 && frame.height() > 0;
    const double w = known ? frame.width() : 16;
    const double h = known ? frame.height() : 9;
    // Fits the whole frame and centres it. For an 800 x 450 area and a 640 x 480 frame the
    // full-width height is 600, more than 450, so the width becomes 600 and the left edge 100.
    const double fullWidthHeight = W * h / w;
    if (fullWidthHeight > H) {
        const double width = int(H * w / h);
        return QRectF((W - width) / 2, 0, width, H);
    }
    return QRectF(0, (H - fullWidthHeight) / 2, W, fullWidthHeight);
}

QRectF LodView::previewFit(const QSizeF &area, const QSizeF &frame)
{
    // An unknown size gives an empty rectangle, which resetPreviewFrame takes as a sign to leave
    // the view where it is.
    if (!(frame.width() > 0 && frame.height() > 0))
        return {};
    const double W = area.width();
    const double H = area.height();
    // The branch is chosen by the area's shape against 16:9, not by the frame's. An 800 x 400 area
    // would need a height of 450, so the height is kept at 400 and a 640 x 480 frame gets a width
    // of 533.
    if (W * 9 / 16 > H) {
        const double width = int(frame.width() * H / frame.height());
        return QRectF((W - width) / 2, 0, width, H);
    }
    const double height = W * 9 / 16;
    return QRectF(0, (H - height) / 2, W, height);
}

// Unlike fullFit it assumes no shape for an unknown size, and unlike previewFit it chooses by the
// frame's own shape. A 1280 x 720 frame in a 640 x 640 area gets 640 x 360, starting 140 down.
QRectF LodView::auxiliaryFit(const QSizeF &area, const QSizeF &frame)
{
    if (!(frame.width() > 0 && frame.height() > 0))
        return {};
    const double W = area.width();
    const double H = area.height();
    const double w = frame.width();
    const double h = frame.height();
    if (W * h / w > H) {
        const double width = int(H * w / h);
        return QRectF((W - width) / 2, 0, width, H);
    }
    const double height = int(W * h / w);
    return QRectF(0, (H - height) / 2, W, height);
}

QRectF LodView::pictureArea() const
{
    // The height stops at zero when the panel is lower than its name strip, so the fit methods get
    // no negative area.
    return QRectF(0, NameStripHeight, width(), std::max(0.0, height() - NameStripHeight));
}

void LodView::placeInArea(QWidget *view, const QRectF &inArea)
{
    // The fit methods count from the picture area's own corner; the shift adds the name strip
    // above it, since the views are children of the whole panel.
    const QRectF area = pictureArea();
    view->setGeometry(inArea.translated(area.topLeft()).toRect());
}

void LodView::layoutParts()
{
    // Places the strip, notice, bars and panel only. The picture views are not touched here:
    // resetMinlodView and the frame methods place those.
    m_nameLabel->setGeometry(10, 0, std::max(0, width() - 20), int(NameStripHeight));
    m_tipView->move((width() - m_tipView->width()) / 2, (height() - m_tipView->height()) / 2);
    m_minBackView->setGeometry(0, 0, 209, 74);
    m_playPanel->move(std::max(0, width() - m_playPanel->width() - 4),
                      int(NameStripHeight - m_playPanel->height()) / 2);
    m_playTimeView->setGeometry(0,
                                m_isHiddenTimeView ? height() : height() - int(TimeBarHeight),
                                width(),
                                int(TimeBarHeight));
    m_playTimeLabel->setGeometry(10, 0, std::max(0, width() - 20), int(TimeBarHeight));
}

void LodView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

// --- item text and position ----------------------------------------------------------------------

QString LodView::timeText(uint32_t p, uint32_t t)
{
    // Both values are milliseconds. A position of 3725000 gives 1 hour, 62 % 60 = 2 minutes and
    // 3725 % 60 = 5 seconds, shown as 01:02:05.
    return QString::asprintf("%02u:%02u:%02u/%02u:%02u:%02u",
                             p / 3600000,
                             (p / 60000) % 60,
                             (p / 1000) % 60,
                             t / 3600000,
                             (t / 60000) % 60,
                             (t / 1000) % 60);
}

// Reads the user number after the first star of a media id: "a*1023.mp4" gives 1023, as parsing
// stops at the first character that is no digit. No star, no digits, a negative number or one too
// large for 64 bits gives 0, which followPlayPanel treats as no player.
int64_t LodView::playerOf(const std::string &id)
{
    const size_t star = id.find('*');
    if (star == std::string::npos)
        return 0;
    const char *first = id.data() + star + 1;
    const char *last = id.data() + id.size();
    int64_t user = 0;
    const auto [end, error] = std::from_chars(first, last, user);
    if (error != std::errc() || end == first || user < 0)
        return 0;
    return user;
}

QString LodView::extensionOf(const std::string &id)
{
    // Only the part after the last dot counts; an id without a dot comes back whole.
    const size_t dot = id.rfind('.');
    return QString::fromStdString(dot == std::string::npos ? id : id.substr(dot + 1));
}

bool LodView::isAudioExtension(const QString &extension)
{
    return extension == QLatin1String("wav") || extension == QLatin1String("mp3")
           || extension == QLatin1String("flac");
}

void LodView::setBackImage(const QString &name)
{
    m_backImageName = name;
    if (name.isEmpty()) {
        m_backImageView->clear();
        return;
    }
    m_backImageView->setPixmap(ImageCatalogue::imageNamed(name));
}

void LodView::setLodMessage(const LiveodItem &item)
{
    // Cleared first, so an audio file's flag does not carry over to a following video.
    m_isAudio = false;
    const QString extension = extensionOf(item.m_id);
    if (isAudioExtension(extension)) {
        m_isAudio = true;
        setBackImage(QStringLiteral(" 默认音乐"));
    }
    const QString name
        = QStringLiteral("%1.%2").arg(QString::fromStdString(item.m_name), extension);
    m_nameLabel->setText(name);
    m_minNameLabel->setText(name);
    // Sound has no frames, so both layers in front of the background picture are hidden and the
    // picture shows. Video brings them back and lets the frame view draw again.
    if (m_isAudio) {
        m_openGLView->hide();
        m_openGLView->setVideoLeave(true);
        m_cokorView->hide();
    } else {
        m_openGLView->show();
        m_openGLView->setVideoLeave(false);
        m_cokorView->show();
    }
}

void LodView::settingLodItem(const LiveodItem &item)
{
    // Keeps what the play panel's requests need: the id for every request, the position and repeat
    // flag for playing on after a pause.
    m_playingId = item.m_id;
    m_currentTime = int32_t(item.m_position);
    m_totalTime = int32_t(item.m_totalTime);
    m_repeat = item.m_repeat;
}

void LodView::update(uint32_t position)
{
    const QString text = timeText(position, uint32_t(m_totalTime));
    m_minPlaytime->setText(text);
    m_playTimeLabel->setText(text);
    // A knob the user holds keeps its place until it is let go.
    if (!m_playtimeline->isSliderDown()) {
        // The range goes first, or the slider would hold the new position to the previous file's
        // length. The position is capped because a larger unsigned value would turn negative as an
        // int.
        m_playtimeline->setMaximum(m_totalTime);
        m_playtimeline->setValue(int(std::min<uint32_t>(position, uint32_t(INT32_MAX))));
    }
    m_isLod = true;
}

void LodView::setMinStatus(const QString &text, int width)
{
    m_minLodStatus->setText(text);
    m_minLodStatus->resize(width, m_minLodStatus->height());
    // right() is the last pixel inside the label, hence the 1. A label at 10 with width 45 ends at
    // 54 and the time starts at 55; the paused text's width of 69 moves it to 79.
    m_minPlaytime->move(m_minLodStatus->geometry().right() + 1, m_minPlaytime->y());
}

// --- media-file events ---------------------------------------------------------------------------

void LodView::OnLodJoinConfirm(bool /*success*/)
{
    // While minimised, the bar must stay and the picture views must stay hidden.
    if (m_isMin)
        return;
    m_minBackView->hide();
    m_openGLView->show();
    m_backImageView->show();
}

void LodView::OnLodFailed(const std::string &error)
{
    // The library's text says why the file cannot be played; the room's prompt strip shows it.
    if (m_room && !error.empty())
        m_room->showPromptWindowWithMsg(QString::fromStdString(error));
    if (m_recoveryDelegate)
        m_recoveryDelegate->lodFailed();
}

void LodView::placeByLayouts(int32_t module)
{
    RoomManager *facade = RoomManager::shareRoomManager();
    if (!facade || !m_room)
        return;
    // Applies the room's shared layouts for one module. The media file and the camera share this
    // panel, so a media layout is skipped while the camera view is up, and a camera layout while a
    // file is started or paused.
    std::vector<LayoutInfo> layouts;
    facade->GetAllSyncLayout(layouts);
    for (const LayoutInfo &layout : layouts) {
        if (layout.m_module != module)
            continue;
        // isHidden() asks about the view's own flag, so the answer holds even while the whole
        // panel is hidden.
        if (module == MediaModule && !m_asDrawView->isHidden())
            continue;
        if (module == AuxiliaryModule && !m_lodStatus.isEmpty()
            && m_lodStatus != QLatin1String("stop"))
            continue;
        m_room->resetLodView(layout);
    }
}

void LodView::OnLodStart(LiveodItem *item)
{
    if (!item)
        return;
    // Hidden before placeByLayouts, which would otherwise skip the media layouts. The status is
    // likewise set before resetMinlodView, which starts the moving picture only for a status that
    // is neither empty nor paused.
    m_asDrawView->hide();
    m_lodStatus = QStringLiteral("start");
    placeByLayouts(MediaModule);
    resetMinlodView(m_isMin);
    if (m_room) {
        m_room->setIsDsBegin(false);
        m_room->resetCursorStatus();
    }
    // Comes after resetMinlodView, which shows the layers by the previous file's m_isAudio; this
    // call sets them for the new file.
    setLodMessage(*item);
    m_backImageView->setStyleSheet(QStringLiteral("background-color: #000000;"));
    m_cokorView->setStyleSheet(QStringLiteral("background-color: transparent;"));
    m_userId = playerOf(item->m_id);
    m_totalTime = int32_t(item->m_totalTime);
    update(item->m_position);
    show();
    raise();
    m_tipView->hide();
    setMinStatus(QStringLiteral("插播中"), 45);
    followPlayPanel(*item, false);
    std::fprintf(stdout, "lodStatus1:%s\n", qPrintable(m_lodStatus));

    if (m_room && (m_room->myUserStatus() & MicrophoneOpen) != 0) {
        const QString text = Localized::string(MicrophoneOffKey);
        m_room->showPromptWindowWithMsg(text);
        NotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(NotificationNames::AddBroadcastMsg),
            {{QStringLiteral("msg"), text}});
    }
}

void LodView::OnLodPause(LiveodItem *item)
{
    if (!item)
        return;
    // Must precede setVideoLeave(true) below, because for a video it turns that flag off again.
    setLodMessage(*item);
    if (m_isAudio) {
        m_cokorView->hide();
        setBackImage(QStringLiteral(" 默认音乐"));
    } else if (m_videoSize.width() == 0) {
        setBackImage(QStringLiteral("默认视频关闭"));
    }
    m_totalTime = int32_t(item->m_totalTime);
    update(item->m_position);
    m_lodStatus = QStringLiteral("pause");
    // Set after update(), which turns it on.
    m_isLod = false;
    m_openGLView->setVideoLeave(true);
    m_tipView->show();
    m_tipView->raise();
    show();
    setMinStatus(QStringLiteral("插播已暂停"), 69);
    followPlayPanel(*item, true);
    std::fprintf(stdout, "lodStatus2:%s\n", qPrintable(m_lodStatus));
}

void LodView::OnLodStop(LiveodItem * /*item*/)
{
    // From here on placeByLayouts lets camera layouts through again. The item is not read, so a
    // null one is fine.
    m_lodStatus = QStringLiteral("stop");
    m_openGLView->setVideoLeave(true);
    m_openGLView->show();
    m_tipView->hide();
    hide();
    m_minBackView->hide();
    stopMovingPicture();
    m_userId = 0;
    m_playPanel->hide();
    m_isPause = false;
    std::fprintf(stdout, "lodStatus3:%s\n", qPrintable(m_lodStatus));
}

void LodView::OnLodPlaying(LiveodItem *item)
{
    if (!item)
        return;
    m_tipView->hide();
    show();
    // Progress reports also pass through followPlayPanel, which stores the newest position; a
    // later resume starts from there.
    update(item->m_position);
    followPlayPanel(*item, false);
}

void LodView::OnLodResourceAdd(LiveodItem *item)
{
    if (!item || item->m_id.empty())
        return;
    // The list holds one entry for an id: adding a known one replaces it in place and keeps its
    // order. Listeners are told in both cases.
    const auto same = std::find_if(m_mediaFiles.begin(), m_mediaFiles.end(), [&](const auto &f) {
        return f.m_id == item->m_id;
    });
    if (same != m_mediaFiles.end())
        *same = *item;
    else
        m_mediaFiles.append(*item);
    emit mediaFilesChanged();
}

void LodView::OnLodResourceRemove(const std::string &id)
{
    // Listeners are told only if something was really removed.
    if (m_mediaFiles.removeIf([&](const LiveodItem &f) { return f.m_id == id; }) > 0)
        emit mediaFilesChanged();
}

void LodView::followPlayPanel(const LiveodItem &item, bool paused)
{
    RoomManager *facade = RoomManager::shareRoomManager();
    const UserInfo *me = facade ? facade->getMyUserInfo() : nullptr;
    const int64_t player = playerOf(item.m_id);
    // Only the user whose number stands in the media id gets the panel. For others, or when the
    // own user is unknown, it is hidden and the stored item stays as it was.
    if (!me || player == 0 || me->m_userId != player) {
        m_playPanel->hide();
        return;
    }
    settingLodItem(item);
    m_isPause = paused;
    setPauseButtonText(paused);
    m_playPanel->show();
    m_playPanel->raise();
}

void LodView::setPauseButtonText(bool paused)
{
    // Named by what a press does: play on while paused, pause while playing.
    const QString text = paused ? QStringLiteral("继续") : QStringLiteral("暂停");
    m_pauseButton->setText(text);
    m_pauseButton->setToolTip(text);
}

// --- layouts -------------------------------------------------------------------------------------

void LodView::resetMinlodView(bool minimised)
{
    // Stored first because the frame methods read it to decide whether to show pictures.
    m_isMin = minimised;
    if (minimised) {
        m_minBackView->show();
        m_minBackView->raise();
        m_openGLView->hide();
        m_backImageView->hide();
        m_cokorView->hide();
        if (m_lodStatus.isEmpty() || m_lodStatus == QLatin1String("pause")) {
            m_processImageView->hide();
        } else {
            m_processImageView->setPixmap(
                ImageCatalogue::imageNamed(QStringLiteral("win-媒体共享+辅助摄像头")));
            m_processImageView->show();
            m_count = 0;
            mobileDisplayPositionAt(0);
            // A repeated call while minimised restarts the picture at phase 0 but keeps the
            // running timer, so there are never two.
            if (!m_timer) {
                m_timer = new QTimer(this);
                m_timer->setObjectName("movingPictureTimer");
                m_timer->setInterval(MovingPictureMs);
                connect(m_timer, &QTimer::timeout, this, &LodView::mobileDisplayPosition);
                m_timer->start();
            }
        }
        m_playTimeView->hide();
    } else {
        m_minBackView->hide();
        if (!m_isAudio)
            m_openGLView->show();
        m_backImageView->show();
        m_cokorView->show();
        stopMovingPicture();
        m_playTimeView->show();
        // The media and camera views are fitted by the last known frame sizes, so this has to
        // happen before those are zeroed below.
        const QRectF area = pictureArea();
        m_cokorView->setGeometry(area.toRect());
        m_backImageView->setGeometry(area.toRect());
        placeInArea(m_openGLView, fullFit(area.size(), QSizeF(m_videoSize)));
        placeInArea(m_asDrawView, fullFit(area.size(), QSizeF(dataSize())));
    }
    // No accepted frame has size 0 x 0, so the next one differs from the remembered size and gets
    // laid out, even if the picture's size has not changed.
    m_videoSize = QSize(0, 0);
    m_dataSize = QSize(0, 0);
}

void LodView::stopMovingPicture()
{
    // The pointer is cleared at once, while the timer is freed later by the event loop; the next
    // minimising then makes a new one.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_count = 0;
}

void LodView::mobileDisplayPosition()
{
    m_count = (m_count + 1) % 3;
    mobileDisplayPositionAt(m_count);
}

void LodView::mobileDisplayPositionAt(int64_t phase)
{
    // The picture is three 14-pixel phases side by side, 42 in all. Phases 0, 1 and 2 shift it to
    // 0, -14 and -28 behind the 14-pixel clip, so one phase shows at a time.
    m_processImageView->setGeometry(int(-14 * phase), 0, 42, 13);
}

// --- media video frames --------------------------------------------------------------------------

void LodView::OnVideoData4Render(
    int32_t nWidth, int32_t nHeight, uint32_t dwFrameFormat, float fDisplayRatio, FrameRef pData)
{
    // Unpacks the shared buffer for the raw overload below. A size over INT32_MAX is capped to
    // that odd number, which can never equal the even width * height * 2, so such a frame is
    // refused there.
    OnVideoData4Render(nWidth,
                       nHeight,
                       dwFrameFormat,
                       fDisplayRatio,
                       pData ? pData->data() : nullptr,
                       pData ? int32_t(std::min<int64_t>(pData->size(), INT32_MAX)) : 0);
}

void LodView::OnVideoData4Render(int32_t nWidth,
                                 int32_t nHeight,
                                 uint32_t /*dwFrameFormat*/,
                                 float /*fDisplayRatio*/,
                                 const uint8_t *pData,
                                 int32_t iLen)
{
    if (m_isMin) {
        m_openGLView->hide();
        return;
    }
    if (m_isAudio || !pData)
        return;
    // A media frame is exactly its pixels: any other length is a frame of another shape.
    if (nWidth <= 0 || nHeight <= 0 || int64_t(iLen) != int64_t(nWidth) * nHeight * 2
        || FrameRules::frameBytes(nWidth, nHeight, pData, iLen) == 0)
        return;
    showFrame(nWidth, nHeight, pData, iLen);
}

void LodView::showFrame(int32_t width, int32_t height, const uint8_t *data, int64_t length)
{
    m_openGLView->updateView(data, int32_t(length), QRectF(0, 0, width, height));
    const QSize size(width, height);
    // A new size needs a new layout, and resetPreviewFrame also makes the view draw again. Frames
    // of the same size skip that work.
    if (size != m_videoSize) {
        m_videoSize = size;
        resetPreviewFrame(width, height);
    } else if (m_lodStatus == QLatin1String("pause") && m_openGLView->videoLeave()) {
        // Paused, the view takes frames without showing them; the player sends a paused file
        // one picture only, that of the place it was moved to, which is drawn all the same.
        m_openGLView->update();
    }
}

void LodView::resetPreviewFrame(int32_t width, int32_t height)
{
    m_openGLView->show();
    m_openGLView->setVideoLeave(false);
    m_cokorView->setStyleSheet(QStringLiteral("background-color: #000000;"));
    // The area is taken anew each time, since the panel may have been resized since the last
    // layout.
    const QRectF area = pictureArea();
    m_cokorView->setGeometry(area.toRect());
    m_backImageView->setGeometry(area.toRect());
    const QRectF fit = previewFit(area.size(), QSizeF(width, height));
    if (!fit.isEmpty())
        placeInArea(m_openGLView, fit);
}

// --- the auxiliary camera ------------------------------------------------------------------------

QSize LodView::dataSize() const
{
    return m_dataSize;
}

void LodView::onDsBegin()
{
    show();
    raise();
    setLayerColours(this, "383B42", "383B42", 1);
    // Showing this view also marks the camera as active: placeByLayouts then skips media layouts
    // and timeBarReacts answers false.
    m_asDrawView->show();
    m_nameLabel->setText(QStringLiteral("辅助摄像头"));
    m_backImageView->setStyleSheet(QStringLiteral("background-color: #000000;"));
    placeByLayouts(AuxiliaryModule);
}

void LodView::onDsEnd()
{
    m_asDrawView->hide();
    hide();
}

void LodView::OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height)
{
    // A frame the auxiliary view would not take changes nothing here either: no size without
    // pixels is laid out.
    if (!data || AsDrawView::frameBytes(width, height, int64_t(dataLen)) == 0)
        return;
    const QSize size(width, height);
    // The layout is redone only for a changed size, or for the first frame after resetMinlodView
    // has zeroed it.
    if (size != m_dataSize) {
        m_dataSize = size;
        openGLViewAdaptScreen(size);
    }
    // Done for each accepted frame, so the view appears even if onDsBegin has not run before.
    m_asDrawView->show();
    m_asDrawView->updateView(data, QRect(0, 0, width, height), int64_t(dataLen));
}

void LodView::openGLViewAdaptScreen(const QSize &size)
{
    std::fprintf(stdout, "dataSize:%d,%d\n", size.width(), size.height());
    // Despite the method's name, the media view is only hidden here; the view being fitted is the
    // auxiliary one.
    m_openGLView->hide();
    m_cokorView->setStyleSheet(QStringLiteral("background-color: #000000;"));
    const QRectF area = pictureArea();
    m_backImageView->setGeometry(area.toRect());
    const QRectF fit = auxiliaryFit(area.size(), QSizeF(size));
    if (!fit.isEmpty())
        placeInArea(m_asDrawView, fit);
}

// --- the time bar --------------------------------------------------------------------------------

bool LodView::timeBarReacts() const
{
    // The time bar belongs to a media file in the full form, so it stays still without a room,
    // with the camera view up, or when minimised.
    if (!m_room || !m_asDrawView->isHidden())
        return false;
    const LayoutInfo layout = m_room->layoutInfo();
    return layout.m_module == MediaModule && layout.m_state != MinimisedState;
}

void LodView::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!timeBarReacts())
        return;
    const bool inStrip = event->position().y() >= height() - TimeBarHotHeight
                         && event->position().y() <= height() && event->position().x() >= 0
                         && event->position().x() <= width();
    // A slide starts only when the pointer crosses the strip's edge, not on every move within it.
    // With a height of 400 the strip runs from 300 to 400.
    if (inStrip && m_isHiddenTimeView) {
        m_isHiddenTimeView = false;
        showOrHiddenTimeView();
    } else if (!inStrip && !m_isHiddenTimeView) {
        m_isHiddenTimeView = true;
        showOrHiddenTimeView();
    }
}

void LodView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // A pointer that leaves the panel straight from the strip sends no further move event here, so
    // the bar is put away on leaving.
    if (!timeBarReacts() || m_isHiddenTimeView)
        return;
    m_isHiddenTimeView = true;
    showOrHiddenTimeView();
}

void LodView::showOrHiddenTimeView()
{
    // Two slides must not move the bar at once. One cut short this way does not emit finished, so
    // timeBarAnimationDidStop runs only for a slide that reaches its end.
    if (m_timeBarSlide)
        m_timeBarSlide->stop();
    const int shownY = height() - int(TimeBarHeight);
    m_timeBarSlide = new QPropertyAnimation(m_playTimeView, "pos", this);
    m_timeBarSlide->setDuration(TimeBarSlideMs);
    if (m_isHiddenTimeView) {
        m_timeBarSlide->setStartValue(QPoint(0, shownY + 20));
        m_timeBarSlide->setEndValue(QPoint(0, height()));
    } else {
        // Coming in, start and end are the same, so the bar stands in place at once. Going out, it
        // starts 20 pixels lower than shown and slides below the edge.
        m_timeBarSlide->setStartValue(QPoint(0, shownY));
        m_timeBarSlide->setEndValue(QPoint(0, shownY));
    }
    connect(m_timeBarSlide, &QPropertyAnimation::finished, this, &LodView::timeBarAnimationDidStop);
    // The animation frees itself once it stops, whether it ran out or was stopped above.
    m_timeBarSlide->start(QAbstractAnimation::DeleteWhenStopped);
}

void LodView::timeBarAnimationDidStop()
{
    // Places the bar by the present height and flag, which corrects the end point if the panel was
    // resized during the slide.
    m_playTimeView->setGeometry(0,
                                m_isHiddenTimeView ? height() : height() - int(TimeBarHeight),
                                width(),
                                int(TimeBarHeight));
}

// --- play panel ----------------------------------------------------------------------------------

void LodView::playPause()
{
    RoomManager *facade = RoomManager::shareRoomManager();
    if (!facade)
        return;
    // The button's text is left alone here; followPlayPanel sets it when the service reports the
    // start or pause. Playing on sends the stored position, raised to at least 0 before it becomes
    // unsigned.
    if (m_isPause) {
        m_isPause = false;
        // The service decides whose request it takes; a refused one changes nothing anywhere.
        if (!facade->LodStart(m_playingId, uint32_t(std::max(0, m_currentTime)), m_repeat))
            std::fprintf(stdout, "[LodView] media file start refused\n");
        m_imLoding = true;
    } else {
        m_isPause = true;
        if (!facade->LodPause(m_playingId))
            std::fprintf(stdout, "[LodView] media file pause refused\n");
    }
}

void LodView::playStop()
{
    // Sends the request only; the panel is hidden and the state reset when OnLodStop arrives.
    if (RoomManager *facade = RoomManager::shareRoomManager())
        if (!facade->LodStop(m_playingId))
            std::fprintf(stdout, "[LodView] media file stop refused\n");
}

void LodView::changeLodProgress()
{
    if (RoomManager *facade = RoomManager::shareRoomManager()) {
        // The slider counts in milliseconds, as update() gives it the file's length and position,
        // so its value goes to LodSkip unconverted.
        const int32_t to = std::max(0, m_playtimeline->value());
        if (!facade->LodSkip(m_playingId, uint32_t(to)))
            std::fprintf(stdout, "[LodView] media file seek refused\n");
        else
            m_currentTime = to; // a paused file plays on from where it was moved to
    }
}
