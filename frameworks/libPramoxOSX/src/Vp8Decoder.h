#pragma once

#include "frameworks/libPramoxOSX/src/PicturePool.h"
#include "frameworks/libPramoxOSX/src/VideoFrame.h"

#include <memory>

namespace pramox {

// Decodes one stream's VP8 pictures back into packed 4:2:2, into buffers of its own pool that
// come back when the receivers let a picture go, so that a stream's pictures land in warm memory. A frame that does not follow the one
// before (a picture dropped on the way) cannot be decoded until the next key frame: decode then
// answers null and says that a key frame is wanted, as it does for a stream that began before
// the viewer came.
class Vp8Decoder
{
public:
    enum class Result {
        Picture,      // decoded
        NeedKeyFrame, // nothing to show until a key frame comes; ask the sender for one
        Broken,       // the bytes do not decode
    };

    Vp8Decoder();
    ~Vp8Decoder();
    Vp8Decoder(const Vp8Decoder &) = delete;
    Vp8Decoder &operator=(const Vp8Decoder &) = delete;

    Result decode(const Picture &coded, PicturePtr &out);

private:
    struct State;
    std::unique_ptr<State> m_state;
    PicturePool m_pictures;
    bool m_synced = false; // the frames so far followed on from a key frame
    uint32_t m_lastSequence = 0;
};

} // namespace pramox
