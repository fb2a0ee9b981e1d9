#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WindowPlacement {
namespace {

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
    if (window && window->isWindow() && !window->testAttribute(Qt::WA_Moved))
        centre(window);
}

} // namespace WindowPlacement
