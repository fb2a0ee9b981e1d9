#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>

// A frameless window of its own laid exactly over an anchor widget and shown with it, for web
// pages. The web engine composes its pages through OpenGL; inside the room window it would turn
// the whole room window into a composed OpenGL window, where a repaint of any video tile
// recomposes the window. In a window of their own the pages leave the room window a raster window.
// The window's transient parent is the anchor's window, so it stays above the room.
//
// The room's own controls over the pages (the side bar, the tool box, the hand button, the chat
// panel) lie in the room window, under this one: the window leaves them out of its shape, so they
// show and take the pointer through it.
class CollaborativePageWindow : public QObject
{
    Q_OBJECT
public:
    // What must stay visible over the pages, in global coordinates.
    using CoverQuery = std::function<QRegion()>;

    explicit CollaborativePageWindow(QWidget *anchor, const QString &name);
    ~CollaborativePageWindow() override;

    // The window (made on first need); pages are its children and fill it.
    QWidget *window();
    // Lays the window over the anchor; it shows while the anchor shows, holds a page and is not
    // wholly covered.
    void place(bool hasPages);
    // Asked at each placing; none for no covers.
    void setCovers(CoverQuery covers);
    // The covers changed: the window's shape follows (and it shows or hides with what is left).
    void coversChanged() { place(m_hasPages); }

    // The part of a window at `frame` (global) left to show around the covers, in the window's
    // own coordinates; empty when the covers take all of it.
    static QRegion visibleRegion(const QRect &frame, const QRegion &covers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyShape(const QRegion &visible);

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_watchedWindow;
    QString m_name;
    CoverQuery m_covers;
    bool m_hasPages = false;
};
