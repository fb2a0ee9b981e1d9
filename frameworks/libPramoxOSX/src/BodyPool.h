#pragma once

#include <cstddef>
#include <new>

namespace pramox {

// Storage for message bodies (with their shared owner's count) that is used again instead of
// going back to the heap each time: every thread keeps a few free blocks of each size class and
// takes them first. A block may be given back on any thread; it then joins that thread's blocks.
// Blocks above MaxBytes, and blocks beyond what a thread keeps, come from and go to the heap.
namespace bodyPool {

constexpr std::size_t MaxBytes = 256;

void *allocate(std::size_t bytes);
void release(void *block, std::size_t bytes) noexcept;

} // namespace bodyPool

// An allocator over bodyPool, for std::allocate_shared.
template<class T>
struct BodyAllocator
{
    using value_type = T;

    BodyAllocator() = default;
    template<class U>
    BodyAllocator(const BodyAllocator<U> &)
    {}

    T *allocate(std::size_t n)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        return static_cast<T *>(bodyPool::allocate(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept { bodyPool::release(p, n * sizeof(T)); }

    template<class U>
    bool operator==(const BodyAllocator<U> &) const
    {
        return true;
    }
};

} // namespace pramox
