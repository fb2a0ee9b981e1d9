/*
 * Finds coloured areas in screen pictures by testing pixels one at a time against a colour and a
 * per-channel tolerance. Counting, boxing, rectangle finding and picture comparison all go through
 * the same pixel test, and the test-pattern check is built on the counting. Rows are read directly
 * as 32-bit QRgb values, so the pictures passed in must have a 32-bit pixel format. Nothing is
 * kept between calls.
 */
#include "e2e/ScreenReading.h"

#include <QList>

#include <algorithm>
#include <cstdlib>

namespace ScreenReading {

namespace {

// The bounds are inclusive and alpha is ignored: with tolerance 6, a red of 45 accepts 39 to 51.
// All three channels must fit on their own.
bool near(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance
           && std::abs(qGreen(pixel) - colour.green()) <= tolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

} // namespace

int countNear(const QImage &image, QColor colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += near(line[x], colour, tolerance) ? 1 : 0;
    }
    return count;
}

std::optional<QRect> boxOf(const QImage &image, QColor colour, int tolerance, int least)
{
    int count = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!near(line[x], colour, tolerance))
                continue;
            ++count;
            // A null box united with a pixel gives that pixel, so the first match needs no special
            // case.
            box = box.united(QRect(x, y, 1, 1));
        }
    }
    if (count < least)
        return std::nullopt;
    return box;
}

QList<QRect> rectanglesOf(const QImage &image, QColor colour, QSize least, int tolerance)
{
    // Per row, the runs of the colour (gaps of a few pixels, text on a button, are bridged);
    // runs stacked on each other with nearly the same ends make one rectangle.
    struct Open
    {
        QRect rect;
        // The last row that extended the rectangle; a run can join only from the row directly
        // below it.
        int lastRow = 0;
    };
    QList<Open> open;
    QList<QRect> done;
    const int bridge = 12;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QList<QPair<int, int>> runs;
        int start = -1;
        int lastMatch = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool match = x < image.width() && near(line[x], colour, tolerance);
            if (match) {
                // A gap of up to 11 other pixels is bridged: after a match at 20, one at 32
                // continues the run and one at 33 starts another.
                if (start < 0 || x - lastMatch > bridge) {
                    // Runs that are too narrow are dropped here, so such a row also ends the
                    // rectangle above it.
                    if (start >= 0 && lastMatch - start + 1 >= least.width())
                        runs.append({start, lastMatch});
                    start = x;
                }
                lastMatch = x;
            }
        }
        if (start >= 0 && lastMatch - start + 1 >= least.width())
            runs.append({start, lastMatch});
        for (const auto &[from, to] : runs) {
            bool joined = false;
            for (Open &o : open) {
                // The ends are compared with the whole box so far, not with the previous row, so
                // edges that drift step by step stop joining once more than 3 pixels off.
                if (o.lastRow == y - 1 && std::abs(o.rect.left() - from) <= 3
                    && std::abs(o.rect.right() - to) <= 3) {
                    o.rect = o.rect.united(QRect(from, y, to - from + 1, 1));
                    o.lastRow = y;
                    joined = true;
                    break;
                }
            }
            if (!joined)
                open.append({QRect(from, y, to - from + 1, 1), y});
        }
        // Closes the rectangles this row did not extend; going backwards keeps the remaining
        // indexes valid after removeAt.
        for (qsizetype i = open.size() - 1; i >= 0; --i) {
            if (open[i].lastRow < y) {
                if (open[i].rect.height() >= least.height())
                    done.append(open[i].rect);
                open.removeAt(i);
            }
        }
    }
    // Rectangles that reach the picture's bottom row were never closed in the loop.
    for (const Open &o : open) {
        if (o.rect.height() >= least.height())
            done.append(o.rect);
    }
    // Rectangles are collected in the order they end, so they need sorting by where they start.
    std::sort(done.begin(), done.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return done;
}

// Each colour needs one channel at 40 or less and two at 215 or more, so no grey or white pixel
// counts towards any of them.
bool showsTestPattern(const QImage &image, int least)
{
    return countNear(image, QColor(0, 255, 255), 40) >= least
           && countNear(image, QColor(255, 0, 255), 40) >= least
           && countNear(image, QColor(255, 255, 0), 40) >= least;
}

double changedShare(const QImage &a, const QImage &b, int tolerance)
{
    // Pictures that cannot be compared count as wholly changed, which also keeps the division
    // below from a zero area.
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            changed += near(la[x], QColor(lb[x]), tolerance) ? 0 : 1;
    }
    return double(changed) / (double(a.width()) * a.height());
}

} // namespace ScreenReading
