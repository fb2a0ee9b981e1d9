#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// What drawing tests read back: what the screen shows of a window, and how far two pictures are
// apart.
namespace ScreenPictures {

// What the screen shows of a window (from the X server on xcb).
inline QImage onScreen(QWidget &window)
{
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The largest difference of any colour channel between two images of the same size.
inline int channelDistance(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst,
                              std::abs(qRed(p) - qRed(q)),
                              std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

// The largest difference of any colour channel between two colours.
inline int colourDistance(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)),
                     std::abs(qGreen(p) - qGreen(q)),
                     std::abs(qBlue(p) - qBlue(q))});
}

// The colour most pixels of an area have: what lies behind a text or a picture.
inline QRgb backgroundOf(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

// How many pixels of an area stand out from its background by more than minimumDistance in some
// channel: the strokes of a legible text or the lines of a picture.
inline int pixelsStandingOut(const QImage &image, const QRect &area, int minimumDistance = 96)
{
    const QRgb background = backgroundOf(image, area);
    const QRect inside = area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (colourDistance(image.pixel(x, y), background) > minimumDistance)
                ++count;
        }
    }
    return count;
}

// How many pixels of an area are the magenta of the catalogue's placeholder.
inline int placeholderPixels(const QImage &image, const QRect &area)
{
    const QRect inside = area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qBlue(p) > 200 && qGreen(p) < 90)
                ++count;
        }
    }
    return count;
}

// A widget's rectangle in the picture of its window.
inline QRect areaIn(const QWidget &window, const QWidget &widget)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

} // namespace ScreenPictures
