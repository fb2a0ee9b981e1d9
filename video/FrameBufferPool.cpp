#include "video/FrameBufferPool.h"

#include <cstring>

FrameRef FrameBufferPool::copy(const uint8_t *data, int64_t length)
{
    std::shared_ptr<FrameBuffer> buffer;
    {
        std::lock_guard lock(m_mutex);
        // A buffer only the pool holds is free: no reader can reach it, and only the pool hands
        // out new references, under this lock.
        std::shared_ptr<FrameBuffer> *smaller = nullptr;
        for (auto &candidate : m_buffers) {
            if (candidate.use_count() != 1)
                continue;
            if (candidate->m_capacity >= length) {
                buffer = candidate;
                break;
            }
            if (!smaller)
                smaller = &candidate;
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
