#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <cstdint>
#include <string>

// Questions of the camera preview to the client (capture start and stop, camera list).
class IVideoPreviewSink
{
public:
    virtual ~IVideoPreviewSink() = default;
    virtual IAvDeviceEnum *CreateVideoEnum(IDeviceNotify *notify) = 0;
    virtual void DeleteVideoEnum(IAvDeviceEnum *deviceEnum) = 0;
    virtual bool OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                          const std::string &strUniqueName,
                                          int32_t width,
                                          int32_t height,
                                          int32_t fps)
        = 0;
    virtual bool OnVideoStopCaptureVideo() = 0;
    virtual int32_t OnVideoNumberOfCaptureDevices() = 0;
    virtual bool
    OnVideoGetDevice(int32_t index, std::string &strShortName, std::string &strUniqueName)
        = 0;
};

// Receives preview frames, on a library thread; the bytes are valid during the call only.
class IRenderer
{
public:
    virtual ~IRenderer() = default;
    virtual int32_t OnVideoData(const VideoDisPlayParam &param, const uint8_t *pData, int32_t iLen)
        = 0;
};
