#pragma once

#include "bridge/MainThreadWake.h"
#include "stage/FrameBufferPool.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// One remote video frame on its way to the stage: the coordinator's one copy of the bytes, shared.
struct StageFrame
{
    int64_t userId = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;
    float displayRatio = 0;
    FrameRef bytes;
    // The user's role bits when the frame arrived (0 when nobody asked).
    int32_t role = 0;
};

// Carries frames from library threads to the main thread. post() copies a frame into a pooled
// buffer and puts it in its user's newest-frame slot, replacing a frame of that user not drawn yet
// (each user's frames stay in order; only an undrawn one is skipped), then wakes the main thread
// through an event counter its event loop watches, written once however many frames come before
// the main thread looks. There every slot's frame goes to the handler. Once the pool holds the
// buffers in use, neither the copy, the wake-up nor the hand-over allocates.
//
// Made and destroyed on the main thread; post() may be called on any thread while it exists.
class FrameSlots
{
public:
    using Handler = std::function<void(const StageFrame &frame)>;

    explicit FrameSlots(Handler handler);
    ~FrameSlots();
    FrameSlots(const FrameSlots &) = delete;
    FrameSlots &operator=(const FrameSlots &) = delete;

    // Any thread. Copies the bytes before returning; a frame FrameRules drops is not copied.
    void post(int64_t userId,
              int32_t width,
              int32_t height,
              uint32_t format,
              float displayRatio,
              const uint8_t *data,
              int32_t length,
              int32_t role = 0);
    // Main thread: hands each user's waiting frame to the handler (the wake-up calls it).
    void deliver();
    // Main thread: drops a user's slot and its waiting frame.
    void forget(int64_t userId);

    const FrameBufferPool &pool() const { return m_pool; }
    // Frames replaced in their slot before the main thread took them.
    int64_t replaced() const { return m_replaced.load(); }

private:
    struct Slot
    {
        StageFrame waiting;
        bool fresh = false;
    };
    Handler m_handler;
    FrameBufferPool m_pool;
    std::mutex m_mutex;
    std::map<int64_t, Slot> m_slots;
    std::atomic<int64_t> m_replaced{0};
    std::vector<StageFrame> m_handingOn; // main thread; its storage is kept
    MainThreadWake m_wake;
};
