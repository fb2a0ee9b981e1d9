#pragma once

#include "bridge/AsDelegate.h"

#include <memory>

class AsFrameSupply;
struct AsViewGate;

// The receiver of the screen-sharing events that the room registers with the facade. It is no
// QObject, so the facade calls it on whatever thread the library uses: the library's requests for
// my frames go straight to the frame supply on that thread; every other event goes to the share
// viewer, which hands frames to the main thread through the frame hand-over (FrameSlots) and
// queues its other events for it. A viewer destroyed meanwhile hears nothing more.
class AsShareReceiver : public asDelegate
{
public:
    AsShareReceiver(std::shared_ptr<AsFrameSupply> supply, std::shared_ptr<AsViewGate> viewer);

    void OnAsJoinConfirm(bool success) override;
    void OnAsBegin(int64_t userId) override;
    void OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height) override;
    void OnAsEnd() override;
    void OnDsBegin(int64_t userId) override;
    void OnDsEnd() override;
    bool OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *sign) override;

private:
    template<typename Call>
    void toViewer(Call &&call);

    std::shared_ptr<AsFrameSupply> m_supply;
    std::shared_ptr<AsViewGate> m_viewer;
};
