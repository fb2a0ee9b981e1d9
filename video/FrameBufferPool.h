#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// One copy of a frame's bytes. Shared read-only by whoever holds a reference; the pool writes into
// it again only once nobody but the pool holds it.
class FrameBuffer
{
public:
    const uint8_t *data() const { return m_data.get(); }
    int64_t size() const { return m_size; }

private:
    friend class FrameBufferPool;
    std::unique_ptr<uint8_t[]> m_data;
    int64_t m_size = 0;
    int64_t m_capacity = 0;
};

using FrameRef = std::shared_ptr<const FrameBuffer>;

// Hands out frame copies from buffers it keeps: a buffer comes back to the pool when its last
// reference goes, and is written again by a later copy. Once the pool holds as many buffers of the
// frame size as are in use at once, a copy allocates nothing.
//
// copy() may be called on any thread; the references may be dropped on any thread.
class FrameBufferPool
{
public:
    // A buffer holding the first `length` bytes of `data`.
    FrameRef copy(const uint8_t *data, int64_t length);

    // Buffers made or grown since the pool was made.
    int64_t allocations() const;
    int64_t bufferCount() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<FrameBuffer>> m_buffers;
    int64_t m_allocations = 0;
};
