#pragma once

#include "frameworks/libPramoxOSX/src/VideoFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pramox {

// Codes one stream's pictures as VP8 in real-time mode for the line: no frames held back, one
// thread, a steady bit rate. The first picture, a picture of another size and a picture after
// requestKeyFrame come out as key frames, which decode without the frames before them; the
// others depend on the frame before. Every coded picture carries its number in the stream.
//
// Screen content (a shared desktop: text, flat areas, long still stretches) is coded with the
// coder's screen tools, which keep text sharp and spend next to nothing on what did not change.
// Each 16 × 16 block is coded while it changes and StillRefinePictures times after, then left
// as it is, byte for byte, so that a viewer's rows outside what moves stay the same from picture
// to picture (a key frame codes all of them again). A desktop that did not change at all is
// coded again StillRefinePictures times, which lets the coder sharpen what the change left
// blurred, and then no more (worthCoding), so that its viewers decode and draw nothing while it
// stays still, but for one picture every StillRefreshMs: a viewer that lost a picture learns of
// the gap from the next one's number, and asks for a key frame.
class Vp8Encoder
{
public:
    enum class Content {
        Camera, // moving pictures of a camera or a file
        Screen, // a shared desktop
    };
    // Bits a second a stream aims at by default (about 75 KB a second).
    static constexpr uint32_t DefaultBitrateKbps = 600;
    // A shared desktop up to 1920 × 1080: enough for text to stay legible while it changes.
    static constexpr uint32_t ScreenBitrateKbps = 1500;
    // A media file's pictures, up to 1280 × 720.
    static constexpr uint32_t MediaBitrateKbps = 1000;
    // A key frame at least this often, so that a viewer that missed one is never stuck long.
    static constexpr uint32_t KeyFrameInterval = 150;
    // A still desktop is coded this many times more after it changed, then once every
    // StillRefreshMs.
    static constexpr int StillRefinePictures = 5;
    static constexpr int64_t StillRefreshMs = 1000;
    // The side of the square blocks screen content is coded by.
    static constexpr int32_t BlockSize = 16;

    explicit Vp8Encoder(uint32_t bitrateKbps = DefaultBitrateKbps,
                        Content content = Content::Camera);
    ~Vp8Encoder();
    Vp8Encoder(const Vp8Encoder &) = delete;
    Vp8Encoder &operator=(const Vp8Encoder &) = delete;

    // The picture coded (coding Vp8), or null, with a log line, when the coder fails. The coder
    // spends its bits by the pictures' times: timeMs when given (a clock the caller controls,
    // strictly rising), else the real one.
    PicturePtr encode(const Picture &picture, int64_t timeMs = -1);
    void requestKeyFrame() { m_keyWanted = true; }
    // Whether encode should code this picture: always for a camera; for screen content, unless it
    // is the same as the last one coded, which was coded StillRefinePictures times more since it
    // changed, no key frame is wanted and the last was coded less than StillRefreshMs before
    // timeMs (the real clock when not given, as for encode).
    bool worthCoding(const Picture &picture, int64_t timeMs = -1) const;

private:
    bool open(int32_t width, int32_t height);
    void close();
    // Screen content: which blocks of `picture` the next coded picture codes, told to the coder;
    // false, the coder closed, when it takes no such map.
    bool markChangedBlocks(const Picture &picture);

    struct State;
    std::unique_ptr<State> m_state;
    const uint32_t m_bitrateKbps;
    const Content m_content;
    bool m_keyWanted = true;
    uint32_t m_sequence = 0;
    int64_t m_pts = 0;
    // Screen content: the last picture coded, when, and how many times since it changed.
    std::vector<uint8_t> m_lastScreen;
    int64_t m_lastScreenMs = 0;
    int m_stillCoded = 0;
};

} // namespace pramox
