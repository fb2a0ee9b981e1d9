#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

// One virtual X screen of its own (Xvfb) with a real window manager on it, and optionally a
// compositing manager: the desk one client of a class runs on. The flows read it as a user
// would, from outside the client: which windows are mapped and where, and what the screen shows;
// and they act on it through the X test extension, as the real pointer and keyboard would.
class XScreen
{
public:
    struct Window
    {
        uint32_t id = 0;
        QString title;
        QString instance; // WM_CLASS, first part
        QString className;
        QRect frame; // the client area, in screen coordinates
        bool viewable = false;
        bool transient = false;
        QString type; // _NET_WM_WINDOW_TYPE without its prefix: "NORMAL", "DIALOG", ...
    };

    XScreen();
    ~XScreen();
    XScreen(const XScreen &) = delete;
    XScreen &operator=(const XScreen &) = delete;

    // Starts Xvfb (a free display number), then the window manager; false with why() when either
    // does not come up.
    bool start(QSize size);
    // Starts or stops the compositing manager on this screen; true once it owns (or no longer
    // owns) the screen's compositing selection.
    bool startCompositor();
    bool stopCompositor();
    bool compositing() const;

    QString display() const { return m_display; }
    QSize size() const { return m_size; }
    QString why() const { return m_why; }

    // Every top-level window the window manager manages, in its stacking order (bottom first).
    QList<Window> windows() const;
    // The window that has the input focus (its top-level client window), 0 for none.
    uint32_t focusedWindow() const;

    // The whole screen, or a part of it, as the screen shows it now.
    QImage grab(const QRect &area = QRect()) const;
    // Saves the whole screen as a PNG in the artefacts folder; returns the path.
    QString saveShot(const QString &name) const;

    // The pointer and the keyboard, as the X test extension sends them.
    void moveTo(QPoint at);
    // Moves the pointer to a place the way a hand does, through the places between.
    void glide(QPoint to);
    // Each holds the button state as long as a hand does before the next event.
    void press(int button = 1);
    void release(int button = 1);
    void click(QPoint at, int button = 1);
    void doubleClick(QPoint at);
    // Presses and releases the left button with the pointer moving through these points.
    void drag(const QList<QPoint> &path);
    // Types plain text (ASCII letters, digits, space and common punctuation).
    void type(const QString &text);
    // A key by its X key name ("Return", "Escape").
    void key(const QString &keyName);
    QPoint pointer() const;

    // A plain window of another program on this screen, filled with one colour (the X server
    // paints its background), placed by the window manager near `frame`; its id.
    uint32_t openWindow(const QRect &frame, QColor colour, const QString &title);
    // Asks the window manager to move it, as a program moves its own window.
    void moveWindow(uint32_t window, QPoint to);
    void closeWindow(uint32_t window);

private:
    void sync() const;
    static void holdLikeAHand();
    void fakeKey(uint32_t keysym);

    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_compositor;
    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
    QString m_display;
    QSize m_size;
    QString m_why;
};

// Where a failing flow leaves its screenshots: e2e-artefacts/ in the test's build folder.
QString artefactsFolder();
