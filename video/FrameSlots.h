#pragma once

#include "bridge/MainThreadWake.h"
#include "video/FrameBufferPool.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// One video frame on its way to the main thread: the hand-over's one copy of the bytes, shared.
struct StageFrame
{
    // The slot the frame came through: its user, or the source its receiver names.
    int64_t userId = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;
    float displayRatio = 0;
    FrameRef bytes;
    // The user's role bits, filled in on the main thread by a handler that asks for them (0 when
    // nobody asked).
    int32_t role = 0;
};

// The one way frames go from library threads to the main thread, used by every frame receiver:
// the stage's tiles, the share viewer, the media-file panel's auxiliary camera and the device
// windows' previews. post() copies a frame into a pooled buffer and puts it in its user's (or
// source's) newest-frame slot, replacing a frame of that slot not handed on yet (each slot's
// frames stay in order; only one not handed on is skipped), then wakes the main thread through an
// event counter its event loop watches, written once however many frames come before the main
// thread looks. There every slot's frame goes to the handler. Once the pool holds the buffers in
// use, neither the copy, the wake-up nor the hand-over allocates.
//
// Made and destroyed on the main thread. post() and forget() may be called on any thread while
// the slots exist (their owner makes sure no call is in progress when it destroys them); the
// handler runs on the main thread, from its event loop, and never after the slots are gone.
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
    // Main thread: hands each slot's waiting frame to the handler (the wake-up calls it).
    void deliver();
    // Any thread: drops a slot and its waiting frame.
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
