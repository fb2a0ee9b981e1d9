#pragma once

#include "frameworks/libPramoxOSX/src/FrameRelay.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pramox {

// A relayed picture's frame on the line, made once and sent to every receiver from the same
// bytes.
using WireFrame = std::shared_ptr<const std::string>;

// The frames of the pictures the service relays: made for the first receiver that sends a
// picture and shared by the others, so that the pixels are copied once on their way out however
// many receive them. A frame is kept while its picture lives (some receiver's outbox still holds
// it); once none does, the frame goes with the last receiver that sends it.
class PictureWires
{
public:
    // The frame of that picture as routed, made now unless one is kept.
    WireFrame frameOf(const RoutedFrame &frame);
    // Lets go of the frames whose pictures no receiver holds any more.
    void prune();
    // Frames kept now, and their bytes.
    std::size_t kept() const { return m_kept.size(); }
    std::size_t keptBytes() const;

private:
    struct Entry
    {
        std::weak_ptr<const Picture> picture;
        FrameKind kind;
        int64_t userId;
        uint64_t shareSerial;
        WireFrame wire;
    };
    std::vector<Entry> m_kept;
};

} // namespace pramox
