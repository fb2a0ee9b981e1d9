#pragma once

#include "frameworks/libPramoxOSX/include/IVideoPreview.h"

class RoomManager;

// Forwards the camera preview's questions to the facade's preview receiver; without one the
// preview is told there is no enumerator, capture starts and stops, and there is one camera.
class IVideoPreviewSinkEvent final : public IVideoPreviewSink
{
public:
    explicit IVideoPreviewSinkEvent(RoomManager *manager);

    IAvDeviceEnum *CreateVideoEnum(IDeviceNotify *notify) override;
    void DeleteVideoEnum(IAvDeviceEnum *deviceEnum) override;
    bool OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                  const std::string &strUniqueName,
                                  int32_t width,
                                  int32_t height,
                                  int32_t fps) override;
    bool OnVideoStopCaptureVideo() override;
    int32_t OnVideoNumberOfCaptureDevices() override;
    bool
    OnVideoGetDevice(int32_t index, std::string &strShortName, std::string &strUniqueName) override;

private:
    RoomManager *m_manager;
};
