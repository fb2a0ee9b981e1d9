#pragma once

#include "frameworks/libPramoxOSX/include/IAsEvent.h"

class RoomManager;

// Forwards the library's screen-sharing events to the facade's share receiver. Three questions
// have fixed answers that no receiver is asked for.
class IAsEventOSX final : public IAsEvent
{
public:
    explicit IAsEventOSX(RoomManager *manager);

    void OnAsJoinConfirm(bool success) override;
    void OnAsBegin(int64_t userId) override;
    void OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height) override;
    void OnAsEnd() override;
    void OnDsBegin(int64_t userId) override;
    void OnDsEnd() override;
    bool OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *sign) override;
    int32_t OnAsReserved1() override { return -1; }
    int32_t OnAsReserved2() override { return 0; }
    int32_t OnAsReserved3() override { return 0; }
    bool OnAsPushModeForceKey(void *sign) override;

private:
    RoomManager *m_manager;
};
