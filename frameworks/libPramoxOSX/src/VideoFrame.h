#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pramox {

// Frame formats as the library's interfaces name them.
namespace FrameFormat {
constexpr int32_t PlanarYuv420 = 12;          // camera frames the client hands over (I420)
constexpr uint32_t PackedYuv422 = 0x32595559; // frames the library delivers ('YUY2')
} // namespace FrameFormat

// Size limits of the pictures the library takes and relays. A width is even (4:2:2 shares one
// chroma pair between two pixels); no side is longer than MaxSide.
namespace frameLimits {
constexpr int64_t MaxSide = 4096;
constexpr int64_t MaxCameraPixels = 1920 * 1080;
// A screen-share picture fits the viewer's frame buffer of 2880 × 1800 × 3 bytes at 2 bytes a
// pixel.
constexpr int64_t MaxSharePixels = 15'552'000 / 2;
} // namespace frameLimits

// Storage whose new elements are left as they are: a picture's bytes are all written once by
// whoever makes it, so zeroing them first would be a pass over the frame for nothing.
template<typename T>
struct UninitialisedAllocator : std::allocator<T>
{
    template<typename U>
    struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template<typename U>
    void construct(U *p) noexcept
    {
        ::new (static_cast<void *>(p)) U;
    }
    template<typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

// How a picture's bytes are coded.
enum class PictureCoding : uint8_t {
    Packed422 = 0, // the pixels
    Vp8 = 1,       // one VP8 frame of a stream, as it crosses the line between the libraries
};

// One picture in packed YCbCr 4:2:2 (Y0 Cb Y1 Cr), top row first, rows without gaps: exactly
// width × height × 2 bytes. Made once where a frame enters the library and shared, never changed,
// by everybody it goes to. On the socket line pictures travel coded instead (Vp8): a camera's
// and a share's coded by the sending library, a media file's by the service's player; the service
// passes the coded bytes on, and the receiving library decodes them before it hands them on;
// nothing past the line sees a coded picture.
struct Picture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> bytes;
    PictureCoding coding = PictureCoding::Packed422;
    bool keyFrame = false; // Vp8: decodes without the frames before it
    uint32_t sequence = 0; // Vp8: its number in its stream, one up from the frame before

    // A picture of that size whose bytes the caller writes.
    static std::shared_ptr<Picture> make(int32_t width, int32_t height);
};
using PicturePtr = std::shared_ptr<const Picture>;

// Null when width and height make a picture within maxPixels, else why not.
const char *pictureSizeFault(int64_t width, int64_t height, int64_t maxPixels);

// Bytes of an I420 frame without row gaps: the Y plane, then Cb and Cr at half width and height
// (rounded up).
int64_t i420Length(int64_t width, int64_t height);

// A camera frame as the client's capture hands it over: record and I420 bytes, the Y plane's
// rows param.m_bytesPerRow apart (0 or the width: no gaps). Converted in one pass, mirrored and
// flipped as the record says when applyMirrorFlip is set. Null, with a log line, when the record
// is not I420 of a size within the camera limit or the length does not match.
PicturePtr pictureFromCamera(const VideoDisPlayParam &param,
                             const uint8_t *data,
                             int64_t length,
                             bool applyMirrorFlip);

// A shared screen as the sharer's client hands it over: 3 bytes a pixel in the order blue,
// green, red, the bottom row first. Null, with a log line, when the size is outside the share
// limit or the length is not width × height × 3.
PicturePtr pictureFromScreen(const uint8_t *data, int64_t length, int64_t width, int64_t height);

// Turns each row of a packed picture round, left to right, in place.
void mirrorPacked(Picture &picture);

// Coverage mask of a line of text (0 transparent to 255 opaque), height pixels tall.
struct TextMask
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> coverage;
};

// Draws UTF-8 text with the machine's fonts when a Qt GUI application runs on the calling
// thread, else with the library's own block letters (digits, Latin letters, ":", "/", "-";
// every other character a solid block).
TextMask renderText(const std::string &text, int32_t height);
TextMask renderBlockText(const std::string &text, int32_t height);

// The synthetic camera picture: colour bars that move sideways with every frame, a square that
// bounces, a label along the top (the user's or media file's name) and an optional line of
// block text along the bottom (a running clock).
class TestPattern
{
public:
    TestPattern(int32_t width, int32_t height, const std::string &label);

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    PicturePtr paint(uint64_t frame, const std::string &bottomLine = std::string()) const;

private:
    void blit(Picture &picture, const TextMask &mask, int32_t top) const;

    int32_t m_width;
    int32_t m_height;
    TextMask m_label;
};

} // namespace pramox
