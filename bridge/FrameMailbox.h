#pragma once

#include "bridge/MainThreadWake.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// One decoded video frame as the main thread hands it on. The bytes are the mailbox's: a receiver
// that keeps them past its call keeps a copy (QByteArray shares it; the mailbox then writes the
// next frame elsewhere).
struct VideoFrame
{
    int64_t userId = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = 0;
    float displayRatio = 0;
    QByteArray bytes;
};

// Carries video frames from library threads to the main thread. post() copies a frame into its
// user's newest-frame slot, where it replaces a frame of that user not yet handed on, and wakes
// the main thread; there each slot's frame goes to the handler. The wake-up is an event counter
// the main thread's event loop watches, written once however many frames come in before the main
// thread looks. Once a user's buffers have reached the frame size, neither the copy nor the
// wake-up allocates memory.
//
// Made and destroyed on the main thread. post() may be called on any thread while the mailbox
// exists; the handler runs on the main thread, from the event loop.
class FrameMailbox
{
public:
    using Handler = std::function<void(const VideoFrame &frame)>;

    explicit FrameMailbox(Handler handler);
    ~FrameMailbox();
    FrameMailbox(const FrameMailbox &) = delete;
    FrameMailbox &operator=(const FrameMailbox &) = delete;

    // Any thread. The bytes are copied before the call returns.
    void post(int64_t userId,
              int32_t width,
              int32_t height,
              uint32_t format,
              float displayRatio,
              const uint8_t *data,
              int32_t length);
    // Main thread: hands every waiting frame to the handler, one per user (the wake-up calls it).
    void deliver();
    // Main thread: drops a user's slot and a frame of it that still waits.
    void forget(int64_t userId);

private:
    struct Slot
    {
        VideoFrame waiting; // written by post()
        VideoFrame shown;   // swapped with waiting when handed on
        bool fresh = false;
    };

    Handler m_handler;
    std::mutex m_mutex;
    std::map<int64_t, Slot> m_slots;
    // Main thread: the frames of one hand-over (their storage is kept).
    std::vector<VideoFrame> m_handingOn;
    MainThreadWake m_wake;
};
