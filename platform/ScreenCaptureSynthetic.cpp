/*
 * Keeps a scripted desktop picture and a front-to-back list of windows in memory, and answers
 * screen queries by painting them together. The setters change this state and the queries read it,
 * all under one mutex that the public methods take themselves. compose() and find() take no lock
 * and rely on the caller holding it. rectImage() and imageBelowWindow() share compose() and differ
 * only in the index of the first window painted.
 */
#include "platform/ScreenCaptureSynthetic.h"

#include <QPainter>

ScreenCaptureSynthetic::ScreenCaptureSynthetic(const QImage &desktop)
    : m_desktop(desktop.convertToFormat(QImage::Format_RGB32))
{}

// The picture's size wins over the size in the given bounds, so only the position is taken from
// there.
void ScreenCaptureSynthetic::addWindow(const CapturedWindow &window, const QImage &picture)
{
    std::lock_guard lock(m_mutex);
    // Opaque pictures stay opaque, as an X server hands out windows without alpha.
    Window added{window,
                 picture.convertToFormat(picture.hasAlphaChannel()
                                             ? QImage::Format_ARGB32_Premultiplied
                                             : QImage::Format_RGB32),
                 {}};
    added.info.bounds.setSize(picture.size());
    // The front of the list is the top of the stack, so the newest window covers the earlier ones.
    m_windows.insert(m_windows.begin(), std::move(added));
}

// Takes no lock here: the other addWindow() locks the mutex, which is not recursive, so locking
// twice would hang.
void ScreenCaptureSynthetic::addWindow(const CapturedWindow &window, const QColor &colour)
{
    QImage picture(window.bounds.size(),
                   colour.alpha() == 255 ? QImage::Format_RGB32
                                         : QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    addWindow(window, picture);
}

void ScreenCaptureSynthetic::removeWindow(uint32_t number)
{
    std::lock_guard lock(m_mutex);
    // Removes all windows with this number, while find() stops at the frontmost one.
    std::erase_if(m_windows, [number](const Window &w) { return w.info.number == number; });
}

void ScreenCaptureSynthetic::moveWindow(uint32_t number, const QPoint &topLeft)
{
    std::lock_guard lock(m_mutex);
    if (Window *window = find(number))
        window->info.bounds.moveTopLeft(topLeft);
}

void ScreenCaptureSynthetic::setPointer(std::optional<QPoint> position)
{
    std::lock_guard lock(m_mutex);
    m_pointer = position;
}

void ScreenCaptureSynthetic::setCursor(const CapturedCursor &cursor)
{
    std::lock_guard lock(m_mutex);
    m_cursor = cursor;
}

void ScreenCaptureSynthetic::setIcon(uint32_t window, const QImage &icon)
{
    std::lock_guard lock(m_mutex);
    if (Window *found = find(window))
        found->icon = icon;
}

QSize ScreenCaptureSynthetic::screenSize()
{
    std::lock_guard lock(m_mutex);
    return m_desktop.size();
}

std::vector<CapturedWindow> ScreenCaptureSynthetic::windowList()
{
    std::lock_guard lock(m_mutex);
    std::vector<CapturedWindow> list;
    for (const Window &window : m_windows)
        list.push_back(window.info);
    return list;
}

std::optional<QRect> ScreenCaptureSynthetic::windowBounds(uint32_t window)
{
    std::lock_guard lock(m_mutex);
    const Window *found = find(window);
    return found ? std::optional<QRect>(found->info.bounds) : std::nullopt;
}

QImage ScreenCaptureSynthetic::windowImage(uint32_t window)
{
    std::lock_guard lock(m_mutex);
    const Window *found = find(window);
    // The stored picture may carry alpha for blending, but a single window is handed out as RGB32.
    return found ? found->picture.convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage ScreenCaptureSynthetic::rectImage(const QRect &rect)
{
    std::lock_guard lock(m_mutex);
    return compose(rect, 0);
}

QImage ScreenCaptureSynthetic::imageBelowWindow(uint32_t window, const QRect &rect)
{
    std::lock_guard lock(m_mutex);
    // Window i itself is left out by starting at i + 1: for the window at index 2 of five, indices
    // 3 and 4 are painted. An unknown number gives a null image.
    for (size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i].info.number == window)
            return compose(rect, i + 1);
    return {};
}

std::optional<QPoint> ScreenCaptureSynthetic::pointerPosition()
{
    std::lock_guard lock(m_mutex);
    return m_pointer;
}

CapturedCursor ScreenCaptureSynthetic::cursor()
{
    std::lock_guard lock(m_mutex);
    return m_cursor;
}

QImage ScreenCaptureSynthetic::applicationIcon(uint32_t window)
{
    std::lock_guard lock(m_mutex);
    const Window *found = find(window);
    return found ? found->icon : QImage();
}

QImage ScreenCaptureSynthetic::compose(const QRect &rect, size_t first) const
{
    if (rect.isEmpty())
        return {};
    const QRect screen(QPoint(0, 0), m_desktop.size());
    QImage image;
    // A rectangle wholly on the screen starts as a copy of the desktop, which spares the black
    // fill. Otherwise what lies outside stays black: with a 100 by 100 desktop, a 20 wide
    // rectangle at x = 90 keeps its right 10 columns black.
    if (screen.contains(rect)) {
        image = m_desktop.copy(rect);
    } else {
        image = QImage(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    QPainter painter(&image);
    // From here on, drawing uses screen coordinates.
    painter.translate(-rect.topLeft());
    // Cuts off windows that reach over the screen's edge, so they leave the black margin alone.
    painter.setClipRect(screen);
    if (!screen.contains(rect))
        painter.drawImage(0, 0, m_desktop);
    // Back to front, so the front window ends on top.
    for (size_t i = m_windows.size(); i > first; --i) {
        const Window &window = m_windows[i - 1];
        painter.drawImage(window.info.bounds.topLeft(), window.picture);
    }
    return image;
}

// The pointer refers into m_windows, so it holds only until a window is added or removed; use it
// under the same lock.
ScreenCaptureSynthetic::Window *ScreenCaptureSynthetic::find(uint32_t number)
{
    for (Window &window : m_windows)
        if (window.info.number == number)
            return &window;
    return nullptr;
}
