#pragma once

#include "frameworks/libPramoxOSX/include/IMultimediaManager.h"

class RoomManager;

// Forwards the multimedia manager's events to the facade's device receiver. The level
// indications come on a library thread.
class IMultimediaManagerOSX final : public IMultimediaManagerSink
{
public:
    explicit IMultimediaManagerOSX(RoomManager *manager);

    void OnDeviceAdd(IDevice *device) override;
    void OnDeviceRemove(IDevice *device) override;
    void OnMicLevelIndication(uint16_t level) override;
    void OnSpeakerLevelIndication(uint16_t level) override;
    void OnTestMicStop() override;

private:
    RoomManager *m_manager;
};
