#pragma once

#include "frameworks/libPramoxOSX/src/VideoFrame.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace pramox {

// Packed pictures whose buffers come back to the pool when the last holder lets go, so that a
// stream's pictures are written into memory that is already mapped and warm instead of fresh
// pages each time. At most Kept buffers wait in the pool (a larger one is let go); a buffer
// comes back on whatever thread lets its last holder go, also after the pool is gone (it is
// then freed). Thread-safe.
class PicturePool
{
public:
    static constexpr std::size_t Kept = 4;

    PicturePool();
    // A picture of that size whose bytes the caller writes (what they held before is left).
    std::shared_ptr<Picture> take(int32_t width, int32_t height);
    // Buffers waiting now.
    std::size_t waiting() const;

private:
    struct Store
    {
        std::mutex mutex;
        std::vector<std::unique_ptr<Picture>> free;
    };
    std::shared_ptr<Store> m_store;
};

} // namespace pramox
