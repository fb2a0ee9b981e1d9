#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

#include <libyuv/convert_argb.h>

// Small packed 4:2:2 frames for the frame views' tests, and what they should look like.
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

// A w × h frame of one colour: Y, Cb, Cr for every pixel.
inline std::vector<uint8_t>
oneColour(int w, int h, uint8_t y = 235, uint8_t cb = 128, uint8_t cr = 128)
{
    std::vector<uint8_t> bytes(size_t(w) * size_t(h) * 2);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        bytes[i] = y;
        bytes[i + 1] = cb;
        bytes[i + 2] = y;
        bytes[i + 3] = cr;
    }
    return bytes;
}

// The reference conversion: libyuv's YUY2 to ARGB, one image per frame.
inline QImage reference(const std::vector<uint8_t> &frame, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    libyuv::YUY2ToARGB(
        frame.data(), width * 2, image.bits(), int(image.bytesPerLine()), width, height);
    return image;
}

} // namespace FrameTestPictures
