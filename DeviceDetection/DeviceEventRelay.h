#pragma once

#include "bridge/IMultimediaManagerDelegate.h"
#include "bridge/IRendererDelegate.h"
#include "video/FrameSlots.h"

#include <QPointer>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class ShowVideoView;

// Carries a device window's library events from the library's threads to the window: sound
// levels and preview frames. The facade only calls receivers that are not QObjects on those
// threads, so the window registers this object in its place.
//
// A frame from another thread goes through the frame hand-over (FrameSlots): copied into the
// newest-frame slot there, it reaches the window's frame view on the main thread, where a frame
// that comes on the main thread goes at once. With each frame shown the window hears that a
// frame was shown and, when the frame size changes, the new size. A frame FrameRules drops (no
// size, an odd width, fewer bytes than its size needs) is dropped here too.
//
// Made, detached and destroyed on the main thread. Invariant: once detach() returns, no handler
// runs and the frame view is not touched again.
class DeviceEventRelay
    : public IMultimediaManagerDelegate
    , public IRendererDelegate
    , public std::enable_shared_from_this<DeviceEventRelay>
{
public:
    struct Handlers
    {
        std::function<void(uint16_t level)> micLevel;
        std::function<void(uint16_t level)> speakerLevel;
        std::function<void()> frameShown;
        std::function<void(int32_t width, int32_t height)> frameResized;
    };

    // Main thread. The handlers run on the context's thread while it lives.
    DeviceEventRelay(QObject *context, ShowVideoView *view, Handlers handlers);

    // Main thread: stops every handler and frame.
    void detach();

    void OnMicLevelIndication(uint16_t level) override;
    void OnSpeakerLevelIndication(uint16_t level) override;
    // Any thread.
    int32_t
    OnVideoData(const VideoDisPlayParam &param, const uint8_t *pData, int32_t iLen) override;

private:
    void post(std::function<void()> work);
    // Main thread: one frame into the frame view.
    void showFrame(int32_t width, int32_t height, const uint8_t *data, int32_t length);

    std::mutex m_mutex; // guards the context against detach() for the level events
    QObject *m_context = nullptr;
    Handlers m_handlers;
    // Main thread.
    QPointer<QObject> m_frameContext;
    ShowVideoView *m_view = nullptr;
    QSize m_videoSize;
    FrameSlots m_frames;
};
