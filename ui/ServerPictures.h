#pragma once

#include "ui/StraightToScreen.h"

#include <QSize>

#include <cstdint>
#include <vector>

struct xcb_connection_t;
class QImage;

// Pictures the X server keeps for one window, each shown in a widget's place by one copy request
// on the server. A widget that steps through a fixed set of pictures (the guide) then sends a few
// bytes a step instead of the picture: the client neither copies nor sends the pixels again, and
// the backing store is left as it is. Only where a StraightToScreen target is found (the xcb
// platform, one device pixel a pixel) and the server lays out pixels as the backing store does
// (32 bits a pixel, least significant byte first).
class ServerPictures
{
public:
    ServerPictures() = default;
    ~ServerPictures();
    ServerPictures(const ServerPictures &) = delete;
    ServerPictures &operator=(const ServerPictures &) = delete;

    // Whether picture `index` is kept for the target's window (the one it was found with).
    bool has(int index, const StraightToScreen::Target &target) const;
    // Keeps `picture`, the size of the target's area, as picture `index`; false where the server
    // cannot take it as it is.
    bool keep(int index, const QImage &picture, const StraightToScreen::Target &target);
    // Shows a kept picture in the target's area and sends the request at once.
    bool show(int index, const StraightToScreen::Target &target);
    // Lets every picture go (what they show is out of date).
    void clear();

private:
    bool bindTo(const StraightToScreen::Target &target);
    void release();

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_window = 0;
    uint32_t m_gc = 0;
    uint8_t m_depth = 0;
    QSize m_size;
    std::vector<uint32_t> m_pixmaps; // 0 where none is kept
};
