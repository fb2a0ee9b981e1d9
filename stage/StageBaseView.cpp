/*
 * Runs what is common to a stage: it passes user records, sound levels, video frames and praise
 * counts to the tile of the user concerned, and opens and closes the operation menu as the pointer
 * moves. m_isContain and an entry index remember the entry whose menu was opened; openMenuOver
 * sets them, leftEntry and leaveEvent clear them and start a short check that hides the menu
 * unless the host reports it in use. Mouse tracking is spread to all widgets below the stage,
 * because the hover code depends on their moves. A teacher-side viewer can also get a placeholder
 * for taking a seat.
 */
#include "stage/StageBaseView.h"

#include "bridge/UserInfoBits.h"
#include "platform/ImageCatalogue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "roomstate/RoomDataKeys.h"
#include "stage/StageHost.h"
#include "ui/Geometry.h"

#include <QChildEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The time the pointer has to get from a tile onto the menu before the menu is hidden.
constexpr int HoverCheckMs = 100;

} // namespace

// --- the placeholder -------------------------------------------------------------------------------

FastGoStageView::FastGoStageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("fastGoStage");
    // A plain QWidget subclass paints its style sheet background only with this attribute. The
    // object name above is what the selector matches, which keeps the border off the labels
    // inside.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#fastGoStage { background: #40454D; border: 1px solid #40454D; }");

    m_textField = new QLabel(QStringLiteral("上互动席"), this);
    m_textField->setTextFormat(Qt::PlainText);
    m_textField->setAlignment(Qt::AlignCenter);
    m_textField->setStyleSheet("background: #2F9AFF; color: white; border-radius: 10px;");

    m_imageView = new QLabel(this);
    m_imageView->setScaledContents(true);
    m_imageView->setPixmap(ImageCatalogue::imageNamed(QStringLiteral("上互动席")));

    m_button = new QPushButton(this);
    m_button->setFlat(true);
    m_button->setStyleSheet("background: transparent; border: none;");
    m_button->setCursor(Qt::PointingHandCursor);
    // The button lies over the picture and the words: a screen reader reads the words.
    m_button->setAccessibleName(m_textField->text());
    connect(m_button, &QPushButton::clicked, this, &FastGoStageView::pressed);
}

// Both origins count from the bottom left, so the conversion needs the current height; the result
// holds until the height changes. The button covers the whole widget and is raised last, so a
// click on the picture or the words lands on it.
void FastGoStageView::layoutContent(QPointF imageOrigin, QPointF textOrigin)
{
    const qreal h = height();
    m_imageView->setGeometry(Geometry::fromBottomLeftRect(QRectF(imageOrigin, QSizeF(40, 46)), h));
    m_textField->setGeometry(Geometry::fromBottomLeftRect(QRectF(textOrigin, QSizeF(70, 20)), h));
    m_button->setGeometry(rect());
    m_button->raise();
}

// --- the common stage ------------------------------------------------------------------------------

StageBaseView::StageBaseView(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, moves arrive only while a mouse button is held, and hovering would open no
    // menu.
    setMouseTracking(true);
    m_hoverCheck = new QTimer(this);
    m_hoverCheck->setSingleShot(true);
    m_hoverCheck->setInterval(HoverCheckMs);
    // The state is read when the timer fires, not when it starts, so a pointer that has reached
    // the menu by then keeps it open.
    connect(m_hoverCheck, &QTimer::timeout, this, [] {
        StageHost &host = StageHost::current();
        if (!host.isInVideoOperation())
            host.hiddenVideoOperationView();
    });

    NotificationCenter &centre = NotificationCenter::defaultCenter();
    centre.addObserver(
        this, NotificationNames::GetThumsLabelNumber, [this](const QVariantMap &info) {
            takeLikeCount(info.value("userId").toLongLong(),
                          info.value("result").toLongLong(),
                          info.value("number").toString());
        });
    centre.addObserver(
        this, NotificationNames::GetCurrentMedalNumber, [this](const QVariantMap &info) {
            takeMedalCount(info.value("userId").toLongLong(),
                           info.value("result").toLongLong(),
                           info.value("number").toString());
        });
}

void StageBaseView::setMyUserInfo(const UserInfo *user)
{
    // The pointer itself is kept, so the record has to outlive its use here or be replaced by
    // another call. It is stored first because makeFastGoStageView gives nothing without a
    // teacher-side viewer.
    m_myUser = user;
    if (user && UserInfoBits::isTeacherSide(*user)) {
        setFastGoStageView();
        resetView();
    }
}

int64_t StageBaseView::entryId(const QWidget *entry)
{
    // An identifier that is not a number gives id 0.
    return entryIdentifier(entry).toLongLong();
}

QString StageBaseView::entryIdentifier(const QWidget *entry)
{
    // An entry that is not a StageTileView is taken to be the placeholder.
    if (const auto *tile = qobject_cast<const StageTileView *>(entry))
        return tile->identifier();
    return FastGoStageView::identifier();
}

FastGoStageView *StageBaseView::makeFastGoStageView(QWidget *parent)
{
    // Callers have to expect null: for a second placeholder, before the viewer is known, and for a
    // viewer who is not on the teacher side.
    if (m_fastGoStageView || !m_myUser || !UserInfoBits::isTeacherSide(*m_myUser))
        return nullptr;
    m_fastGoStageView = new FastGoStageView(parent);
    connect(m_fastGoStageView, &FastGoStageView::pressed, this, &StageBaseView::fastGoRostrumView);
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_fastGoStageView->show();
    return m_fastGoStageView;
}

void StageBaseView::dropFastGoStageView()
{
    if (!m_fastGoStageView)
        return;
    removeTile(m_fastGoStageView);
    // Cleared so that makeFastGoStageView can build a new one; the old widget is deleted later.
    m_fastGoStageView = nullptr;
}

void StageBaseView::fastGoRostrumView()
{
    // Hidden but not dropped: the placeholder still exists, and makeFastGoStageView returns null
    // until dropFastGoStageView has run.
    if (m_fastGoStageView)
        m_fastGoStageView->hide();
    StageHost &host = StageHost::current();
    const int64_t me = host.myUserId();
    host.setRoomData(QString::fromLatin1(RoomDataKeys::TeacherVideoSeat), QString::number(me));
    host.uploadPodiumTask(me, me, 1);
}

void StageBaseView::removeTile(QWidget *tile)
{
    // Leaves the screen and the parent at once, while the deletion waits for the event loop. A
    // signal or event handler of the tile that is still running can therefore finish.
    tile->hide();
    tile->setParent(nullptr);
    tile->deleteLater();
}

void StageBaseView::reloadUserLists()
{
    StageHost::current().reloadUserLists();
}

void StageBaseView::updateUserInfo(int64_t userId)
{
    const UserInfo *user = StageHost::current().user(userId);
    if (!user)
        return;
    // The role picks the kind of tile to look for. A user without a record was left out above, and
    // the tile keeps what it shows.
    if (UserInfoBits::isTeacherSide(*user)) {
        if (RostrumView *tile = getRostrumView(userId))
            tile->setUserInfo(userId);
    } else if (CustomAskerView *tile = getAskView(userId)) {
        tile->showAskeringUserInfo(userId);
    }
}

void StageBaseView::setUserAudioSpeakerLevel(uint16_t level, int64_t userId)
{
    // The level comes without a role, so both kinds of tile are tried.
    if (CustomAskerView *tile = getAskView(userId))
        tile->userAudioSpeakerLevel(level);
    if (RostrumView *tile = getRostrumView(userId))
        tile->userAudioSpeakerLevel(level);
}

void StageBaseView::userVideoUserId(int64_t userId, bool leave)
{
    // The set is updated even when the user has no tile. Teacher and interactive seats share it,
    // keyed by user id alone.
    if (leave)
        m_stoppedVideos.insert(userId);
    else
        m_stoppedVideos.remove(userId);
    if (RostrumView *tile = getRostrumView(userId))
        tile->userVideoLeave(leave);
}

void StageBaseView::askerVideoJoin(int64_t userId)
{
    m_stoppedVideos.remove(userId);
    if (CustomAskerView *tile = getAskView(userId))
        tile->userVideoLeave(false);
}

void StageBaseView::askerVedioLeave(int64_t userId)
{
    m_stoppedVideos.insert(userId);
    if (CustomAskerView *tile = getAskView(userId))
        tile->userVideoLeave(true);
}

void StageBaseView::OnVideoData4RenderUserId(const StageFrame &frame)
{
    RostrumView *tile = getRostrumView(frame.userId);
    // Frames for a hidden tile are dropped. A frame without a buffer is passed on with size 0.
    if (tile && !tile->isHidden()) {
        tile->OnVideoData4Render(frame.width,
                                 frame.height,
                                 frame.format,
                                 frame.displayRatio,
                                 frame.bytes,
                                 int32_t(frame.bytes ? frame.bytes->size() : 0));
    }
}

void StageBaseView::OnVideoData4Render(const StageFrame &frame)
{
    CustomAskerView *tile = getAskView(frame.userId);
    if (tile && !tile->isHidden()) {
        tile->OnVideoData4Render(frame.width,
                                 frame.height,
                                 frame.format,
                                 frame.displayRatio,
                                 frame.bytes,
                                 int32_t(frame.bytes ? frame.bytes->size() : 0));
    }
}

void StageBaseView::takeLikeCount(int64_t userId, int64_t result, const QString &number)
{
    // A failed request leaves the old like count standing, whereas takeMedalCount writes "0" in
    // that case. A notification without a result reads as 0 and so counts as a success.
    if (result != 0)
        return;
    if (RostrumView *tile = getRostrumView(userId))
        tile->setCountText(number);
}

void StageBaseView::takeMedalCount(int64_t userId, int64_t result, const QString &number)
{
    if (CustomAskerView *tile = getAskView(userId))
        tile->setCountText(result == 0 ? number : QStringLiteral("0"));
}

QRect StageBaseView::windowFrame(const QWidget *entry) const
{
    // Window coordinates, to match the scenePosition of the mouse events that the frames are
    // compared with.
    return QRect(entry->mapTo(window(), QPoint(0, 0)), entry->size());
}

bool StageBaseView::openMenuOver(const QList<QWidget *> &entries,
                                 const QPoint &point,
                                 int32_t &index)
{
    StageHost &host = StageHost::current();
    for (int32_t i = 0; i < entries.size(); ++i) {
        QWidget *entry = entries.at(i);
        const QRect frame = windowFrame(entry);
        if (!frame.contains(point) || entry->isHidden())
            continue;
        // The menu already open over this entry stays as it is; one still open over the tile the
        // pointer came from moves to this one at once.
        const bool overThisEntry = m_isContain && index == i;
        // Moving from entry 0 to entry 1 finds index 0 and i 1, so the menu moves over. Over the
        // same entry it opens again only if it has been hidden meanwhile.
        if (host.videoOperaViewHidden() || !overThisEntry) {
            // A check started on leaving the previous entry may still be pending and would hide
            // the menu just opened.
            m_hoverCheck->stop();
            host.showViewOperaView(entryId(entry), frame);
            m_isContain = true;
            index = i;
            return true;
        }
    }
    return false;
}

bool StageBaseView::leftEntry(const QList<QWidget *> &entries, const QPoint &point, int32_t &index)
{
    for (int32_t i = 0; i < entries.size(); ++i) {
        // Only the remembered entry can be left; the others are skipped, although the pointer is
        // outside them too. The menu is not hidden here but by the check, so the pointer can still
        // reach it.
        if (!windowFrame(entries.at(i)).contains(point) && m_isContain && i == index) {
            m_isContain = false;
            index = -1;
            m_hoverCheck->start();
            return true;
        }
    }
    return false;
}

void StageBaseView::mouseMoveEvent(QMouseEvent *event)
{
    showOperaView(event->scenePosition().toPoint());
}

void StageBaseView::enterEvent(QEnterEvent *event)
{
    // Entering can put the pointer straight onto a tile, so the menu need not wait for the next
    // move.
    showOperaView(event->scenePosition().toPoint());
}

void StageBaseView::leaveEvent(QEvent * /*event*/)
{
    // Out of the stage straight from a tile (onto the menu, or anywhere else): the same check as
    // leaving the tile within the stage decides in 0.1 s.
    if (m_isContain) {
        m_isContain = false;
        // Both indexes are cleared, as m_isContain does not tell which of the two lists the entry
        // belongs to.
        m_rosIndex = -1;
        m_askIndex = -1;
        m_hoverCheck->start();
        return;
    }
    // No entry was remembered, so there is no way from tile to menu to wait for, and the menu is
    // hidden at once unless in use.
    StageHost &host = StageHost::current();
    if (!host.isInVideoOperation())
        host.hiddenVideoOperationView();
}

void StageBaseView::mousePressEvent(QMouseEvent *event)
{
    // An accepted press stops here and does not travel on to the parent widget.
    event->accept();
}

void StageBaseView::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // A child just added may still be under construction; the polish event comes later, and by
    // then its own parts can be reached as well.
    if (event->added() || event->polished())
        followPointerOver(event->child());
}

bool StageBaseView::eventFilter(QObject *watched, QEvent *event)
{
    // A part added to a widget under the stage (a tile's late parts, a frame view given back).
    const QEvent::Type type = event->type();
    // childEvent sees direct children only, so deeper ones are caught through the filter. The
    // ancestor test leaves out widgets that have moved away from the stage but still carry the
    // filter.
    if ((type == QEvent::ChildAdded || type == QEvent::ChildPolished) && watched->isWidgetType()
        && isAncestorOf(static_cast<QWidget *>(watched)))
        followPointerOver(static_cast<QChildEvent *>(event)->child());
    return QWidget::eventFilter(watched, event);
}

void StageBaseView::followPointerOver(QObject *object)
{
    if (!object || !object->isWidgetType())
        return;
    auto *widget = static_cast<QWidget *>(object);
    // Children do not inherit tracking, so the walk goes down the whole subtree. Objects that are
    // not widgets, such as layouts, end it.
    widget->setMouseTracking(true);
    widget->installEventFilter(this); // installing twice keeps one filter
    for (QObject *child : widget->children())
        followPointerOver(child);
}
