#pragma once

#include "frameworks/libQuellumSwf/src/SwfMovie.h"

#include <QImage>

#include <optional>
#include <string_view>

namespace quellum {

// Decoders of the movie's bitmap tags. Each answers a premultiplied ARGB picture, or none for data
// that is corrupt, of an unexpected kind, or over the limits' size caps (checked from the header
// before any pixel is decoded).

// The image data of DefineBits (with the movie's JPEGTables, possibly empty) and DefineBitsJPEG2:
// JPEG, or PNG and GIF pictures for DefineBitsJPEG2. Nothing else is decoded.
std::optional<QImage> decodeJpegBitmap(std::string_view tables,
                                       std::string_view data,
                                       bool othersAllowed,
                                       const SwfLimits &limits);

// DefineBitsJPEG3: the image data and the zlib-compressed alpha plane (one byte a pixel) that a
// JPEG picture carries; an alpha plane of the wrong size makes the bitmap unreadable.
std::optional<QImage>
decodeJpegAlphaBitmap(std::string_view data, std::string_view alpha, const SwfLimits &limits);

// DefineBitsLossless (alpha false) and DefineBitsLossless2 (alpha true): the body after the
// character id.
std::optional<QImage>
decodeLosslessBitmap(std::string_view body, bool alpha, const SwfLimits &limits);

// The size of a bitmap from its data's header alone, nothing decoded; none for a header that
// cannot be read or a size over the limits' caps.
std::optional<QSize> swfBitmapSize(const SwfBitmap &bitmap, const SwfLimits &limits);

// Decodes a bitmap the reader kept: a premultiplied ARGB (or opaque RGB32) picture, or none for
// data that is corrupt or over the caps.
std::optional<QImage> decodeSwfBitmap(const SwfBitmap &bitmap, const SwfLimits &limits);

} // namespace quellum
