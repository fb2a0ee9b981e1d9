/*
 * Brings sound levels and preview frames to the window by two routes. Levels are queued to the
 * context under m_mutex; frames are shown at once on the main thread or handed to m_frames, and
 * both ways end in showFrame. detach() clears the pointers each route tests before it acts.
 */
#include "DeviceDetection/DeviceEventRelay.h"

#include "platform/MainQueue.h"
#include "video/FrameRules.h"
#include "video/ShowVideoView.h"

#include <QMetaObject>
#include <QObject>

DeviceEventRelay::DeviceEventRelay(QObject *context, ShowVideoView *view, Handlers handlers)
    : m_context(context)
    , m_handlers(std::move(handlers))
    , m_frameContext(context)
    , m_view(view)
    , m_frames([this](const StageFrame &frame) {
        showFrame(frame.width, frame.height, frame.bytes->data(), int32_t(frame.bytes->size()));
    })
{}

void DeviceEventRelay::detach()
{
    // The view and frame context belong to the main thread and need no lock; m_context is also
    // read by library threads.
    m_view = nullptr;
    m_frameContext = nullptr;
    std::lock_guard lock(m_mutex);
    m_context = nullptr;
}

void DeviceEventRelay::post(std::function<void()> work)
{
    // Called with m_mutex held: the context cannot go before the event is queued, and Qt drops
    // the events of a context deleted later. A detached relay is checked again when the work runs.
    if (!m_context)
        return;
    // The weak pointer keeps a queued event from prolonging the relay's life. It requires a relay
    // owned by a shared_ptr; otherwise the lock fails and the work is dropped.
    QMetaObject::invokeMethod(
        m_context,
        [relay = weak_from_this(), work = std::move(work)] {
            const auto self = relay.lock();
            if (!self)
                return;
            {
                // Released before work() runs, so a handler may itself call detach() without
                // deadlock.
                std::lock_guard lock(self->m_mutex);
                if (!self->m_context)
                    return;
            }
            work();
        },
        Qt::QueuedConnection);
}

void DeviceEventRelay::OnMicLevelIndication(uint16_t level)
{
    std::lock_guard lock(m_mutex);
    if (m_handlers.micLevel)
        post([handler = m_handlers.micLevel, level] { handler(level); });
}

void DeviceEventRelay::OnSpeakerLevelIndication(uint16_t level)
{
    std::lock_guard lock(m_mutex);
    if (m_handlers.speakerLevel)
        post([handler = m_handlers.speakerLevel, level] { handler(level); });
}

int32_t
DeviceEventRelay::OnVideoData(const VideoDisPlayParam &param, const uint8_t *pData, int32_t iLen)
{
    const int32_t width = param.m_width;
    const int32_t height = param.m_height;
    // A dropped frame returns 1 just like a shown one.
    if (FrameRules::frameBytes(width, height, pData, iLen) == 0)
        return 1;
    if (MainQueue::isMainThread())
        showFrame(width, height, pData, iLen);
    else
        m_frames.post(0, width, height, 0, 0, pData, iLen);
    return 1;
}

void DeviceEventRelay::showFrame(int32_t width, int32_t height, const uint8_t *data, int32_t length)
{
    if (!m_view || !m_frameContext)
        return;
    m_view->updateView(data, length, QRectF(0, 0, width, height));
    if (m_handlers.frameShown)
        m_handlers.frameShown();
    // m_videoSize starts out invalid, so the first frame shown also reports its size.
    if (QSize(width, height) != m_videoSize) {
        m_videoSize = QSize(width, height);
        if (m_handlers.frameResized)
            m_handlers.frameResized(width, height);
    }
}
