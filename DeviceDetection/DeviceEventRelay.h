#pragma once

#include "bridge/IMultimediaManagerDelegate.h"
#include "bridge/IRendererDelegate.h"

#include <QPointer>
#include <QSize>

#include <atomic>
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
// A frame is copied into the window's frame view on the library's thread; the window hears on
// the main thread that a frame was shown (once however many come before it looks) and, when
// the frame size changes, the new size. A frame with no size or fewer bytes than its size needs
// is dropped.
//
// Invariant: once detach() returns, no handler runs and the frame view is not touched again.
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
    int32_t
    OnVideoData(const VideoDisPlayParam &param, const uint8_t *pData, int32_t iLen) override;

private:
    void post(std::function<void()> work);

    std::mutex m_mutex; // guards the context and the view against detach()
    QObject *m_context = nullptr;
    ShowVideoView *m_view = nullptr;
    Handlers m_handlers;
    // The size of the last frame, compared and set under the lock by either frame path.
    QSize m_videoSize;
    std::atomic<bool> m_shownPending{false};
};
