#include "DeviceDetection/DeviceEventRelay.h"

#include "stage/ShowVideoView.h"

#include <QMetaObject>
#include <QObject>

DeviceEventRelay::DeviceEventRelay(QObject *context, ShowVideoView *view, Handlers handlers)
    : m_context(context)
    , m_view(view)
    , m_handlers(std::move(handlers))
{}

void DeviceEventRelay::detach()
{
    std::lock_guard lock(m_mutex);
    m_context = nullptr;
    m_view = nullptr;
}

void DeviceEventRelay::post(std::function<void()> work)
{
    // Called with m_mutex held: the context cannot go before the event is queued, and Qt drops
    // the events of a context deleted later. A detached relay is checked again when the work runs.
    if (!m_context)
        return;
    QMetaObject::invokeMethod(
        m_context,
        [relay = weak_from_this(), work = std::move(work)] {
            const auto self = relay.lock();
            if (!self)
                return;
            {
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
    if (width <= 0 || height <= 0 || !pData || iLen / 2 / width < height)
        return 1;
    std::lock_guard lock(m_mutex);
    if (!m_view)
        return 1;
    m_view->updateView(pData, iLen, QRectF(0, 0, width, height));
    if (m_handlers.frameShown && !m_shownPending.exchange(true)) {
        post([this, handler = m_handlers.frameShown] {
            m_shownPending = false;
            handler();
        });
    }
    if (QSize(width, height) != m_videoSize) {
        m_videoSize = QSize(width, height);
        if (m_handlers.frameResized)
            post([handler = m_handlers.frameResized, width, height] { handler(width, height); });
    }
    return 1;
}
