#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <optional>

// Reading what a screen shows: colours at places, and the synthetic camera's test pattern.
namespace ScreenReading {

// Pixels whose colour lies within `tolerance` (each channel) of `colour`.
int countNear(const QImage &image, QColor colour, int tolerance = 24);
// The bounding box of such pixels; nothing when fewer than `least` match.
std::optional<QRect> boxOf(const QImage &image, QColor colour, int tolerance = 6, int least = 50);

// Filled rectangles of one colour at least `least` wide and high (buttons, pills, marks), top to
// bottom and left to right. Text drawn on them leaves them whole: a row counts while most of its
// run matches.
QList<QRect> rectanglesOf(const QImage &image, QColor colour, QSize least, int tolerance = 4);

// The synthetic camera's bars: yellow, cyan, green, magenta, red, blue, black and white. A picture
// shows the pattern when at least `least` pixels of each of cyan, magenta and yellow are there:
// the room's own colours are greys and one blue.
bool showsTestPattern(const QImage &image, int least = 60);
// The share of pixels that differ between two pictures of the same size (0 … 1).
double changedShare(const QImage &a, const QImage &b, int tolerance = 16);

} // namespace ScreenReading
