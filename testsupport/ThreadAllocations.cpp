/*
 * Replaces the global operator new with one that counts while the calling thread has counting on.
 */
#include "testsupport/ThreadAllocations.h"

#include <cstdlib>
#include <new>

namespace {
// Kept per thread, so allocations made by other threads never enter the count.
thread_local bool g_counting = false;
thread_local int g_allocations = 0;
} // namespace

void ThreadAllocations::start()
{
    g_allocations = 0;
    g_counting = true;
}

int ThreadAllocations::stop()
{
    g_counting = false;
    return g_allocations;
}

#if !defined(__SANITIZE_ADDRESS__)
void *operator new(std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    // malloc(0) may return null, which would look like a failure here.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    // Goes through the single form, so an array counts once.
    return operator new(size);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
#endif
