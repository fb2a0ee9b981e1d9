#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// A frameless window of its own laid exactly over an anchor widget and shown with it, for web
// pages. The web engine composes its pages through OpenGL; inside the room window it would turn
// the whole room window into a composed OpenGL window, where a repaint of any video tile
// recomposes the window. In a window of their own the pages leave the room window a raster window.
// The window's transient parent is the anchor's window, so it stays above the room.
class CollaborativePageWindow : public QObject
{
    Q_OBJECT
public:
    explicit CollaborativePageWindow(QWidget *anchor, const QString &name);
    ~CollaborativePageWindow() override;

    // The window (made on first need); pages are its children and fill it.
    QWidget *window();
    // Lays the window over the anchor; it shows while the anchor shows and holds a page.
    void place(bool hasPages);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_watchedWindow;
    QString m_name;
    bool m_hasPages = false;
};
