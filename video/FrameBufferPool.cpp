#include "video/FrameBufferPool.h"

#include <cstring>

FrameRef FrameBufferPool::copy(const uint8_t *data, int64_t length)
{
    std::shared_ptr<FrameBuffer> buffer;
    {
        std::lock_guard lock(m_mutex);
        // A buffer only the pool holds is free: no reader can reach it, and only the pool hands
        // out new references, under this lock. Of the free buffers that fit, the smallest. Frames
        // of several sizes may share a pool (cameras and a larger picture): a buffer over twice
        // the frame's size is taken only while the pool has none of about the frame's size,
        // since a small frame in a large buffer leaves the next large frame to grow a small one,
        // and so on until every buffer is large: several times the memory, colder in the caches.
        std::shared_ptr<FrameBuffer> *smaller = nullptr;
        bool sizedForIt = false; // the pool holds a buffer of about this size, free or not
        for (auto &candidate : m_buffers) {
            const int64_t capacity = candidate->m_capacity;
            if (capacity >= length && capacity / 2 <= length)
                sizedForIt = true;
            if (candidate.use_count() != 1)
                continue;
            if (capacity >= length) {
                if (!buffer || capacity < buffer->m_capacity)
                    buffer = candidate;
            } else if (!smaller) {
                smaller = &candidate;
            }
        }
        if (buffer && buffer->m_capacity / 2 > length && sizedForIt) {
            buffer.reset();
            smaller = nullptr; // a buffer of its own, leaving the larger ones for larger frames
        }
        if (!buffer) {
            if (smaller) {
                buffer = *smaller;
            } else {
                buffer = std::make_shared<FrameBuffer>();
                m_buffers.push_back(buffer);
            }
            buffer->m_data = std::make_unique_for_overwrite<uint8_t[]>(std::size_t(length));
            buffer->m_capacity = length;
            ++m_allocations;
        }
    }
    // Outside the lock: the buffer is this call's alone until it returns.
    if (length > 0)
        std::memcpy(buffer->m_data.get(), data, std::size_t(length));
    buffer->m_size = length;
    return buffer;
}

int64_t FrameBufferPool::allocations() const
{
    std::lock_guard lock(m_mutex);
    return m_allocations;
}

int64_t FrameBufferPool::bufferCount() const
{
    std::lock_guard lock(m_mutex);
    return int64_t(m_buffers.size());
}
