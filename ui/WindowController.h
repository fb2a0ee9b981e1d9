#pragma once

#include <QString>
#include <QWidget>

// A floating dialog built in code: the window is its own controller. Its content is built on
// first use, and windowDidLoad() runs once, the first time the window is shown through
// showWindow(); the layout's name is the window's objectName.
class WindowController : public QWidget
{
    Q_OBJECT
public:
    explicit WindowController(const QString &windowNibName, QWidget *parent = nullptr);

    QString windowNibName() const { return objectName(); }
    bool isWindowLoaded() const { return m_windowLoaded; }
    // Loads the window when needed, then shows it in front as the active window; a window that
    // has not been placed opens over the middle of the room window (WindowPlacement).
    void showWindow();
    // Loads the window without showing it (windowDidLoad may show it itself).
    void loadWindowIfNeeded();

protected:
    // Builds the window's content; runs once, before windowDidLoad.
    virtual void loadWindow() {}
    virtual void windowDidLoad() {}

private:
    bool m_windowLoaded = false;
};
