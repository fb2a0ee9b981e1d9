/*
 * Arranges the stage as two groups in a row, teacher seats and interactive seats, and adds or
 * removes tiles as users take and leave them. StageHost supplies the seats as comma-separated id
 * lists; the tile arrays are compared with these, and ids no longer listed are passed to the host
 * to be taken off. Seat changes edit the arrays and call resetView, which works out the frames
 * from the array sizes. While no teacher is seated, a placeholder can stand in the teacher array,
 * so its entries must be cast before they are used as tiles.
 */
#include "stage/StageView.h"

#include "bridge/UserInfoBits.h"
#include "stage/StageGeometry.h"
#include "stage/StageHost.h"
#include "ui/Geometry.h"

#include <algorithm>

namespace {

QWidget *groupView(QWidget *parent, const char *name)
{
    // The parent owns the group. Mouse tracking delivers move events even with no button pressed.
    auto *group = new QWidget(parent);
    group->setObjectName(name);
    group->setAttribute(Qt::WA_TranslucentBackground);
    group->setMouseTracking(true);
    return group;
}

// "12,15" gives two entries, but an empty string gives one empty entry, not none. A size of 1 can
// therefore mean nobody is seated, which is why callers also test the string itself.
QStringList parts(const QString &list)
{
    return list.split(',');
}

} // namespace

StageView::StageView(QWidget *parent)
    : StageBaseView(parent)
{
    setObjectName("stageView");
    setAutoFillBackground(true);
    m_rostrumBackView = groupView(this, "rostrumBackView");
    m_askBackView = groupView(this, "askBackView");
    // The groups start with no width but full height, because tile frames are flipped against the
    // group's height. resetView gives them their real frames.
    m_rostrumBackView->setGeometry(0, 0, 0, height());
    m_askBackView->setGeometry(0, 0, 0, height());
}

RostrumView *StageView::getRostrumView(int64_t userId) const
{
    for (QWidget *entry : m_rostromViewArray) {
        // The placeholder shares this array; if its id matches, the cast yields null.
        if (entryId(entry) == userId)
            return qobject_cast<RostrumView *>(entry);
    }
    return nullptr;
}

CustomAskerView *StageView::getAskView(int64_t userId) const
{
    for (CustomAskerView *tile : m_askViewArray) {
        if (tile->identifierId() == userId)
            return tile;
    }
    return nullptr;
}

// A list of CustomAskerView pointers does not convert to a list of QWidget pointers, so the menu
// helpers get a copy. The order is kept, so an index into the copy also fits m_askViewArray.
QList<QWidget *> StageView::askEntries() const
{
    QList<QWidget *> entries;
    for (CustomAskerView *tile : m_askViewArray)
        entries.append(tile);
    return entries;
}

// Separators are hidden rather than deleted, so that resetView can use them again.
void StageView::hideSeparators()
{
    for (QWidget *separator : m_separators)
        separator->hide();
}

void StageView::resetView()
{
    const qreal W = width();
    const qreal H = height();
    const auto row = StageGeometry::rowLayout(
        W, H, int(m_rostromViewArray.size()), int(m_askViewArray.size()));
    m_width = row.tileWidth;
    // An id of 0 means nothing floats. The test for 0 matters because a tile whose identifier is
    // not a number also reads as 0.
    const int64_t floating = StageHost::current().previewId();

    const auto placeTile = [&](QWidget *entry, const QRectF &frame, QWidget *group) {
        auto *tile = qobject_cast<StageTileView *>(entry);
        if (!tile || (floating != 0 && tile->identifierId() == floating))
            return; // the placeholder keeps its own frame; the floating tile keeps its frame
        tile->setGeometry(Geometry::fromBottomLeftRect(frame, group->height()));
        tile->resetOpenGlFrame();
    };
    // The groups are framed before their tiles, since placeTile converts from the lower left with
    // the group's current height.
    m_rostrumBackView->setGeometry(Geometry::fromBottomLeftRect(row.rostrumBack, H));
    m_askBackView->setGeometry(Geometry::fromBottomLeftRect(row.askBack, H));
    for (int i = 0; i < m_rostromViewArray.size(); ++i)
        placeTile(m_rostromViewArray.at(i), row.rostrum.at(i), m_rostrumBackView);
    for (int j = 0; j < m_askViewArray.size(); ++j)
        placeTile(m_askViewArray.at(j), row.asker.at(j), m_askBackView);

    // Hiding all of them first leaves the surplus hidden when the row has shrunk. The loop then
    // creates a separator only when k reaches the end of the list.
    hideSeparators();
    for (int k = 0; k < row.separators.size(); ++k) {
        if (k == m_separators.size()) {
            auto *separator = new QWidget(this);
            separator->setObjectName("separator");
            separator->setAutoFillBackground(true);
            QPalette palette = separator->palette();
            palette.setColor(QPalette::Window, Qt::black);
            separator->setPalette(palette);
            m_separators.append(separator);
        }
        QWidget *separator = m_separators.at(k);
        // Between the tiles only: as high as the tiles standing on the bottom edge, so that no
        // line runs above them through the band.
        separator->setGeometry(Geometry::fromBottomLeftRect(
            QRectF(row.separators.at(k), 0, 2, std::min(H, row.tileHeight)), H));
        separator->show();
        separator->raise();
    }
}

void StageView::setFastGoStageView()
{
    // Only a newly made placeholder is appended, so a null result adds no entry to the array.
    if (FastGoStageView *made = makeFastGoStageView(m_rostrumBackView))
        m_rostromViewArray.append(made);
    hideSeparators();
    if (!m_fastGoStageView)
        return;

    StageHost &host = StageHost::current();
    QSizeF area = host.placeholderArea();
    if (area.isEmpty())
        area = QSizeF(width(), height() - 2);
    // With up to six listed seats the width is a seventh of the area less 12: 1412 gives 200. From
    // seven on, the tiles present plus one share the area less 16: 1416 with seven tiles gives
    // 175.
    const qreal pw = parts(host.askerIdStr()).size() < 7
                         ? (area.width() - 12) / 7
                         : (area.width() - 16) / (m_askViewArray.size() + 1);
    const qreal ph = area.height();
    m_fastGoStageView->setGeometry(
        Geometry::fromBottomLeftRect(QRectF(0, 2, pw, ph), m_rostrumBackView->height()));
    // For a placeholder 200 wide and 146 high the points are (80, 60) and (65, 20).
    m_fastGoStageView->layoutContent(QPointF((pw - 40) / 2, (ph - 46) / 2 + 10),
                                     QPointF((pw - 70) / 2, 20));
}

void StageView::fastGoRostrumView()
{
    StageBaseView::fastGoRostrumView();
    StageHost &host = StageHost::current();
    host.hideGuideView();
    // The class guide is shown only while isStart is 0, and only to a user on the teacher side.
    if (host.isStart() == 0 && m_myUser && UserInfoBits::isTeacherSide(*m_myUser))
        host.showClassGuideView();
}

void StageView::placeholderStep()
{
    if (!StageHost::current().rostrumIdStr().isEmpty()) {
        if (m_fastGoStageView) {
            // The entry leaves the array while the pointer is still at hand; otherwise the array
            // would keep a dropped widget.
            m_rostromViewArray.removeAll(m_fastGoStageView.data());
            dropFastGoStageView();
        }
    } else {
        setFastGoStageView();
    }
}

// A userId of 0 adds no tile, but the placeholder, the stale check, the layout and the lists are
// still brought up to date.
void StageView::userGoRostrumStage(int64_t userId)
{
    StageHost &host = StageHost::current();
    const int64_t me = host.myUserId();
    if (userId == me && m_myUser && UserInfoBits::isTeacherSide(*m_myUser)
        && host.isNeedSetPresentor()) {
        host.setPresenter(me);
        host.resetPresentorEndAsBroswer(me);
    }

    // Runs before the tiles are counted, so that a placeholder about to go does not take part in
    // the new tile's width.
    placeholderStep();
    const QString seats = host.rostrumIdStr();
    const QStringList seated = parts(seats);

    QWidget *existing = nullptr;
    for (QWidget *entry : m_rostromViewArray) {
        if (entryId(entry) == userId) {
            existing = entry;
            break;
        }
    }
    // A user who already has a tile keeps it; only the like count is asked for again, and only if
    // the seat list still names the user.
    if (existing && userId != 0) {
        if (seated.contains(QString::number(userId)))
            host.getPraiseInfo("favour", userId);
    } else if (!existing && userId != 0) {
        const int R = int(m_rostromViewArray.size());
        const int A = int(m_askViewArray.size());
        const qreal w = StageGeometry::newTileWidth(width(), R, A);
        auto *tile = new RostrumView(QString::number(userId), m_rostrumBackView);
        // A provisional frame just after the last entry: with two entries and a width of 200 it
        // starts at 400. resetView sets the final one.
        tile->setGeometry(Geometry::fromBottomLeftRect(QRectF(w * R, 0, w, height()),
                                                       m_rostrumBackView->height()));
        tile->show();
        m_rostromViewArray.append(tile);
        tile->setRostuserGoStage(userId);
        tile->setUserInfo(userId);
        host.getPraiseInfo("favour", userId);
    }

    // Three entries against "12,15" start the check. The empty list needs its own test because it
    // splits into one entry, so a single leftover tile would not exceed it.
    if (m_rostromViewArray.size() > seated.size() || seats.isEmpty()) {
        // The ids are gathered first so that no seat is taken off during the walk;
        // userOffRostrumStage removes entries from this same array.
        QList<int64_t> stale;
        for (QWidget *entry : m_rostromViewArray) {
            if (!seated.contains(entryIdentifier(entry)))
                stale.append(entryId(entry));
        }
        for (int64_t id : stale)
            host.getoffRostrum(id);
    }
    resetView();
    reloadUserLists();
}

void StageView::userOffRostrumStage(int64_t userId)
{
    StageHost &host = StageHost::current();
    if (userId != 0) {
        if (RostrumView *tile = getRostrumView(userId)) {
            tile->setRostuserOffStage(userId);
            // The tile leaves the array before it is removed, so the layout below neither counts
            // nor touches it.
            m_rostromViewArray.removeAll(tile);
            removeTile(tile);
        }
    }
    // Applies to my own id even when no tile was found for it.
    if (userId == host.myUserId()) {
        host.stopMyScreenShare();
        host.resetCursorStatus();
    }
    // With the last teacher gone the placeholder returns, before resetView so that the layout
    // counts it.
    if (host.rostrumIdStr().isEmpty() && !m_fastGoStageView)
        setFastGoStageView();
    resetView();
    reloadUserLists();
}

void StageView::userWhoGoAskerStage(int64_t userId)
{
    StageHost &host = StageHost::current();
    const QString seats = host.askerIdStr();
    placeholderStep();

    CustomAskerView *tile = getAskView(userId);
    if (!tile && userId != 0) {
        const int R = int(m_rostromViewArray.size());
        const int A = int(m_askViewArray.size());
        const qreal w = StageGeometry::newTileWidth(width(), R, A);
        tile = new CustomAskerView(QString::number(userId), m_askBackView);
        tile->setGeometry(
            Geometry::fromBottomLeftRect(QRectF(w * A, 0, w, height()), m_askBackView->height()));
        m_askViewArray.append(tile);
        tile->showAskeringUserInfo(userId);
        if (host.anno())
            tile->annoImage()->show();
        host.getPraiseInfo("medal", userId);
    }
    // Also done when my tile already existed, so taking the seat again sends the settings again.
    if (tile && userId != 0 && userId == host.myUserId())
        tile->setVideoReloultionAndFps();
    resetView();
    // Shown only after the layout, so a new tile does not appear at its provisional frame first.
    if (tile)
        tile->show();

    // This check follows the last use of tile, which may itself be stale when the seat list does
    // not name the user.
    const QStringList seated = parts(seats);
    if (m_askViewArray.size() > seated.size() || seats.isEmpty()) {
        QList<int64_t> stale;
        for (CustomAskerView *entry : m_askViewArray) {
            if (!seated.contains(entry->identifier()))
                stale.append(entry->identifierId());
        }
        for (int64_t id : stale)
            host.getoffAsker(id);
    }
    reloadUserLists();
}

void StageView::userWhoOffAskerStage(int64_t userId)
{
    StageHost &host = StageHost::current();
    if (CustomAskerView *tile = getAskView(userId)) {
        // The tile clears its user while it is still in the array; then it is taken out and
        // removed, and the remaining tiles are laid out.
        tile->userGoOffStage(tile->identifierId());
        m_askViewArray.removeAll(tile);
        removeTile(tile);
    }
    if (host.rostrumIdStr().isEmpty() && !m_fastGoStageView)
        setFastGoStageView();
    resetView();
    reloadUserLists();
    if (userId == host.myUserId())
        host.resetCursorStatus();
}

// Shows each seated user again from the library's record, which refreshes the presenter marks
// along with the rest. The cast skips the placeholder.
void StageView::updateUserPresentor()
{
    for (CustomAskerView *tile : m_askViewArray)
        tile->showAskeringUserInfo(tile->identifierId());
    for (QWidget *entry : m_rostromViewArray) {
        if (auto *tile = qobject_cast<RostrumView *>(entry))
            tile->setUserInfo(tile->identifierId());
    }
}

void StageView::setVideoReloultionAndFps()
{
    for (CustomAskerView *tile : m_askViewArray)
        tile->setVideoReloultionAndFps();
    for (QWidget *entry : m_rostromViewArray) {
        if (auto *tile = qobject_cast<RostrumView *>(entry))
            tile->setVideoReloultionAndFps();
    }
}

void StageView::showOperaView(const QPoint &windowPoint)
{
    if (StageHost::current().shareShowsRaisedHands())
        return;
    // The menu stands over one tile at a time: opening it over one row forgets the other's.
    if (openMenuOver(m_rostromViewArray, windowPoint, m_rosIndex)) {
        // An index of -1 means that no tile of that row has the menu.
        m_askIndex = -1;
        return;
    }
    // Reached only when no menu opened over the teacher row, so that row is told the pointer is
    // elsewhere before the interactive row is tried.
    leftEntry(m_rostromViewArray, windowPoint, m_rosIndex);
    const QList<QWidget *> asks = askEntries();
    if (openMenuOver(asks, windowPoint, m_askIndex))
        m_rosIndex = -1;
    leftEntry(asks, windowPoint, m_askIndex);
}
