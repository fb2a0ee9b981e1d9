/*
 * Passes the library's sharing events to the viewer through a shared gate and its frame requests
 * to the supply. The viewer's pointer is read from the gate anew for each event, so an event that
 * finds it null is dropped.
 */
#include "sharing/AsShareReceiver.h"

#include "platform/MainQueue.h"
#include "sharing/AsFrameSupply.h"
#include "sharing/AsView.h"

AsShareReceiver::AsShareReceiver(std::shared_ptr<AsFrameSupply> supply,
                                 std::shared_ptr<AsViewGate> viewer)
    : m_supply(std::move(supply))
    , m_viewer(std::move(viewer))
{}

template<typename Call>
void AsShareReceiver::toViewer(Call &&call)
{
    if (!m_viewer)
        return;
    // The main thread destroys the viewer, so there the pointer stays good for the call without
    // the lock, which the viewer's own handlers then never hold.
    if (MainQueue::isMainThread()) {
        if (AsView *view = m_viewer->view)
            call(*view);
        return;
    }
    // The lock spans both the test and the call, so code that clears the pointer under this mutex
    // waits until the viewer has returned.
    std::lock_guard lock(m_viewer->mutex);
    if (m_viewer->view)
        call(*m_viewer->view);
}

void AsShareReceiver::OnAsJoinConfirm(bool success)
{
    toViewer([&](AsView &view) { view.OnAsJoinConfirm(success); });
}

void AsShareReceiver::OnAsBegin(int64_t userId)
{
    toViewer([&](AsView &view) { view.OnAsBegin(userId); });
}

void AsShareReceiver::OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height)
{
    // Capturing by reference is enough because toViewer runs the call before it returns; the bytes
    // are not copied here.
    toViewer([&](AsView &view) { view.OnAsData(data, dataLen, width, height); });
}

void AsShareReceiver::OnAsEnd()
{
    toViewer([](AsView &view) { view.OnAsEnd(); });
}

void AsShareReceiver::OnDsBegin(int64_t userId)
{
    toViewer([&](AsView &view) { view.OnDsBegin(userId); });
}

void AsShareReceiver::OnDsEnd()
{
    toViewer([](AsView &view) { view.OnDsEnd(); });
}

bool AsShareReceiver::OnAsCaptureData(std::string &data,
                                      int32_t *width,
                                      int32_t *height,
                                      void *sign)
{
    // Without a supply the answer is false and the outputs stay untouched.
    return m_supply && m_supply->OnAsCaptureData(data, width, height, sign);
}
