/*
 * Keeps pictures as pixmaps on the X server and shows one by copying it into a window. keep()
 * first binds the object to the target's window and size, then uploads the pixels; show() only
 * asks for a copy and fails where has() does. All pixmaps share that one binding and one graphics
 * context, so a target with another window or size drops them all.
 */
#include "ui/ServerPictures.h"

#include <QImage>

#include <algorithm>

#include <xcb/xcb.h>

ServerPictures::~ServerPictures()
{
    release();
}

// Only the size of the area is compared, not its position: a widget that moved can still use its
// pictures, as show() takes the position from the target it is given.
[[gnu::hot]] bool ServerPictures::has(int index, const StraightToScreen::Target &target) const
{
    return m_connection && m_window == uint32_t(target.windowId) && m_size == target.area.size()
           && index >= 0 && std::size_t(index) < m_pixmaps.size()
           && m_pixmaps[std::size_t(index)] != 0;
}

bool ServerPictures::bindTo(const StraightToScreen::Target &target)
{
    // A target found before the native window was made anew carries the old id and is refused.
    if (!target.window || target.window->winId() != target.windowId)
        return false;
    const auto window = uint32_t(target.windowId);
    if (m_connection && m_window == window && m_size == target.area.size())
        return true;
    release();
    xcb_connection_t *connection = StraightToScreen::xcbConnection();
    if (!connection || xcb_connection_has_error(connection))
        return false;
    const uint8_t depth = StraightToScreen::serverDepth(connection, target);
    // Nothing is bound yet at this point, so a failure leaves the object empty.
    if (depth == 0)
        return false;
    m_connection = connection;
    m_window = window;
    m_depth = depth;
    m_size = target.area.size();
    m_gc = xcb_generate_id(connection);
    // No exposure events for the copies: the pictures are whole, and the toolkit would only wake
    // to drop them.
    const uint32_t noExposures = 0;
    xcb_create_gc(connection, m_gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return true;
}

bool ServerPictures::keep(int index, const QImage &picture, const StraightToScreen::Target &target)
{
    if (index < 0 || picture.size() != target.area.size() || !bindTo(target))
        return false;
    const QImage::Format format
        = m_depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage pixels = picture.format() == format ? picture : picture.convertToFormat(format);
    if (std::size_t(index) >= m_pixmaps.size())
        m_pixmaps.resize(std::size_t(index) + 1, 0);
    // A picture kept before under this index has the same size and depth, so its pixmap is written
    // over.
    uint32_t &pixmap = m_pixmaps[std::size_t(index)];
    if (pixmap == 0) {
        pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection,
                          m_depth,
                          pixmap,
                          m_window,
                          uint16_t(m_size.width()),
                          uint16_t(m_size.height()));
    }
    // The server takes rows back to back, in bands that fit in one request.
    const std::size_t rowBytes = std::size_t(pixels.width()) * 4;
    // A copy has rows without padding at 4 bytes a pixel, as the bands below need.
    if (std::size_t(pixels.bytesPerLine()) != rowBytes)
        pixels = pixels.copy();
    // The limit is counted in units of 4 bytes. With 65535 units and a picture 800 wide, (262140 -
    // 64) / 3200 gives bands of 81 rows. At least one row is taken, so the loop moves on.
    const std::size_t requestBytes = std::size_t(xcb_get_maximum_request_length(m_connection)) * 4;
    const int bandRows = int(
        std::clamp<std::size_t>((requestBytes - 64) / rowBytes, 1, std::size_t(pixels.height())));
    for (int y = 0; y < pixels.height(); y += bandRows) {
        const int rows = std::min(bandRows, pixels.height() - y);
        xcb_put_image(m_connection,
                      XCB_IMAGE_FORMAT_Z_PIXMAP,
                      pixmap,
                      m_gc,
                      uint16_t(pixels.width()),
                      uint16_t(rows),
                      0,
                      int16_t(y),
                      0,
                      m_depth,
                      uint32_t(rowBytes * std::size_t(rows)),
                      pixels.constScanLine(y));
    }
    return true;
}

[[gnu::hot]] bool ServerPictures::show(int index, const StraightToScreen::Target &target)
{
    if (!has(index, target) || xcb_connection_has_error(m_connection))
        return false;
    xcb_copy_area(m_connection,
                  m_pixmaps[std::size_t(index)],
                  m_window,
                  m_gc,
                  0,
                  0,
                  int16_t(target.area.x()),
                  int16_t(target.area.y()),
                  uint16_t(m_size.width()),
                  uint16_t(m_size.height()));
    xcb_flush(m_connection);
    return true;
}

void ServerPictures::clear()
{
    // The ids mean something only on the connection they were made on; without it they are just
    // forgotten.
    if (!m_connection || StraightToScreen::xcbConnection() != m_connection) {
        m_pixmaps.clear();
        return;
    }
    for (uint32_t &pixmap : m_pixmaps) {
        if (pixmap != 0)
            xcb_free_pixmap(m_connection, pixmap);
        // The binding and the context stay, so keep() can fill the same places again.
        pixmap = 0;
    }
}

void ServerPictures::release()
{
    // The connection goes with the application: nothing is left to free then.
    if (m_connection && StraightToScreen::xcbConnection() == m_connection)
        xcb_free_gc(m_connection, m_gc);
    // Must run while m_connection is still set, or the pixmaps would be forgotten without being
    // freed.
    clear();
    m_connection = nullptr;
    m_window = 0;
    m_gc = 0;
    m_size = QSize();
}
