#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the program's dialogs and tool windows open. One that nobody has placed opens over the
// middle of the room window (the window of its parent when it has one on screen), or of the
// screen while no room window shows, and never outside the screen's free area. Without this a
// window manager puts an unplaced window at the screen's top-left corner, over the room
// window's title strip.
namespace WindowPlacement {

// The room window the dialogs open over; the application sets it once it has one.
void setRoomWindow(QWidget *window);
QWidget *roomWindow();

// Moves the window over the middle of its anchor (above) unless it has been placed already: moved
// by the program or by the user. Called before it is shown.
void placeIfUnplaced(QWidget *window);
// Moves the window over the middle of its anchor, wherever it was.
void centre(QWidget *window);

// The rectangle a window is centred on: its parent's window, else the room window, when shown;
// else the free area of the screen.
QRect anchorFor(const QWidget *window);
// The top-left corner of a window of the given size centred on anchor and kept inside area (the
// top-left corner wins when the window is larger than the area).
QPoint centredOrigin(const QSize &size, const QRect &anchor, const QRect &area);

// The top-left corner of a window of the given size next to another window, clear of it and
// inside area: to its right, else its left, else below, else above, each centred on it along the
// shared edge; where none fits, the one that covers least of it.
QPoint besideOrigin(const QSize &size, const QRect &other, const QRect &area);
// Moves the window next to the other window, clear of it (besideOrigin), so that both read.
void placeBeside(QWidget *window, const QWidget *other);

} // namespace WindowPlacement
