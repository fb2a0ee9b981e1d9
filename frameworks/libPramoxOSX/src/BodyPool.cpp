#include "frameworks/libPramoxOSX/src/BodyPool.h"

#include <array>

namespace pramox::bodyPool {

namespace {

constexpr std::size_t ClassBytes = 32;
constexpr std::size_t Classes = MaxBytes / ClassBytes;
// Enough for a heart beat's worth of events of one kind.
constexpr std::size_t KeptPerClass = 512;

struct FreeBlock
{
    FreeBlock *next;
};

// A thread's free blocks. It gives them back to the heap when the thread ends; blocks released on
// the thread after that go to the heap directly.
struct Cache
{
    struct List
    {
        FreeBlock *head = nullptr;
        std::size_t count = 0;
    };
    std::array<List, Classes> lists{};

    ~Cache();
};

thread_local bool t_cacheGone = false;
thread_local Cache t_cache;

Cache::~Cache()
{
    t_cacheGone = true;
    for (List &list : lists) {
        while (list.head) {
            FreeBlock *block = list.head;
            list.head = block->next;
            ::operator delete(block);
        }
    }
}

std::size_t classOf(std::size_t bytes)
{
    return (bytes + ClassBytes - 1) / ClassBytes - 1;
}

} // namespace

void *allocate(std::size_t bytes)
{
    if (bytes == 0 || bytes > MaxBytes || t_cacheGone)
        return ::operator new(bytes);
    Cache::List &list = t_cache.lists[classOf(bytes)];
    if (FreeBlock *block = list.head) {
        list.head = block->next;
        --list.count;
        return block;
    }
    // A whole class's size, so that any block of the class can serve any request of it.
    return ::operator new((classOf(bytes) + 1) * ClassBytes);
}

void release(void *block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes == 0 || bytes > MaxBytes || t_cacheGone) {
        ::operator delete(block);
        return;
    }
    Cache::List &list = t_cache.lists[classOf(bytes)];
    if (list.count >= KeptPerClass) {
        ::operator delete(block);
        return;
    }
    list.head = new (block) FreeBlock{list.head};
    ++list.count;
}

} // namespace pramox::bodyPool
