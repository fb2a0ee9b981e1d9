#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

#include <libyuv/convert_argb.h>

// Small packed 4:2:2 frames for the frame view's tests, and what they should look like.
namespace FrameTestPictures {

// A 4 × 2 frame whose pixel pairs differ in brightness and colour.
inline std::vector<uint8_t> fourByTwo()
{
    return {
        // row 0: (Y0 Cb Y1 Cr) × 2
        235,
        128,
        16,
        128,
        81,
        90,
        145,
        240,
        // row 1
        41,
        240,
        210,
        110,
        170,
        166,
        106,
        16,
    };
}

// The reference conversion: libyuv's YUY2 to ARGB, one image per frame.
inline QImage reference(const std::vector<uint8_t> &frame, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    libyuv::YUY2ToARGB(
        frame.data(), width * 2, image.bits(), int(image.bytesPerLine()), width, height);
    return image;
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

} // namespace FrameTestPictures
