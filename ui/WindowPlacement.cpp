/*
 * Works out where a window should open and moves it there. anchorFor and freeArea read the live
 * widgets and the screen; centredOrigin and besideOrigin then do plain rectangle arithmetic on the
 * results and touch no widget. The one thing kept between calls is the room window pointer, which
 * serves both as the second choice of anchor and as the first choice of screen.
 */
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WindowPlacement {
namespace {

// QPointer turns null by itself when the widget is destroyed, so a room window deleted without a
// call to setRoomWindow(nullptr) simply stops being an anchor.
QPointer<QWidget> &registeredRoomWindow()
{
    static QPointer<QWidget> window;
    return window;
}

QScreen *screenFor(const QWidget *window)
{
    if (QWidget *room = registeredRoomWindow(); room && room->screen())
        return room->screen();
    if (window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

QRect freeArea(const QWidget *window)
{
    QScreen *screen = screenFor(window);
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void setRoomWindow(QWidget *window)
{
    registeredRoomWindow() = window;
}

QWidget *roomWindow()
{
    return registeredRoomWindow();
}

QRect anchorFor(const QWidget *window)
{
    QWidget *parentWindow
        = window && window->parentWidget() ? window->parentWidget()->window() : nullptr;
    for (QWidget *candidate : {parentWindow, roomWindow()}) {
        // The test against window itself matters when the room window is the one being placed: it
        // must not be centred on its own frame, so it falls through to the free area.
        if (candidate && candidate != window && candidate->isVisible() && !candidate->isMinimized())
            return candidate->frameGeometry();
    }
    return freeArea(window);
}

QPoint centredOrigin(const QSize &size, const QRect &anchor, const QRect &area)
{
    QPoint origin(anchor.x() + (anchor.width() - size.width()) / 2,
                  anchor.y() + (anchor.height() - size.height()) / 2);
    if (area.isValid()) {
        // QRect::right() is x + width - 1, hence the + 1. The outer max makes the left edge win:
        // in an area 0 to 799, a window 1000 wide gets min(x, -200), then max(0, -200) = 0.
        origin.setX(std::max(area.left(), std::min(origin.x(), area.right() + 1 - size.width())));
        origin.setY(std::max(area.top(), std::min(origin.y(), area.bottom() + 1 - size.height())));
    }
    return origin;
}

void centre(QWidget *window)
{
    if (!window)
        return;
    // A window shown before has its frame; one never shown is placed by its inner size.
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    const QPoint origin = centredOrigin(size, anchorFor(window), freeArea(window));
    window->move(origin);
}

void placeIfUnplaced(QWidget *window)
{
    // QWidget::move sets WA_Moved, so the move made by centre also counts and a second call leaves
    // the window alone.
    if (window && window->isWindow() && !window->testAttribute(Qt::WA_Moved))
        centre(window);
}

QPoint besideOrigin(const QSize &size, const QRect &other, const QRect &area)
{
    const int gap = 8;
    const int middleY = other.y() + (other.height() - size.height()) / 2;
    const int middleX = other.x() + (other.width() - size.width()) / 2;
    const QPoint candidates[] = {
        {other.right() + 1 + gap, middleY},
        {other.left() - gap - size.width(), middleY},
        {middleX, other.bottom() + 1 + gap},
        {middleX, other.top() - gap - size.height()},
    };
    QPoint best = candidates[0];
    // -1 means that no candidate has been measured yet.
    qint64 leastCovered = -1;
    for (QPoint origin : candidates) {
        // Clamping comes before measuring, so a place that does not fit shows up as overlap. With
        // an area 800 wide, other at x 500 to 699 and a window 150 wide, the right-hand place 708
        // is pushed back to 650 and covers 50 columns, while the left-hand one, 342, covers none
        // and is taken.
        if (area.isValid()) {
            origin.setX(
                std::max(area.left(), std::min(origin.x(), area.right() + 1 - size.width())));
            origin.setY(
                std::max(area.top(), std::min(origin.y(), area.bottom() + 1 - size.height())));
        }
        const QRect covered = QRect(origin, size).intersected(other);
        const qint64 coveredArea
            = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        // The strict comparison keeps the earlier candidate on a tie, so the order of the array is
        // the order of preference.
        if (leastCovered < 0 || coveredArea < leastCovered) {
            leastCovered = coveredArea;
            best = origin;
        }
        if (coveredArea == 0)
            break;
    }
    return best;
}

void placeBeside(QWidget *window, const QWidget *other)
{
    if (!window || !other)
        return;
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    window->move(besideOrigin(size, other->frameGeometry(), freeArea(window)));
}

} // namespace WindowPlacement
