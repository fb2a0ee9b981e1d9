#pragma once

#include <QString>
#include <QWidget>

// A floating tool window: a top-level window above the room window (window level 3). Its object
// name is its layout's; the title a task bar shows is the words of its title strip or the one its
// class sets. Closing only hides it; the room controller that keeps it deletes it when it drops it.
class ToolWindow : public QWidget
{
    Q_OBJECT
public:
    ToolWindow(const QString &nibName, const QSize &size, QWidget *parent = nullptr);

    // Shows the window and brings it to the front; a window that has not been placed opens over
    // the middle of the room window (WindowPlacement).
    void showWindow();
};
