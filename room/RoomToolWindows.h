#pragma once

#include <QWidget>

// The room controller keeps its tool windows as plain pointers to windows it owns (their parent
// is the room view); dropping one closes it and deletes it once control returns to the loop.
namespace RoomToolWindows {

template<typename Window>
void closeAndDrop(Window *&window)
{
    if (!window)
        return;
    QWidget *w = window;
    window = nullptr;
    w->close();
    w->deleteLater();
}

} // namespace RoomToolWindows
