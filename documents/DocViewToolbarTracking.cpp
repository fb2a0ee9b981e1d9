// The tool bar's reactions to the pointer without clicks: drop-downs that open when the pointer
// rests on the pen, text or picture button and close when it leaves them, hover looks, and an
// unlocked bar that slides away a second after the pointer left it and comes back when the
// pointer reaches the top centre of the view.
//
// Every rectangle here is in this view's own (top-left) coordinates, the pointer's location too,
// so the bar's frame and the recorded bar rectangle compare like with like.

#include "bridge/UserInfoBits.h"
#include "documents/DocListCells.h"
#include "documents/DocView.h"
#include "documents/DocViewNames.h"
#include "documents/DocViewRules.h"
#include "platform/ImageCatalogue.h"
#include "ui/DataConver.h"
#include "ui/VxButton.h"
#include "whiteboard/DocDrawingView.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTableWidget>

namespace {

using DocViewNames::LockEntry;
using DocViewNames::PenEntry;
using DocViewNames::PictureEntry;
using DocViewNames::TextEntry;

// Offsets of the drop-downs from their buttons and from the bar.
constexpr int BarHeight = 40;
// The pen drop-down stacks its parts within these 142 pixels: styles at 16 to 56, colours at 71 to
// 111, widths at 111 to 142. The text one splits 78 into 38 for sizes and 40 for colours. Change a
// height here together with placeDrawPenView.
constexpr int PenDropHeight = 142;
constexpr int TextDropHeight = 78;
constexpr int PictureListWidth = 170;
constexpr int ZoomArrowWidth = 14;
constexpr int TickMs = 100;
// Ten ticks of 100 ms give the one second before the bar hides. TickMs is also the grace period of
// an abandoned drop-down, so changing it alters both delays.
constexpr int TicksBeforeHiding = 10;

// Gives the table row under a point of the from widget, or -1 when there is no table, the point is
// outside the viewport or it lies below the last row.
int rowUnder(QTableWidget *table, QWidget *from, QPoint location)
{
    if (!table)
        return -1;
    const QPoint p = table->viewport()->mapFrom(from, location);
    return table->viewport()->rect().contains(p) ? table->rowAt(p.y()) : -1;
}

} // namespace

// --- events -------------------------------------------------------------------------------------------

void DocView::trackPointer(QObject *watched, QEvent *event)
{
    if (!m_trackingMade || !watched->isWidgetType())
        return;
    auto *w = static_cast<QWidget *>(watched);
    // mapTo() below needs this view to be an ancestor of the widget, so events from widgets
    // outside the view stop here.
    if (w != this && !isAncestorOf(w))
        return;
    switch (event->type()) {
    case QEvent::Enter:
        // Children report moves too once the pointer has been over them.
        if (w != this)
            w->setMouseTracking(true);
        break;
    case QEvent::Leave:
        if (w == this) {
            m_isInAddView = false;
            updateaddBlackBoardBtnState();
        }
        break;
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        // Moves with a button held are drags, not hovering, and leave the bar and its drop-downs
        // as they are.
        if (move->buttons() != Qt::NoButton)
            break;
        // A move a child ignores reaches its parents too; each move counts once.
        if (move->timestamp() == m_lastMoveStamp && move->globalPosition() == m_lastMoveGlobal)
            break;
        m_lastMoveStamp = move->timestamp();
        m_lastMoveGlobal = move->globalPosition();
        mouseMoved(w->mapTo(this, move->position().toPoint()));
        break;
    }
    default:
        break;
    }
}

// --- regions ------------------------------------------------------------------------------------------

QRect DocView::regionOf(const QWidget *control) const
{
    // A hidden control yields an empty rectangle, which contains no point, so callers can hit-test
    // without checking visibility first. isHidden() reports only the widget's own flag, hence the
    // walk through the parents up to this view.
    if (!control || control->isHidden())
        return {};
    for (const QWidget *p = control->parentWidget(); p && p != this; p = p->parentWidget()) {
        if (p->isHidden())
            return {};
    }
    return QRect(control->mapTo(this, QPoint(0, 0)), control->size());
}

bool DocView::mayOpenDropDown(bool penRegion) const
{
    if (!m_myUser)
        return false;
    // The teacher side must be on the rostrum, and the pen also needs the sync tip to be hidden.
    // Everyone else needs the annotation bit or must be the presenter.
    if (isTeacherSide())
        return m_room->userWhoOnRostrum(m_myUser) && (!penRegion || m_syncTipView->isHidden());
    return (m_myUser->m_status & UserInfoBits::AnnotationRight) != 0 || presenterId() == myUserId();
}

void DocView::placeDrawPenView(bool forText, int left)
{
    // Pen and text share one panel. Moving from one button to the other resizes the open panel and
    // swaps its children, so both layouts must set every part they show.
    const int h = forText ? TextDropHeight : PenDropHeight;
    // Just under the bar, which hangs from the top edge.
    m_drawPenView->setGeometry(left, BarHeight + (forText ? 5 : 4), m_drawPenView->width(), h);
    const int w = m_drawPenView->width();
    m_lineSizeView->setVisible(!forText);
    m_penStyleView->setVisible(!forText);
    m_textSizeView->setVisible(forText);
    if (forText) {
        m_textSizeView->setGeometry(0, 0, w, h - 40);
        m_colorView->setGeometry(0, h - 40, w, 40);
    } else {
        m_penStyleView->setGeometry(0, 16, w, 40);
        // 31 above the drop-down's lower edge, over the widths.
        m_colorView->setGeometry(0, h - 31 - 40, w, 40);
        m_lineSizeView->setGeometry(0, h - 31, w, 31);
    }
    m_drawPenView->raise();
}

// --- pointer tracking ---------------------------------------------------------------------------------

void DocView::mouseMoved(QPoint l)
{
    // The full bar wins over the student bar when neither is hidden. The chosen set of buttons is
    // the one hit-tested and lit below.
    const bool fullBar = !m_setView->isHidden();
    const bool studentBar = !fullBar && !m_stuAnnoSetView->isHidden();
    QPushButton *penControl = studentBar ? m_penButton.data() : m_penBtn.data();
    QPushButton *textControl = studentBar ? m_textButton.data() : m_textBtn.data();
    QPushButton *pictureControl = studentBar ? m_addImageButton.data() : m_addImageBtn.data();
    const QRect pen = regionOf(penControl);
    const QRect text = regionOf(textControl);
    const QRect picture = regionOf(pictureControl);
    QRect zoom;
    // The full bar's arrow sits to the right of the button, so its 14 pixels are added to the
    // hover region.
    if (fullBar)
        zoom = regionOf(m_scaleBtn).adjusted(0, 0, ZoomArrowWidth, 0);
    else if (!m_nopreSetView->isHidden())
        zoom = regionOf(m_scaleButton);
    else
        zoom = regionOf(m_stuScaleBtn);
    QRect bar;
    if (!m_ishiddenSetView) {
        bar = visibleBar()->geometry();
        // m_setRect keeps the last rectangle of the shown bar. It is not updated once the bar is
        // hidden, and hiddenSetView() works out the start of its slide from it.
        m_setRect = bar;
    }
    const QRect d = m_drawPenView->geometry();
    const bool barShown = !m_ishiddenSetView;

    if (barShown && pen.contains(l)) {
        resetCursorOverBar();
        if (mayOpenDropDown(true))
            m_drawPenView->show();
        // Placement and highlight happen even when the user may not open the panel; only show()
        // depends on the permission.
        placeDrawPenView(false, pen.left() - 48);
        // Arms the delayed close: setSuspensionTimer() starts its timer only while this is set,
        // and clears it.
        m_isContain = true;
        m_imageScrollerView->hide();
        if (m_toolbarKind == QStringLiteral("lightPen"))
            setColorLineWith(m_lightPenColorIndex + 1, m_lightLineWidthIndex + 1);
        else
            setColorLineWith(m_penColorIndex + 1, m_lineWidthIndex + 1);
        showImage(penControl, highButtonImageImage(m_titleBtnImages.at(PenEntry)));
    } else if (barShown && m_syncTipView->isHidden() && text.contains(l)) {
        resetCursorOverBar();
        if (mayOpenDropDown(false))
            m_drawPenView->show();
        placeDrawPenView(true, text.left() - 30);
        m_isContain = true;
        m_imageScrollerView->hide();
        showImage(textControl, highButtonImageImage(m_titleBtnImages.at(TextEntry)));
        // Colour tags start at 1 while the stored index starts at 0, so index 2 marks the button
        // tagged 3.
        for (QPushButton *color : buttonsOf(m_colorView))
            showImage(color,
                      tagOf(color) == m_textColorIndex + 1 ? QStringLiteral("颜色选中")
                                                           : QString());
    } else if (barShown && m_syncTipView->isHidden() && picture.contains(l)) {
        resetCursorOverBar();
        if (mayOpenDropDown(false))
            m_imageScrollerView->show();
        m_imageTableView->viewport()->update();
        m_isContain = true;
        showImage(pictureControl, highButtonImageImage(m_titleBtnImages.at(PictureEntry)));
        const int rows = m_imageTableView->rowCount();
        // The height assumes equal rows: 3 rows of 30 give 92 with the 2 extra pixels. An empty
        // table gives 0.
        const int listHeight = rows > 0 ? rows * m_imageTableView->rowHeight(0) + 2 : 0;
        m_imageScrollerView->setGeometry(
            picture.left() - 60, BarHeight + 4, PictureListWidth, listHeight);
        m_imageTableView->setGeometry(m_imageScrollerView->rect());
        m_imageScrollerView->raise();
    } else {
        const QList<QPushButton *> zooms{m_scaleBtn, m_scaleButton, m_stuScaleBtn};
        const bool inZoom = zoom.contains(l);
        for (QPushButton *b : zooms)
            VxButton::setTitleColor(
                b,
                DataConver::getColor(inZoom ? QStringLiteral("2F9AFF") : QStringLiteral("A9ADB3")));
        const QString arrow = inZoom ? QStringLiteral("下拉-选中") : QStringLiteral("下拉-默认");
        m_scaleImage->setPixmap(ImageCatalogue::imageNamed(arrow));
        m_stuScaleImage->setPixmap(ImageCatalogue::imageNamed(arrow));
        // Over the zoom control nothing below runs, so an open drop-down is not closed and the
        // other buttons' looks are not refreshed there.
        if (!inZoom) {
            if (!bar.contains(l)) {
                if (m_toolbarKind == QStringLiteral("pointer"))
                    m_isInSetView = false;
                // The countdown starts only for an unlocked, shown bar that is not sliding.
                // Without the isActive() test each further move outside would set the count back
                // to 0, and the bar would stay as long as the pointer kept moving.
                if (!m_isLock && !m_ishiddenSetView && !m_isAnno && !m_lockTimer.isActive()
                    && visibleBar()->geometry().y() == m_setRect.y())
                    setLockTimer();
            } else {
                resetCursorOverBar();
            }
            if (!m_drawPenView->isHidden()) {
                // Reaching the panel sets the flag that stops the delayed close. Once it is set,
                // the first move outside the panel closes it at once.
                if (d.contains(l))
                    m_isInToolBoxView = true;
                else
                    isHidenSuspensionView();
            } else if (!m_imageScrollerView->isHidden()) {
                if (m_imageScrollerView->geometry().contains(l)) {
                    m_isInToolBoxView = true;
                    const int r = rowUnder(m_imageTableView, this, l);
                    if (r >= 0) {
                        // The picture name is cut before 小 and given the selected suffix, so
                        // "abc小" becomes "abc-选中". A name without 小 is kept whole, because
                        // left(-1) returns the entire string.
                        const QString icon = leftImageArray().value(r);
                        showImage(m_addImageBtn,
                                  icon.left(icon.indexOf(QStringLiteral("小")))
                                      + QStringLiteral("-选中"));
                    }
                    // Returning here skips isShowBtnHighStatus(), which would otherwise end in
                    // resetSetView() while the pointer is still on the list.
                    return;
                }
                isHidenSuspensionView();
            } else if (!m_scaleScrollerView->isHidden()) {
                const int r = rowUnder(m_scaleTableView, this, l);
                // Hovering a row only previews its title on the zoom buttons; m_selectScaleIndex
                // is untouched. Off the list, the title of the current selection returns, with the
                // index shifted to start at 0.
                const QString title
                    = r < 0 ? scaleArray().value(m_selectScaleIndex - DocViewRules::FirstScaleIndex)
                            : scaleArray().value(r);
                for (QPushButton *b : zooms) {
                    b->setText(title);
                    VxButton::setTitleColor(b, DataConver::getColor(QStringLiteral("2F9AFF")));
                }
                // The arrows were set to the default look above because the pointer is off the
                // zoom button, so they are lit again for a hovered row.
                if (r >= 0) {
                    m_scaleImage->setPixmap(
                        ImageCatalogue::imageNamed(QStringLiteral("下拉-选中")));
                    m_stuScaleImage->setPixmap(
                        ImageCatalogue::imageNamed(QStringLiteral("下拉-选中")));
                }
            }
            isShowBtnHighStatus(l);
        }
    }

    // The show zone: the top centre of the view, as large as the full bar.
    const QRect showZone(
        (width() - m_setView->width()) / 2, 0, m_setView->width(), m_setView->height());
    if (showZone.contains(l) && !m_isLock && m_ishiddenSetView) {
        m_lockTimer.stop();
        m_lockCount = 0;
        showSetView();
    }
}

void DocView::isShowBtnHighStatus(QPoint l)
{
    // The add-whiteboard control lights up while the pointer is over its hover area.
    if (!m_addBlackBoardView->isHidden()) {
        if (auto *control = qobject_cast<DocAddBoardView *>(m_addBlackBoardView.data()))
            setIsInAddView(regionOf(control->hoverArea()).contains(l));
    }
    // The numbers are positions in m_titleBtnImages. Hidden buttons have empty regions and never
    // match, and the first match ends the search.
    const std::pair<QPushButton *, int> hovers[]
        = {{m_pointBtn, 0}, {m_eraseBtn, 4}, {m_cleanAllBtn, 5}, {m_syncBtn, 13}};
    for (const auto &[button, entry] : hovers) {
        if (regionOf(button).contains(l)) {
            showImage(button, highButtonImageImage(m_titleBtnImages.at(entry)));
            return;
        }
    }
    for (QPushButton *lock : {m_lockBtn.data(), m_nolockButton.data(), m_stuLockButton.data()}) {
        if (!regionOf(lock).contains(l))
            continue;
        // The picture names the opposite state: a locked bar shows 解锁 (unlock). All three lock
        // buttons change together, whichever one is under the pointer.
        const QString look = m_isLock ? QStringLiteral("解锁-选中") : QStringLiteral("锁定-选中");
        for (QPushButton *each : {m_lockBtn.data(), m_nolockButton.data(), m_stuLockButton.data()})
            showImage(each, look);
        return;
    }
    resetSetView();
}

void DocView::resetCursorOverBar()
{
    if (m_toolbarKind != QStringLiteral("pointer"))
        return;
    m_isInSetView = true;
    setCursor(Qt::ArrowCursor);
}

// --- drop-downs ---------------------------------------------------------------------------------------

void DocView::isHidenSuspensionView()
{
    // A pointer that has not yet been inside the panel gets a short delay, enough to cross the gap
    // of 4 or 5 pixels between bar and panel. After a visit to the panel it closes immediately.
    if (!m_isInToolBoxView) {
        setSuspensionTimer();
        return;
    }
    closeFirstDropDown();
    m_isInToolBoxView = false;
}

void DocView::setSuspensionTimer()
{
    if (!m_isContain)
        return;
    // Clearing the flag lets only the first move off the button start the timer. Otherwise
    // continued movement would keep restarting it and the panel would stay open.
    m_isContain = false;
    m_timer.setSingleShot(true);
    m_timer.start(TickMs);
}

void DocView::refleshMousePoint()
{
    // If the pointer entered the panel during the delay, the panel stays open, and a later move
    // outside closes it through isHidenSuspensionView().
    if (!m_isInToolBoxView)
        closeFirstDropDown();
    m_timer.stop();
}

void DocView::closeFirstDropDown()
{
    // At most one drop-down is closed per call, in the order pen or text panel, picture list, zoom
    // list.
    if (!m_drawPenView->isHidden()) {
        m_drawPenView->hide();
    } else if (!m_imageScrollerView->isHidden()) {
        m_imageScrollerView->hide();
        resetSetView();
    } else if (!m_scaleScrollerView->isHidden()) {
        m_scaleScrollerView->hide();
    }
}

// --- auto-hide ----------------------------------------------------------------------------------------

void DocView::setLockTimer()
{
    m_lockCount = 0;
    m_lockTimer.setSingleShot(false);
    m_lockTimer.start(TickMs);
}

void DocView::hiddeSetView()
{
    // This counts the ticks, while the similarly named hiddenSetView() starts the slide. If the
    // bar was locked during the countdown, the count is dropped and the bar is brought back.
    ++m_lockCount;
    if (m_isLock) {
        m_lockTimer.stop();
        m_lockCount = 0;
        showSetView();
        return;
    }
    if (m_lockCount >= TicksBeforeHiding && !m_ishiddenSetView) {
        hiddenSetView();
        m_lockTimer.stop();
        // From here mouseMoved() stops recording m_setRect, and animationDidStop() reads the flag
        // to choose the resting place. m_isAnno blocks a new countdown until the slide has ended.
        m_ishiddenSetView = true;
        m_isAnno = true;
    }
}

void DocView::slideBars(int fromY, int toY)
{
    // Only one slide may exist, since two would write the same bars' positions. An unfinished one
    // is deleted before the next is made.
    if (m_slide)
        delete m_slide.data();
    QWidget *b = visibleBar();
    auto *group = new QParallelAnimationGroup(this);
    for (QWidget *bar : {m_setView.data(), m_nopreSetView.data(), m_stuAnnoSetView.data()}) {
        // fromY and toY are lower edges measured upwards from the view's bottom.
        auto *slide = new QPropertyAnimation(bar, "pos", group);
        slide->setDuration(SlideMs);
        // With a view 600 high and a bar of 40, a lower edge of 560 gives y = 0, the shown place,
        // and 600 gives y = -40, just above the view. All bars take the visible bar's x.
        slide->setStartValue(QPoint(b->x(), height() - fromY - bar->height()));
        slide->setEndValue(QPoint(b->x(), height() - toY - bar->height()));
        group->addAnimation(slide);
    }
    connect(group, &QAbstractAnimation::finished, this, [this] { animationDidStop(); });
    m_slide = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void DocView::showSetView()
{
    // The bar comes down from just above the top edge to its place flush with it.
    slideBars(height(), height() - BarHeight);
    m_ishiddenSetView = false;
    m_isAnno = true;
}

void DocView::hiddenSetView()
{
    // For a 40-pixel bar at the top of a 600-pixel view, lower is 560 and the slide starts at 580,
    // that is y = -20: the bar begins half raised and ends at y = -40.
    const int lower = height() - (m_setRect.y() + m_setRect.height());
    slideBars(lower + (height() - lower) / 2, height());
}

void DocView::animationDidStop()
{
    QWidget *bar = visibleBar();
    const auto place = [this, bar] {
        QRectF frame = frameOf(bar);
        frame.moveLeft((width() - frame.width()) / 2);
        // These are the same end values slideBars() is given: height() for a hidden bar, height()
        // - BarHeight for a shown one. The frame is also centred again for the view's current
        // width.
        frame.moveTop(m_ishiddenSetView ? height() : height() - BarHeight);
        placeFrame(bar, frame);
    };
    place();
    // Ends the slide's hold, so mouseMoved() may start the countdown again.
    m_isAnno = false;
    setMyUserInfo(myUserId());
    // Laying the bar out for my role must not bring a bar that slid away back.
    if (m_ishiddenSetView)
        place();
}
