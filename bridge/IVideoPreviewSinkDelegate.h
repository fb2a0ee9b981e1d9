#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <cstdint>
#include <string>

// Receiver of the camera preview's questions (the device test window). Defaults are what an
// absent handler means for the preview: no enumerator, capture start and stop succeed, one
// camera, and no device at an index. Asked on the preview's thread, where a QObject receiver is
// never asked (the sink answers these defaults): answer from state that is safe to read there.
class IVideoPreviewSinkDelegate
{
public:
    virtual ~IVideoPreviewSinkDelegate() = default;

    virtual IAvDeviceEnum *CreateVideoEnum(IDeviceNotify * /*notify*/) { return nullptr; }
    virtual void DeleteVideoEnum(IAvDeviceEnum * /*deviceEnum*/) {}
    virtual bool OnVideoStartCaptureVideo(IVideoDataSink * /*sink*/,
                                          const std::string & /*strUniqueName*/,
                                          int32_t /*width*/,
                                          int32_t /*height*/,
                                          int32_t /*fps*/)
    {
        return true;
    }
    virtual bool OnVideoStopCaptureVideo() { return true; }
    virtual int32_t OnVideoNumberOfCaptureDevices() { return 1; }
    virtual bool OnVideoGetDevice(int32_t /*index*/,
                                  std::string & /*strShortName*/,
                                  std::string & /*strUniqueName*/)
    {
        return false;
    }
};
