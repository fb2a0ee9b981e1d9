/*
 * Lays out the stage as one wall of cells: every entry, placeholder or tile, sits in m_viewArray,
 * and its place in that list is its place on the wall. The seat calls first change the list, then
 * call resetView, which takes the cells and grid lines from StageGeometry::wallLayout, and then
 * have the user lists reloaded. The placeholder stands in while the teacher seat list is empty,
 * and several paths can create or drop it. Code that changes m_viewArray must therefore call
 * resetView afterwards, or the tiles keep the geometry of the old count.
 */
#include "stage/StageWallView.h"

#include "bridge/UserInfoBits.h"
#include "stage/StageGeometry.h"
#include "stage/StageHost.h"
#include "ui/Geometry.h"

StageWallView::StageWallView(QWidget *parent)
    : StageBaseView(parent)
{
    setObjectName("stageWallView");
}

RostrumView *StageWallView::getRostrumView(int64_t userId) const
{
    for (QWidget *entry : m_viewArray) {
        auto *tile = qobject_cast<RostrumView *>(entry);
        if (tile && tile->identifierId() == userId)
            return tile;
    }
    return nullptr;
}

CustomAskerView *StageWallView::getAskView(int64_t userId) const
{
    for (QWidget *entry : m_viewArray) {
        auto *tile = qobject_cast<CustomAskerView *>(entry);
        if (tile && tile->identifierId() == userId)
            return tile;
    }
    return nullptr;
}

// Grid lines are made on demand, kept in the list and reused by later layouts, with this view as
// their Qt parent. The background fill must be on, because a plain QWidget child would not paint
// its black Window colour otherwise.
QWidget *StageWallView::line(QList<QWidget *> &lines, int index)
{
    while (lines.size() <= index) {
        auto *made = new QWidget(this);
        made->setObjectName("gridLine");
        made->setAutoFillBackground(true);
        QPalette palette = made->palette();
        palette.setColor(QPalette::Window, Qt::black);
        made->setPalette(palette);
        lines.append(made);
    }
    return lines.at(index);
}

void StageWallView::resetView()
{
    // The reordering in userGoRostrumStage leaves the placeholder out of the list. Removing and
    // prepending it here puts it in exactly once and at the head, before the entries are counted
    // for the layout.
    if (m_fastGoStageView) {
        setFastGoStageView();
        m_viewArray.removeAll(m_fastGoStageView.data());
        m_viewArray.prepend(m_fastGoStageView);
    }
    const qreal W = width();
    const qreal H = height();
    const auto wall = StageGeometry::wallLayout(W, H, int(m_viewArray.size()));
    m_width = wall.cellWidth;
    for (int i = 0; i < m_viewArray.size(); ++i) {
        QWidget *entry = m_viewArray.at(i);
        entry->setGeometry(Geometry::fromBottomLeftRect(wall.cells.at(i), H));
        if (auto *tile = qobject_cast<StageTileView *>(entry))
            tile->resetOpenGlFrame();
    }
    for (int k = 0; k < wall.verticalLines.size(); ++k) {
        QWidget *vertical = line(m_verticalLines, k);
        vertical->setGeometry(
            Geometry::fromBottomLeftRect(QRectF(wall.verticalLines.at(k), 0, 2, H), H));
        vertical->show();
        vertical->raise();
    }
    // Runs to the longer of the lines made and the lines needed, so surplus lines get hidden. With
    // three lines made and two needed, index 2 is hidden and keeps its old geometry for later use.
    for (int k = 0; k < m_horizontalLines.size() || k < wall.horizontalLines.size(); ++k) {
        QWidget *horizontal = line(m_horizontalLines, k);
        horizontal->setVisible(k < wall.horizontalLines.size());
        if (k < wall.horizontalLines.size()) {
            horizontal->setGeometry(
                Geometry::fromBottomLeftRect(QRectF(0, wall.horizontalLines.at(k), W, 2), H));
            horizontal->raise();
        }
    }
    // The grid lines were raised above the entries just now, so the placeholder has to be raised
    // again to stay on top of them.
    if (m_fastGoStageView)
        m_fastGoStageView->raise();
}

void StageWallView::setFastGoStageView()
{
    if (FastGoStageView *made = makeFastGoStageView(this)) {
        made->raise();
        m_viewArray.prepend(made);
    }
    if (!m_fastGoStageView)
        return;
    // The placeholder is placed here without a full layout, so the cell is worked out again from
    // the current entry count. The count is at least 1 because first() needs a cell to return.
    const qreal W = width();
    const qreal H = height();
    // The top-left cell, among as many cells as the wall holds.
    const int count = std::max<int>(int(m_viewArray.size()), 1);
    const QRectF cell = StageGeometry::wallLayout(W, H, count).cells.first();
    m_fastGoStageView->setGeometry(Geometry::fromBottomLeftRect(cell, H));
    // The two content points are centred for widths of 40 and 70. In a cell of 400 by 300 they
    // come to (180, 127) and (165, 87).
    const qreal pw = cell.width();
    const qreal ph = cell.height();
    const qreal imageY = (ph - 46) / 2;
    m_fastGoStageView->layoutContent(QPointF((pw - 40) / 2, imageY),
                                     QPointF((pw - 70) / 2, imageY - 40));
}

void StageWallView::placeholderStep()
{
    // An occupied teacher seat removes the placeholder, an empty one brings it in. The list entry
    // goes before the drop, while m_fastGoStageView still points to the widget.
    if (!StageHost::current().rostrumIdStr().isEmpty()) {
        if (m_fastGoStageView) {
            m_viewArray.removeAll(m_fastGoStageView.data());
            dropFastGoStageView();
        }
    } else {
        setFastGoStageView();
    }
}

// An id of 0 makes no tile but still updates the placeholder, the order and the layout. A user who
// already has a teacher tile keeps it and only has its contents refreshed.
void StageWallView::userGoRostrumStage(int64_t userId)
{
    StageHost &host = StageHost::current();
    placeholderStep();
    RostrumView *tile = getRostrumView(userId);
    if (!tile && userId != 0) {
        tile = new RostrumView(QString::number(userId), this);
        tile->show();
        m_viewArray.append(tile);
    }
    // Teacher tiles first, then interactive tiles; the placeholder comes back at the next layout.
    QList<QWidget *> ordered;
    for (QWidget *entry : m_viewArray) {
        if (qobject_cast<RostrumView *>(entry))
            ordered.append(entry);
    }
    for (QWidget *entry : m_viewArray) {
        if (qobject_cast<CustomAskerView *>(entry))
            ordered.append(entry);
    }
    m_viewArray = ordered;
    if (tile && userId != 0) {
        tile->setRostuserGoStage(userId);
        tile->setUserInfo(userId);
        host.getPraiseInfo("favour", userId);
    }
    resetView();
    reloadUserLists();
}

void StageWallView::userWhoGoAskerStage(int64_t userId)
{
    StageHost &host = StageHost::current();
    placeholderStep();
    CustomAskerView *tile = getAskView(userId);
    if (!tile && userId != 0) {
        tile = new CustomAskerView(QString::number(userId), this);
        m_viewArray.append(tile);
    }
    if (tile) {
        tile->show();
        tile->showAskeringUserInfo(userId);
    }
    host.getPraiseInfo("medal", userId);
    // An id of 0 means comparing the tiles with the whole seat list. With seats "7,9" and tiles 7,
    // 8 and 9, only 8 is stale; whole entries are compared, so 7 does not match 17. The ids are
    // collected first, since a removal that reaches leaveSeat would change m_viewArray during the
    // loop.
    if (userId == 0) {
        const QStringList seated = host.askerIdStr().split(',');
        QList<int64_t> stale;
        for (QWidget *entry : m_viewArray) {
            auto *asker = qobject_cast<CustomAskerView *>(entry);
            if (asker && !seated.contains(asker->identifier()))
                stale.append(asker->identifierId());
        }
        for (int64_t id : stale)
            host.getoffAsker(id);
    }
    resetView();
    reloadUserLists();
}

// Shared end of both leave calls. A null tile is allowed: nothing is removed, but the placeholder,
// layout and user lists are still brought up to date.
void StageWallView::leaveSeat(QWidget *tile)
{
    if (tile) {
        m_viewArray.removeAll(tile);
        removeTile(tile);
    }
    if (StageHost::current().rostrumIdStr().isEmpty() && !m_fastGoStageView)
        setFastGoStageView();
    resetView();
    reloadUserLists();
}

void StageWallView::userOffRostrumStage(int64_t userId)
{
    RostrumView *tile = getRostrumView(userId);
    if (tile)
        tile->setRostuserOffStage(userId);
    leaveSeat(tile);
}

void StageWallView::userWhoOffAskerStage(int64_t userId)
{
    leaveSeat(getAskView(userId));
}

void StageWallView::updateUserPresentor()
{
    StageHost &host = StageHost::current();
    // Walks a copy, so a change to m_viewArray during a tile update cannot disturb the loop. A
    // tile is refreshed only if its class fits the user's side; entries without a user record are
    // left alone.
    const QList<QWidget *> entries = m_viewArray;
    for (QWidget *entry : entries) {
        const int64_t id = entryId(entry);
        const UserInfo *user = host.user(id);
        if (!user)
            continue;
        if (UserInfoBits::isTeacherSide(*user)) {
            if (auto *tile = qobject_cast<RostrumView *>(entry))
                tile->setUserInfo(id);
        } else if (auto *tile = qobject_cast<CustomAskerView *>(entry)) {
            tile->showAskeringUserInfo(id);
        }
    }
}

void StageWallView::showOperaView(const QPoint &windowPoint)
{
    if (openMenuOver(m_viewArray, windowPoint, m_rosIndex))
        return;
    leftEntry(m_viewArray, windowPoint, m_rosIndex);
}
